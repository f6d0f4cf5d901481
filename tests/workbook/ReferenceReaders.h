// Runs the independent readers the workbook tests check files with: xlrd and LibreOffice.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace ReferenceReaders {

// A Python 3 interpreter that can import xlrd, or an empty string and *error.
QString pythonWithXlrd(QString* error);
// The LibreOffice program, or an empty string and *error.
QString libreOffice(QString* error);

// The readers are programs of the host: under Wine scripts/test-windows runs them for the test
// (tests/support/HostProgram.h).
// Why the read-back checks skip: on a Windows machine without the host side of
// scripts/test-windows, which has no reader to run, the missing reader; elsewhere (and under
// scripts/test-windows) always empty, since the project's setup installs them and a missing
// one is a failure there.
QString skipReasonOnWindows(bool withLibreOffice);
// Skips the current test function there.
#define SKIP_ON_WINDOWS_WITHOUT_READERS(withLibreOffice)                                           \
    do {                                                                                           \
        const QString why = ReferenceReaders::skipReasonOnWindows(withLibreOffice);                \
        if (!why.isEmpty())                                                                        \
            QSKIP(qPrintable(why));                                                                \
    } while (false)

// Runs read_xls.py in mode "workbook" or "compound" on path and returns its JSON report.
// An empty object and *error when the script fails.
QJsonObject readWithXlrd(const QString& mode, const QString& path, QString* error);

// Converts every file of paths with one run of LibreOffice into outputDirectory, using a
// private profile so parallel runs do not share one. format is a --convert-to argument such
// as "fods". False and *error when LibreOffice fails or leaves a file unconverted.
bool convertWithLibreOffice(const QStringList& paths, const QString& format,
    const QString& outputDirectory, QString* error);
// Where convertWithLibreOffice() puts the conversion of path: its base name with the
// extension, or, for a CSV of every sheet, with "-" and the sheet's name.
QString convertedPath(const QString& path, const QString& outputDirectory, const QString& extension,
    const QString& sheetName = QString());
// The --convert-to argument for a UTF-8 CSV of every sheet as its cells are shown, one file per
// sheet.
QString csvOfEverySheet();
// The same with every text cell quoted and number cells unquoted (in the locale's standard
// format, not as shown): a number is one in the file, not a text that looks like one.
QString csvOfValues();
// The --convert-to argument for a PDF of the first pages (pages "1-3", say).
QString pdfOfPages(const QString& pages);

// Reads a UTF-8 CSV file into rows; an empty list and *error when it cannot be read.
QList<QStringList> readCsv(const QString& path, QString* error);
// The text of the given page of a PDF (pdftotext, reading order kept), or an empty string
// and *error.
QString pdfPageText(const QString& path, int page, QString* error);
// Number of pages of a PDF (pdfinfo), or -1 and *error.
int pdfPageCount(const QString& path, QString* error);

// The rows of a JSON report (an array of arrays of strings) and a JSON array of strings; a
// number (a number cell's value) comes as its shortest text, 120 as "120".
QList<QStringList> rowsOf(const QJsonArray& rows);
QStringList stringsOf(const QJsonArray& values);

// Splits CSV text (quoted fields, doubled quotes, line breaks inside quotes) into rows.
QList<QStringList> parseCsv(const QString& text);

} // namespace ReferenceReaders
