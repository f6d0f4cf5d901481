// Tests of the connection's link and failure kinds: the data link pinned at the first connection
// of a run, and what a failed statement is taken for (the connection's, the statement's, or its
// time limit's), on SQLite, PostgreSQL and the SQL Server-protocol (TDS) server.
#include "data/Connection.h"
#include "data/DB_Common.h"
#include "data/DataLink.h"
#include "data/DataLinkPin.h"
#include "data/RowSet.h"
#include "tests/support/TableLock.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool writeLink(const QString& dir, const QString& init)
{
    QFile udl(QDir(dir).filePath(QStringLiteral("ado.udl")));
    return udl.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && udl.write(DataLink::encodeUdl(init)) > 0;
}

// An SQLite attendance-shaped file with one meeting, its number told by the file.
bool makeSqlite(const QString& file, int meeting)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), file);
        db.setDatabaseName(file);
        QSqlQuery q(db);
        ok = db.open() && q.exec(QStringLiteral("create table T_KQ_HYDJ (HYBH integer)"))
            && q.exec(QStringLiteral("insert into T_KQ_HYDJ values (%1)").arg(meeting));
        db.close();
    }
    QSqlDatabase::removeDatabase(file);
    return ok;
}

// The meeting number the connection reads; -1 when it reads none.
int meetingOf(Connection& c)
{
    RowSet set(QStringLiteral("cds_hy"));
    if (!OpenSql(c, set, QStringLiteral("select HYBH from T_KQ_HYDJ")) || set.eof())
        return -1;
    return set.fieldText(QStringLiteral("HYBH")).toInt();
}

QSqlError driverError(const QString& databaseText, const QString& code)
{
    return QSqlError(QStringLiteral("QODBC: Unable to execute statement"), databaseText,
        QSqlError::StatementError, code);
}

} // namespace

class TestConnectionLink : public QObject
{
    Q_OBJECT

private slots:
    // Until a connection through ado.udl opens, every try reads the file afresh, so a mended file
    // is taken up; from the first connection on, every connection of the run keeps that link,
    // whatever the file says later. Another folder's file has a link of its own.
    void pinnedAtFirstConnection()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString first = dir.filePath(QStringLiteral("first.db"));
        const QString second = dir.filePath(QStringLiteral("second.db"));
        QVERIFY(makeSqlite(first, 17));
        QVERIFY(makeSqlite(second, 12));
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        auto back = qScopeGuard([&previous] { QDir::setCurrent(previous); });
        const QString path = DataLink::defaultPath();

        QVERIFY(writeLink(dir.path(), QStringLiteral("Provider=SQLite;Data Source=missing.db")));
        {
            Connection rs1;
            QCOMPARE(meetingOf(rs1), -1);
            QCOMPARE(rs1.lastFailure(), Connection::Failure::Connection);
        }
        QVERIFY(!DataLinkPin::isPinned(path));

        QVERIFY(writeLink(dir.path(), QStringLiteral("Provider=SQLite;Data Source=first.db")));
        Connection rs1;
        QCOMPARE(meetingOf(rs1), 17);
        QVERIFY(DataLinkPin::isPinned(path));

        // Edited while the run goes on: a reopened and a new connection keep the first link.
        QVERIFY(writeLink(dir.path(), QStringLiteral("Provider=SQLite;Data Source=second.db")));
        rs1.close();
        QCOMPARE(meetingOf(rs1), 17);
        Connection other(QStringLiteral("other"));
        QCOMPARE(meetingOf(other), 17);
        QVERIFY(QFile::remove(QStringLiteral("ado.udl")));
        Connection third(QStringLiteral("third"));
        QCOMPARE(meetingOf(third), 17);

