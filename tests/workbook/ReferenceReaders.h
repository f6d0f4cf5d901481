// Runs the independent readers the workbook tests check files with: xlrd and LibreOffice.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace ReferenceReaders {

// A Python 3 interpreter that can import xlrd, or an empty string and *error.
QString pythonWithXlrd(QString* error);
// The LibreOffice program, or an empty string and *error.
QString libreOffice(QString* error);

// Runs read_xls.py in mode "workbook" or "compound" on path and returns its JSON report.
// An empty object and *error when the script fails.
QJsonObject readWithXlrd(const QString& mode, const QString& path, QString* error);

// Converts path with LibreOffice into outputDirectory, using a private profile so parallel
// runs do not share one. format is a --convert-to argument such as "fods". Returns the path
// of the converted file, or an empty string and *error.
QString convertWithLibreOffice(
    const QString& path, const QString& format, const QString& outputDirectory, QString* error);

// Splits CSV text (quoted fields, doubled quotes, line breaks inside quotes) into rows.
QList<QStringList> parseCsv(const QString& text);

} // namespace ReferenceReaders
