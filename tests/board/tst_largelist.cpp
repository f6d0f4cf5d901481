// A meeting of 70,009 people: its list is exported from the person list window while 10,000
// swipes arrive from another connection, and the board goes on counting them, on SQLite and
// PostgreSQL.
#include "board/PersonListWiring.h"
#include "board/Unit1.h"
#include "data/DateTimeText.h"
#include "logic/db/BoardDatabase.h"
#include "logic/export/WorkbookExport.h"
#include "person_list/Unit2.h"
#include "tests/support/BoardDriver.h"
#include "tests/support/FindChild.h"
#include "tests/support/StationWindows.h"
#include "tests/support/TestDatabase.h"
#include "widgets/MessageBox.h"
#include "widgets/ShadedLabel.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

using namespace BoardDriver;

namespace {

// Fills a meeting with bulk SQL, then lets a thread insert swipes over its own connection while a
// short timer keeps asking the board for tallies and the list window exports its rows. Each
// settled tally is compared with the board's sign-in words, and texts that differ are collected.
// Order matters: the board first settles on a count of zero, the writer and the timer start before
// the export, and the closing count is requested only after the writer has finished.
const int Meeting = 41;
const int Reader = 3;
const int People = 70009;
const int Swipes = 10000;
// Swipes must be a multiple of this, because the count grows by whole batches and the test expects
// exactly Swipes: 10000 / 8 = 1250 transactions.
const int Batch = 8; // swipes per transaction, as the demo's simulator writes them

QString text(TForm1& form, const char* label)
{
    return child<ShadedLabel>(form, label)->text();
}

// Employees 000001..070009 in 97 departments, all registered for the meeting, in two
// statements (a row at a time would take minutes on a server).
bool addPeople(TestDatabase& db)
{
    const bool pg = db.backend() == TestDatabase::Backend::PostgreSQL;
    const QString numbers = pg
        ? QStringLiteral("select i from generate_series(1, %1) as n(i)").arg(People)
        : QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n "
                         "where i < %1) select i from n")
              .arg(People);
    const QString number = pg ? QStringLiteral("lpad(cast(i as text), 6, '0')")
                              : QStringLiteral("printf('%06d', i)");
    // Both arguments go in with one arg() call, so the '%06d' inside the SQLite expression is not
    // scanned as a place marker. Departments run from 0 to 96: person 070009 gets 70009 % 97 = 72.
    // The second statement registers whoever is in the employee table, so the table must hold
    // nobody else.
    return db.exec(QStringLiteral("insert into T_GLZX_YGWH (GH, XM, BMMC) select %1, "
                                  "'人员' || i, '第' || (i % 97) || '部门' from (%2) as people")
                       .arg(number, numbers))
        && db.exec(QStringLiteral("insert into T_KQ_YHRYDJ (HYBH, RYGH, SFGC) select ?, GH, 0 "
                                  "from T_GLZX_YGWH"),
            { Meeting });
}

// Writes the swipes of the first `Swipes` people from a connection of its own, as the card
// readers' system does while the board runs.
class SwipeWriter
{
public:
    explicit SwipeWriter(const TestDatabase& db)
        : m_sqlite(db.backend() == TestDatabase::Backend::SQLite)
        , m_target(m_sqlite ? db.directory() + QStringLiteral("/attendance.db")
                            : TestDatabase::odbcConnectionString())
    {
    }
    // Also runs when a failed check leaves the test early. The flag is read between transactions,
    // so the wait lasts until the current batch ends. The connection is removed only after the
    // thread has ended and its QSqlDatabase handle is gone.
    ~SwipeWriter()
    {
        if (m_thread) {
            m_stop = true;
            m_thread->wait();
        }
        QSqlDatabase::removeDatabase(name());
    }

    // Call once: a second call would destroy a QThread that may still be running.
    void start()
    {
        m_thread.reset(QThread::create([this] { write(); }));
        m_thread->start();
    }
    bool finished() const { return m_thread && m_thread->isFinished(); }
    int written() const { return m_written.load(); }
    // Read this only after finished() returns true; unlike the counter, the string is not atomic.
    QString error() const { return m_error; }

private:
    static QString name() { return QStringLiteral("swipeWriter"); }

    void write()
    {
        QSqlDatabase w = QSqlDatabase::addDatabase(
            m_sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QODBC"), name());
        w.setDatabaseName(m_target);
        if (m_sqlite)
            w.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!w.open()) {
            m_error = w.lastError().text();
            return;
        }
        const QVariant when = m_sqlite
            ? QVariant(DateTimeText::stored(QDateTime(QDate::currentDate(), QTime(12, 0))))
            : QVariant(QDateTime(QDate::currentDate(), QTime(12, 0)));
        int refused = 0;
        while (!m_stop && m_written < Swipes && refused < 20) {
            bool ok = w.transaction();
            {
                QSqlQuery q(w);
                ok = ok
                    && q.prepare(QStringLiteral("insert into T_KQ_SJCJ (GH, SKSJ, SBDZ, SXBZT, "
                                                "SFHMD, SJLX) values (?, ?, ?, 0, 0, 0)"));
                for (int k = 0; ok && k < Batch; ++k) {
                    q.bindValue(
                        0, QStringLiteral("%1").arg(m_written + k + 1, 6, 10, QLatin1Char('0')));
                    q.bindValue(1, when);
                    q.bindValue(2, Reader);
                    ok = q.exec();
                }
                if (!ok)
                    m_error = q.lastError().text();
            }
            if (ok && w.commit()) {
                m_written += Batch;
                refused = 0;
                // Readers write a batch now and then, not back to back: on SQLite a writer that
                // commits without a pause can keep a reader from its shared lock past any
                // busy timeout on a loaded machine, which no site's readers do.
                QThread::msleep(2);
            } else {
                w.rollback();
                ++refused;
            }
        }
        w.close();
    }

