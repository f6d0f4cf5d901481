// Tests of the person list window's own rows: what a take copies, that the board's set moves
// under it without moving it, how a refresh keeps the current person, and that row marks stay.
#include "data/RowSet.h"
#include "data/RowSetModel.h"
#include "logic/people/ListCopy.h"
#include "logic/tally/AttendanceTally.h"
#include "tests/support/PeopleSet.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>

namespace {

const QList<RowSetModel::Column> Columns = {
    { QStringLiteral("GH"), QStringLiteral("工号") },
    { QStringLiteral("Name"), QStringLiteral("姓名") },
    { QStringLiteral("BMMC"), QStringLiteral("部门") },
};

People rows(const QAbstractItemModel& model)
{
    People out;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.index(r, c).data().toString();
        out << cells;
    }
    return out;
}

QStringList notes(const QAbstractItemModel& model)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.headerData(r, Qt::Vertical, Qt::ToolTipRole).toString();
    return out;
}

const People Absent = {
    { QStringLiteral("1001"), QStringLiteral("张三"), QStringLiteral("办公室") },
    { QStringLiteral("2002"), QStringLiteral("李四"), QStringLiteral("财务处") },
    { QStringLiteral("1003"), QStringLiteral("张小明"), QStringLiteral("财务处") },
    { QStringLiteral("3004"), QStringLiteral("王五"), QStringLiteral("后勤处") },
};

// A board view with a note rule by employee number, as the board marks manual sign-ins.
struct Board
{
    RowSet set { QStringLiteral("ads_result3") };
    RowSetModel view;
    QSet<QString> marked;
    Board()
    {
        fillPeople(set, Absent);
        view.setColumns(Columns);
        view.setRowSet(&set);
        view.setRowNote([this](const RowSet& s, int row) {
            return marked.contains(s.text(row, s.fieldIndex(QStringLiteral("GH"))))
                ? QStringLiteral("已手动签到")
                : QString();
        });
    }
};

} // namespace

class TestListCopy : public QObject
{
    Q_OBJECT

private slots:
    void takeCopiesAndStaysStill()
    {
        Board board;
        board.set.setCurrentRow(2);
        ListCopy copy;
        const QDateTime when(QDate(2024, 5, 6), QTime(8, 12, 5));
        copy.take(&board.view, when);
        QCOMPARE(copy.source(), &board.view);
        QCOMPARE(copy.takenAt(), when);
        QCOMPARE(copy.model()->columnCount(), 3);
        QCOMPARE(copy.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("姓名"));
        QCOMPARE(rows(*copy.model()), Absent);
        QCOMPARE(copy.rows()->currentRow(), 2);

        // The board's set rebuilt, edited and moved: the copy stays as it was.
        RowSet rebuilt;
        fillPeople(rebuilt, { Absent.at(0), Absent.at(3) });
        board.set.take(rebuilt);
        board.set.setCurrentRow(1);
        board.set.setValue(0, board.set.fieldIndex(QStringLiteral("Name")), QStringLiteral("某"));
        QCOMPARE(rows(*copy.model()), Absent);
        QCOMPARE(copy.rows()->currentRow(), 2);
        QCOMPARE(copy.takenAt(), when);

        // Edits in the copy stay in the copy.
        QVERIFY(copy.model()->setData(copy.model()->index(1, 1), QStringLiteral("李思远")));
        QVERIFY(copy.model()->removeRows(3, 1));
        QCOMPARE(copy.rows()->fieldText(QStringLiteral("Name")), QStringLiteral("张小明"));
        QCOMPARE(board.set.recordCount(), 2);
        QCOMPARE(
            board.set.text(0, board.set.fieldIndex(QStringLiteral("Name"))), QStringLiteral("某"));
    }

    void retakeKeepsThePerson_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<QStringList>("after"); // the numbers of the board's rows
        QTest::addColumn<int>("currentAfter");
        QTest::newRow("still listed, moved up")
            << 2 << QStringList { QStringLiteral("2002"), QStringLiteral("1003") } << 1;
        QTest::newRow("gone: the same position")
            << 1 << QStringList { QStringLiteral("1001"), QStringLiteral("1003") } << 1;
        QTest::newRow("gone from the end: the last row")
            << 3 << QStringList { QStringLiteral("1001"), QStringLiteral("2002") } << 1;
        QTest::newRow("all gone") << 0 << QStringList() << -1;
    }
    void retakeKeepsThePerson()
    {
        QFETCH(int, current);
        QFETCH(QStringList, after);
        QFETCH(int, currentAfter);
        Board board;
        ListCopy copy;
        copy.take(&board.view, QDateTime(QDate(2024, 5, 6), QTime(8, 0)));
        copy.rows()->setCurrentRow(current);
        People left;
        for (const QStringList& p : Absent) {
            if (after.contains(p.at(0)))
                left << p;
        }
        RowSet rebuilt;
        fillPeople(rebuilt, left);
        board.set.take(rebuilt);
        QSignalSpy reset(copy.model(), &QAbstractItemModel::modelReset);
        const QDateTime later(QDate(2024, 5, 6), QTime(8, 1, 30));
        copy.retake(later);
        QVERIFY(!reset.isEmpty());
        QCOMPARE(copy.takenAt(), later);
        QCOMPARE(rows(*copy.model()), left);
        QCOMPARE(copy.rows()->currentRow(), currentAfter);
    }

    // A mark the board gives a person stays on the copy's row until the next take, also when
    // the board's set no longer holds the person or the board has let go of the mark.
    void marksStayUntilTheNextTake()
    {
        Board board;
        board.marked.insert(QStringLiteral("1003"));
        ListCopy copy;
        copy.take(&board.view, QDateTime::currentDateTime());
        const QString mark = QStringLiteral("已手动签到");
        QCOMPARE(notes(*copy.model()), (QStringList { QString(), QString(), mark, QString() }));

        // 李四 leaves the board's set (a swipe), then is marked: with no row on the board at all.
        RowSet rebuilt;
        board.set.take(rebuilt);
        board.set.createInMemory(AttendanceTally::personFields());
        QSignalSpy header(copy.model(), &QAbstractItemModel::headerDataChanged);
        board.marked.insert(QStringLiteral("2002"));
        board.view.notesChanged();
        QCOMPARE(header.size(), 1);
        QCOMPARE(notes(*copy.model()), (QStringList { QString(), mark, mark, QString() }));

        // The board lets go of both marks after a tally: the copy keeps them.
        board.marked.clear();
        fillPeople(board.set, { Absent.at(0) });
        board.view.notesChanged();
        QCOMPARE(notes(*copy.model()), (QStringList { QString(), mark, mark, QString() }));

        // The next take has the board's notes of that moment only.
        copy.retake(QDateTime::currentDateTime());
        QCOMPARE(notes(*copy.model()), QStringList { QString() });
    }

    void clearLetsGo()
    {
        Board board;
        ListCopy copy;
        copy.take(&board.view, QDateTime::currentDateTime());
        copy.clear();
        QVERIFY(!copy.source());
        QVERIFY(!copy.takenAt().isValid());
        QCOMPARE(copy.model()->rowCount(), 0);
        // Notes of the view no longer reach it.
        board.marked.insert(QStringLiteral("1001"));
        board.view.notesChanged();
        copy.take(nullptr, QDateTime::currentDateTime());
        QCOMPARE(copy.model()->rowCount(), 0);
        QVERIFY(!copy.rows()->isOpen());
    }
};

QTEST_MAIN(TestListCopy)
#include "tst_listcopy.moc"
