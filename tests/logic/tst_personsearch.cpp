// Tests of the person search: number prefixes, parts of names, the next match and wrapping.
#include "data/RowSet.h"
#include "logic/people/PersonSearch.h"
#include "logic/tally/AttendanceTally.h"

#include <QTest>

namespace {

// Fills an in-memory person set; each person is {GH, Name}, the department left empty.
void fill(RowSet& set, const QList<QStringList>& people)
{
    set.createInMemory(AttendanceTally::personFields());
    for (const QStringList& p : people)
        set.appendValues({ p.at(1), p.at(0), QStringLiteral("办公室") });
    set.first();
}

const QList<QStringList> People = {
    { QStringLiteral("1001"), QStringLiteral("张三") }, // 0
    { QStringLiteral("2002"), QStringLiteral("李四") }, // 1
    { QStringLiteral("1003"), QStringLiteral("张小三") }, // 2
    { QStringLiteral("A310"), QStringLiteral("Smith") }, // 3
    { QStringLiteral("3100"), QStringLiteral("王五") }, // 4
};

} // namespace

class TestPersonSearch : public QObject
{
    Q_OBJECT

private slots:
    void find_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("fromRow");
        QTest::addColumn<int>("expected");

        QTest::newRow("number prefix") << QStringLiteral("100") << 0 << 0;
        QTest::newRow("number prefix, next one") << QStringLiteral("100") << 1 << 2;
        QTest::newRow("number prefix wraps to the first") << QStringLiteral("100") << 3 << 0;
        QTest::newRow("number inside is no prefix") << QStringLiteral("001") << 0 << -1;
        QTest::newRow("number prefix ignores case") << QStringLiteral("a3") << 0 << 3;
        QTest::newRow("whole name") << QStringLiteral("李四") << 0 << 1;
        QTest::newRow("part of a name") << QStringLiteral("小") << 0 << 2;
        QTest::newRow("end of a name, from the start") << QStringLiteral("三") << 0 << 0;
        QTest::newRow("end of a name, from the current") << QStringLiteral("三") << 1 << 2;
        QTest::newRow("end of a name wraps") << QStringLiteral("三") << 3 << 0;
        QTest::newRow("name ignores case") << QStringLiteral("MIT") << 0 << 3;
        QTest::newRow("from the current row itself") << QStringLiteral("王") << 4 << 4;
        QTest::newRow("past the last row starts at the first") << QStringLiteral("李") << 5 << 1;
        QTest::newRow("before the first row starts at the first")
            << QStringLiteral("张") << -1 << 0;
        QTest::newRow("blanks around the text") << QStringLiteral(" 2002 ") << 0 << 1;
        QTest::newRow("no match") << QStringLiteral("赵") << 0 << -1;
        QTest::newRow("empty text") << QString() << 0 << -1;
        QTest::newRow("blank text") << QStringLiteral("  ") << 0 << -1;
    }
    void find()
    {
        QFETCH(QString, text);
        QFETCH(int, fromRow);
        QFETCH(int, expected);
        RowSet set(QStringLiteral("ads_result3"));
        fill(set, People);
        set.setCurrentRow(1);

        QCOMPARE(PersonSearch::find(set, text, fromRow), expected);
        // Searching moves nothing: the window moves the current row itself.
        QCOMPARE(set.currentRow(), 1);
        QCOMPARE(set.recordCount(), People.size());
        QCOMPARE(PersonSearch::matches(set, std::max(0, fromRow), text),
            expected >= 0 && expected == std::max(0, fromRow));
    }

    void setsWithoutPeople()
    {
        RowSet closed(QStringLiteral("ads_source"));
        QCOMPARE(PersonSearch::find(closed, QStringLiteral("1"), 0), -1);

        RowSet empty(QStringLiteral("ads_source"));
        fill(empty, {});
        QCOMPARE(PersonSearch::find(empty, QStringLiteral("1"), 0), -1);

        // A set without a Name field is still searched by number, and a name never matches.
        RowSet numbersOnly(QStringLiteral("ADS_Temp"));
        numbersOnly.createInMemory(
            { { QStringLiteral("GH"), 20 }, { QStringLiteral("BMMC"), 200 } });
        numbersOnly.appendValues({ QStringLiteral("5001"), QStringLiteral("张三") });
        numbersOnly.appendValues({ QStringLiteral("5002"), QStringLiteral("李四") });
        QCOMPARE(PersonSearch::find(numbersOnly, QStringLiteral("5002"), 0), 1);
        QCOMPARE(PersonSearch::find(numbersOnly, QStringLiteral("李"), 0), -1);
    }
};

QTEST_GUILESS_MAIN(TestPersonSearch)
#include "tst_personsearch.moc"
