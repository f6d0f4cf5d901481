// What a failed connection or statement tells the customer: the fault in Chinese, the driver's
// words after.
#include "data/ConnectionFault.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QStringList>

namespace {

// The pairs of an ODBC connection string, keys in lower case, braces taken off the values.
QHash<QString, QString> odbcPairs(const QString& text)
{
    QHash<QString, QString> pairs;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype equals = text.indexOf(QLatin1Char('='), at);
        if (equals < 0)
            break;
        const QString key = text.mid(at, equals - at).trimmed().toLower();
        qsizetype end = equals + 1;
        while (end < text.size() && text.at(end).isSpace())
            ++end;
        QString value;
        if (end < text.size() && text.at(end) == QLatin1Char('{')) {
            // A braced value ends at a "}" that is not doubled.
            ++end;
            while (end < text.size()) {
                if (text.at(end) == QLatin1Char('}')) {
                    if (end + 1 < text.size() && text.at(end + 1) == QLatin1Char('}')) {
                        value += QLatin1Char('}');
                        end += 2;
                        continue;
                    }
                    ++end;
                    break;
                }
                value += text.at(end++);
            }
            const qsizetype semicolon = text.indexOf(QLatin1Char(';'), end);
            at = semicolon < 0 ? text.size() : semicolon + 1;
        } else {
            const qsizetype semicolon = text.indexOf(QLatin1Char(';'), end);
            value = text.mid(end, semicolon < 0 ? -1 : semicolon - end).trimmed();
            at = semicolon < 0 ? text.size() : semicolon + 1;
        }
        if (!key.isEmpty() && !pairs.contains(key))
            pairs.insert(key, value);
    }
    return pairs;
}

QString firstOf(const QHash<QString, QString>& pairs, std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        const QString value = pairs.value(QLatin1String(key));
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

// The SQLSTATEs the native numbers of SQL Server and FreeTDS stand for, as Qt's ODBC driver
// gives those numbers instead of the state. psqlODBC's numbers are its own (101 for every failed
// connection, 1 for every refused statement) and say nothing here.
QString stateOfNative(const QString& native)
{
    static const QHash<QString, QString> states {
        // SQL Server: login failed, untrusted domain login, password expired or must change.
        { QStringLiteral("18456"), QStringLiteral("28000") },
        { QStringLiteral("18452"), QStringLiteral("28000") },
        { QStringLiteral("18470"), QStringLiteral("28000") },
        { QStringLiteral("18486"), QStringLiteral("28000") },
        { QStringLiteral("18487"), QStringLiteral("28000") },
        { QStringLiteral("18488"), QStringLiteral("28000") },
        // FreeTDS: server unavailable, connection failed, unknown host, name not configured;
        // read or write failed, unexpected end; timed out while connecting.
        { QStringLiteral("20009"), QStringLiteral("08001") },
        { QStringLiteral("20002"), QStringLiteral("08001") },
        { QStringLiteral("20012"), QStringLiteral("08001") },
        { QStringLiteral("20013"), QStringLiteral("08001") },
        { QStringLiteral("20004"), QStringLiteral("08S01") },
        { QStringLiteral("20006"), QStringLiteral("08S01") },
        { QStringLiteral("20017"), QStringLiteral("08S01") },
        { QStringLiteral("20003"), QStringLiteral("HYT00") },
        // SQL Server: invalid object name.
        { QStringLiteral("208"), QStringLiteral("42S02") },
    };
    return states.value(native);
}

// The sentence, then the driver's words.
QString joined(const QString& sentence, const QString& words)
{
    if (words.isEmpty())
        return sentence;
    return sentence + (sentence.endsWith(QChar(0xFF1F)) ? QString() : QStringLiteral("。")) + words;
}

bool said(const QString& text, const QRegularExpression& words)
{
    return words.match(text).hasMatch();
}

} // namespace

ConnectionFault::Link ConnectionFault::linkOf(
    const QString& driver, const QString& connectionString)
{
    Link link;
    if (driver == QLatin1String("QSQLITE")) {
        link.server = connectionString;
        link.database = QFileInfo(connectionString).completeBaseName();
        return link;
    }
    const QHash<QString, QString> pairs = odbcPairs(connectionString);
    link.server = firstOf(pairs, { "server", "servername", "address", "addr", "host" });
    const QString port = firstOf(pairs, { "port" });
    if (!link.server.isEmpty() && !port.isEmpty() && !link.server.contains(QLatin1Char(',')))
        link.server += QLatin1Char(',') + port;
    if (link.server.isEmpty())
        link.server = firstOf(pairs, { "dsn" });
    link.database = firstOf(pairs, { "database", "initial catalog" });
    return link;
}

QString ConnectionFault::stateOf(const QSqlError& error)
{
    // A state in the native code or in brackets in the text, as other drivers give it.
    static const QRegularExpression state(QStringLiteral(
        "(?:^|[^0-9A-Z])(28000|28P01|08001|08S01|08004|HYT00|42S02|42P01)(?:$|[^0-9A-Z])"));
    const QString native = error.nativeErrorCode();
    if (const QRegularExpressionMatch m = state.match(native); m.hasMatch())
        return m.captured(1);
    for (const QString& code : native.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString known = stateOfNative(code.trimmed());
        if (!known.isEmpty())
            return known;
    }
    static const QRegularExpression bracketed(
        QStringLiteral("\\[(28000|28P01|08001|08S01|08004|HYT00|42S02|42P01)\\]"));
    if (const QRegularExpressionMatch m = bracketed.match(error.databaseText()); m.hasMatch())
        return m.captured(1);
    return QString();
}

