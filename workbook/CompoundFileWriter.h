// Writes a compound file (version 3, 512-byte sectors) that holds one "Workbook" stream.
#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Wraps a workbook stream into the container that Excel 97-2003 files use.
// The stream may have any size: the FAT grows as needed and DIFAT sectors are added once
// more than 109 FAT sectors are needed. Streams under 4096 bytes are padded with zeros to
// 4096 bytes, so the file never needs a mini stream.
class CompoundFileWriter
{
public:
    // Name of the single stream in the file.
    static const QString StreamName;
    // Streams shorter than this would belong in the mini stream; they are padded to it.
    static constexpr qint64 MinimumStreamSize = 4096;

    // Writes the whole compound file to device, which must be open for writing.
    // Returns false and sets errorString() when the device refuses a write.
    bool write(QIODevice* device, const QByteArray& workbookStream);

    // Chinese description of the last failure of write().
    QString errorString() const { return m_errorString; }

private:
    bool writeBytes(QIODevice* device, const QByteArray& bytes);

    QString m_errorString;
};