    const bool m_sqlite;
    const QString m_target;
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_written { 0 };
    QString m_error;
};

} // namespace

class TestLargeList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { MessageBox::setUnattended(true); }
    void init() { MessageBox::clearHistory(); }
    void cleanup() { QVERIFY(BoardDatabase::waitForStuckWorkers(20000)); }

    void exportWhileSwiping_data()
    {
        QTest::addColumn<QString>("backend");
        for (const QByteArray& tag : { QByteArrayLiteral("sqlite"), QByteArrayLiteral("pg") })
            QTest::newRow((tag + ": 70,009 people, 10,000 swipes").constData())
                << QString::fromLatin1(tag);
    }

    // The board keeps counting through the export: every tally while the swipes arrive and
    // the list is written shows fresh counts, never the stale marker, and the last one counts
    // every swipe.
    void exportWhileSwiping()
    {
        STATION_SETUP_DB(db);
        QVERIFY(db.addMeeting(Meeting, QStringLiteral("全体教职工大会"), QDate::currentDate(),
            QStringLiteral("00:01"), QStringLiteral("23:59"), QStringLiteral("00:00"),
            QStringLiteral("体育馆"), QString(), 1));
        QVERIFY(db.addDevice(1, Reader));
        QVERIFY(addPeople(db));

        Station s;
        s.board.FormShow();
        QVERIFY(settle(s.board));
        s.board.CBNameChange();
        QVERIFY(settle(s.board, 60000));
        QCOMPARE(text(s.board, "LB_YDRS"), QStringLiteral("应到人数：70009"));
        QCOMPARE(text(s.board, "LB_SDRS"), QStringLiteral("实到人数：0"));
        // The tallies below come from the test, several a second.
        child<QTimer>(s.board, "Timer1")->stop();

        QStringList markers;
        int tallies = 0;
        connect(&s.board.session(), &BoardSession::tallySettled, &s.board, [&] {
            ++tallies;
            const QString marker = text(s.board, "Label4");
            if (marker != signInWords(s.board))
                markers << marker;
        });
        // Up to four tallies a second, delivered only while an event loop is running.
        QTimer ticker;
        ticker.setInterval(250);
        connect(&ticker, &QTimer::timeout, &s.board, [&s] { s.board.Button1Click(); });

        SwipeWriter writer(db);
        writer.start();
        ticker.start();
        s.board.LB_YDRSClick();
        QVERIFY(s.list.isVisible());
        // The path depends on the window title, so it is worked out after the list has opened. Any
        // old file is removed first, so that finding one afterwards proves this export wrote it.
        const QString file = WorkbookExport::targetFile(
            QCoreApplication::applicationDirPath(), s.list.windowTitle());
        QFile::remove(file);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        s.list.Button1Click();
        const bool exported = QFile::exists(file);
        QFile::remove(file);
        QVERIFY(exported);

        QVERIFY2(QTest::qWaitFor([&writer] { return writer.finished(); }, 300000),
            qPrintable(QString::number(writer.written())));
        // Stopped before settling, so that no new tally starts behind the wait.
        ticker.stop();
        QVERIFY(settle(s.board));
        QVERIFY2(writer.error().isEmpty() && writer.written() == Swipes,
            qPrintable(QStringLiteral("%1 written: %2").arg(writer.written()).arg(writer.error())));
        // Earlier tallies may predate the last commits; this one starts after all of them.
        s.board.Button1Click();
        QVERIFY(settle(s.board));

        // The closing tally counts as one, so at least one more must have settled earlier;
        // otherwise an empty marker list would prove little.
        QVERIFY(tallies > 1);
        QVERIFY2(markers.isEmpty(), qPrintable(markers.join(QLatin1Char('|'))));
        QCOMPARE(text(s.board, "LB_SDRS"), QStringLiteral("实到人数：%1").arg(Swipes));
        // 70009 - 10000 leaves 60009 people not yet signed in.
        QCOMPARE(text(s.board, "LB_WDRS"), QStringLiteral("还未签到：%1").arg(People - Swipes));
        QCOMPARE(text(s.board, "Label4"), signInWords(s.board));
        QCOMPARE(BoardDatabase::stuckWorkers(), 0);
        QCOMPARE(MessageBox::history().size(), 1); // the export's own message
        QCOMPARE(MessageBox::history().first().icon, QMessageBox::Information);
    }
};

QTEST_MAIN(TestLargeList)
#include "tst_largelist.moc"