        // Another folder's ado.udl is read for itself.
        QTemporaryDir elsewhere;
        QVERIFY(
            writeLink(elsewhere.path(), QStringLiteral("Provider=SQLite;Data Source=") + second));
        QDir::setCurrent(elsewhere.path());
        Connection fourth(QStringLiteral("fourth"));
        QCOMPARE(meetingOf(fourth), 12);
    }

    // An ado.udl in UTF-16 without its byte-order mark (an editor's "Unicode" save) connects as
    // the Data Link dialog's own file does, in either byte order.
    void utf16WithoutMarkConnects_data()
    {
        QTest::addColumn<bool>("bigEndian");
        for (const QByteArray& tag : TestDatabase::backendTags()) {
            QTest::newRow((tag + ": little-endian").constData()) << false;
            QTest::newRow((tag + ": big-endian").constData()) << true;
        }
    }
    void utf16WithoutMarkConnects()
    {
        QFETCH(bool, bigEndian);
        STATION_SETUP_DB(db);
        QVERIFY(db.addMeeting(23, QStringLiteral("年度总结大会"), QDate::currentDate(),
            QStringLiteral("09:00"), QStringLiteral("11:00"), QStringLiteral("00:30"),
            QStringLiteral("大礼堂"), QString(), 2));
        const QByteArray withMark = DataLink::encodeUdl(db.initString());
        QVERIFY(withMark.startsWith("\xFF\xFE"));
        QByteArray bytes = withMark.mid(2);
        if (bigEndian) {
            for (qsizetype at = 0; at + 1 < bytes.size(); at += 2)
                std::swap(bytes[at], bytes[at + 1]);
        }
        QFile udl(QDir(db.directory()).filePath(QStringLiteral("ado.udl")));
        QVERIFY(udl.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(udl.write(bytes), bytes.size());
        udl.close();

        // The link is read from this file, not from one pinned before.
        QVERIFY(!DataLinkPin::isPinned(DataLink::defaultPath()));
        Connection rs1;
        QCOMPARE(meetingOf(rs1), 23);
        QCOMPARE(rs1.lastFailure(), Connection::Failure::None);
    }

    // The words of drivers for a statement past its time limit, and some that are not.
    void timeoutWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("timeout");
        QTest::newRow("PostgreSQL statement timeout")
            << "ERROR: canceling statement due to statement timeout;\nError while preparing "
               "parameters"
            << "1" << true;
        QTest::newRow("PostgreSQL lock timeout") << "ERROR: canceling statement due to lock timeout"
                                                 << "55P03" << true;
        QTest::newRow("FreeTDS timeout") << "[FreeTDS][SQL Server]Timeout expired"
                                         << "0" << true;
        QTest::newRow("ODBC query timeout by SQLSTATE") << "[Microsoft][ODBC Driver 18 for SQL "
                                                           "Server]Query timeout expired"
                                                        << "HYT00" << true;
        QTest::newRow("SQL Server lock request") << "Lock request time out period exceeded."
                                                 << "1222" << true;
        QTest::newRow("SQLite busy") << "database is locked"
                                     << "5" << true;
        QTest::newRow("SQLite table locked") << "database table is locked"
                                             << "6" << true;
        QTest::newRow("missing table") << "no such table: T_KQ_SJCJ"
                                       << "1" << false;
        QTest::newRow("server gone")
            << "FATAL:  terminating connection due to administrator command"
            << "1" << false;
        QTest::newRow("link failure") << "[FreeTDS][SQL Server]Communication link failure"
                                      << "08S01" << false;
        QTest::newRow("number with 1222 inside") << "Invalid object name 'T1'."
                                                 << "12220" << false;
    }
    void timeoutWords()
    {
        QFETCH(QString, text);
        QFETCH(QString, code);
        QFETCH(bool, timeout);
        QCOMPARE(Connection::isTimeout(driverError(text, code)), timeout);
    }

    // A lock held past the driver's limit (as the board's worker sets it: SQLite's busy wait,
    // the ODBC statement timeout) is the time limit's failure, not the connection's: the text is
    // the statement's own, and the connection answers the next statement. FreeTDS gives up the
    // connection of a statement that timed out; a fresh one shows the server still answers.
    void lockIsTimeLimit_data() { TestDatabase::addBackendRows("lock"); }
    void lockIsTimeLimit()
    {
        STATION_SETUP_DB(db);
        QVERIFY(db.addMeeting(17, QStringLiteral("年度总结大会"), QDate::currentDate(),
            QStringLiteral("09:00"), QStringLiteral("11:00"), QStringLiteral("00:30"),
            QStringLiteral("大礼堂"), QString(), 2));
        Connection rs1;
        rs1.setQueryTimeout(2);
        QCOMPARE(meetingOf(rs1), 17);
        {
            TableLock lock(db, QStringLiteral("T_KQ_HYDJ"));
            QVERIFY(lock.take());
            RowSet set(QStringLiteral("cds_hy"));
            QVERIFY(!OpenSql(rs1, set, QStringLiteral("select * from T_KQ_HYDJ")));
            QCOMPARE(rs1.lastFailure(), Connection::Failure::Timeout);
            QVERIFY(!set.isOpen());
            QVERIFY(!rs1.lastError().isEmpty());
            QVERIFY2(!rs1.lastError().contains(QStringLiteral("无法连接数据库")),
                qPrintable(rs1.lastError()));
            QVERIFY(rs1.isOpen());
        }
        QCOMPARE(meetingOf(rs1), 17);
        QCOMPARE(rs1.lastFailure(), Connection::Failure::None);
        // Refused is still the statement's.
        RowSet set(QStringLiteral("x"));
        QVERIFY(!OpenSql(rs1, set, QStringLiteral("select * from NO_SUCH_TABLE")));
        QCOMPARE(rs1.lastFailure(), Connection::Failure::Statement);
    }
};

QTEST_GUILESS_MAIN(TestConnectionLink)
#include "tst_connectionlink.moc"
