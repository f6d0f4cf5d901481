// Reads the values of an ODBC query's current row straight from its statement handle.
#include "data/OdbcRowReader.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>

namespace {

static_assert(sizeof(SQLWCHAR) == 2, "wide ODBC text is UTF-16");

// SQL Server's time(n), which Qt's driver also takes for a time of day.
constexpr SQLSMALLINT SqlServerTime2 = -154;

// The statement handle of a query that runs on Qt's ODBC driver; null for any other driver.
SQLHANDLE statementOf(const QSqlQuery& query)
{
    const QSqlDriver* driver = query.driver();
    const QSqlResult* result = query.result();
    if (!driver || !result || qstrcmp(driver->metaObject()->className(), "QODBCDriver") != 0)
        return nullptr;
    const QVariant handle = result->handle();
    if (!handle.isValid() || handle.metaType().sizeOf() != int(sizeof(SQLHANDLE)))
        return nullptr;
    return *static_cast<const SQLHANDLE*>(handle.constData());
}

// Room for a text of the declared size as UTF-16 with its terminator: at most two code units a
// character (a GBK byte is at most one character), so one call takes the whole value; the
// pieces of a longer one are joined.
qsizetype textRoom(int declared)
{
    constexpr qsizetype least = 4096;
    constexpr qsizetype most = 65536;
    if (declared <= 0)
        return least;
    return std::clamp<qsizetype>(
        (qsizetype(declared) * 2 + 1) * qsizetype(sizeof(SQLWCHAR)), least, most);
}

// "YYYY-MM-DD HH:MM:SS", with ".zzz" when the milliseconds are not 0: written digit by digit.
QString storedText(const SQL_TIMESTAMP_STRUCT& stamp)
{
    const int ms = int(stamp.fraction / 1000000);
    char16_t text[23];
    auto put = [&text](int at, unsigned value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[at + i] = char16_t(u'0' + value % 10);
    };
    put(0, unsigned(stamp.year), 4);
    text[4] = u'-';
    put(5, stamp.month, 2);
    text[7] = u'-';
    put(8, stamp.day, 2);
    text[10] = u' ';
    put(11, stamp.hour, 2);
    text[13] = u':';
    put(14, stamp.minute, 2);
    text[16] = u':';
    put(17, stamp.second, 2);
    if (ms == 0)
        return QString(reinterpret_cast<const QChar*>(text), 19);
    text[19] = u'.';
    put(20, unsigned(ms), 3);
    return QString(reinterpret_cast<const QChar*>(text), 23);
}

} // namespace

OdbcRowReader::OdbcRowReader(const QSqlQuery& query, DateTimes dateTimes)
    : m_statement(statementOf(query))
    , m_dateTimes(dateTimes)
{
    if (!m_statement)
        return;
    const QSqlRecord record = query.record();
    qsizetype room = textRoom(0);
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        switch (field.typeID()) {
        case SQL_TYPE_TIMESTAMP:
        case SQL_TIMESTAMP:
            m_kinds.append(Kind::DateTime);
            break;
        case SQL_TYPE_DATE:
        case SQL_DATE:
            m_kinds.append(Kind::Date);
            break;
        case SQL_TYPE_TIME:
        case SQL_TIME:
        case SqlServerTime2:
            m_kinds.append(Kind::Time);
            break;
        case SQL_BINARY:
        case SQL_VARBINARY:
        case SQL_LONGVARBINARY:
            m_kinds.append(Kind::Binary);
            break;
        default:
            // Texts, and numbers as the driver writes them.
            m_kinds.append(Kind::Text);
            room = std::max(room, textRoom(field.length()));
            break;
        }
    }
    m_buffer.resize(room);
}

bool OdbcRowReader::readRow(QList<QVariant>* values, QString* error)
{
    values->clear();
    values->reserve(m_kinds.size());
    for (int i = 0; i < m_kinds.size(); ++i) {
        QVariant value;
        bool ok = false;
        switch (m_kinds.at(i)) {
        case Kind::Text:
            ok = readText(i, &value, error);
            break;
        case Kind::Binary:
            ok = readBinary(i, &value, error);
            break;
        case Kind::DateTime:
        case Kind::Date:
        case Kind::Time:
            ok = readDateTime(i, m_kinds.at(i), &value, error);
            break;
        }
        if (!ok)
            return false;
        values->append(value);
    }
    return true;
}

