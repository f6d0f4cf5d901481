// The board under faults: a silent or stopped server, a killed backend, refused statements, a
// table held locked, a full disk, bad data links, an edited data link and bad rows. Each case
// checks what the operator sees and what is in the database or on disk, on SQLite, PostgreSQL and
// the TDS server where the fault applies.
#include "board/PersonListWiring.h"
#include "board/Unit1.h"
#include "data/Connection.h"
#include "data/DB_Common.h"
#include "data/DataLink.h"
#include "data/DateTimeText.h"
#include "data/RowSet.h"
#include "demo/AttendanceSchema.h"
#include "logic/db/BoardDatabase.h"
#include "logic/db/BoardQueries.h"
#include "logic/export/WorkbookExport.h"
#include "logic/signin/ManualSignIn.h"
#include "logic/signin/SignInBatch.h"
#include "logic/tally/AttendanceTally.h"
#include "person_list/RowSetGrid.h"
#include "person_list/SignInStatusLine.h"
#include "person_list/Unit2.h"
#include "tests/support/BoardDriver.h"
#include "tests/support/FindChild.h"
#include "tests/support/HostProgram.h"
#include "tests/support/LoopbackProxy.h"
#include "tests/support/OwnLogin.h"
#include "tests/support/PausedProcess.h"
#include "tests/support/TableLock.h"
#include "tests/support/TestDatabase.h"
#include "widgets/ColumnListBox.h"
#include "widgets/MessageBox.h"
#include "widgets/ShadedLabel.h"
#include "widgets/StyledButton.h"
#include "workbook/XlsWorkbook.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGraphicsEffect>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <cstdio>

using namespace BoardDriver;

namespace {

enum class Fault {
    SilentServer,
    StoppedServer,
    KilledBackend,
    RenamedTable,
    FullDiskDevice,
    FullDiskTmpfs,
    UnclosedBrace,
    DuplicateLeaveRow,
    FixedWidthKeys,
    NoDevicesAfterDevices,
    SelectionDuringOutage,
    UnreadableCatalogueRow,
    EmptyLeadTime,
    NullLeadTime,
    OverMidnight,
    BlankNumberSignIn,
};

const QDate Day = QDate::currentDate();
QDateTime at(int h, int m, int days = 0)
{
    return QDateTime(Day.addDays(days), QTime(h, m));
}

// Meeting 17 (09:00-11:00, lead 00:30, readers 3 and 5): 张三 swiped, 李四 has not, 赵六 is
// away. Meeting 12 has no readers at all: 王五 registered, 孙七 away.
bool addFixture(TestDatabase& db)
{
    return db.addMeeting(17, QStringLiteral("年度总结大会"), Day, QStringLiteral("09:00"),
               QStringLiteral("11:00"), QStringLiteral("00:30"), QStringLiteral("大礼堂"),
               QString(), 2)
        && db.addDevice(2, 3) && db.addDevice(2, 5)
        && db.addMeeting(12, QStringLiteral("教学工作会议"), Day, QStringLiteral("14:00"),
            QStringLiteral("15:00"), QStringLiteral("00:10"), QStringLiteral("报告厅"), QString(),
            8)
        && db.addEmployee(QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("办公室"))
        && db.addEmployee(QStringLiteral("002"), QStringLiteral("李四"), QStringLiteral("财务处"))
        && db.addEmployee(QStringLiteral("003"), QStringLiteral("赵六"), QStringLiteral("人事处"))
        && db.addEmployee(QStringLiteral("004"), QStringLiteral("王五"), QStringLiteral("后勤处"))
        && db.addEmployee(QStringLiteral("005"), QStringLiteral("孙七"), QStringLiteral("后勤处"))
        && db.addAttendee(17, QStringLiteral("001")) && db.addAttendee(17, QStringLiteral("002"))
        && db.addAttendee(17, QStringLiteral("003"), true)
        && db.addAttendee(12, QStringLiteral("004"))
        && db.addAttendee(12, QStringLiteral("005"), true)
        && db.addSwipe(QStringLiteral("001"), at(9, 0), 3);
}

// Meeting 18, open from 00:00 of the day to 00:00 of the next (it starts 00:01 with a lead of
// one minute and ends "00:00", past midnight) at the readers of meeting 17, expects 李四 alone:
// an unknown outcome is not given up on while a test waits for it, whenever it runs.
bool addAllDayMeeting(TestDatabase& db)
{
    return db.addMeeting(18, QStringLiteral("全天会议"), Day, QStringLiteral("00:01"),
               QStringLiteral("00:00"), QStringLiteral("00:01"), QStringLiteral("大礼堂"),
               QString(), 2)
        && db.addAttendee(18, QStringLiteral("002"));
}

// What the board shows of the meeting: counts, lists and the status line.
QStringList board(TForm1& form)
{
    return { labelText(form, "LB_HYMC"), labelText(form, "LB_YDRS"), labelText(form, "LB_SDRS"),
        labelText(form, "LB_WDRS"), labelText(form, "LB_GCRS"),
        child<ColumnListBox>(form, "LB_WD")->lines().join(QLatin1Char('|')),
        child<ColumnListBox>(form, "LB_GC")->lines().join(QLatin1Char('|')) };
}

// Writes ado.udl in the current directory with an MSDASQL init string around an ODBC string.
bool writeOdbcLink(const QString& odbc)
{
    QString quoted = odbc;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    QFile udl(QStringLiteral("ado.udl"));
    return udl.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && udl.write(DataLink::encodeUdl(
               QStringLiteral("Provider=MSDASQL.1;Extended Properties=\"%1\"").arg(quoted)))
        > 0;
}

QString odbcWithPort(quint16 port)
{
    QString odbc = TestDatabase::odbcConnectionString();
    odbc.replace(
        QRegularExpression(QStringLiteral("Port=\\d+"), QRegularExpression::CaseInsensitiveOption),
        QStringLiteral("Port=%1").arg(port));
    return odbc;
}

quint16 serverPort()
{
    const QRegularExpressionMatch m = QRegularExpression(
        QStringLiteral("Port=(\\d+)"), QRegularExpression::CaseInsensitiveOption)
                                          .match(TestDatabase::odbcConnectionString());
    return m.hasMatch() ? quint16(m.captured(1).toUInt()) : 5432;
}

// A device that takes a few bytes and then fails, as a file on a full disk does.
class FullDevice : public QIODevice
{
public:
    explicit FullDevice(qint64 room)
        : m_room(room)
    {
        open(QIODevice::WriteOnly);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override
    {
        if (m_room <= 0) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        const qint64 n = std::min(size, m_room);
        m_room -= n;
        return n;
    }

private:
    qint64 m_room;
};

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The employee numbers of the person list's grid, in its order.
QStringList gridNumbers(const TForm2& list)
{
    QStringList numbers;
    const QAbstractItemModel* model = list.DBGrid1->model();
    for (int r = 0; r < model->rowCount(); ++r)
        numbers << model->index(r, 0).data().toString();
    return numbers;
}

// Creates the swipe table again, as the test database first made it, after it was dropped.
bool restoreSwipes(TestDatabase& db)
{
    const AttendanceSchema::Dialect dialect = db.backend() == TestDatabase::Backend::SQLite
        ? AttendanceSchema::Dialect::SQLite
        : db.backend() == TestDatabase::Backend::PostgreSQL ? AttendanceSchema::Dialect::PostgreSQL
                                                            : AttendanceSchema::Dialect::SqlServer;
    for (const QString& sql : AttendanceSchema::createStatements(dialect)) {
        if (sql.startsWith(QStringLiteral("create table T_KQ_SJCJ "))
            || sql.contains(QStringLiteral(" on T_KQ_SJCJ ("))) {
            if (!db.exec(sql))
                return false;
        }
    }
    return true;
}

// Writes an init string into ado.udl in the current directory, as the Data Link dialog does.
bool writeLink(const QString& init)
{
    QFile udl(QStringLiteral("ado.udl"));
    return udl.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && udl.write(DataLink::encodeUdl(init)) > 0;
}

// The server's process that serves the board's connection, asked on the board's worker; 0 on
// SQLite.
qint64 boardSession(TestDatabase& db, TForm1& form)
{
    qint64 pid = 0;
    form.session().database().request([&db](Connection& c) { return db.sessionProcess(c); },
        [&pid](const Reply<qint64>& reply) {
            if (reply.ok())
                pid = reply.value();
        });
    return settle(form) ? pid : 0;
}

// A second attendance database on the fixture's engine, with the same employees and meeting 17
// but no swipes: where an ado.udl edited to point elsewhere leads. SQLite: a file of its own; the
// TDS server: a database of its own (a second fixture); PostgreSQL: a database made beside the
// fixture's on the same server. The fixture stays the current directory and, on the TDS server,
// the database of its connection.
class OtherDatabase
{
public:
    explicit OtherDatabase(TestDatabase& first)
        : m_first(first)
    {
    }
    ~OtherDatabase()
    {
        if (m_pgName.isEmpty())
            return;
        QSqlDatabase::removeDatabase(QStringLiteral("test-other-pg"));
        m_first.exec(QStringLiteral("drop database if exists %1 with (force)").arg(m_pgName));
    }
    OtherDatabase(const OtherDatabase&) = delete;
    OtherDatabase& operator=(const OtherDatabase&) = delete;

    bool setUp(QString* error)
    {
        const bool ok = m_first.backend() == TestDatabase::Backend::PostgreSQL
            ? setUpPostgreSql(error)
            : setUpFixture(error);
        QDir::setCurrent(m_first.directory());
        return ok;
    }
    // The init string of an ado.udl that leads here.
    QString initString() const { return m_init; }

private:
    static const QStringList& filling()
    {
        static const QStringList rows = {
            QStringLiteral(
                "insert into T_GLZX_YGWH (GH, XM, BMMC) values ('001', '张三', '办公室')"),
            QStringLiteral(
                "insert into T_GLZX_YGWH (GH, XM, BMMC) values ('002', '李四', '财务处')"),
            QStringLiteral(
                "insert into T_GLZX_YGWH (GH, XM, BMMC) values ('003', '赵六', '人事处')"),
            QStringLiteral("insert into T_KQ_HYSSB (HYSBH, SBDZ) values (2, 3)"),
            QStringLiteral("insert into T_KQ_HYSSB (HYSBH, SBDZ) values (2, 5)"),
            QStringLiteral("insert into T_KQ_YHRYDJ (HYBH, RYGH, SFGC) values (17, '001', 0)"),
            QStringLiteral("insert into T_KQ_YHRYDJ (HYBH, RYGH, SFGC) values (17, '002', 0)"),
        };
        return rows;
    }

    bool setUpFixture(QString* error)
    {
        m_second = std::make_unique<TestDatabase>(m_first.backend());
        if (!m_second->setUp(error))
            return false;
        for (const QString& sql : filling()) {
            if (!m_second->exec(sql)) {
                *error = sql;
                return false;
            }
        }
        if (m_first.backend() == TestDatabase::Backend::SQLite) {
            m_init = QStringLiteral("Provider=SQLite;Data Source=")
                + QDir(m_second->directory()).filePath(QStringLiteral("attendance.db"));
            return true;
        }
        // The TDS server's fixtures share one admin connection: back to the first's database.
        m_init = m_second->initString();
        if (!m_first.exec(QStringLiteral("use ") + m_first.catalog())) {
            *error = QStringLiteral("use failed");
            return false;
        }
        return true;
    }

    bool setUpPostgreSql(QString* error)
    {
        const QString name = QStringLiteral("station_other_")
            + QUuid::createUuid().toString(QUuid::Id128).left(12);
        if (!m_first.exec(QStringLiteral("create database ") + name)) {
            *error = QStringLiteral("create database failed");
            return false;
        }
        m_pgName = name;
        QString odbc = TestDatabase::odbcConnectionString();
        odbc.replace(QRegularExpression(QStringLiteral("Database=[^;]*"),
                         QRegularExpression::CaseInsensitiveOption),
            QStringLiteral("Database=") + name);
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(
                QStringLiteral("QODBC"), QStringLiteral("test-other-pg"));
            other.setDatabaseName(odbc);
            if (!other.open()) {
                *error = other.lastError().text();
                return false;
            }
            const QStringList statements
                = AttendanceSchema::createStatements(AttendanceSchema::Dialect::PostgreSQL)
                + filling();
            for (const QString& sql : statements) {
                QSqlQuery q(other);
                q.setForwardOnly(true);
                if (!q.exec(sql)) {
                    *error = sql + QStringLiteral(": ") + q.lastError().text();
                    return false;
                }
            }
            other.close();
        }
        QString quoted = odbc;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        m_init = QStringLiteral("Provider=MSDASQL.1;Extended Properties=\"%1\"").arg(quoted);
        return true;
    }

