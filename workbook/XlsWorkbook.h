// Builds an Excel 97-2003 workbook (.xls) of text sheets, with number cells where asked.
#pragma once

#include "workbook/XlsSheet.h"

#include <QString>

#include <deque>
#include <functional>

class QIODevice;

// Sheets of text cells (XlsSheet), written as a BIFF8 workbook inside a compound file.
// Every text cell is formatted as text ("@"), and so are the empty cells: every column carries
// the text format, so a value typed in later (e.g. "000123") stays text. Number cells carry
// their own format: "hh:mm:ss" for times, "0" for whole numbers. The sheets share one string
// table.
class XlsWorkbook
{
public:
    // Why save() failed.
    enum class SaveFailure {
        None,
        // The contents cannot be written (see checkContents()).
        Contents,
        // No file can be created in the folder: it is missing, read-only or not a folder.
        CannotCreate,
        // The disk is full: the file's device has no room for it.
        DiskFull,
        // Writing or replacing the file failed for another reason.
        CannotWrite,
        // The file exists and another program holds it open, so it cannot be replaced.
        InUse,
    };

    // Adds a sheet after the others. The reference stays valid as long as the workbook.
    XlsSheet& addSheet(const QString& name);
    int sheetCount() const { return int(m_sheets.size()); }
    XlsSheet& sheet(int index) { return m_sheets.at(size_t(index)); }
    const XlsSheet& sheet(int index) const { return m_sheets.at(size_t(index)); }
    void removeAllSheets() { m_sheets.clear(); }

    // Writes the whole .xls file to device, which must be open for writing. A workbook
    // needs at least one sheet.
    bool write(QIODevice* device);
    // Writes the file to fileName through a QSaveFile: an existing file is replaced only
    // once the new one is complete, and a failure leaves it untouched and no partial file.
    bool save(const QString& fileName);
    // The same for any contents: write fills the open file (false when it could not), and the
    // failure is told as save() tells it. False with *failure and *error on a failure.
    static bool saveWith(const QString& fileName, const std::function<bool(QIODevice*)>& write,
        SaveFailure* failure, QString* error);
    // Chinese description of the last failure of write() or save(); for save() it says what
    // went wrong with the file, which the caller names.
    QString errorString() const { return m_errorString; }
    SaveFailure saveFailure() const { return m_saveFailure; }

private:
    bool checkContents();
    QByteArray workbookStream() const;

    std::deque<XlsSheet> m_sheets;
    QString m_errorString;
    SaveFailure m_saveFailure = SaveFailure::None;
};