ConnectionFault::Kind ConnectionFault::openKind(const QSqlError& error)
{
    const QString state = stateOf(error);
    if (state == QLatin1String("28000") || state == QLatin1String("28P01"))
        return Kind::LoginRefused;
    if (state == QLatin1String("08001") || state == QLatin1String("08S01")
        || state == QLatin1String("08004") || state == QLatin1String("HYT00"))
        return Kind::ServerUnreachable;
    // The driver's words, where no state says it (psqlODBC reports every failed connection
    // alike). A refused login is asked first: a driver may also say it could not connect.
    const QString text = error.databaseText();
    static const QRegularExpression login(
        QStringLiteral("login failed|password authentication failed|authentication failed|"
                       "role \"[^\"]*\" does not exist|no pg_hba\\.conf entry|登录失败"),
        QRegularExpression::CaseInsensitiveOption);
    if (said(text, login))
        return Kind::LoginRefused;
    static const QRegularExpression unreachable(
        QStringLiteral("unavailable or does not exist|connection refused|could not connect|"
                       "could not translate host name|unknown host|name or service not known|"
                       "no route to host|network is unreachable|timeout expired|timed out|"
                       "communication link failure|server was not found|"
                       "is the server running|unable to connect"),
        QRegularExpression::CaseInsensitiveOption);
    return said(text, unreachable) ? Kind::ServerUnreachable : Kind::Other;
}

ConnectionFault::Kind ConnectionFault::statementKind(const QSqlError& error)
{
    const QString state = stateOf(error);
    if (state == QLatin1String("42S02") || state == QLatin1String("42P01"))
        return Kind::TablesMissing;
    return missingTable(error.databaseText()).isEmpty() ? Kind::Other : Kind::TablesMissing;
}

QString ConnectionFault::missingTable(const QString& text)
{
    // PostgreSQL (and servers speaking its words), SQL Server in English and Chinese, SQLite.
    static const QRegularExpression table(
        QStringLiteral("relation \"([^\"]+)\" does not exist|invalid object name '([^']+)'|"
                       "对象名\\s*'([^']+)'\\s*无效|no such table:\\s*([A-Za-z0-9_.\\[\\]\"]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = table.match(text);
    if (!m.hasMatch())
        return QString();
    QString name;
    for (int i = 1; i <= 4 && name.isEmpty(); ++i)
        name = m.captured(i);
    // The table's own name, without its schema or brackets.
    name.remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char('"'));
    return name.mid(name.lastIndexOf(QLatin1Char('.')) + 1).toUpper();
}

QString ConnectionFault::driverWords(const QSqlError& error)
{
    const QString said = error.databaseText().simplified();
    if (!said.isEmpty())
        return said;
    QString qt = error.driverText().simplified();
    static const QRegularExpression tag(QStringLiteral("^Q[A-Z0-9]+:\\s*"));
    return qt.remove(tag);
}

QString ConnectionFault::driverWords(const QString& text)
{
    // QSqlError::text() is the database's text, a blank, then Qt's driver text.
    static const QRegularExpression qtText(
        QStringLiteral("\\s*\\bQ(?:ODBC|SQLITE|PSQL|MYSQL|TDS)\\d?:\\s[^\\n]*$"));
    QString words = text;
    words.remove(qtText);
    words = words.simplified();
    if (!words.isEmpty())
        return words;
    static const QRegularExpression tag(QStringLiteral("^\\s*Q[A-Z0-9]+:\\s*"));
    return text.simplified().remove(tag);
}

QString ConnectionFault::loginRefused()
{
    return QStringLiteral("数据库拒绝了登录：请检查 ado.udl 中的用户名和密码");
}

QString ConnectionFault::serverUnreachable(const QString& server)
{
    return QStringLiteral("连不上数据库服务器 %1：请检查服务器名和端口、服务器的 TCP/IP 和防火墙")
        .arg(server);
}

QString ConnectionFault::tablesMissing(const QString& database, const QString& table)
{
    // The station's tables by what they hold; another is named as a table.
    static const QHash<QString, QString> roles {
        { QStringLiteral("T_KQ_HYDJ"), QStringLiteral("会议登记表") },
        { QStringLiteral("T_GLZX_YGWH"), QStringLiteral("员工表") },
        { QStringLiteral("T_MJ_SJCJ"), QStringLiteral("手动签到记录表") },
    };
    return QStringLiteral("数据库“%1”中没有%2 %3：ado.udl 指向的是考勤数据库吗？")
        .arg(database, roles.value(table, QStringLiteral("表")), table);
}

QString ConnectionFault::openText(const QSqlError& error, const Link& link)
{
    QString sentence;
    switch (openKind(error)) {
    case Kind::LoginRefused:
        sentence = loginRefused();
        break;
    case Kind::ServerUnreachable:
        sentence = serverUnreachable(link.server);
        break;
    case Kind::TablesMissing:
    case Kind::Other:
        sentence = QStringLiteral("无法连接数据库");
        break;
    }
    return joined(sentence, driverWords(error));
}

QString ConnectionFault::statementText(const QSqlError& error, const Link& link)
{
    const QString words = driverWords(error);
    if (statementKind(error) != Kind::TablesMissing)
        return words;
    QString table = missingTable(error.databaseText());
    if (table.isEmpty())
        table = QStringLiteral("（未知）");
    return joined(tablesMissing(link.database, table), words);
}