    TestDatabase& m_first;
    std::unique_ptr<TestDatabase> m_second;
    QString m_pgName;
    QString m_init;
};

// The fixture's data link with a login the server refuses: a password on the TDS server, a user
// that does not exist on PostgreSQL (the test cluster trusts any password); SQLite has no login,
// so a database file that is not there.
QString refusedLink(const TestDatabase& db)
{
    QString init = db.initString();
    switch (db.backend()) {
    case TestDatabase::Backend::SQLite:
        init.replace(QStringLiteral("attendance.db"), QStringLiteral("attendance-moved.db"));
        break;
    case TestDatabase::Backend::PostgreSQL:
        init.replace(QRegularExpression(
                         QStringLiteral("Uid=[^;]*"), QRegularExpression::CaseInsensitiveOption),
            QStringLiteral("Uid=no_such_login"));
        break;
    case TestDatabase::Backend::Mssql:
        // Password= of a SQL Server provider, or PWD= in the ODBC string of MSDASQL (Wine).
        init.replace(QRegularExpression(QStringLiteral("\\b(Password|PWD)=[^;\"]*"),
                         QRegularExpression::CaseInsensitiveOption),
            QStringLiteral("\\1=Wrong4Sure"));
        break;
    }
    return init;
}

} // namespace

// Manual sign-ins under faults.
namespace signin {

// A connection of its own to the fixture's database, as the fixture's own login, for a lock a
// case holds while the board works; error() is the statement that failed, with the driver's
// words.
class OwnConnection
{
public:
    QString error() const { return m_error; }

protected:
    OwnConnection(TestDatabase& db, const QString& name)
        : m_db(db)
        , m_connection(name)
    {
    }
    ~OwnConnection() { QSqlDatabase::removeDatabase(m_connection); }
    OwnConnection(const OwnConnection&) = delete;
    OwnConnection& operator=(const OwnConnection&) = delete;

    bool open()
    {
        m_link = QSqlDatabase::cloneDatabase(m_db.admin(), m_connection);
        return m_link.open();
    }
    void close()
    {
        m_link.close();
        m_link = QSqlDatabase();
    }
    // One statement as it is.
    bool run(const QString& sql)
    {
        QSqlQuery query(m_link);
        query.setForwardOnly(true);
        return query.exec(sql) || failed(sql, query);
    }
    // One statement prepared, its one mark (when it has one) bound to value.
    bool runPrepared(const QString& sql, const QVariant& value)
    {
        QSqlQuery query(m_link);
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            return failed(sql, query);
        if (sql.contains(QLatin1Char('?')))
            query.addBindValue(value);
        return query.exec() || failed(sql, query);
    }

    TestDatabase& m_db;
    QSqlDatabase m_link;
    bool m_held = false;

private:
    bool failed(const QString& sql, const QSqlQuery& query)
    {
        m_error = sql + QStringLiteral(": ") + query.lastError().text();
        return false;
    }

    QString m_connection;
    QString m_error;
};

// Holds T_MJ_SJCJ locked against inserts from a connection of its own, as the fixture's own
// login, until released: on SQLite an exclusive transaction, on PostgreSQL an exclusive table
// lock (plain reads go on and see the table as it was), on the TDS server an uncommitted
// truncate (reads wait too, as under a SQL Server table lock).
class TableLock : public OwnConnection
{
public:
    explicit TableLock(TestDatabase& db)
        : OwnConnection(db, QStringLiteral("tableLock"))
    {
    }
    ~TableLock() { release(); }

    bool take()
    {
        if (!open())
            return false;
        switch (m_db.backend()) {
        case TestDatabase::Backend::SQLite:
            m_held = run(QStringLiteral("begin exclusive"));
            break;
        case TestDatabase::Backend::PostgreSQL:
            m_held = m_link.transaction()
                && run(QStringLiteral("lock table T_MJ_SJCJ in exclusive mode"));
            break;
        case TestDatabase::Backend::Mssql:
            m_held = run(QStringLiteral("use ") + m_db.catalog())
                && run(QStringLiteral("begin transaction"))
                && run(QStringLiteral("truncate table T_MJ_SJCJ"));
            break;
        }
        return m_held;
    }
    void release()
    {
        if (!m_held)
            return;
        m_held = false;
        if (m_db.backend() == TestDatabase::Backend::PostgreSQL)
            m_link.rollback();
        else
            run(QStringLiteral("rollback"));
        close();
    }
};

// The fixture for the sign-in cases: meeting 17's sign-in window from 00:00 of the day to 00:00
// of the next (starting 00:01 with a lead of one minute and ending "00:00", which is past
// midnight), so the swipes of the fixture count, an unknown outcome is looked up rather than
// given up on, and the rows the server stamps with its own time lie where the guard and the
// look-ups see them, whenever the case runs. Meeting 12 and the rest stay as they are.
bool addSignInFixture(TestDatabase& db)
{
    return addFixture(db)
        && db.exec(QStringLiteral("update T_KQ_HYDJ set KSSJ = '00:01', JSSJ = '00:00', "
                                  "FSJ = '00:01' where HYBH = 17"));
}
QDateTime allDayStart()
{
    return QDateTime(Day, QTime(0, 0));
}
QDateTime allDayEnd()
{
    return QDateTime(Day.addDays(1), QTime(0, 0));
}

// The server process behind the board's connection.
qint64 boardProcess(TestDatabase& db, TForm1& board)
{
    qint64 pid = 0;
    board.session().database().request([&db](Connection& c) { return db.sessionProcess(c); },
        [&pid](const Reply<qint64>& reply) {
            if (reply.ok())
                pid = reply.value();
        });
    return settle(board) ? pid : 0;
}

// What the person list window said of sign-ins: its status line after each word from the
// session, oldest first (Station records it; init() and forgetTold() clear it).
QStringList& toldTexts()
{
    static QStringList texts;
    return texts;
}
QStringList told()
{
    return toldTexts();
}
void forgetTold()
{
    toldTexts().clear();
}

// Rows of manual sign-ins of a person on the server.
int manualRows(TestDatabase& db, const QString& gh)
{
    return db.count(QStringLiteral("T_MJ_SJCJ"), QStringLiteral("GH = ?"), { gh });
}

// The final word on a sign-in matches the rows on the server: written means one row, anything
// said to be not written (also "failed") means none.
void checkToldMatchesRows(TestDatabase& db, const QString& gh, const QString& name)
{
    // Nothing of the attempt can write any more: its workers have ended.
    QVERIFY(BoardDatabase::waitForStuckWorkers(30000));
    QTest::qWait(300);
    const QStringList texts = told();
    QVERIFY(!texts.isEmpty());
    const QString last = texts.last();
    const int rows = manualRows(db, gh);
    if (last == ManualSignIn::writtenText(name)) {
        QCOMPARE(rows, 1);
    } else {
        QVERIFY2(last == ManualSignIn::notWrittenText(name)
                || last.startsWith(QStringLiteral("手动签到失败：")),
            qPrintable(texts.join(QLatin1Char('\n'))));
        QCOMPARE(rows, 0);
    }
    // Never "failed" of a row that was written.
    for (const QString& text : texts) {
        if (rows > 0)
            QVERIFY2(!text.contains(QStringLiteral("失败")), qPrintable(text));
    }
}

using OwnLogin::linkPort;

// What a clerk's login may do with the manual sign-in table.
enum class Right { NoInsert, InsertOnly };

// A login of its own that reads the board's tables and, on T_MJ_SJCJ, has only the right given;
// ado.udl then logs in as it (through the port given, else the server's own).
bool addClerk(TestDatabase& db, Right right, quint16 port = 0)
{
    return OwnLogin::add(db, QStringLiteral("station_clerk"),
        { QStringLiteral("T_KQ_HYDJ"), QStringLiteral("T_KQ_HYSSB"), QStringLiteral("T_KQ_YHRYDJ"),
            QStringLiteral("T_GLZX_YGWH"), QStringLiteral("T_KQ_SJCJ") },
        right == Right::InsertOnly ? QStringList { QStringLiteral("T_MJ_SJCJ") } : QStringList(),
        port);
}

// Holds the person's own lock, the one each station takes around its guarded insert, from a
// connection of its own until released: on PostgreSQL the advisory lock on the hash of its
// name, on the TDS server the application lock in a transaction. SQLite has no such lock: its
// one writer is held by a transaction that has taken the write lock (reads go on).
class PersonLock : public OwnConnection
{
public:
    PersonLock(TestDatabase& db, const QString& gh)
        : OwnConnection(db, QStringLiteral("personLock"))
        , m_name(QStringLiteral("T_MJ_SJCJ:") + gh)
    {
    }
    ~PersonLock() { release(); }

    bool take()
    {
        if (!open())
            return false;
        if (m_db.backend() == TestDatabase::Backend::SQLite)
            m_held = run(QStringLiteral("begin immediate"));
        else if (m_db.backend() == TestDatabase::Backend::PostgreSQL)
            m_held = run(QStringLiteral("select pg_advisory_lock(hashtext(?))"));
        else
            m_held = run(QStringLiteral("use ") + m_db.catalog())
                && run(QStringLiteral("begin transaction"))
                && run(QStringLiteral("declare @r int; exec @r = sp_getapplock @Resource = ?, "
                                      "@LockMode = 'Exclusive', @LockOwner = 'Transaction'"));
        return m_held;
    }
    void release()
    {
        if (!m_held)
            return;
        m_held = false;
        if (m_db.backend() == TestDatabase::Backend::SQLite)
            run(QStringLiteral("rollback"));
        else if (m_db.backend() == TestDatabase::Backend::PostgreSQL)
            run(QStringLiteral("select pg_advisory_unlock(hashtext(?))"));
        else
            run(QStringLiteral("commit transaction"));
        close();
    }

private:
    // Each statement prepared, the lock's name bound to its mark.
    bool run(const QString& sql) { return runPrepared(sql, m_name); }

    QString m_name;
};

// What holds a manual sign-in's insert up on the server until released: T_MJ_SJCJ locked by
// another session (TableLock), the board's own server session stopped, or the lock the insert
// waits for while plain reads go on (a table lock on PostgreSQL; on the TDS server, whose table
// lock holds the reads too, and on SQLite, the person's own lock).
class InsertHold
{
public:
    enum class By { TableLock, StoppedSession, InsertLock };
    enum class Result { Held, Failed, CannotStop };

    InsertHold(TestDatabase& db, const QString& gh)
        : m_db(db)
        , m_tableLock(db)
        , m_personLock(db, gh)
    {
    }

    // board: whose server session is stopped (StoppedSession only).
    Result take(By by, TForm1* board = nullptr)
    {
        switch (by) {
        case By::StoppedSession: {
            const qint64 process = board ? boardProcess(m_db, *board) : 0;
            if (process <= 0) {
                m_error = QStringLiteral("the board's server process is not known");
                return Result::Failed;
            }
            m_paused = std::make_unique<PausedProcess>(process, 40000);
            return m_paused->isPaused() ? Result::Held : Result::CannotStop;
        }
        case By::TableLock:
            return held(m_tableLock.take(), m_tableLock.error());
        case By::InsertLock:
            if (m_db.backend() == TestDatabase::Backend::PostgreSQL)
                return held(m_tableLock.take(), m_tableLock.error());
            return held(m_personLock.take(), m_personLock.error());
        }
        return Result::Failed;
    }
    void release()
    {
        if (m_paused)
            m_paused->resume();
        m_tableLock.release();
        m_personLock.release();
    }
    QString error() const { return m_error; }

private:
    Result held(bool ok, const QString& error)
    {
        m_error = error;
        return ok ? Result::Held : Result::Failed;
    }

