// Tests of where a search's missing person is: in another list of the meeting (arrived with the
// time, away, expected), an employee the meeting has not registered, or nobody; on SQLite,
// PostgreSQL and the SQL Server-protocol (TDS) server.
#include "data/Connection.h"
#include "data/DB_Common.h"
#include "data/RowSet.h"
#include "logic/people/PersonSearch.h"
#include "logic/tally/ArrivalTimes.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using P = PersonSearch::Place;

class TestPersonWhereabouts : public QObject
{
    Q_OBJECT

private slots:
    void whereabouts_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        const struct
        {
            const char* name;
            const char* text;
            const char* line;
        } rows[] = {
            { "arrived by name", "严思思", "严思思 已于 08:31 签到" },
            { "arrived by number", "0007", "严思思 已于 08:31 签到" },
            { "away", "赵敏", "赵敏 公出请假" },
            { "expected", "李雷", "李雷 在应到名单中" },
            { "not registered", "王五", "王五（0420）不在本会议名单中" },
            { "not registered by number", "0420", "王五（0420）不在本会议名单中" },
            { "nobody", "xyz", "找不到“xyz”" },
        };
        for (const QByteArray& tag : TestDatabase::backendTags()) {
            for (const auto& row : rows)
                QTest::newRow((tag + ": " + row.name).constData()) << QString::fromLatin1(
                    tag) << QString::fromUtf8(row.text) << QString::fromUtf8(row.line);
        }
    }
    // The meeting's lists are read as the tally reads them: the arrived one with the first
    // swipe, the away one, the expected one; the employees through the station's connection.
    void whereabouts()
    {
        QFETCH(QString, text);
        QFETCH(QString, line);
        STATION_SETUP_DB(db);
        const QDateTime swipe(QDate::currentDate(), QTime(8, 31, 40));
        QVERIFY(db.addEmployee(
            QStringLiteral("0007"), QStringLiteral("严思思"), QStringLiteral("办公室")));
        QVERIFY(db.addEmployee(
            QStringLiteral("0012"), QStringLiteral("赵敏"), QStringLiteral("后勤处")));
        QVERIFY(db.addEmployee(
            QStringLiteral("0031"), QStringLiteral("李雷"), QStringLiteral("财务处")));
        QVERIFY(db.addEmployee(
            QStringLiteral("0420"), QStringLiteral("王五"), QStringLiteral("保卫处")));
        QVERIFY(db.addAttendee(17, QStringLiteral("0007")));
        QVERIFY(db.addAttendee(17, QStringLiteral("0012"), true));
        QVERIFY(db.addAttendee(17, QStringLiteral("0031")));
        QVERIFY(db.addSwipe(QStringLiteral("0007"), swipe, 1));

        Connection rs1;
        const QString people = QStringLiteral("select e.GH as GH, e.XM as Name from T_GLZX_YGWH e "
                                              "join T_KQ_YHRYDJ a on a.RYGH = e.GH "
                                              "where a.HYBH = 17");
        RowSet arrived(QStringLiteral("arrived"));
        QVERIFY2(OpenSql(rs1, arrived,
                     QStringLiteral("select e.GH as GH, e.XM as Name, min(s.SKSJ) as %1 "
                                    "from T_GLZX_YGWH e join T_KQ_SJCJ s on s.GH = e.GH "
                                    "group by e.GH, e.XM")
                         .arg(ArrivalTimes::field())),
            qPrintable(rs1.lastError()));
        RowSet away(QStringLiteral("away"));
        QVERIFY2(OpenSql(rs1, away, people + QStringLiteral(" and a.SFGC = 1")),
            qPrintable(rs1.lastError()));
        RowSet expected(QStringLiteral("expected"));
        QVERIFY2(OpenSql(rs1, expected, people), qPrintable(rs1.lastError()));

        // As the list window asks: the other lists in this order, then the employees.
        PersonSearch::Whereabouts where = PersonSearch::findIn(arrived, text, P::Arrived);
        if (where.place == P::Arrived)
            where.arrivedAt = ArrivalTimes::fromValue(
                arrived.value(where.row, arrived.fieldIndex(ArrivalTimes::field())))
                                  .toDateTime();
        if (where.place == P::Unknown)
            where = PersonSearch::findIn(away, text, P::Away);
        if (where.place == P::Unknown)
            where = PersonSearch::findIn(expected, text, P::Expected);
        if (where.place == P::Unknown) {
            const QList<PersonSearch::Whereabouts> employees = PersonSearch::employees(rs1, text);
            QVERIFY2(rs1.lastError().isEmpty() || rs1.lastFailure() == Connection::Failure::None,
                qPrintable(rs1.lastError()));
            if (!employees.isEmpty())
                where = employees.first();
        }
        QCOMPARE(PersonSearch::whereText(where, text), line);
    }
};

QTEST_GUILESS_MAIN(TestPersonWhereabouts)
#include "tst_personwhereabouts.moc"
