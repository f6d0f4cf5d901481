// The station's one database connection, described by ado.udl in the current directory.
#include "data/Connection.h"

#include "data/DataLink.h"
#include "data/DataLinkPin.h"
#include "data/DateTimeText.h"
#include "data/FreeTdsConfig.h"
#include "data/ParameterMarks.h"
#include "data/SecretText.h"
#include "data/SqliteDialect.h"
#include "data/StatementInterrupt.h"
#include "data/StatementWatch.h"
#include "data/StationLog.h"

#include <QDateTime>
#include <QMetaType>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

#ifdef Q_OS_WIN
// The board's statements run on worker threads that end (a given-up worker ends by itself).
// With Qt's PCRE JIT, each thread that matched a regular expression keeps a thread-local JIT
// stack, and with the MinGW build such a thread's end left the process hanging at its exit.
// The expressions here are small, so they run without the JIT; set before main, before any
// expression is matched (Qt reads the variable once).
const bool regexJitOff = [] {
    if (!qEnvironmentVariableIsSet("QT_ENABLE_REGEXP_JIT"))
        qputenv("QT_ENABLE_REGEXP_JIT", "0");
    return true;
}();
#endif

} // namespace

QString Connection::odbcConnectionString(const QString& mapped)
{
    // FreeTDS, through Qt's ODBC driver, reads the last value of a connection string that ends
    // without ';' together with its terminating NUL: a database named there never matches. A
    // closing ';' ends the value before it.
    QString text = mapped;
    if (!text.isEmpty() && !text.endsWith(QLatin1Char(';')))
        text += QLatin1Char(';');
    // FreeTDS bounds each statement only by its own Timeout (seconds), not by the ODBC
    // connection timeout: without it a statement to a server that stopped answering waits
    // for ever. After the timeout the connection counts as broken and is opened anew.
    static const QRegularExpression freeTds(
        QStringLiteral("(^|;)\\s*Driver\\s*=\\s*\\{?\\s*FreeTDS\\s*\\}?\\s*;"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression timeout(
        QStringLiteral("(^|;)\\s*Timeout\\s*="), QRegularExpression::CaseInsensitiveOption);
    if (freeTds.match(text).hasMatch() && !timeout.match(text).hasMatch())
        text += QStringLiteral("Timeout=%1;").arg(StatementTimeoutSeconds);
    return text;
}

Connection::Connection(const QString& name)
    : m_name(name)
{
}

Connection::~Connection()
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && database().isOpen();
}

void Connection::setLastError(const QString& text)
{
    m_lastError = SecretText::mask(DataLink::scrub(ConnectionFault::driverWords(text), m_password));
    m_fault = ConnectionFault::Kind::Other;
}

bool Connection::open()
{
    if (isOpen())
        return true;
    // Any failure below is the connection's.
    m_failure = Failure::Connection;
    const StatementWatch::Scope watched(m_watch, true);

    // Until a connection of this run has opened, the file is read afresh at every try (a file
    // mended after a failed start is taken up); from then on the link it opened with is kept.
    const QString path = DataLink::defaultPath();
    DataLinkTarget target;
    QString error;
    if (!DataLinkPin::pinned(path, &target) && !DataLink::readFile(path, &target, &error)) {
        m_password.clear();
        setLastError(error);
        qCWarning(lcStationDatabase, "connection %s cannot read its data link: %s",
            qUtf8Printable(m_name), qUtf8Printable(m_lastError));
        return false;
    }
    m_password = target.password;
    m_driver = target.driver;
    m_link = ConnectionFault::linkOf(target.driver, target.connectionString);

    // The freetds.conf section of a link whose server certificate FreeTDS checks.
    if (!FreeTdsConfig::use(target.freeTdsConf, &error)) {
        setLastError(error);
        return false;
    }

    if (QSqlDatabase::contains(m_name)) {
        // A connection that went away without close(): nothing may interrupt its handle.
        if (m_interrupt)
            m_interrupt->release();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(target.driver, m_name);
    if (!db.isValid()) {
        setLastError(QStringLiteral("无法加载数据库驱动 %1").arg(target.driver));
        return false;
    }
    if (target.driver == QLatin1String("QODBC")) {
        db.setDatabaseName(odbcConnectionString(target.connectionString));
        // Bounded waits, so an unreachable server cannot hold the board for long.
        db.setConnectOptions(
            QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=5;SQL_ATTR_CONNECTION_TIMEOUT=10"));
    } else if (target.driver == QLatin1String("QSQLITE")) {
        db.setDatabaseName(target.connectionString);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
    }
    if (!db.open()) {
        // FreeTDS says only that it could not connect, also when it refused the certificate.
        const QString hint = target.openFailureHint();
        const QSqlError refused = db.lastError();
        setLastError(ConnectionFault::openText(refused, m_link)
            + (hint.isEmpty() ? QString() : QStringLiteral("。") + hint));
        m_fault = ConnectionFault::openKind(refused);
        // A refused login may be mended in ado.udl while the board retries.
        if (m_fault == ConnectionFault::Kind::LoginRefused)
            DataLinkPin::drop(path);
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        qCWarning(lcStationDatabase, "connection %s (%s) cannot open: %s", qUtf8Printable(m_name),
            qUtf8Printable(m_driver), qUtf8Printable(m_lastError));
        return false;
    }
    DataLinkPin::pin(path, target);
    m_fault = ConnectionFault::Kind::Other;
    m_dateTimeType.clear();
    if (m_interrupt)
        m_interrupt->take(db);
    m_failure = Failure::None;
    return true;
}

void Connection::setLastFailure(Failure failure)
{
    m_failure = failure;
    if (failure == Failure::None)
        m_fault = ConnectionFault::Kind::Other;
}

void Connection::setInterrupt(StatementInterrupt* interrupt)
{
    if (m_interrupt)
        m_interrupt->release();
    m_interrupt = interrupt;
    if (m_interrupt && isOpen())
        m_interrupt->take(database());
}

void Connection::close()
{
    // Before the handle is freed: an interrupt from another thread waits for this or is over.
    if (m_interrupt)
        m_interrupt->release();
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = database();
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

bool Connection::probe()
{
    if (!isOpen())
        return false;
    bool alive = false;
    {
        const StatementWatch::Scope watched(m_watch);
        QSqlQuery probe(database());
        // Forward-only and prepared, as every statement of the station: a scrollable cursor
        // is refused by some servers (a SQL Server-protocol server answered "value parameter
        // should be of integer type"), which would pass for a dead connection.
        probe.setForwardOnly(true);
        alive = probe.prepare(QStringLiteral("select 1")) && probe.exec() && probe.next();
    }
    if (!alive)
        close();
    return alive;
}

void Connection::checkAlive(const QSqlError& error)
{
    const bool timedOut = isTimeout(error);
    if (probe()) {
        m_failure = timedOut ? Failure::Timeout : Failure::Statement;
        // A database without the station's tables: most likely the link names another one.
        if (!timedOut
            && ConnectionFault::statementKind(error) == ConnectionFault::Kind::TablesMissing) {
            setLastError(ConnectionFault::statementText(error, m_link));
            m_fault = ConnectionFault::Kind::TablesMissing;
        }
        logFailure();
        return;
    }
    // The probe closed the connection. After a timeout the driver may have given up on a
    // connection the server still serves: a fresh one tells whether the server answers.
    const QString reason = m_lastError;
    const ConnectionFault::Kind fault = m_fault;
    const bool answers = timedOut && open() && probe();
    m_lastError = reason;
    m_fault = fault;
    m_failure = answers ? Failure::Timeout : Failure::Connection;
    logFailure();
}

bool Connection::isTimeout(const QSqlError& error)
{
    // The driver's codes where it gives them (Qt puts an ODBC error's SQLSTATEs or native
    // numbers in nativeErrorCode), else the words of the driver or the server; SQLite says
    // "database is locked" for SQLITE_BUSY and "database table is locked" for SQLITE_LOCKED.
    static const QRegularExpression codes(
        QStringLiteral("(^|[^0-9A-Z])(HYT00|HYT01|57014|55P03|1222)($|[^0-9A-Z])"),
        QRegularExpression::CaseInsensitiveOption);
    const QString native = error.nativeErrorCode();
    if (codes.match(native).hasMatch())
        return true;
    static const QRegularExpression words(
        QStringLiteral("statement timeout|lock timeout|timeout expired|query timeout|"
                       "lock request time ?out|database (table )?is locked|database is busy"),
        QRegularExpression::CaseInsensitiveOption);
    return words.match(error.text()).hasMatch();
}

void Connection::logFailure() const
{
    const char* kind = m_failure == Failure::Statement ? "refused statement"
        : m_failure == Failure::Timeout                ? "statement past its time limit"
                                                       : "broken connection";
    qCWarning(lcStationDatabase, "statement failed on connection %s (%s), counted as %s: %s",
        qUtf8Printable(m_name), qUtf8Printable(m_driver), kind, qUtf8Printable(m_lastError));
}

namespace {

bool isDateTime(const QVariant& value)
{
    return value.metaType().id() == QMetaType::QDateTime
        || value.metaType() == QMetaType::fromType<DateTimeUpTo>();
}

} // namespace

QVariant Connection::upTo(const QDateTime& value)
{
    return QVariant::fromValue(DateTimeUpTo { value });
}

bool Connection::isSqlServer() const
{
    if (m_driver != QLatin1String("QODBC") || !isOpen())
        return false;
    const QSqlDriver* driver = database().driver();
    return driver && driver->dbmsType() == QSqlDriver::MSSqlServer;
}

void Connection::readDateTimeType()
{
    if (!m_dateTimeType.isEmpty())
        return;
    // Also when the column cannot be read (no right to the catalogue, no such table yet): the
    // station's own databases keep datetime.
    m_dateTimeType = QStringLiteral("datetime");
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("select DATA_TYPE, DATETIME_PRECISION "
                                  "from INFORMATION_SCHEMA.COLUMNS "
                                  "where TABLE_CATALOG = db_name() and TABLE_NAME = ? "
                                  "and COLUMN_NAME = ?")))
        return;
    q.bindValue(0, QString::fromLatin1(DateTimeTable));
    q.bindValue(1, QString::fromLatin1(DateTimeColumn));
    const bool read = q.exec() && q.next();
    if (!read)
        qCInfo(lcStationDatabase, "connection %s cannot read the type of %s.%s: %s",
            qUtf8Printable(m_name), DateTimeTable, DateTimeColumn,
            qUtf8Printable(q.lastError().text()));
    if (read) {
        const QString type = q.value(0).toString().trimmed().toLower();
        bool known = false;
        const int precision = q.value(1).toInt(&known);
        if (type == QLatin1String("smalldatetime"))
            m_dateTimeType = type;
        else if (type == QLatin1String("datetime2"))
            m_dateTimeType = known && precision >= 0 && precision <= 7
                ? QStringLiteral("datetime2(%1)").arg(precision)
                : type;
    }
    q.finish();
    qCInfo(lcStationDatabase, "connection %s binds date-times as %s", qUtf8Printable(m_name),
        qUtf8Printable(m_dateTimeType));
}

QString Connection::statementFor(const QString& statement, const QVariantList& values)
{
    if (m_driver == QLatin1String("QSQLITE"))
        return SqliteDialect::rewrite(statement);
    if (!std::any_of(values.cbegin(), values.cend(), isDateTime) || !isSqlServer())
        return statement;
    readDateTimeType();
    // Whole numbers from a constant: the server's planner folds the constant and the additions,
    // and every SQL Server reads "yyyymmdd" alike, whatever its language.
    const QString cast
        = QStringLiteral("dateadd(second, ?, dateadd(day, ?, cast('19000101' as %1)))")
              .arg(m_dateTimeType);
    QList<QString> marks;
    marks.reserve(values.size());
    for (const QVariant& value : values)
        marks << (isDateTime(value) ? cast : QString());
    return ParameterMarks::replaced(statement, marks);
}

QVariant Connection::bindValue(const QVariant& value) const
{
    if (!isDateTime(value))
        return value;
    const bool upper = value.metaType() == QMetaType::fromType<DateTimeUpTo>();
    QDateTime dt = upper ? value.value<DateTimeUpTo>().value : value.toDateTime();
    if (!dt.isValid())
        return QVariant(QMetaType::fromType<QDateTime>());
    // Whole seconds: the window ends are seconds, and servers reject finer values than they store.
    dt.setTime(QTime(dt.time().hour(), dt.time().minute(), dt.time().second()));
    if (m_driver == QLatin1String("QSQLITE")) {
        // Texts compare character by character, and a longer text with the same start sorts
        // after it: as an upper bound the second's text with nine zeros of fraction, above
        // every stored form of that instant ("…:00", "…:00.000") and below "…:00.001".
        return upper ? DateTimeText::stored(dt) + QStringLiteral(".000000000")
                     : DateTimeText::stored(dt);
    }
    return dt;
}

QVariantList Connection::parameters(const QVariantList& values) const
{
    QVariantList bound;
    bound.reserve(values.size());
    const bool parts = !m_dateTimeType.isEmpty() && isSqlServer();
    for (const QVariant& value : values) {
        if (!parts || !isDateTime(value)) {
            bound << bindValue(value);
            continue;
        }
        const QDateTime dt = bindValue(value).toDateTime();
        if (!dt.isValid()) {
            bound << QVariant(QMetaType::fromType<int>()) << QVariant(QMetaType::fromType<int>());
            continue;
        }
        static const QDate base(1900, 1, 1);
        bound << dt.time().msecsSinceStartOfDay() / 1000 << int(base.daysTo(dt.date()));
    }
    return bound;
}