    TestDatabase& m_db;
    TableLock m_tableLock;
    PersonLock m_personLock;
    std::unique_ptr<PausedProcess> m_paused;
    QString m_error;
};

// How many sessions wait on a lock on the fixture's server (the holder of the lock does not);
// -1 where the server does not show it (SQLite).
int lockWaiters(TestDatabase& db)
{
    switch (db.backend()) {
    case TestDatabase::Backend::PostgreSQL:
        return db.count(QStringLiteral("pg_stat_activity"),
            QStringLiteral("datname = current_database() and wait_event_type = 'Lock'"));
    case TestDatabase::Backend::Mssql: {
        // The TDS test server shows its sessions' waits in the catalogue beneath it; SQL Server
        // in the blocked column of its processes.
        const QVariant waiting = db.scalar(QStringLiteral(
            "select count(*) from pg_catalog.pg_stat_activity where wait_event_type = 'Lock'"));
        if (waiting.isValid())
            return waiting.toInt();
        return db.count(QStringLiteral("sys.sysprocesses"), QStringLiteral("blocked <> 0"));
    }
    case TestDatabase::Backend::SQLite:
        break;
    }
    return -1;
}

// Replaces ado.udl with the fixture's link to the same server through another port.
bool writeLinkVia(TestDatabase& db, quint16 port)
{
    return OwnLogin::writeLinkFor(db, QString(), QString(), port);
}

// The board that signInBoardKilled kills: this executable started again with
// STATION_SIGNIN_CHILD set to an employee number. It signs that person in on the database of
// ado.udl in its working folder, for the meeting window in STATION_SIGNIN_WINDOW (the window's
// start, end and the end of its day, ISO, comma-separated) at readers 3 and 5, says "asked" and
// waits to be killed.
int signInChild(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList window
        = qEnvironmentVariable("STATION_SIGNIN_WINDOW").split(QLatin1Char(','));
    if (window.size() != 3)
        return 2;
    BoardDatabase database;
    database.setDeadline(60000);
    ManualSignIn signIn(database);
    signIn.setMeeting({ QDateTime::fromString(window.at(0), Qt::ISODate),
        QDateTime::fromString(window.at(1), Qt::ISODate),
        QDateTime::fromString(window.at(2), Qt::ISODate), { 3, 5 } });
    QObject::connect(&signIn, &ManualSignIn::told, &app,
        [](const QString&, const QString&, ManualSignIn::Outcome, const QString& text) {
            std::printf("%s\n", text.toUtf8().constData());
            std::fflush(stdout);
        });
    signIn.request(qEnvironmentVariable("STATION_SIGNIN_CHILD"), QStringLiteral("李四"));
    std::printf("asked\n");
    std::fflush(stdout);
    return app.exec();
}

} // namespace signin

Q_DECLARE_METATYPE(Fault)

class TestFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { MessageBox::setUnattended(true); }
    void init()
    {
        MessageBox::clearHistory();
        signin::forgetTold();
    }
    void cleanup() { QVERIFY(BoardDatabase::waitForStuckWorkers(20000)); }

    // A lock held on the swipe table past the statement's time limit: the board says the
    // database is slow to answer, not that the connection broke, keeps what it showed, reports
    // nothing, and counts again once the lock is gone. The limit is the driver's (SQLite's busy
    // wait, PostgreSQL's statement timeout) or the board's own deadline (SQLite given 1 s; the
    // TDS server, where FreeTDS waits for the cancel's answer past the deadline).
    void lockPastTheTimeLimit_data()
    {
        QTest::addColumn<int>("deadline");
        QTest::newRow("sqlite: busy wait") << 0;
        QTest::newRow("sqlite: the board's deadline") << 1000;
        QTest::newRow("pg: statement timeout") << 0;
        QTest::newRow("mssql: lock wait") << 0;
    }
    void lockPastTheTimeLimit()
    {
        QFETCH(int, deadline);
        STATION_SETUP_DB(db);
        QVERIFY(addFixture(db));
        TForm1 form;
        if (deadline > 0)
            form.session().database().setDeadline(deadline);
        QVERIFY(openMeeting(form, 17));
        const QStringList before = board(form);
        QCOMPARE(labelText(form, "LB_SDRS"), QStringLiteral("实到人数：1"));

        TableLock lock(db, QStringLiteral("T_KQ_SJCJ"));
        QVERIFY(lock.take());
        QVERIFY(runTally(form));
        const QString marker = labelText(form, "Label4");
        const QColor shade = child<ShadedLabel>(form, "Label4")->topShade();
        const QStringList during = board(form);
        QVERIFY(lock.release());
        QCOMPARE(marker, staleMarker(form, QStringLiteral("数据库应答超时")));
        QCOMPARE(shade, QColor(Qt::red));
        QCOMPARE(during, before);
        QVERIFY2(criticalTexts().isEmpty(), qPrintable(criticalTexts().join('\n')));

        QVERIFY(db.addSwipe(QStringLiteral("002"), at(9, 5), 5));
        QVERIFY(runTally(form));
        QCOMPARE(labelText(form, "Label4"), signInWords(form));
        QCOMPARE(labelText(form, "LB_SDRS"), QStringLiteral("实到人数：2"));
    }

    // A login the server refuses at start: one report, the marker says the board cannot reach
    // its database, the lists hold nothing (no "正在签到...", no prompt to choose a meeting
    // that cannot be chosen). The catalogue is tried again every 10 s: with ado.udl mended the
    // board comes up by itself and shows the meeting chosen.
    void refusedLoginAtStart_data() { TestDatabase::addBackendRows("refused login"); }
    void refusedLoginAtStart()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addFixture(db));
        const QString good = db.initString();
        QVERIFY(writeLink(refusedLink(db)));
        TForm1 form;
        form.show();
        QVERIFY(settle(form));
        QCOMPARE(labelText(form, "Label4"), QStringLiteral("无法连接数据库"));
        QCOMPARE(child<ShadedLabel>(form, "Label4")->topShade(), QColor(Qt::red));
        QVERIFY(form.session().cannotConnect());
        QCOMPARE(child<ColumnListBox>(form, "LB_WD")->lineCount(), 0);
        QCOMPARE(child<ColumnListBox>(form, "LB_WD")->placeholderText(), QString());
        QCOMPARE(child<ColumnListBox>(form, "LB_GC")->lineCount(), 0);
        QCOMPARE(child<QComboBox>(form, "CBName")->count(), 0);
        QCOMPARE(labelText(form, "LB_HYMC"), QString());
        const QStringList reports = criticalTexts();
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports.first().startsWith(QStringLiteral("无法读取会议列表：")),
            qPrintable(reports.first()));
        QVERIFY(!reports.first().contains(QStringLiteral("Wrong4Sure")));
        // The report does not hold up the board, and stays while the fault does.
        QCOMPARE(MessageBox::openNotices(), reports);
        QTimer* retry = child<QTimer>(form, "catalogueRetry");
        QVERIFY(retry->isActive());
        QCOMPARE(retry->interval(), 10000);

        // Still refused at the next try: the marker stays, no second report.
        QMetaObject::invokeMethod(retry, "timeout");
        QVERIFY(settle(form));
        QCOMPARE(labelText(form, "Label4"), QStringLiteral("无法连接数据库"));
        QCOMPARE(criticalTexts(), reports);
        QCOMPARE(MessageBox::openNotices(), reports);

        // Mended: taken up at the next try, within 10 s, without a hand on the board; the
        // report closes with that refresh.
        QVERIFY(writeLink(good));
        QTRY_COMPARE_WITH_TIMEOUT(child<QComboBox>(form, "CBName")->count(), 2, 15000);
        QVERIFY(MessageBox::openNotices().isEmpty());
        QVERIFY(settle(form));
        QCOMPARE(labelText(form, "Label4"), signInWords(form));
        QCOMPARE(child<ShadedLabel>(form, "Label4")->topShade(), QColor(Qt::black));
        QCOMPARE(child<ColumnListBox>(form, "LB_WD")->placeholderText(),
            QStringLiteral("请在上方选择会议"));
        QVERIFY(!retry->isActive());
        QVERIFY(selectMeeting(form, 17));
        QCOMPARE(labelText(form, "LB_HYMC"), QStringLiteral("年度总结大会"));
        QCOMPARE(labelText(form, "LB_YDRS"), QStringLiteral("应到人数：3"));
        QCOMPARE(labelText(form, "LB_SDRS"), QStringLiteral("实到人数：1"));
        QCOMPARE(labelText(form, "Label4"), signInWords(form));
        QCOMPARE(criticalTexts(), reports);
    }

    // ado.udl edited after the board connected, pointed at another database that holds the
    // same people but none of their swipes: the board's connection ends (the server's session
    // killed; on SQLite closed), and every reconnect, and a second board of the same run, keep
    // the database the run first connected to.
    void editedLinkAfterConnecting_data() { TestDatabase::addBackendRows("edited ado.udl"); }
    void editedLinkAfterConnecting()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addFixture(db));
        OtherDatabase other(db);
        QString error;
        QVERIFY2(other.setUp(&error), qPrintable(error));
        TForm1 form;
        QVERIFY(openMeeting(form, 17));
        QCOMPARE(labelText(form, "LB_SDRS"), QStringLiteral("实到人数：1"));
        const qint64 session = boardSession(db, form);
        QVERIFY(db.backend() == TestDatabase::Backend::SQLite || session > 0);

        QVERIFY(writeLink(other.initString()));
        if (session > 0) {
            QVERIFY(db.killSession(session));
            QVERIFY(runTally(form)); // finds its session gone
            QCOMPARE(labelText(form, "Label4"), staleMarker(form, QStringLiteral("连接中断")));
        } else {
            form.session().database().request(
                [](Connection& c) {
                    c.close();
                    return true;
                },
                [](const Reply<bool>&) {});
            QVERIFY(settle(form));
        }
        QVERIFY(db.addSwipe(QStringLiteral("002"), at(9, 5), 5));
        QVERIFY(runTally(form));
        QCOMPARE(labelText(form, "Label4"), signInWords(form));
        QCOMPARE(labelText(form, "LB_SDRS"), QStringLiteral("实到人数：2"));
        QCOMPARE(labelText(form, "LB_WDRS"), QStringLiteral("还未签到：0"));
        if (session > 0)
            QVERIFY(boardSession(db, form) != session);

        TForm1 second;
        QVERIFY(openMeeting(second, 17));
        QCOMPARE(labelText(second, "LB_YDRS"), QStringLiteral("应到人数：3"));
        QCOMPARE(labelText(second, "LB_SDRS"), QStringLiteral("实到人数：2"));
        QVERIFY(criticalTexts().isEmpty());
    }

    void faults_data()
    {
        QTest::addColumn<Fault>("fault");
        struct Row
        {
            const char* name;
            Fault fault;
            bool sqlite;
            bool pg;
        };
        const Row rows[] = {
            { "silent server", Fault::SilentServer, false, true },
            { "stopped server at start", Fault::StoppedServer, false, true },
            { "killed backend", Fault::KilledBackend, false, true },
            { "renamed table", Fault::RenamedTable, true, true },
            { "full disk (failing device)", Fault::FullDiskDevice, true, false },
            { "full disk (small tmpfs)", Fault::FullDiskTmpfs, true, false },
            { "unclosed brace in the data link", Fault::UnclosedBrace, false, true },
            { "duplicate leave row", Fault::DuplicateLeaveRow, true, true },
            { "char(20) employee numbers", Fault::FixedWidthKeys, false, true },
            { "meeting without devices after one with", Fault::NoDevicesAfterDevices, true, true },
            { "selection during an outage, then restart", Fault::SelectionDuringOutage, false,
                true },
            { "unreadable catalogue row", Fault::UnreadableCatalogueRow, true, false },
            { "empty lead time", Fault::EmptyLeadTime, true, true },
            { "null lead time", Fault::NullLeadTime, true, true },
            { "meeting over midnight", Fault::OverMidnight, true, true },
            { "blank GH manual sign-in", Fault::BlankNumberSignIn, true, true },
        };
        for (const Row& r : rows) {
            if (r.sqlite)
                QTest::newRow((QByteArray("sqlite: ") + r.name).constData()) << r.fault;
            if (r.pg)
                QTest::newRow((QByteArray("pg: ") + r.name).constData()) << r.fault;
        }
    }

    void faults()
    {
        QFETCH(Fault, fault);
        STATION_SETUP_DB(db);
        QVERIFY(addFixture(db));
        switch (fault) {
        case Fault::SilentServer:
            return silentServer(db);
        case Fault::StoppedServer:
            return stoppedServer(db);
        case Fault::KilledBackend:
            return killedBackend(db);
        case Fault::RenamedTable:
            return renamedTable(db);
        case Fault::FullDiskDevice:
            return fullDiskDevice();
        case Fault::FullDiskTmpfs:
            return fullDiskTmpfs();
        case Fault::UnclosedBrace:
            return unclosedBrace();
        case Fault::DuplicateLeaveRow:
            return duplicateLeaveRow(db, false);
        case Fault::FixedWidthKeys:
            return duplicateLeaveRow(db, true);
        case Fault::NoDevicesAfterDevices:
            return noDevicesAfterDevices(db);
        case Fault::SelectionDuringOutage:
            return selectionDuringOutage(db);
        case Fault::UnreadableCatalogueRow:
            return unreadableCatalogueRow(db);
        case Fault::EmptyLeadTime:
            return leadTime(db, QStringLiteral(""));
        case Fault::NullLeadTime:
            return leadTime(db, QString());
        case Fault::OverMidnight:
            return overMidnight(db);
        case Fault::BlankNumberSignIn:
            return blankNumberSignIn(db);
        }
    }

    // The swipe table is refused while the clerk works in the absent list: the board's timer
    // runs on and its marker says so while the window is active; the window's rows stay, and
    // 刷新 takes the board's rows as they stand. Once the table is back the board counts again
    // under the window, which follows only on 刷新.
    void heldListThroughRefusedStatement_data() { TestDatabase::addBackendRows("refused"); }
    void heldListThroughRefusedStatement()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addFixture(db));
        Station s;
        QVERIFY(openMeeting(s.board, 17));
        QTimer* timer = s.board.session().refreshTimer();
        timer->setInterval(20); // the board's own ticks, quicker
        s.board.LB_WDRSClick();
        QVERIFY(QTest::qWaitForWindowActive(&s.list));
        const QStringList held { QStringLiteral("002") };
        QCOMPARE(gridNumbers(s.list), held);
        const QStringList before = board(s.board);
        const QDateTime firstTaken = s.list.rowsTakenAt();

        QVERIFY(db.exec(QStringLiteral("drop table T_KQ_SJCJ")));
        QTRY_COMPARE_WITH_TIMEOUT(labelText(s.board, "Label4"),
            staleMarker(s.board, QStringLiteral("数据读取失败")), 20000);
        QCOMPARE(QApplication::activeWindow(), &s.list);
        QVERIFY(timer->isActive());
        QCOMPARE(board(s.board), before);
        QCOMPARE(gridNumbers(s.list), held);
        QVERIFY(criticalTexts().isEmpty());
        QTest::mouseClick(s.list.BtnRefresh, Qt::LeftButton);
        QCOMPARE(gridNumbers(s.list), held);
        QVERIFY(s.list.rowsTakenAt() > firstTaken);

        QVERIFY(restoreSwipes(db));
        QVERIFY(db.addSwipe(QStringLiteral("001"), at(9, 0), 3));
        QVERIFY(db.addSwipe(QStringLiteral("002"), at(9, 5), 5));
        QTRY_COMPARE_WITH_TIMEOUT(
            labelText(s.board, "LB_SDRS"), QStringLiteral("实到人数：2"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(labelText(s.board, "Label4"), signInWords(s.board), 20000);
        QCOMPARE(labelText(s.board, "LB_WDRS"), QStringLiteral("还未签到：0"));
        QCOMPARE(child<ColumnListBox>(s.board, "LB_WD")->lineCount(), 0);
        QCOMPARE(QApplication::activeWindow(), &s.list);
        QCOMPARE(gridNumbers(s.list), held);
        QTest::keyClick(s.list.DBGrid1, Qt::Key_F5);
        QCOMPARE(gridNumbers(s.list), QStringList());
        timer->stop();
        QVERIFY(settle(s.board));
    }

    // While a fault marker shows, the counts, the lists and the strip it speaks of are dimmed;
    // the marker itself keeps its red at full strength. The next good tally undims them.
    void staleBoardDimmed_data() { TestDatabase::addBackendRows("dimmed"); }
    void staleBoardDimmed()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addFixture(db));
        TForm1 form;
        form.resize(1016, 741);
        QVERIFY(showCatalogue(form));
        QVERIFY(selectMeeting(form, 17));
        const char* const stale[] = { "LB_YDRS", "LB_SDRS", "LB_WDRS", "LB_GCRS", "LB_WDCount",
            "LB_GCCount", "LB_WD", "LB_GC", "LB_ZXQD", "LB_CDRS" };
        QMap<QString, int> fresh;
        for (const char* name : stale) {
            fresh[name] = darkest(form, name);
            // Dark text on the board while it is current (every one of them holds some).
            QVERIFY2(fresh[name] < 90, name);
        }
        QVERIFY(child<QWidget>(form, "proportion")->graphicsEffect() == nullptr);

        QVERIFY(db.exec(QStringLiteral("drop table T_KQ_SJCJ")));
        QVERIFY(runTally(form));
        QCOMPARE(labelText(form, "Label4"), staleMarker(form, QStringLiteral("数据读取失败")));
        for (const char* name : stale)
            QVERIFY2(darkest(form, name) > fresh[name] + 80, name);
        QVERIFY(child<QWidget>(form, "proportion")->graphicsEffect() != nullptr);
        // The marker: red as ever, nothing over it.
        QCOMPARE(child<ShadedLabel>(form, "Label4")->topShade(), QColor(Qt::red));
        QVERIFY(child<QWidget>(form, "Label4")->graphicsEffect() == nullptr);
        QVERIFY(reddest(form, "Label4") > 200);

        // The swipe back, so the board holds what it held before.
        QVERIFY(restoreSwipes(db));
        QVERIFY(db.addSwipe(QStringLiteral("001"), at(9, 0), 3));
        QVERIFY(runTally(form));
        QCOMPARE(labelText(form, "Label4"), signInWords(form));
        for (const char* name : stale)
            QCOMPARE(darkest(form, name), fresh[name]);
        QVERIFY(child<QWidget>(form, "proportion")->graphicsEffect() == nullptr);
    }

    // The darkest grey of a child's place on the board as drawn.
    static int darkest(TForm1& form, const char* name)
    {
        const QImage image = shot(form, name);
        int least = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                least = std::min(least, qGray(image.pixel(x, y)));
        return least;
    }

    // How strongly red the reddest pixel of a child's place is: red minus green.
    static int reddest(TForm1& form, const char* name)
    {
        const QImage image = shot(form, name);
        int most = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                most = std::max(most, qRed(p) - qGreen(p));
            }
        return most;
    }

    static QImage shot(TForm1& form, const char* name)
    {
        const QWidget* w = child<QWidget>(form, name);
        const QRect place(w->mapTo(&form, QPoint(0, 0)), w->size());
        return form.grab(place).toImage();
    }

    // A person of the held absent rows swipes and leaves the board's absent list. Asked to sign
    // them in by hand from the window all the same, the station says they have signed in and
    // writes nothing; the window keeps its rows until 刷新, which shows the board's rows.
    void signInFromHeldRowsAfterArrival_data() { TestDatabase::addBackendRows("arrived"); }
    void signInFromHeldRowsAfterArrival()
    {
        STATION_SETUP_DB(db);
        QVERIFY(signin::addSignInFixture(db));
        Station s;
        QVERIFY(openAbsentList(s, 17));
        QCOMPARE(gridNumbers(s.list), QStringList { QStringLiteral("002") });
        QVERIFY(db.addSwipe(QStringLiteral("002"), at(9, 5), 5));
        QVERIFY(runTally(s.board));
        QCOMPARE(labelText(s.board, "LB_SDRS"), QStringLiteral("实到人数：2"));
        QCOMPARE(labelText(s.board, "LB_WDRS"), QStringLiteral("还未签到：0"));
        QCOMPARE(s.board.session().state().ads_result3.recordCount(), 0);
        QCOMPARE(gridNumbers(s.list), QStringList { QStringLiteral("002") });

        MessageBox::setNextAnswer(QMessageBox::Ok);
        s.list.Button2Click();
        QVERIFY(settle(s.board));
        QVERIFY2(criticalTexts().isEmpty(), qPrintable(criticalTexts().join('\n')));
        QCOMPARE(MessageBox::history().size(), 1);
        // Inside the window: the question alone, without the line of a moment outside it.
        QCOMPARE(MessageBox::history().first().text,
            QStringLiteral("确认对“李四”（002，财务处）手动签到吗？"));
        QVERIFY(MessageBox::history().first().text.startsWith(
            QStringLiteral("确认对“李四”（002，财务处）手动签到吗？")));
        // With the time of the swipe that counted.
        QCOMPARE(s.list.StatusLine->signInText(),
            ManualSignIn::alreadyArrivedText(
                QStringLiteral("李四"), at(9, 5), ManualSignIn::Source::Swipe));
        QCOMPARE(db.count(QStringLiteral("T_MJ_SJCJ"), QStringLiteral("GH = ?"),
                     { QStringLiteral("002") }),
            0);
        QCOMPARE(gridNumbers(s.list), QStringList { QStringLiteral("002") });

        QTest::mouseClick(s.list.BtnRefresh, Qt::LeftButton);
        QCOMPARE(gridNumbers(s.list), QStringList());
        QCOMPARE(labelText(s.board, "LB_SDRS"), QStringLiteral("实到人数：2"));
    }

    // Manual sign-ins while the server holds the insert up: T_MJ_SJCJ locked by another
    // session, or the board's own server session stopped. What the window says last matches the
    // rows on the server once nothing of the attempt can write any more; while the outcome is
    // unknown, asking again writes nothing.
    void signInHeldUp_data()
    {
        QTest::addColumn<bool>("stopSession");
        for (const QByteArray& tag : TestDatabase::backendTags()) {
            QTest::newRow(tag + ": T_MJ_SJCJ locked") << false;
            if (TestDatabase::backendOfTag(tag + ':') != TestDatabase::Backend::SQLite)
                QTest::newRow(tag + ": board's server session stopped") << true;
        }
    }
    void signInHeldUp()
    {
        QFETCH(bool, stopSession);
        STATION_SETUP_DB(db);
        QVERIFY(signin::addSignInFixture(db));
        Station s;
        QVERIFY(openAbsentList(s, 17, 2000));
        RowSet& absent = s.board.session().state().ads_result3;
        QCOMPARE(absent.fieldText(QStringLiteral("GH")), QStringLiteral("002"));
        const QString gh = QStringLiteral("002");
        const QString name = QStringLiteral("李四");
        const ManualSignIn& signIn = s.board.session().manualSignIn();

        signin::InsertHold hold(db, gh);
        const auto held = hold.take(stopSession ? signin::InsertHold::By::StoppedSession
                                                : signin::InsertHold::By::TableLock,
            &s.board);
        if (held == signin::InsertHold::Result::CannotStop)
            QSKIP("this system cannot stop a server process");
        QVERIFY2(held == signin::InsertHold::Result::Held, qPrintable(hold.error()));
        QElapsedTimer holding;
        holding.start();
        QVERIFY(signInAndWait(s));
        const QString first = signin::told().first();
        if (signIn.unsettled(gh)) {
            QVERIFY2(first.startsWith(QStringLiteral("“李四”的签到结果未知：")), qPrintable(first));
            QVERIFY(first.endsWith(QStringLiteral("再签一次可能写两条记录。")));
            // The clerk tries again: still unknown, and the database's guard keeps a second
            // row out however the first one ends.
            MessageBox::setNextAnswer(QMessageBox::Ok);
            s.list.Button2Click();
            QVERIFY(MessageBox::history().last().text.endsWith(SignInBatch::unknownLine()));
            QVERIFY(signIn.unsettled(gh));
        }
        // The hold lasts 8 s in all.
        QTest::qWait(int(std::max<qint64>(0, 8000 - holding.elapsed())));
        const bool unknownDuringHold = signIn.unsettled(gh);
        hold.release();
        s.board.session().refreshTimer()->start();
        QTRY_VERIFY_WITH_TIMEOUT(
            (s.board.session().manualSignIn().retry(), !signIn.unsettled(gh)), 40000);
        signin::checkToldMatchesRows(db, gh, name);
        if (db.backend() == TestDatabase::Backend::SQLite) {
            // SQLite gives up on the lock after its busy timeout (3 s), past the board's
            // deadline: that late answer of the stuck job is the outcome, told during the hold.
            QVERIFY(!unknownDuringHold);
            QCOMPARE(signin::told().first(),
                ManualSignIn::unknownText(name, ManualSignIn::noAnswerReason()));
            QCOMPARE(signin::told().last(), ManualSignIn::notWrittenText(name));
        }
        // A written one is marked on the absent list; not written, it can be tried again.
        s.board.session().refreshTimer()->stop();
        const int rows = signin::manualRows(db, gh);
        QCOMPARE(s.board.session().manualSignIns().contains(gh), rows == 1);
        MessageBox::clearHistory();
        signin::forgetTold();
        QVERIFY(signInAndWait(s));
        QVERIFY(settle(s.board));
        if (rows == 1) {
            // Found in the database, with the time of its row.
            const QDateTime written = s.board.session().manualSignInTimes().value(gh);
            QVERIFY(signin::told().last().startsWith(QStringLiteral("“李四”已经签到（")));
            QVERIFY(signin::told().last().endsWith(QStringLiteral(" 手动签到）")));
            if (written.isValid())
                QCOMPARE(signin::told().last(),
                    ManualSignIn::alreadyArrivedText(name, written, ManualSignIn::Source::Manual));
        } else {
            QCOMPARE(signin::told().last(), ManualSignIn::writtenText(name));
        }
        QCOMPARE(signin::manualRows(db, gh), 1);
    }

    // Someone the last tally counted as arrived is not written again.
    void signInArrived_data() { TestDatabase::addBackendRows("already arrived"); }
    void signInArrived()
    {
        STATION_SETUP_DB(db);
        QVERIFY(signin::addSignInFixture(db));
        Station s;
        QVERIFY(openAbsentList(s, 17));
        QVERIFY(db.addSwipe(QStringLiteral("002"), at(9, 10), 5));
        QCOMPARE(s.board.session().state().ads_result3.fieldText(QStringLiteral("GH")),
            QStringLiteral("002"));
        // The clerk's list still shows 李四 when the tally finds the swipe; the grid keeps
        // the row being edited.
        QVERIFY(runTally(s.board));
        QVERIFY(s.board.session().state().ads_result2.locate(
            QStringLiteral("GH"), QStringLiteral("002")));
        QSignalSpy finished(&s.board.session(), &BoardSession::manualSignInFinished);
        s.board.session().requestManualSignIn(QStringLiteral("002"), QStringLiteral("李四"));
        s.board.session().requestManualSignIn(QStringLiteral("001"), QStringLiteral("张三"));
        QVERIFY(settle(s.board));
        QStringList texts;
        for (const QList<QVariant>& word : std::as_const(finished))
            texts << word.at(3).toString();
        // Each with the time of the swipe that counted.
        QCOMPARE(texts,
            (QStringList { ManualSignIn::alreadyArrivedText(
                               QStringLiteral("李四"), at(9, 10), ManualSignIn::Source::Swipe),
                ManualSignIn::alreadyArrivedText(
                    QStringLiteral("张三"), at(9, 0), ManualSignIn::Source::Swipe) }));
        QCOMPARE(db.count(QStringLiteral("T_MJ_SJCJ")), 0);
        QVERIFY(criticalTexts().isEmpty());
    }

    // An insert the server refuses: the report gives a reason in Chinese, then the driver's
    // words, and no password.
    void signInRefused_data()
    {
        QTest::addColumn<bool>("missingTable");
        for (const QByteArray& tag : TestDatabase::backendTags()) {
            QTest::newRow(tag + ": T_MJ_SJCJ missing") << true;
            if (TestDatabase::backendOfTag(tag + ':') != TestDatabase::Backend::SQLite)
                QTest::newRow(tag + ": no right to insert") << false;
        }
    }
    void signInRefused()
    {
        QFETCH(bool, missingTable);
        STATION_SETUP_DB(db);
        QVERIFY(signin::addSignInFixture(db));
        if (!missingTable)
            QVERIFY(signin::addClerk(db, signin::Right::NoInsert));
        Station s;
        QVERIFY(openAbsentList(s, 17));
        if (missingTable)
            QVERIFY(db.exec(QStringLiteral("drop table T_MJ_SJCJ")));
        QVERIFY(signInAndWait(s));
        QVERIFY(settle(s.board));
        // In the status line, no box after the question.
        QVERIFY(criticalTexts().isEmpty());
        QCOMPARE(MessageBox::history().size(), 1);
        const QStringList reports = { s.list.StatusLine->signInText() };
        const QString prefix = QStringLiteral("手动签到失败：")
            + ManualSignIn::insertReason(
                missingTable ? ManualSignIn::Cause::MissingTable : ManualSignIn::Cause::Permission)
            + QStringLiteral("。详细信息：");
        QVERIFY2(reports.first().startsWith(prefix), qPrintable(reports.first()));
        QVERIFY2(reports.first().size() > prefix.size() + 5, qPrintable(reports.first()));
        QVERIFY(!reports.first().contains(QStringLiteral("Schreiber#42")));
        QVERIFY(!s.board.session().manualSignIn().unsettled(QStringLiteral("002")));
        if (!missingTable)
            QCOMPARE(db.count(QStringLiteral("T_MJ_SJCJ")), 0);
    }

    // The outcome is not known and the login may only insert (found out at the first tally,
    // which cannot read the manual sign-ins): the window says it cannot tell, why, and where to
    // look, never that it failed nor that a refresh will show it. A tally does not settle it; a
    // second attempt asks first, and cancelled it writes nothing. The insert is held up on the
    // TDS server by the lock until the driver stops waiting, on PostgreSQL by the board's
    // server session stopped (there the statement timeout would answer for the lock: known not
    // written); the row the stopped session writes once it goes on settles it as written.
    void signInLookUpRefused_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("stopSession");
        QTest::newRow("pg: look-up refused, session stopped") << QStringLiteral("pg") << true;
        QTest::newRow("mssql: look-up refused, T_MJ_SJCJ locked")
            << QStringLiteral("mssql") << false;
    }
    void signInLookUpRefused()
    {
        QFETCH(bool, stopSession);
        STATION_SETUP_DB(db);
        QVERIFY(signin::addSignInFixture(db));
        QVERIFY(signin::addClerk(db, signin::Right::InsertOnly));
        Station s;
        QVERIFY(openAbsentList(s, 17, 2000));
        const QString gh = QStringLiteral("002");
        const QString name = QStringLiteral("李四");
        const ManualSignIn& signIn = s.board.session().manualSignIn();
        QVERIFY(signIn.cannotRead());
        // Said as the window opens, in its status line, before anyone is signed in.
        QCOMPARE(s.list.StatusLine->signInText(), ManualSignIn::cannotReadText());
        QVERIFY(criticalTexts().isEmpty());
        signin::InsertHold hold(db, gh);
        const auto held = hold.take(stopSession ? signin::InsertHold::By::StoppedSession
                                                : signin::InsertHold::By::TableLock,
            &s.board);
        if (held == signin::InsertHold::Result::CannotStop)
            QSKIP("this system cannot stop a server process");
        QVERIFY2(held == signin::InsertHold::Result::Held, qPrintable(hold.error()));
        QVERIFY(signInAndWait(s));
        const QString unconfirmable = ManualSignIn::unconfirmableText(
            name, ManualSignIn::lookUpReason(ManualSignIn::Cause::Permission));
        QCOMPARE(signin::told().first(), unconfirmable);
        QVERIFY(!unconfirmable.contains(QStringLiteral("刷新后")));
        QVERIFY(signIn.unsettled(gh));
        QCOMPARE(s.list.StatusLine->batch().stateOf(gh), SignInBatch::State::Unconfirmable);
        // Asked again: the question says the last outcome is not known; cancelled, nothing.
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        s.list.Button2Click();
        QVERIFY(MessageBox::history().last().text.endsWith(SignInBatch::unknownLine()));
        QTest::qWait(6000);
        hold.release();
        QVERIFY(BoardDatabase::waitForStuckWorkers(30000));
        if (stopSession) {
            // The stopped session went on with the plain insert: its late answer settles it.
            QTRY_COMPARE_WITH_TIMEOUT(
                signin::told().last(), ManualSignIn::writtenText(name), 20000);
            QVERIFY(!signIn.unsettled(gh));
        } else {
            // The driver stopped waiting; whether the server went on with the insert once the
            // lock went (the TDS server does) the board cannot see: no tally settles it while
            // the window is open; after its end it is given up on.
            QVERIFY(runTally(s.board));
            QCOMPARE(signin::told().last(), unconfirmable);
            QVERIFY(signIn.unsettled(gh));
            s.board.session().manualSignIn().retry(signin::allDayEnd().addSecs(1));
            QCOMPARE(signin::told().last(), ManualSignIn::unresolvedText(name));
            QVERIFY(!signIn.unsettled(gh));
        }
        for (const QString& text : signin::told()) {
            QVERIFY2(!text.contains(QStringLiteral("失败")), qPrintable(text));
            QVERIFY2(!text.contains(QStringLiteral("没有写入")), qPrintable(text));
        }
        QVERIFY(criticalTexts().isEmpty());
        const int rows = signin::manualRows(db, gh);
        QVERIFY2(stopSession ? rows == 1 : rows <= 1, qPrintable(QString::number(rows)));
    }

    // A login that may insert into T_MJ_SJCJ but not read it signs 李四 in, and the answer to its
    // plain insert is lost after the server committed the row: the proxy passes the statement
    // on, loses what the server answers and then cuts the connection. The board cannot see the
    // row, so the outcome stays unknown with that reason, never failed nor not written, and no
    // tally settles it. A second attempt asks first: cancelled it writes nothing (1 row);
    // confirmed it writes the second row the clerk asked for (2 rows). SQLite has no logins.
    void signInReplyLostWithoutRead_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("pg: reply lost after commit, no read right") << QStringLiteral("pg");
        QTest::newRow("mssql: reply lost after commit, no read right") << QStringLiteral("mssql");
    }
    void signInReplyLostWithoutRead()
    {
        STATION_SETUP_DB(db);
        QVERIFY(signin::addSignInFixture(db));
        LoopbackProxy proxy(signin::linkPort(db));
        QVERIFY(proxy.start());
        QVERIFY(signin::addClerk(db, signin::Right::InsertOnly, proxy.port()));
        Station s;
        BoardSession& session = s.board.session();
        QVERIFY(openAbsentList(s, 17, 20000));
        QCOMPARE(gridNumbers(s.list), QStringList { QStringLiteral("002") });
        const QString gh = QStringLiteral("002");
        const QString name = QStringLiteral("李四");
        const ManualSignIn& signIn = session.manualSignIn();
        QVERIFY(signIn.cannotRead());
        QCOMPARE(s.list.StatusLine->signInText(), ManualSignIn::cannotReadText());

        // The statement as the drivers send it, up to its first parameter. PostgreSQL's driver
        // has it prepared first: lost from the answer that says the row is in.
        proxy.loseAnswersAfter(BoardQueries::manualSignIn().section(QLatin1Char('?'), 0, 0),
            db.backend() == TestDatabase::Backend::PostgreSQL ? QByteArray("INSERT 0 1")
                                                              : QByteArray());
        MessageBox::setNextAnswer(QMessageBox::Ok);
        s.list.Button2Click();
        QTRY_COMPARE_WITH_TIMEOUT(signin::manualRows(db, gh), 1, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(proxy.lostAnswerBytes() > 0, 15000);
        QVERIFY2(signin::told().isEmpty(), qPrintable(signin::told().join(QLatin1Char('\n'))));
        proxy.dropAll();
        QTRY_VERIFY_WITH_TIMEOUT(!signin::told().isEmpty(), 20000);
        const QString reason = ManualSignIn::lookUpReason(ManualSignIn::Cause::Permission);
        const QString unconfirmable = ManualSignIn::unconfirmableText(name, reason);
        QCOMPARE(signin::told().first(), unconfirmable);
        QVERIFY(unconfirmable.startsWith(QStringLiteral("“李四”的签到结果未知：") + reason));
        QVERIFY(!unconfirmable.contains(QStringLiteral("刷新后")));
        QVERIFY(signIn.unsettled(gh));
        QCOMPARE(s.list.StatusLine->batch().stateOf(gh), SignInBatch::State::Unconfirmable);
        // A tally and a look-up later: still unknown, the row out of this login's sight.
        QVERIFY(runTally(s.board));
        session.manualSignIn().retry();
        QVERIFY(settle(s.board));
        QVERIFY(signIn.unsettled(gh));
        QCOMPARE(signin::told().last(), unconfirmable);
        QVERIFY(!session.manualSignIns().contains(gh));

        // Asked again: the question says the last outcome is not known; No writes nothing.
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        s.list.Button2Click();
        QVERIFY(settle(s.board));
        QCOMPARE(MessageBox::history().size(), 2);
        QVERIFY(MessageBox::history().last().text.endsWith(SignInBatch::unknownLine()));
        QCOMPARE(signin::manualRows(db, gh), 1);
        QVERIFY(signIn.unsettled(gh));
        // Yes: the clerk confirmed a second row, and it is written.
        QVERIFY(signInAndWait(s));
        QCOMPARE(MessageBox::history().size(), 3);
        QVERIFY(MessageBox::history().last().text.endsWith(SignInBatch::unknownLine()));
        QTRY_COMPARE_WITH_TIMEOUT(signin::told().last(), ManualSignIn::writtenText(name), 20000);
        QVERIFY(BoardDatabase::waitForStuckWorkers(30000));
        QVERIFY(settle(s.board));
        QCOMPARE(signin::manualRows(db, gh), 2);
        QVERIFY(!signIn.unsettled(gh));
        QCOMPARE(s.list.StatusLine->batch().stateOf(gh), SignInBatch::State::Written);
        for (const QString& text : signin::told()) {
            QVERIFY2(!text.contains(QStringLiteral("失败")), qPrintable(text));
            QVERIFY2(!text.contains(QStringLiteral("没有写入")), qPrintable(text));
        }
        QVERIFY(criticalTexts().isEmpty());
    }

    // The database goes away while the clerk reads the question about two people (the table
    // locked by another session, or the server stopped), and comes back later. Each person's
    // last word in the status line matches the rows on the server once nothing can write any
    // more, nothing written is ever called failed, and no box follows the question.
    void signInWhileDatabaseGoes_data()
    {
        QTest::addColumn<bool>("stopServer");
        for (const QByteArray& tag : TestDatabase::backendTags()) {
            QTest::newRow(tag + ": T_MJ_SJCJ locked") << false;
            if (TestDatabase::backendOfTag(tag + ':') != TestDatabase::Backend::SQLite)
                QTest::newRow(tag + ": server stopped") << true;
        }
    }
    void signInWhileDatabaseGoes()
    {
        QFETCH(bool, stopServer);
        STATION_SETUP_DB(db);
        QVERIFY(signin::addSignInFixture(db));
        QVERIFY(db.addAttendee(17, QStringLiteral("004")));
        Station s;
        QVERIFY(openAbsentList(s, 17, 2000));
        QStringList numbers = gridNumbers(s.list);
        numbers.sort();
        QCOMPARE(numbers, QStringList({ QStringLiteral("002"), QStringLiteral("004") }));
        s.list.DBGrid1->selectAll();
        QSignalSpy words(&s.board.session(), &BoardSession::manualSignInFinished);

        signin::TableLock lock(db);
        bool gone = false;
        // The question is on screen for real; while it is, the database goes, then the clerk
        // presses OK.
        MessageBox::setUnattended(false);
        QTimer::singleShot(50, &s.list, [&] {
            gone = stopServer ? TestDatabase::stopServer(db.backend()) : lock.take();
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Ok)->click();
        });
        s.list.Button2Click();
        MessageBox::setUnattended(true);
        QVERIFY2(gone, qPrintable(lock.error()));
        QCOMPARE(MessageBox::history().size(), 1);
        QVERIFY(MessageBox::history().first().text.startsWith(
            QStringLiteral("确认对以下 2 人手动签到吗？")));
        // While it is away: a word on each, in the status line.
        QTRY_VERIFY_WITH_TIMEOUT(!s.list.StatusLine->batch().count(SignInBatch::State::Waiting)
                || !s.list.StatusLine->batch().hasUnsettled(),
            20000);
        const QString during = s.list.StatusLine->signInText();
        QVERIFY2(!during.isEmpty(), qPrintable(during));
        QTest::qWait(4000);
        if (stopServer) {
            QVERIFY(TestDatabase::startServer(db.backend()));
            QVERIFY(db.reconnect());
        } else {
            lock.release();
        }
        BoardSession& session = s.board.session();
        QTRY_VERIFY_WITH_TIMEOUT(
            (session.manualSignIn().retry(), !session.manualSignIn().hasUnsettled()), 40000);
        QVERIFY(BoardDatabase::waitForStuckWorkers(30000));
        QVERIFY(settle(s.board));

        const SignInBatch& batch = s.list.StatusLine->batch();
        QVERIFY2(!batch.hasUnsettled(), qPrintable(batch.details()));
        for (const QString& gh : numbers) {
            const int rows = signin::manualRows(db, gh);
            const SignInBatch::State state = batch.stateOf(gh);
            QVERIFY2(rows <= 1, qPrintable(gh));
            if (rows == 1) {
                QCOMPARE(state, SignInBatch::State::Written);
                // Never failed nor not written, at no time.
                for (const QList<QVariant>& word : std::as_const(words)) {
                    if (word.at(0).toString() != gh)
                        continue;
                    const auto outcome = word.at(2).value<ManualSignIn::Outcome>();
                    QVERIFY(outcome != ManualSignIn::Outcome::Refused
                        && outcome != ManualSignIn::Outcome::NotWritten);
                }
            } else {
                QVERIFY2(
                    state == SignInBatch::State::NotWritten || state == SignInBatch::State::Refused,
                    qPrintable(batch.details()));
            }
        }
        // Held up by the lock, the inserts went out: the server refused nothing, so nothing was
        // ever called failed (not known yet, not written, or written).
        if (!stopServer) {
            for (const QString& text : signin::told())
                QVERIFY2(!text.contains(QStringLiteral("失败")), qPrintable(text));
        }
        // The line sums up what the rows say.
        const QString last = s.list.StatusLine->signInText();
        const int written = batch.count(SignInBatch::State::Written);
        QCOMPARE(last.contains(QStringLiteral("已为 %1 人签到").arg(written)), written > 0);
        QCOMPARE(
            last.contains(QStringLiteral("失败")), batch.count(SignInBatch::State::Refused) > 0);
        QVERIFY2(criticalTexts().isEmpty(), qPrintable(criticalTexts().join('\n')));
        QCOMPARE(MessageBox::history().size(), 1);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Two boards on one database sign the same person at once while the person's own lock is
    // held by another session: both have looked and found nothing, and both wait at the lock
    // (seen on the server); once it goes one writes and the other finds that row. SQLite has one
    // writer: both wait for the whole database, and the guarded insert is one statement.
    void twoBoardsSignInOnce_data() { TestDatabase::addBackendRows("two boards"); }
    void twoBoardsSignInOnce()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addFixture(db));
        const QString gh = QStringLiteral("002");
        const QString name = QStringLiteral("李四");
        const QDateTime now = QDateTime::currentDateTime();
        const ManualSignIn::Meeting meeting { now.addSecs(-3600), now.addSecs(3600),
            now.addSecs(7200), { 3, 5 } };
        BoardDatabase firstDatabase;
        BoardDatabase secondDatabase;
        ManualSignIn first(firstDatabase);
        ManualSignIn second(secondDatabase);
        QList<ManualSignIn::Outcome> outcomes;
        QStringList texts;
        for (ManualSignIn* board : { &first, &second }) {
            board->setMeeting(meeting);
            connect(board, &ManualSignIn::told, this,
                [&](const QString&, const QString&, ManualSignIn::Outcome outcome,
                    const QString& text) {
                    outcomes << outcome;
                    texts << text;
                });
        }
        firstDatabase.setDeadline(20000);
        secondDatabase.setDeadline(20000);

        signin::PersonLock lock(db, gh);
        QVERIFY2(lock.take(), qPrintable(lock.error()));
        first.request(gh, name);
        second.request(gh, name);
        if (db.backend() == TestDatabase::Backend::SQLite)
            QTest::qWait(500); // within the busy timeout of both
        else
            QTRY_COMPARE_WITH_TIMEOUT(signin::lockWaiters(db), 2, 15000);
        QVERIFY2(outcomes.isEmpty(), qPrintable(texts.join(QLatin1Char('\n'))));
        QCOMPARE(signin::manualRows(db, gh), 0);
        lock.release();

        QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), 2, 20000);
        QCOMPARE(signin::manualRows(db, gh), 1);
        QCOMPARE(outcomes.count(ManualSignIn::Outcome::Written), 1);
        QCOMPARE(outcomes.count(ManualSignIn::Outcome::AlreadyArrived), 1);
        QVERIFY(texts.contains(ManualSignIn::writtenText(name)));
        const QString found = texts.at(outcomes.indexOf(ManualSignIn::Outcome::AlreadyArrived));
        QVERIFY2(found.startsWith(QStringLiteral("“李四”已经签到（"))
                && found.endsWith(QStringLiteral(" 手动签到）")),
            qPrintable(found));
        QVERIFY(!first.hasUnsettled() && !second.hasUnsettled());
    }

    // The insert waits for a lock (on PostgreSQL a table lock on T_MJ_SJCJ, which plain reads
    // pass; on the TDS server, whose table lock holds reads too, the person's own lock inside
    // the insert's batch) when the connection is cut. The board never says not written: the
    // outcome stays unknown until the row is seen, and settles as signed in once it is there.
    // Where the server ended the statement with its session instead, the clerk signs the person
    // in again after the question, which writes the one row.
    void signInCutWhileHeld_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("pg: cut while held") << QStringLiteral("pg");
        QTest::newRow("mssql: cut while held") << QStringLiteral("mssql");
    }
    void signInCutWhileHeld()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addFixture(db));
        QVERIFY(addAllDayMeeting(db));
        LoopbackProxy proxy(signin::linkPort(db));
        QVERIFY(proxy.start());
        QVERIFY(signin::writeLinkVia(db, proxy.port()));
        Station s;
        BoardSession& session = s.board.session();
        QVERIFY(openAbsentList(s, 18, 20000));
        const QString gh = QStringLiteral("002");
        const QString name = QStringLiteral("李四");
        const ManualSignIn& signIn = session.manualSignIn();
        // A login that reads T_MJ_SJCJ: no word on the sign-ins as the window opens.
        QVERIFY(s.list.StatusLine->signInText().isEmpty());
        const qint64 process = signin::boardProcess(db, s.board);
        QVERIFY(process > 0);

        const bool pg = db.backend() == TestDatabase::Backend::PostgreSQL;
        signin::InsertHold hold(db, gh);
        QVERIFY2(hold.take(signin::InsertHold::By::InsertLock) == signin::InsertHold::Result::Held,
            qPrintable(hold.error()));
        MessageBox::setNextAnswer(QMessageBox::Ok);
        s.list.Button2Click();
        QTRY_COMPARE_WITH_TIMEOUT(signin::lockWaiters(db), 1, 15000);
        QVERIFY(signin::told().isEmpty());
        proxy.dropAll();
        QTRY_VERIFY_WITH_TIMEOUT(!signin::told().isEmpty(), 20000);
        QCOMPARE(
            signin::told().first(), ManualSignIn::unknownText(name, ManualSignIn::brokenReason()));
        QVERIFY(signIn.unsettled(gh));
        // Looked up again while the lock holds: still unknown.
        session.manualSignIn().retry();
        QTest::qWait(500);
        QVERIFY(signIn.unsettled(gh));
        hold.release();

        // The cut session ends on the server, or goes on to its commit.
        QTRY_VERIFY_WITH_TIMEOUT(signin::manualRows(db, gh) == 1
                || db.count(pg ? QStringLiteral("pg_stat_activity")
                               : QStringLiteral("sys.dm_exec_sessions"),
                       pg ? QStringLiteral("pid = ?") : QStringLiteral("session_id = ?"),
                       { process })
                    == 0,
            20000);
        QTest::qWait(500);
        if (signin::manualRows(db, gh) == 1) {
            QTRY_VERIFY_WITH_TIMEOUT(
                (session.manualSignIn().retry(), !signIn.unsettled(gh)), 20000);
            QCOMPARE(signin::told().last(), ManualSignIn::writtenText(name));
            QCOMPARE(s.list.StatusLine->batch().stateOf(gh), SignInBatch::State::Written);
        } else {
            // Nothing of the attempt can write any more, yet the board cannot know that.
            session.manualSignIn().retry();
            QTest::qWait(500);
            QVERIFY(signIn.unsettled(gh));
            MessageBox::setNextAnswer(QMessageBox::Ok);
            s.list.Button2Click();
            QVERIFY(MessageBox::history().last().text.endsWith(SignInBatch::unknownLine()));
            QTRY_COMPARE_WITH_TIMEOUT(
                signin::told().last(), ManualSignIn::writtenText(name), 20000);
        }
        for (const QString& text : signin::told()) {
            QVERIFY2(!text.contains(QStringLiteral("没有写入")), qPrintable(text));
            QVERIFY2(!text.contains(QStringLiteral("失败")), qPrintable(text));
        }
        // The tally's read of the manual sign-ins marks the person.
        QVERIFY(runTally(s.board));
        QTRY_VERIFY_WITH_TIMEOUT(session.manualSignInTimes().value(gh).isValid(), 10000);
        QCOMPARE(signin::manualRows(db, gh), 1);
        QVERIFY(criticalTexts().isEmpty());
    }

    // A board process is killed (SIGKILL) while its insert waits for a lock (as in
    // signInCutWhileHeld); the lock goes and the board starts again. The TDS server went on with
    // the insert: the restarted board marks the person "已手动签到 …" and a new sign-in says
    // "已经签到". PostgreSQL ended the statement with the session: the new sign-in writes it.
    // One row either way.
    void signInBoardKilled_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::newRow("pg: board killed while held") << QStringLiteral("pg");
        QTest::newRow("mssql: board killed while held") << QStringLiteral("mssql");
    }
    void signInBoardKilled()
    {
        STATION_SETUP_DB(db);
        QVERIFY(addFixture(db));
        QVERIFY(addAllDayMeeting(db));
        const QString gh = QStringLiteral("002");
        const QString name = QStringLiteral("李四");
        const bool pg = db.backend() == TestDatabase::Backend::PostgreSQL;
        signin::InsertHold hold(db, gh);
        QVERIFY2(hold.take(signin::InsertHold::By::InsertLock) == signin::InsertHold::Result::Held,
            qPrintable(hold.error()));

        QProcess board;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("STATION_SIGNIN_CHILD"), gh);
        environment.insert(QStringLiteral("STATION_SIGNIN_WINDOW"),
            QStringList { signin::allDayStart().toString(Qt::ISODate),
                signin::allDayEnd().toString(Qt::ISODate),
                signin::allDayEnd().toString(Qt::ISODate) }
                .join(QLatin1Char(',')));
        board.setProcessEnvironment(environment);
        board.setWorkingDirectory(QDir::currentPath());
        board.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        board.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY2(board.waitForStarted(10000), qPrintable(board.errorString()));
        QTRY_COMPARE_WITH_TIMEOUT(signin::lockWaiters(db), 1, 20000);
        board.kill();
        QVERIFY(board.waitForFinished(10000));
        const QByteArray said = board.readAllStandardOutput();
        QCOMPARE(board.exitStatus(), QProcess::CrashExit);
        // Killed before it knew anything (Windows writes the line with CR LF).
        QCOMPARE(QByteArray(said).replace("\r\n", "\n"), QByteArray("asked\n"));
        hold.release();
        if (pg)
            QTest::qWait(1000); // the server notices the session is gone
        else
            QTRY_COMPARE_WITH_TIMEOUT(signin::manualRows(db, gh), 1, 10000);
        const int rows = signin::manualRows(db, gh);
        QVERIFY2(rows <= 1, qPrintable(QString::number(rows)));

        // Started again.
        Station s;
        BoardSession& session = s.board.session();
        QVERIFY(openAbsentList(s, 18));
        QCOMPARE(session.state().ads_result3.fieldText(QStringLiteral("GH")), gh);
        const QVariant note = s.list.DBGrid1->model()->headerData(0, Qt::Vertical, Qt::ToolTipRole);
        if (rows == 1) {
            const QDateTime signedIn = session.manualSignInTimes().value(gh);
            QVERIFY(signedIn.isValid());
            QCOMPARE(note, QVariant(BoardSession::manualSignInNote(signedIn)));
            QVERIFY(note.toString().startsWith(QStringLiteral("已手动签到 ")));
        } else {
            QCOMPARE(note, QVariant());
        }
        MessageBox::setNextAnswer(QMessageBox::Ok);
        s.list.Button2Click();
        QTRY_VERIFY_WITH_TIMEOUT(!signin::told().isEmpty(), 20000);
        QVERIFY(settle(s.board));
        if (rows == 1) {
            QCOMPARE(signin::told().last(),
                ManualSignIn::alreadyArrivedText(
                    name, session.manualSignInTimes().value(gh), ManualSignIn::Source::Manual));
        } else {
            QCOMPARE(signin::told().last(), ManualSignIn::writtenText(name));
        }
        QCOMPARE(signin::manualRows(db, gh), 1);
        QVERIFY(criticalTexts().isEmpty());
    }

