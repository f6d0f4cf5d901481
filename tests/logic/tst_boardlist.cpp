// The board's four lists: the view each one shows, its caption and what the list window offers
// with it.
#include "logic/session/BoardList.h"

#include <QSet>
#include <QTest>

class TestBoardList : public QObject
{
    Q_OBJECT

private slots:
    void entries_data()
    {
        QTest::addColumn<BoardList>("list");
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("manualSignIn");
        QTest::addColumn<bool>("departments");
        QTest::newRow("expected") << BoardList::Expected << QStringLiteral("ads_source")
                                  << QStringLiteral("会议签到数据-应到人数") << false << false
                                  << true;
        QTest::newRow("arrived") << BoardList::Arrived << QStringLiteral("ads_result2")
                                 << QStringLiteral("会议签到数据-实到人数") << true << false
                                 << false;
        QTest::newRow("absent") << BoardList::Absent << QStringLiteral("ads_result3")
                                << QStringLiteral("会议签到数据-未到人数") << true << true << false;
        QTest::newRow("away") << BoardList::Away << QStringLiteral("ads_result4")
                              << QStringLiteral("会议签到数据-公出人数") << false << false << false;
    }
    // Each list shows the board's view of its own set; the tally rebuilds the arrived and the
    // absent sets, which the window therefore holds; only the absent list signs in and only the
    // expected list offers its departments.
    void entries()
    {
        QFETCH(BoardList, list);
        QFETCH(QString, set);
        QFETCH(QString, caption);
        QFETCH(bool, held);
        QFETCH(bool, manualSignIn);
        QFETCH(bool, departments);
        BoardState state;
        const BoardLists::Entry& entry = BoardLists::entry(list);
        QCOMPARE(entry.list, list);
        RowSetModel& view = BoardLists::view(state, list);
        QCOMPARE(&view, &(state.*entry.view));
        QVERIFY(view.rowSet());
        QCOMPARE(view.rowSet()->name(), set);
        QCOMPARE(BoardLists::caption(list), caption);
        QCOMPARE(entry.held, held);
        QCOMPARE(entry.manualSignIn, manualSignIn);
        QCOMPARE(entry.departments, departments);
    }

    // Every list has a view and a caption of its own (the caption names the export's file), and
    // none offers both the manual sign-in and the departments, whose buttons share one place.
    void listsApart()
    {
        BoardState state;
        QSet<const RowSetModel*> views;
        QSet<QString> captions;
        for (const BoardLists::Entry& entry : BoardLists::Table) {
            views.insert(&BoardLists::view(state, entry.list));
            captions.insert(BoardLists::caption(entry.list));
            QVERIFY2(!(entry.manualSignIn && entry.departments),
                qPrintable(BoardLists::caption(entry.list)));
        }
        QCOMPARE(views.size(), 4);
        QCOMPARE(captions.size(), 4);
    }
};

QTEST_APPLESS_MAIN(TestBoardList)
#include "tst_boardlist.moc"