bool OdbcRowReader::readText(int column, QVariant* value, QString* error)
{
    auto* buffer = reinterpret_cast<SQLWCHAR*>(m_buffer.data());
    const SQLLEN size = SQLLEN(m_buffer.size());
    // What one call fills when more is to come: the buffer less its terminator.
    const qsizetype piece = qsizetype(size) - qsizetype(sizeof(SQLWCHAR));
    QByteArray joined;
    bool pieces = false;
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN r = SQLGetData(
            m_statement, SQLUSMALLINT(column + 1), SQL_C_WCHAR, buffer, size, &indicator);
        if (r == SQL_NO_DATA)
            break; // the last piece was read already, or the value is empty
        if (!SQL_SUCCEEDED(r)) {
            *error = failure(column);
            return false;
        }
        if (indicator == SQL_NULL_DATA) {
            *value = QVariant();
            return true;
        }
        const bool more = r == SQL_SUCCESS_WITH_INFO
            && (indicator == SQL_NO_TOTAL || qsizetype(indicator) > piece);
        const qsizetype bytes = more ? piece : qsizetype(indicator);
        if (!more && !pieces) {
            *value = QString::fromUtf16(
                reinterpret_cast<const char16_t*>(buffer), bytes / qsizetype(sizeof(SQLWCHAR)));
            return true;
        }
        // Joined as bytes and decoded once, so no character is split between two pieces.
        joined.append(m_buffer.constData(), bytes);
        pieces = true;
        if (!more)
            break;
    }
    *value = QString::fromUtf16(reinterpret_cast<const char16_t*>(joined.constData()),
        joined.size() / qsizetype(sizeof(SQLWCHAR)));
    return true;
}

bool OdbcRowReader::readBinary(int column, QVariant* value, QString* error)
{
    QByteArray bytes;
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN r = SQLGetData(m_statement, SQLUSMALLINT(column + 1), SQL_C_BINARY,
            m_buffer.data(), SQLLEN(m_buffer.size()), &indicator);
        if (r == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(r)) {
            *error = failure(column);
            return false;
        }
        if (indicator == SQL_NULL_DATA) {
            *value = QVariant();
            return true;
        }
        const bool more = r == SQL_SUCCESS_WITH_INFO
            && (indicator == SQL_NO_TOTAL || qsizetype(indicator) > m_buffer.size());
        bytes.append(m_buffer.constData(), more ? m_buffer.size() : qsizetype(indicator));
        if (!more)
            break;
    }
    *value = bytes;
    return true;
}

bool OdbcRowReader::readDateTime(int column, Kind kind, QVariant* value, QString* error)
{
    SQL_TIMESTAMP_STRUCT stamp {};
    SQL_DATE_STRUCT date {};
    SQL_TIME_STRUCT time {};
    SQLSMALLINT type = SQL_C_TYPE_TIMESTAMP;
    SQLPOINTER target = &stamp;
    SQLLEN size = sizeof(stamp);
    if (kind == Kind::Date) {
        type = SQL_C_TYPE_DATE;
        target = &date;
        size = sizeof(date);
    } else if (kind == Kind::Time) {
        type = SQL_C_TYPE_TIME;
        target = &time;
        size = sizeof(time);
    }
    SQLLEN indicator = 0;
    const SQLRETURN r
        = SQLGetData(m_statement, SQLUSMALLINT(column + 1), type, target, size, &indicator);
    if (!SQL_SUCCEEDED(r)) {
        *error = failure(column);
        return false;
    }
    if (indicator == SQL_NULL_DATA) {
        *value = QVariant();
        return true;
    }
    switch (kind) {
    case Kind::Date:
        *value = QDate(date.year, date.month, date.day);
        break;
    case Kind::Time:
        *value = QTime(time.hour, time.minute, time.second);
        break;
    default:
        if (m_dateTimes == DateTimes::StoredText && stamp.year >= 0 && stamp.year <= 9999) {
            *value = storedText(stamp);
            break;
        }
        // Local time, as the server keeps it; the fraction is in nanoseconds.
        *value = QDateTime(QDate(stamp.year, stamp.month, stamp.day),
            QTime(stamp.hour, stamp.minute, stamp.second, int(stamp.fraction / 1000000)));
        break;
    }
    return true;
}

QString OdbcRowReader::failure(int column) const
{
    SQLWCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
    SQLWCHAR message[SQL_MAX_MESSAGE_LENGTH + 1] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    QString text;
    if (SQL_SUCCEEDED(SQLGetDiagRecW(SQL_HANDLE_STMT, m_statement, 1, state, &native, message,
            SQLSMALLINT(SQL_MAX_MESSAGE_LENGTH), &length))) {
        text = QString::fromUtf16(reinterpret_cast<const char16_t*>(message),
            std::clamp<qsizetype>(length, 0, SQL_MAX_MESSAGE_LENGTH));
    }
    return text.isEmpty() ? QStringLiteral("读取第 %1 列的值时出错").arg(column + 1)
                          : QStringLiteral("读取第 %1 列的值时出错：%2").arg(column + 1).arg(text);
}