private:
    // The server stops answering while its kernel still acknowledges: the board gives up on
    // the call at its deadline, shows the stale marker, and the next tally runs on a fresh
    // connection once the server answers again.
    void silentServer(TestDatabase& db)
    {
        LoopbackProxy proxy(serverPort());
        QVERIFY(proxy.start());
        QVERIFY(writeOdbcLink(odbcWithPort(proxy.port())));
        TForm1 form;
        form.session().database().setDeadline(1500);
        QVERIFY(showCatalogue(form));
        QVERIFY(selectMeeting(form, 17));
        const QStringList before = board(form);
        QCOMPARE(labelText(form, "LB_SDRS"), QStringLiteral("实到人数：1"));

        proxy.setMode(LoopbackProxy::Mode::Silent);
        QVERIFY(db.addSwipe(QStringLiteral("002"), at(9, 5), 5));
        QElapsedTimer waited;
        waited.start();
        form.Button1Click();
        // The clock goes on while the statement hangs.
        form.Timer1Timer();
        QVERIFY(labelText(form, "LB_SJ") != QStringLiteral("时间："));
        QVERIFY(settle(form, 10000));
        QVERIFY2(waited.elapsed() >= 1400, qPrintable(QString::number(waited.elapsed())));
        QCOMPARE(labelText(form, "Label4"), staleMarker(form, QStringLiteral("连接中断")));
        QCOMPARE(child<ShadedLabel>(form, "Label4")->topShade(), QColor(Qt::red));
        QCOMPARE(board(form), before);
        QVERIFY(BoardDatabase::stuckWorkers() >= 1);
        QVERIFY(criticalTexts().isEmpty());

        // Still silent: the next tally does not queue behind the stuck call, it fails the same.
        QVERIFY(runTally(form));
        QCOMPARE(board(form), before);

        proxy.setMode(LoopbackProxy::Mode::Forward);
        QVERIFY(runTally(form));
        QCOMPARE(labelText(form, "LB_SDRS"), QStringLiteral("实到人数：2"));
        QCOMPARE(labelText(form, "Label4"), signInWords(form));
        QCOMPARE(db.count(QStringLiteral("T_MJ_SJCJ")), 0);
        proxy.dropAll();
        QVERIFY(BoardDatabase::waitForStuckWorkers(20000));
    }

    // The catalogue cannot be read at start: one report, then it is read again every 10 s
    // until it loads, with no second report.
    void stoppedServer(TestDatabase&)
    {
        QVERIFY(TestDatabase::stopServer());
        TForm1 form;
        form.show();
        const bool firstSettled = settle(form);
        const QStringList reports = criticalTexts();
        QTimer* retry = child<QTimer>(form, "catalogueRetry");
        const bool retrying = retry->isActive();
        QMetaObject::invokeMethod(retry, "timeout"); // the 10 s timer, without the wait
        const bool secondSettled = settle(form);
        const QStringList afterRetry = criticalTexts();
        QVERIFY(TestDatabase::startServer());
        QVERIFY(firstSettled && secondSettled);
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports.first().startsWith(QStringLiteral("无法读取会议列表：")),
            qPrintable(reports.first()));
        QVERIFY(retrying);
        QCOMPARE(afterRetry, reports);
        QCOMPARE(child<QComboBox>(form, "CBName")->count(), 0);

        QMetaObject::invokeMethod(retry, "timeout");
        QVERIFY(settle(form));
        QCOMPARE(child<QComboBox>(form, "CBName")->count(), 2);
        QVERIFY(!retry->isActive());
        QCOMPARE(criticalTexts(), reports);
        QCOMPARE(labelText(form, "Label5"), QStringLiteral("签到模式：个人签到"));
    }

    // The server ends the board's session: the tally says the connection broke, the next one
    // connects again; a manual sign-in after another kill reconnects before its insert.
    void killedBackend(TestDatabase& db)
    {
        Station s;
        QVERIFY(showCatalogue(s.board));
        QVERIFY(selectMeeting(s.board, 17));
        const QStringList before = board(s.board);
        auto kill = [&db] {
            return db.exec(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity "
                                          "where pid <> pg_backend_pid() and datname = "
                                          "current_database()"));
        };
        QVERIFY(kill());
        QVERIFY(runTally(s.board));
        QCOMPARE(labelText(s.board, "Label4"), staleMarker(s.board, QStringLiteral("连接中断")));
        QCOMPARE(board(s.board), before);
        QVERIFY(runTally(s.board));
        QCOMPARE(labelText(s.board, "Label4"), signInWords(s.board));

        s.board.LB_WDRSClick();
        QCOMPARE(s.board.session().state().ads_result3.fieldText(QStringLiteral("GH")),
            QStringLiteral("002"));
        QVERIFY(kill());
        MessageBox::setNextAnswer(QMessageBox::Ok);
        s.list.Button2Click();
        QVERIFY(settle(s.board));
        QVERIFY2(criticalTexts().isEmpty(), qPrintable(criticalTexts().join('\n')));
        QCOMPARE(signin::told().last(), QStringLiteral("已为“李四”签到"));
        QCOMPARE(db.count(QStringLiteral("T_MJ_SJCJ"), QStringLiteral("GH = ?"),
                     { QStringLiteral("002") }),
            1);
    }

    // A statement the server refuses is stale data, not a broken connection.
    void renamedTable(TestDatabase& db)
    {
        TForm1 form;
        QVERIFY(showCatalogue(form));
        QVERIFY(selectMeeting(form, 17));
        const QStringList before = board(form);
        QVERIFY(db.exec(QStringLiteral("alter table T_KQ_SJCJ rename to T_KQ_SJCJ_OLD")));
        QVERIFY(runTally(form));
        QCOMPARE(labelText(form, "Label4"), staleMarker(form, QStringLiteral("数据读取失败")));
        QCOMPARE(board(form), before);
        QVERIFY(MessageBox::history().isEmpty());
        QVERIFY(db.exec(QStringLiteral("alter table T_KQ_SJCJ_OLD rename to T_KQ_SJCJ")));
        QVERIFY(runTally(form));
        QCOMPARE(labelText(form, "Label4"), signInWords(form));
    }

    static RowSet& people(RowSet& set, int count)
    {
        set.createInMemory(AttendanceTally::personFields());
        for (int i = 0; i < count; ++i)
            set.appendValues({ QStringLiteral("某人"), QString::number(100000 + i),
                QStringLiteral("部门%1").arg(i % 7) });
        set.first();
        return set;
    }

    void fullDiskDevice()
    {
        RowSet set;
        people(set, 500);
        XlsWorkbook book;
        WorkbookExport::fillWorkbook(book,
            WorkbookExport::sheetRows(set, { "GH", "Name", "BMMC" }, QStringLiteral("t")),
            QStringLiteral("t"));
        FullDevice device(4096);
        QVERIFY(!book.write(&device));
        QVERIFY2(!book.errorString().isEmpty(), "a failed write says why");
    }

    // The disk fills during the save: the export fails with the reason and the previous file
    // stays byte for byte; a temporary file left by a killed program is removed.
    void fullDiskTmpfs()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString mountPoint = dir.filePath(QStringLiteral("small"));
        QVERIFY(QDir().mkpath(mountPoint));
        // mount is a program of the host: under Wine the test script's host side runs it.
        const QString hostMountPoint = HostProgram::hostPath(mountPoint);
        const HostProgram::Result mount = HostProgram::run(QStringLiteral("mount"),
            { QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                QStringLiteral("size=256k"), QStringLiteral("tmpfs"), hostMountPoint },
            10000);
        if (!mount.finished || mount.exitCode != 0)
            QSKIP(
                "a small tmpfs cannot be mounted here (needs root); the failing device covers it");
        auto unmount = qScopeGuard(
            [&] { HostProgram::run(QStringLiteral("umount"), { hostMountPoint }, 10000); });
        const QString caption = QStringLiteral("会议签到数据-未到人数");
        const QString target = WorkbookExport::targetFile(mountPoint, caption);
        {
            QFile previous(target);
            QVERIFY(previous.open(QIODevice::WriteOnly));
            previous.write(QByteArray(1000, 'p'));
        }
        const QString leftover = target + QStringLiteral(".Ab12Cd");
        {
            QFile stale(leftover);
            QVERIFY(stale.open(QIODevice::WriteOnly));
            stale.write("half a workbook");
        }
        {
            // Fill the rest but a little.
            QFile filler(mountPoint + QStringLiteral("/filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'f');
            while (filler.write(block) == block.size() && filler.flush()) { }
            filler.close();
            QFile::resize(filler.fileName(), filler.size() - 16384);
        }
        RowSet set;
        people(set, 3000);
        QString error;
        bool saved = false;
        const bool ok = WorkbookExport::run(
            set, { "GH", "Name", "BMMC" }, caption, { mountPoint, QString() },
            [&saved](const WorkbookExport::Saved&) { saved = true; }, &error);
        QVERIFY(!ok);
        QVERIFY(!saved);
        QVERIFY2(error.startsWith(QStringLiteral("无法导出到文件")), qPrintable(error));
        QCOMPARE(readAll(target), QByteArray(1000, 'p'));
        QVERIFY(!QFile::exists(leftover));
        const QStringList left = QDir(mountPoint).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(
            left, (QStringList { QStringLiteral("filler"), caption + QStringLiteral(".xls") }));
    }

    // A data link with an unclosed "{": refused with a clear text that holds no password.
    void unclosedBrace()
    {
        QString odbc = TestDatabase::odbcConnectionString();
        odbc.replace(QStringLiteral("{PostgreSQL Unicode}"), QStringLiteral("{PostgreSQL Unicode"));
        odbc.replace(QRegularExpression(
                         QStringLiteral("Pwd=[^;]*"), QRegularExpression::CaseInsensitiveOption),
            QStringLiteral("Pwd=Geheim42"));
        QVERIFY(odbc.contains(QStringLiteral("Geheim42")));
        QVERIFY(writeOdbcLink(odbc));
        TForm1 form;
        form.show();
        QVERIFY(settle(form));
        const QStringList reports = criticalTexts();
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports.first().contains(QStringLiteral("“{”没有对应的“}”")),
            qPrintable(reports.first()));
        QVERIFY(!reports.first().contains(QStringLiteral("Geheim42")));
    }

    // One person registered twice as away counts once, in the list and the count; with
    // char(20) keys (blank-padded by the server) just the same.
    void duplicateLeaveRow(TestDatabase& db, bool fixedWidth)
    {
        if (fixedWidth) {
            QVERIFY(
                db.exec(QStringLiteral("alter table T_KQ_YHRYDJ alter column RYGH type char(20)")));
            QVERIFY(db.exec(QStringLiteral("alter table T_KQ_SJCJ alter column GH type char(20)")));
        }
        QVERIFY(db.addAttendee(17, QStringLiteral("003"), true));
        TForm1 form;
        QVERIFY(showCatalogue(form));
        QVERIFY(selectMeeting(form, 17));
        QCOMPARE(labelText(form, "LB_YDRS"), QStringLiteral("应到人数：3"));
        QCOMPARE(labelText(form, "LB_GCRS"), QStringLiteral("公出请假：1"));
        QCOMPARE(child<ColumnListBox>(form, "LB_GC")->lines(), QStringList { "赵六/人事处" });
        QCOMPARE(form.session().state().ads_result4.recordCount(), 1);
        const int arrived = form.session().state().ads_result2.recordCount();
        QCOMPARE(arrived + form.session().state().ads_result3.recordCount() + 1,
            form.session().state().ads_source.recordCount());
    }

    // The new meeting has no readers: its own board, not the previous meeting's counts.
    void noDevicesAfterDevices(TestDatabase&)
    {
        TForm1 form;
        QVERIFY(showCatalogue(form));
        QVERIFY(selectMeeting(form, 17));
        QCOMPARE(labelText(form, "LB_SDRS"), QStringLiteral("实到人数：1"));
        QVERIFY(selectMeeting(form, 12));
        QCOMPARE(labelText(form, "LB_HYMC"), QStringLiteral("教学工作会议"));
        QCOMPARE(labelText(form, "LB_YDRS"), QStringLiteral("应到人数：2"));
        QCOMPARE(labelText(form, "LB_SDRS"), QStringLiteral("实到人数：0"));
        QCOMPARE(labelText(form, "LB_WDRS"), QStringLiteral("还未签到：1"));
        QCOMPARE(labelText(form, "LB_GCRS"), QStringLiteral("公出请假：1"));
        QCOMPARE(child<ColumnListBox>(form, "LB_GC")->lines(), QStringList { "孙七/后勤处" });
        QCOMPARE(child<ColumnListBox>(form, "LB_WD")->lineCount(), 1);
        QVERIFY(
            child<ColumnListBox>(form, "LB_WD")->lines().first().contains(QStringLiteral("王五")));
        QCOMPARE(labelText(form, "Label4"), QStringLiteral("本会议没有签到设备"));
        QCOMPARE(child<ShadedLabel>(form, "Label4")->topShade(), QColor(Qt::red));
        const QStringList shown = board(form);
        for (int tick = 0; tick < 11; ++tick)
            form.Timer1Timer();
        QVERIFY(form.idle()); // nothing to count: no tally went out
        QCOMPARE(board(form), shown);
    }

    // A selection while the server is down keeps the previous meeting whole, says so once
    // and puts the selector back; after the restart both the tally and the selection work.
    void selectionDuringOutage(TestDatabase& db)
    {
        TForm1 form;
        QVERIFY(showCatalogue(form));
        QVERIFY(selectMeeting(form, 17));
        const QStringList before = board(form);
        const QString shownItem = child<QComboBox>(form, "CBName")->currentText();
        QVERIFY(TestDatabase::stopServer());
        const bool settled = selectMeeting(form, 12);
        const QStringList during = board(form);
        const QStringList reports = criticalTexts();
        const QString selector = child<QComboBox>(form, "CBName")->currentText();
        const QString marker = labelText(form, "Label4");
        QVERIFY(TestDatabase::startServer());
        QVERIFY(settled);
        QCOMPARE(during, before);
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports.first().startsWith(QStringLiteral("无法打开会议“教学工作会议”：")),
            qPrintable(reports.first()));
        QCOMPARE(selector, shownItem);
        QCOMPARE(marker, staleMarker(form, QStringLiteral("连接中断")));
        QCOMPARE(form.session().state().MeetingNo, 17);

        db.admin().close();
        QVERIFY(db.admin().open());
        QVERIFY(runTally(form));
        QCOMPARE(labelText(form, "Label4"), signInWords(form));
        QVERIFY(selectMeeting(form, 12));
        QCOMPARE(labelText(form, "LB_HYMC"), QStringLiteral("教学工作会议"));
        QCOMPARE(criticalTexts().size(), 1);
    }

    // A date that is not a date costs that meeting only, with one report naming it.
    void unreadableCatalogueRow(TestDatabase& db)
    {
        QVERIFY(db.exec(QStringLiteral("update T_KQ_HYDJ set RQ = '开会那天' where HYBH = 12")));
        TForm1 form;
        QVERIFY(showCatalogue(form));
        QComboBox* selector = child<QComboBox>(form, "CBName");
        QCOMPARE(selector->count(), 1);
        QVERIFY(selector->itemText(0).startsWith(QStringLiteral("17; ")));
        QCOMPARE(criticalTexts().size(), 1);
        QVERIFY2(criticalTexts().first().contains(QStringLiteral("会议“教学工作会议”（编号 12）")),
            qPrintable(criticalTexts().first()));
        // Opening the list reads the register again: a meeting added since appears, the
        // selection stays, the bad row is not reported again.
        QVERIFY(selectMeeting(form, 17));
        QVERIFY(db.addMeeting(30, QStringLiteral("新增会议"), Day, QStringLiteral("16:00"),
            QStringLiteral("17:00"), QStringLiteral("00:10"), QStringLiteral("会议室"), QString(),
            2));
        form.reloadCatalogue();
        QVERIFY(settle(form));
        QCOMPARE(selector->count(), 2);
        QVERIFY(selector->itemText(0).startsWith(QStringLiteral("30; ")));
        QVERIFY(selector->currentText().startsWith(QStringLiteral("17; ")));
        QCOMPARE(form.session().state().MeetingNo, 17);
        QCOMPARE(criticalTexts().size(), 1);
    }

    // No lead time: the window opens at the start.
    void leadTime(TestDatabase& db, const QString& lead)
    {
        QVERIFY(db.exec(QStringLiteral("update T_KQ_HYDJ set FSJ = ? where HYBH = 17"),
            { lead.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(lead) }));
        QVERIFY(db.addSwipe(QStringLiteral("002"), at(8, 59), 3));
        TForm1 form;
        QVERIFY(showCatalogue(form));
        QVERIFY(selectMeeting(form, 17));
        QVERIFY2(criticalTexts().isEmpty(), qPrintable(criticalTexts().join('\n')));
        QCOMPARE(form.session().state().SignInStart, at(9, 0));
        QCOMPARE(labelText(form, "LB_SDRS"), QStringLiteral("实到人数：1"));
        QCOMPARE(form.session().state().ads_result2.fieldText(QStringLiteral("GH")),
            QStringLiteral("001"));
    }

    // An end earlier than the start is on the next day.
    void overMidnight(TestDatabase& db)
    {
        QVERIFY(db.exec(
            QStringLiteral("update T_KQ_HYDJ set KSSJ = '23:00', JSSJ = '01:00' where HYBH = 17")));
        QVERIFY(db.addSwipe(QStringLiteral("002"), at(0, 30, 1), 5));
        QVERIFY(db.addSwipe(QStringLiteral("003"), at(1, 1, 1), 5));
        TForm1 form;
        QVERIFY(showCatalogue(form));
        QVERIFY(selectMeeting(form, 17));
        QCOMPARE(form.session().state().SignInStart, at(22, 30));
        QCOMPARE(form.session().state().SignInEnd, at(1, 0, 1));
        QCOMPARE(labelText(form, "LB_SDRS"), QStringLiteral("实到人数：1"));
        QCOMPARE(form.session().state().ads_result2.fieldText(QStringLiteral("GH")),
            QStringLiteral("002"));
        QCOMPARE(labelText(form, "LB_GCRS"), QStringLiteral("公出请假：1"));
    }

    // A row added in the grid has no employee number: refused before anything is asked or
    // written.
    void blankNumberSignIn(TestDatabase& db)
    {
        Station s;
        QVERIFY(showCatalogue(s.board));
        QVERIFY(selectMeeting(s.board, 17));
        s.board.LB_WDRSClick();
        QTest::keyClick(s.list.DBGrid1, Qt::Key_Insert);
        QVERIFY(s.list.rowSet()->fieldText(QStringLiteral("GH")).isEmpty());
        MessageBox::setNextAnswer(QMessageBox::Ok);
        QTest::mouseClick(s.list.Button2, Qt::LeftButton);
        QVERIFY(settle(s.board));
        QCOMPARE(MessageBox::history().size(), 1);
        QCOMPARE(MessageBox::history().first().icon, QMessageBox::Critical);
        QVERIFY(criticalTexts().first().contains(QStringLiteral("没有工号")));
        QCOMPARE(db.count(QStringLiteral("T_MJ_SJCJ")), 0);
        // Use up the answer no box asked for.
        MessageBox::information(nullptr, QString(), QString());
    }

    // The board and its list window, joined as the program joins them; what the window's
    // status line says after each word on a sign-in is recorded for signin::told().
    struct Station
    {
        TForm1 board;
        TForm2 list { &board };
        Station()
        {
            PersonListWiring::attach(board, list);
            QObject::connect(&board.session(), &BoardSession::manualSignInFinished, &list,
                [this] { signin::toldTexts() << list.StatusLine->signInText(); });
        }
    };

    // The start the sign-in cases share: the statement deadline given (0 keeps the board's),
    // the board on the meeting with its refresh stopped (the case drives the tallies itself)
    // and its absent list open in the list window.
    static bool openAbsentList(Station& s, int meeting, int deadline = 0)
    {
        if (deadline > 0)
            s.board.session().database().setDeadline(deadline);
        if (!openMeeting(s.board, meeting))
            return false;
        s.board.session().refreshTimer()->stop();
        s.board.LB_WDRSClick();
        return true;
    }

    // The clerk signs the selected rows in, answering the question with OK; true once the
    // status line has said something more of it.
    static bool signInAndWait(Station& s, int milliseconds = 20000)
    {
        const qsizetype said = signin::told().size();
        MessageBox::setNextAnswer(QMessageBox::Ok);
        s.list.Button2Click();
        return QTest::qWaitFor([said] { return signin::told().size() > said; }, milliseconds);
    }
};

int main(int argc, char* argv[])
{
    // Started again by signInBoardKilled as the board it kills.
    if (qEnvironmentVariableIsSet("STATION_SIGNIN_CHILD"))
        return signin::signInChild(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestFaults tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_faults.moc"
