// Writes a compound file (version 3, 512-byte sectors) that holds one "Workbook" stream.
#include "workbook/CompoundFileWriter.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

constexpr qint64 SectorSize = 512;
constexpr qint64 EntriesPerFatSector = SectorSize / 4;
// The header itself holds this many FAT sector numbers; the rest go to DIFAT sectors.
constexpr qint64 HeaderDifatSlots = 109;
// A DIFAT sector holds 127 FAT sector numbers and the number of the next DIFAT sector.
constexpr qint64 DifatSlotsPerSector = EntriesPerFatSector - 1;
constexpr qint64 DirectoryEntrySize = 128;

constexpr quint32 DifatSectorMark = 0xFFFFFFFC;
constexpr quint32 FatSectorMark = 0xFFFFFFFD;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr quint32 NoStream = 0xFFFFFFFF;
// Sector numbers from 0xFFFFFFFA up are reserved markers.
constexpr qint64 MaximumSectorCount = 0xFFFFFFFA;

void putU16(char* at, quint16 value)
{
    qToLittleEndian(value, at);
}

void putU32(char* at, quint32 value)
{
    qToLittleEndian(value, at);
}

void putU64(char* at, quint64 value)
{
    qToLittleEndian(value, at);
}

// Fills one 128-byte directory entry; the rest of the entry stays zero as the format wants.
void putDirectoryEntry(
    char* entry, const QString& name, quint8 type, quint32 child, quint32 startSector, quint64 size)
{
    std::memset(entry, 0, DirectoryEntrySize);
    // Name in UTF-16 with its terminating NUL; at most 31 characters fit.
    const int length = std::min<int>(int(name.size()), 31);
    for (int i = 0; i < length; ++i)
        putU16(entry + 2 * i, name.at(i).unicode());
    putU16(entry + 64, quint16((length + 1) * 2));
    entry[66] = char(type);
    entry[67] = 1; // black: a single entry per level keeps the red-black tree valid
    putU32(entry + 68, NoStream); // left sibling
    putU32(entry + 72, NoStream); // right sibling
    putU32(entry + 76, child);
    putU32(entry + 116, startSector);
    putU64(entry + 120, size);
}

// Where everything goes: the stream's sectors, then the directory, the FAT and the DIFAT
// sectors.
struct SectorLayout
{
    qint64 streamSize = 0; // the stream as stored, padded to MinimumStreamSize
    qint64 streamSectors = 0;
    qint64 fatSectors = 0;
    qint64 difatSectors = 0;

    qint64 totalSectors() const { return streamSectors + 1 + fatSectors + difatSectors; }
    quint32 directorySector() const { return quint32(streamSectors); }
    quint32 firstFatSector() const { return directorySector() + 1; }
    quint32 firstDifatSector() const { return firstFatSector() + quint32(fatSectors); }
};

SectorLayout layoutFor(qint64 workbookSize)
{
    SectorLayout layout;
    layout.streamSize = std::max<qint64>(workbookSize, CompoundFileWriter::MinimumStreamSize);
    layout.streamSectors = (layout.streamSize + SectorSize - 1) / SectorSize;
    // The FAT maps every sector, its own sectors and the DIFAT sectors included, so the
    // counts depend on each other: grow them until they are stable.
    for (;;) {
        const qint64 total = layout.totalSectors();
        const qint64 neededFat = (total + EntriesPerFatSector - 1) / EntriesPerFatSector;
        const qint64 neededDifat = neededFat > HeaderDifatSlots
            ? (neededFat - HeaderDifatSlots + DifatSlotsPerSector - 1) / DifatSlotsPerSector
            : 0;
        if (neededFat == layout.fatSectors && neededDifat == layout.difatSectors)
            return layout;
        layout.fatSectors = neededFat;
        layout.difatSectors = neededDifat;
    }
}

QByteArray headerSector(const SectorLayout& layout)
{
    QByteArray header(SectorSize, '\0');
    char* h = header.data();
    static const unsigned char signature[8] = { 0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1 };
    std::memcpy(h, signature, sizeof signature);
    putU16(h + 24, 0x003E); // minor version
    putU16(h + 26, 0x0003); // major version 3: 512-byte sectors
    putU16(h + 28, 0xFFFE); // little-endian byte order mark
    putU16(h + 30, 9); // sector size 2^9
    putU16(h + 32, 6); // mini sector size 2^6
    // Directory sector count (offset 40) stays 0, as version 3 requires.
    putU32(h + 44, quint32(layout.fatSectors));
    putU32(h + 48, layout.directorySector());
    putU32(h + 56, quint32(CompoundFileWriter::MinimumStreamSize)); // mini stream cutoff
    putU32(h + 60, EndOfChain); // no mini FAT
    putU32(h + 64, 0);
    putU32(h + 68, layout.difatSectors > 0 ? layout.firstDifatSector() : EndOfChain);
    putU32(h + 72, quint32(layout.difatSectors));
    for (qint64 i = 0; i < HeaderDifatSlots; ++i) {
        putU32(h + 76 + 4 * i,
            i < layout.fatSectors ? layout.firstFatSector() + quint32(i) : FreeSector);
    }
    return header;
}

