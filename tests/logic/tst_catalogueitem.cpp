// Tests of catalogue items: shortened for a narrow list (only the meeting name gives way), found
// again by their text, and the meeting numbers several rows share.
#include "data/RowSet.h"
#include "logic/session/BoardSession.h"
#include "logic/session/CatalogueRows.h"
#include "logic/session/MeetingSelection.h"

#include <QTest>

class TestCatalogueItem : public QObject
{
    Q_OBJECT

private slots:
    void shortened_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("maxWidth");
        QTest::addColumn<QString>("shown");
        // Widths here count characters.
        const QString item
            = QStringLiteral("17; 关于深入推进继续教育工作的专题推进会; 2026/5/20;09:30~11:30");
        QTest::newRow("fits") << item << int(item.size()) << item;
        QTest::newRow("name cut") << item << 40
                                  << QStringLiteral(
                                         "17; 关于深入推进继续教育工作…; 2026/5/20;09:30~11:30");
        QTest::newRow("one character of the name")
            << item << 29 << QStringLiteral("17; 关…; 2026/5/20;09:30~11:30");
        QTest::newRow("number, date and times stay whole")
            << item << 10 << QStringLiteral("17; …; 2026/5/20;09:30~11:30");
        QTest::newRow("a name with a separator of its own")
            << QStringLiteral("3; 甲; 乙丙丁戊; 2026/5/20;09:00~10:00") << 32
            << QStringLiteral("3; 甲; 乙丙…; 2026/5/20;09:00~10:00");
        QTest::newRow("no name to cut") << QStringLiteral("abc") << 1 << QStringLiteral("abc");
    }
    void shortened()
    {
        QFETCH(QString, item);
        QFETCH(int, maxWidth);
        QFETCH(QString, shown);
        const QString result = MeetingSelection::shortenedItem(
            item, maxWidth, [](const QString& text) { return int(text.size()); });
        QCOMPARE(result, shown);
        if (result != item && result.size() > 6)
            QVERIFY(result.size() <= maxWidth || result.indexOf(QStringLiteral("; …")) > 0);
    }

    void duplicates_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QStringList>("shared");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("none") << QStringList { "61", "60", "8" } << QStringList() << QList<int>();
        QTest::newRow("two and three") << QStringList { "61", "60", "60", "8", "8", "8" }
                                       << QStringList { "60", "8" } << QList<int> { 2, 3 };
        // Read as numbers, the way the attendee register is keyed.
        QTest::newRow("written differently")
            << QStringList { "60", " 60", "060" } << QStringList { "60" } << QList<int> { 3 };
        QTest::newRow("not numbers, empty") << QStringList { "A1", "A1 ", "", "" }
                                            << QStringList { "A1", "" } << QList<int> { 2, 2 };
        QTest::newRow("empty register") << QStringList() << QStringList() << QList<int>();
    }
    void duplicates()
    {
        QFETCH(QStringList, numbers);
        QFETCH(QStringList, shared);
        QFETCH(QList<int>, rows);
        RowSet set;
        set.createInMemory({ { QStringLiteral("HYBH"), 10 } });
        for (const QString& n : numbers)
            set.appendValues({ n });
        const QList<CatalogueRows::Duplicate> found = CatalogueRows::duplicates(set.table());
        QStringList foundNumbers;
        QList<int> foundRows;
        for (const CatalogueRows::Duplicate& d : found) {
            foundNumbers << d.number;
            foundRows << d.rows;
        }
        QCOMPARE(foundNumbers, shared);
        QCOMPARE(foundRows, rows);
    }

    void rowsOfNumber()
    {
        RowSet set;
        set.createInMemory({ { QStringLiteral("HYBH"), 10 } });
        for (const char* n : { "61", "60", " 60", "8", "x" })
            set.appendValues({ QString::fromLatin1(n) });
        QCOMPARE(CatalogueRows::rowsOfNumber(set.table(), 60), 2);
        QCOMPARE(CatalogueRows::rowsOfNumber(set.table(), 8), 1);
        QCOMPARE(CatalogueRows::rowsOfNumber(set.table(), 0), 0);
        QCOMPARE(CatalogueRows::rowsOfNumber(RowTable(), 60), 0);
    }

    void report()
    {
        QCOMPARE(CatalogueRows::duplicateReport({ { QStringLiteral("60"), 2 } }),
            QStringLiteral("会议编号 60 在会议登记表中出现 2 次，这些会议共用同一份参会名单。"));
        QCOMPARE(CatalogueRows::duplicateReport(
                     { { QStringLiteral("60"), 2 }, { QStringLiteral("8"), 3 } })
                     .split(QLatin1Char('\n'))
                     .size(),
            2);
        QVERIFY(CatalogueRows::duplicateReport({}).isEmpty());
    }

    // Two meetings 60 with the same text too, as a register copied by hand may have them.
    void rowOfItem_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("preferred");
        QTest::addColumn<int>("row");
        QTest::newRow("the first of equal items") << Items.at(1) << -1 << 1;
        QTest::newRow("the one preferred of equal items") << Items.at(1) << 2 << 2;
        QTest::newRow("preferred is another item") << Items.at(3) << 1 << 3;
        QTest::newRow("preferred out of range") << Items.at(0) << 9 << 0;
        QTest::newRow("only its number") << QStringLiteral("60;") << 1 << -1;
    }
    void rowOfItem()
    {
        QFETCH(QString, item);
        QFETCH(int, preferred);
        QFETCH(int, row);
        QCOMPARE(CatalogueRows::rowOfItem(Items, item, preferred), row);
    }

    void firstOfNumber_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("row");
        QTest::newRow("shared number") << "60" << 1;
        QTest::newRow("with blanks") << " 60 " << 1;
        QTest::newRow("the last") << "8" << 4;
        QTest::newRow("a number that starts another") << "6" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void firstOfNumber()
    {
        QFETCH(QString, number);
        QFETCH(int, row);
        QCOMPARE(CatalogueRows::firstOfNumber(Items, number), row);
    }

    // The selector's text kept over a reload: the meeting on the board keeps its own row.
    void keptItem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("shownRow");
        QTest::addColumn<int>("kept");
        QTest::newRow("shown, its row") << Items.at(2) << Items.at(2) << 2 << 2;
        QTest::newRow("shown, its row, item changed")
            << QStringLiteral("60; 旧名称; 2026/5/20;09:00~11:00")
            << QStringLiteral("60; 旧名称; 2026/5/20;09:00~11:00") << 3 << 3;
        QTest::newRow("shown, no row given, item changed")
            << QStringLiteral("60; 旧名称; 2026/5/20;09:00~11:00")
            << QStringLiteral("60; 旧名称; 2026/5/20;09:00~11:00") << -1 << 1;
        QTest::newRow("an item not shown") << Items.at(3) << Items.at(2) << 2 << 3;
        QTest::newRow("typed") << QStringLiteral("60;") << Items.at(2) << 2 << -1;
    }
    void keptItem()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(int, shownRow);
        QFETCH(int, kept);
        QCOMPARE(BoardSession::keptItem(Items, text, shown, shownRow), kept);
    }

private:
    const QStringList Items = { QStringLiteral("61; 新学期开学筹备会; 2026/5/19;16:30~17:30"),
        QStringLiteral("60; 校务委员会会议; 2026/5/20;14:00~16:00"),
        QStringLiteral("60; 校务委员会会议; 2026/5/20;14:00~16:00"),
        QStringLiteral("60; 校务委员会会议; 2026/5/20;09:00~11:00"),
        QStringLiteral("8; 教研室例会; 2026/5/19;10:00~11:00") };
};

QTEST_APPLESS_MAIN(TestCatalogueItem)
#include "tst_catalogueitem.moc"
