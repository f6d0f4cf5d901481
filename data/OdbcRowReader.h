// Reads the values of an ODBC query's current row straight from its statement handle.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

class QSqlQuery;

// Qt's ODBC driver reads a text with FreeTDS as narrow (UTF-8) text into a buffer of the
// column's declared size, and that size counts the server's GBK bytes (or its characters, for
// nvarchar), while the UTF-8 form is longer. The text then comes in pieces: Qt decodes each
// piece on its own, so a character split between two pieces is lost ("０９：���０"), and when
// FreeTDS cannot tell the length still to come (SQL_NO_TOTAL) Qt drops the whole value. A
// text that fills its column therefore came back empty or garbled.
//
// This reader takes every column itself, in column order, once per row: texts as UTF-16
// (SQL_C_WCHAR), the pieces of a long one joined before they are decoded; date-times as
// date-times; binary values as bytes; numbers as the driver's text of them. A query of any
// other Qt driver is not ODBC: active() is false and the caller reads its values through Qt.
class OdbcRowReader
{
public:
    // How a date-time column's values come back: as local date-times, or as the text
    // "YYYY-MM-DD HH:MM:SS" (with ".zzz" when there are milliseconds), the form SQLite stores.
    // Making a local date-time asks the system's time zone each time (on Linux a look at the
    // zone file), which for thousands of rows costs more than the statement; the text costs
    // next to nothing and is read as a date-time where one is needed.
    enum class DateTimes { Local, StoredText };

    explicit OdbcRowReader(const QSqlQuery& query, DateTimes dateTimes = DateTimes::Local);

    bool active() const { return m_statement != nullptr; }

    // Reads the current row, after QSqlQuery::next(), into one value per column: a null
    // QVariant for NULL. False, with the driver's message in *error, when a value cannot be
    // read.
    bool readRow(QList<QVariant>* values, QString* error);

private:
    enum class Kind { Text, DateTime, Date, Time, Binary };
    bool readText(int column, QVariant* value, QString* error);
    bool readBinary(int column, QVariant* value, QString* error);
    bool readDateTime(int column, Kind kind, QVariant* value, QString* error);
    QString failure(int column) const;

    void* m_statement = nullptr;
    DateTimes m_dateTimes = DateTimes::Local;
    QList<Kind> m_kinds;
    QByteArray m_buffer;
};