// The root entry and the stream's entry; the sector's other two entries are unused.
QByteArray directorySector(const SectorLayout& layout)
{
    QByteArray directory(SectorSize, '\0');
    putDirectoryEntry(directory.data(), QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0);
    putDirectoryEntry(directory.data() + DirectoryEntrySize, CompoundFileWriter::StreamName, 2,
        NoStream, 0, quint64(layout.streamSize));
    for (qint64 i = 2; i < SectorSize / DirectoryEntrySize; ++i) {
        char* unused = directory.data() + i * DirectoryEntrySize;
        putU32(unused + 68, NoStream);
        putU32(unused + 72, NoStream);
        putU32(unused + 76, NoStream);
    }
    return directory;
}

QByteArray fatSectors(const SectorLayout& layout)
{
    QByteArray fat(layout.fatSectors * SectorSize, '\0');
    char* f = fat.data();
    qint64 entry = 0;
    for (qint64 i = 0; i < layout.streamSectors; ++i, ++entry)
        putU32(f + 4 * entry, i + 1 < layout.streamSectors ? quint32(i + 1) : EndOfChain);
    putU32(f + 4 * entry++, EndOfChain); // the directory is a one-sector chain
    for (qint64 i = 0; i < layout.fatSectors; ++i)
        putU32(f + 4 * entry++, FatSectorMark);
    for (qint64 i = 0; i < layout.difatSectors; ++i)
        putU32(f + 4 * entry++, DifatSectorMark);
    for (; entry < layout.fatSectors * EntriesPerFatSector; ++entry)
        putU32(f + 4 * entry, FreeSector);
    return fat;
}

// The FAT sector numbers that do not fit into the header, in a chain of DIFAT sectors.
QByteArray difatSectors(const SectorLayout& layout)
{
    QByteArray difat(layout.difatSectors * SectorSize, '\0');
    for (qint64 d = 0; d < layout.difatSectors; ++d) {
        char* sector = difat.data() + d * SectorSize;
        for (qint64 i = 0; i < DifatSlotsPerSector; ++i) {
            const qint64 fatIndex = HeaderDifatSlots + d * DifatSlotsPerSector + i;
            putU32(sector + 4 * i,
                fatIndex < layout.fatSectors ? layout.firstFatSector() + quint32(fatIndex)
                                             : FreeSector);
        }
        putU32(sector + 4 * DifatSlotsPerSector,
            d + 1 < layout.difatSectors ? layout.firstDifatSector() + quint32(d + 1) : EndOfChain);
    }
    return difat;
}

} // namespace

const QString CompoundFileWriter::StreamName = QStringLiteral("Workbook");

bool CompoundFileWriter::write(QIODevice* device, const QByteArray& workbookStream)
{
    m_errorString.clear();
    if (!device || !device->isOpen() || !device->isWritable()) {
        m_errorString = QStringLiteral("写入工作簿失败：输出设备没有以写入方式打开");
        return false;
    }
    const SectorLayout layout = layoutFor(workbookStream.size());
    if (layout.totalSectors() >= MaximumSectorCount) {
        m_errorString = QStringLiteral("写入工作簿失败：工作簿太大，无法保存为 Excel 97-2003 文件");
        return false;
    }
    const QByteArray padding(layout.streamSectors * SectorSize - workbookStream.size(), '\0');
    return writeBytes(device, headerSector(layout)) && writeBytes(device, workbookStream)
        && writeBytes(device, padding) && writeBytes(device, directorySector(layout))
        && writeBytes(device, fatSectors(layout)) && writeBytes(device, difatSectors(layout));
}

bool CompoundFileWriter::writeBytes(QIODevice* device, const QByteArray& bytes)
{
    // A file that runs out of room takes what fits and says nothing; the next write fails
    // with the reason (a full disk), so the rest is written until the device refuses.
    qsizetype written = 0;
    while (written < bytes.size()) {
        const qint64 now = device->write(bytes.constData() + written, bytes.size() - written);
        if (now <= 0) {
            m_errorString = QStringLiteral("写入工作簿失败：") + device->errorString();
            return false;
        }
        written += qsizetype(now);
    }
    return true;
}
