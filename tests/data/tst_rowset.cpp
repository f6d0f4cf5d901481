// Tests of row sets and row tables in memory and of the view binding model over them.
#include "data/RowSet.h"
#include "data/RowSetModel.h"
#include "data/RowTable.h"
#include "data/StationError.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <atomic>

namespace {

QList<RowSet::Field> personFields()
{
    return { { QStringLiteral("Name"), 20 }, { QStringLiteral("GH"), 20 },
        { QStringLiteral("BMMC"), 200 } };
}

void addPerson(RowSet& set, const QString& name, const QString& gh, const QString& dept)
{
    set.append();
    set.setFieldText(QStringLiteral("Name"), name);
    set.setFieldText(QStringLiteral("GH"), gh);
    set.setFieldText(QStringLiteral("BMMC"), dept);
    set.post();
}

QStringList column(const RowTable& table, const QString& field)
{
    QStringList out;
    const int c = table.fieldIndex(field);
    for (int r = 0; r < table.recordCount(); ++r)
        out << table.text(r, c);
    return out;
}

QStringList column(const RowSet& set, const QString& field)
{
    return column(set.table(), field);
}

// An open table of count people, numbered prefix + 1, prefix + 2, ... in that order.
RowTable peopleTable(const QString& name, const QString& prefix, int count)
{
    RowTable table(name);
    table.createInMemory(personFields());
    for (int i = 1; i <= count; ++i)
        table.appendValues({ QStringLiteral("名%1").arg(i), prefix + QString::number(i),
            QStringLiteral("部门%1").arg(i % 3) });
    return table;
}

} // namespace

class TestRowSet : public QObject
{
    Q_OBJECT

private slots:
    void closedSetRaises()
    {
        RowSet set(QStringLiteral("ads_source"));
        QVERIFY(!set.isOpen());
        QVERIFY_THROWS_EXCEPTION(StationError, set.first());
        QVERIFY_THROWS_EXCEPTION(StationError, set.recordCount());
        QVERIFY_THROWS_EXCEPTION(StationError, set.fieldText(QStringLiteral("GH")));
        try {
            set.next();
            QFAIL("no error");
        } catch (const StationError& e) {
            QVERIFY(e.message().contains(QStringLiteral("ads_source")));
        }
    }

    void textsFromAQueryLoseTrailingBlanks()
    {
        // As a char(20) column delivers them; blanks in front and inside stay.
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "trim");
            db.setDatabaseName(QStringLiteral(":memory:"));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("select 'E001                ' as GH, ' 王 五  ' as XM, "
                                          "12 as N, null as Z")));
            RowSet set(QStringLiteral("ads_source"));
            set.openFrom(q);
            QCOMPARE(set.fieldText(QStringLiteral("GH")), QStringLiteral("E001"));
            QCOMPARE(set.fieldText(QStringLiteral("XM")), QStringLiteral(" 王 五"));
            QCOMPARE(set.fieldText(QStringLiteral("N")), QStringLiteral("12"));
            QVERIFY(set.value(0, 3).isNull());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("trim"));
    }

    void emptySetGivesEmptyText()
    {
        RowSet set;
        set.createInMemory(personFields());
        QVERIFY(set.isOpen());
        QCOMPARE(set.recordCount(), 0);
        QVERIFY(set.eof());
        QCOMPARE(set.fieldText(QStringLiteral("name")), QString());
        QVERIFY(!set.fieldDateTime(QStringLiteral("GH")).isValid());
        QVERIFY_THROWS_EXCEPTION(StationError, set.fieldText(QStringLiteral("XM")));
    }

    void forwardWalkStaysOnLastRow()
    {
        RowSet set;
        set.createInMemory(personFields());
        addPerson(set, QStringLiteral("张三"), QStringLiteral("001"), QStringLiteral("办公室"));
        addPerson(set, QStringLiteral("李四"), QStringLiteral("002"), QStringLiteral("财务处"));
        QCOMPARE(set.currentRow(), 1); // appended row is current
        QStringList seen;
        for (set.first(); !set.eof(); set.next())
            seen << set.fieldText(QStringLiteral("NAME"));
        QCOMPARE(seen, QStringList({ QStringLiteral("张三"), QStringLiteral("李四") }));
        QCOMPARE(set.currentRow(), 1);
        QCOMPARE(set.fieldText(QStringLiteral("gh")), QStringLiteral("002"));
    }

    void locateIsExactAndWhole()
    {
        RowSet set;
        set.createInMemory(personFields());
        addPerson(set, QStringLiteral("王五"), QStringLiteral("0010"), QStringLiteral("A"));
        addPerson(set, QStringLiteral("王五一"), QStringLiteral("001"), QStringLiteral("B"));
        addPerson(set, QStringLiteral("赵六"), QStringLiteral("001"), QStringLiteral("C"));
        set.first();
        QVERIFY(set.locate(QStringLiteral("GH"), QStringLiteral("001")));
        QCOMPARE(set.currentRow(), 1);
        QVERIFY(!set.locate(QStringLiteral("Name"), QStringLiteral("王")));
        QCOMPARE(set.currentRow(), 1);
        QVERIFY(!set.locate(QStringLiteral("GH"), QStringLiteral("01")));
        QVERIFY(set.locate(QStringLiteral("name"), QStringLiteral("王五")));
        QCOMPARE(set.currentRow(), 0);
    }

    void sortIsStableByteOrderAndRestorable()
    {
        RowSet set;
        set.createInMemory(personFields());
        addPerson(set, QStringLiteral("甲"), QStringLiteral("3"), QStringLiteral("b"));
        addPerson(set, QStringLiteral("乙"), QStringLiteral("1"), QStringLiteral("B"));
        addPerson(set, QStringLiteral("丙"), QStringLiteral("2"), QStringLiteral("b"));
        addPerson(set, QStringLiteral("丁"), QStringLiteral("1"), QStringLiteral("b"));
        set.setCurrentRow(2); // 丙
        set.sort(QStringLiteral("BMMC;GH"));
        QCOMPARE(set.sortFields(), QStringLiteral("BMMC;GH"));
        // "B" sorts before "b" in byte order; within "b" by GH.
        QCOMPARE(column(set, QStringLiteral("Name")),
            QStringList({ QStringLiteral("乙"), QStringLiteral("丁"), QStringLiteral("丙"),
                QStringLiteral("甲") }));
        QCOMPARE(set.fieldText(QStringLiteral("Name")), QStringLiteral("丙"));

        set.sort(QStringLiteral("BMMC")); // stable: arrival order inside a department
        QCOMPARE(column(set, QStringLiteral("Name")),
            QStringList({ QStringLiteral("乙"), QStringLiteral("甲"), QStringLiteral("丙"),
                QStringLiteral("丁") }));

        set.sort(QString());
        QCOMPARE(column(set, QStringLiteral("Name")),
            QStringList({ QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"),
                QStringLiteral("丁") }));
        QVERIFY_THROWS_EXCEPTION(StationError, set.sort(QStringLiteral("XM")));
    }

    void chineseSortsByGbkBytes()
    {
        RowSet set;
        set.createInMemory(personFields());
        // GBK orders its first level of characters by pronunciation: 财(cai) < 教(jiao) < 人(ren).
        addPerson(set, QString(), QString(), QStringLiteral("人事处"));
        addPerson(set, QString(), QString(), QStringLiteral("财务处"));
        addPerson(set, QString(), QString(), QStringLiteral("教务处"));
        set.sort(QStringLiteral("BMMC"));
        QCOMPARE(column(set, QStringLiteral("BMMC")),
            QStringList(
                { QStringLiteral("财务处"), QStringLiteral("教务处"), QStringLiteral("人事处") }));
    }

    void bookmarks()
    {
        RowSet set;
        set.createInMemory(personFields());
        for (int i = 0; i < 4; ++i)
            addPerson(set, QString::number(i), QString::number(i), QString());
        set.setCurrentRow(2);
        RowSet::Bookmark mark = set.bookmark();
        set.first();
        QVERIFY(set.bookmarkValid(mark));
        set.gotoBookmark(mark);
        QCOMPARE(set.fieldText(QStringLiteral("GH")), QStringLiteral("2"));

        // Rebuilt shorter, the position no longer exists.
        set.createInMemory(personFields());
        addPerson(set, QStringLiteral("x"), QStringLiteral("x"), QString());
        QVERIFY(!set.bookmarkValid(mark));
        QVERIFY_THROWS_EXCEPTION(StationError, set.gotoBookmark(mark));
        set.freeBookmark(mark);
        QVERIFY(mark.isNull());
        QVERIFY(!set.bookmarkValid(mark));
    }

    void assignCopiesRowsAndFields()
    {
        RowSet a;
        a.createInMemory(personFields());
        addPerson(a, QStringLiteral("张三"), QStringLiteral("1"), QStringLiteral("X"));
        RowSet b;
        QVERIFY(!b.isOpen());
        b.assign(a);
        QVERIFY(b.isOpen());
        QCOMPARE(b.recordCount(), 1);
        QCOMPARE(b.fieldText(QStringLiteral("bmmc")), QStringLiteral("X"));
        a.close();
        QCOMPARE(b.recordCount(), 1);
    }

    // A table filled elsewhere goes in whole: the views reset once (also when they were
    // suspended around it) and see no row-by-row change; the rows the set had go back in the
    // table, closed, so they can be freed elsewhere.
    void takeSwapsRowsAndResetsViewsOnce_data()
    {
        QTest::addColumn<int>("before"); // rows the set has; -1 when it is closed
        QTest::addColumn<int>("taken");
        QTest::addColumn<bool>("suspended");
        QTest::newRow("rows for rows") << 2 << 3 << false;
        QTest::newRow("into a closed set") << -1 << 2 << false;
        QTest::newRow("an empty table") << 3 << 0 << false;
        QTest::newRow("views suspended") << 2 << 4 << true;
    }
    void takeSwapsRowsAndResetsViewsOnce()
    {
        QFETCH(int, before);
        QFETCH(int, taken);
        QFETCH(bool, suspended);
        RowSet set(QStringLiteral("ads_result3"));
        if (before >= 0) {
            RowTable old = peopleTable(QStringLiteral("old"), QStringLiteral("旧"), before);
            set.take(old);
            set.sort(QStringLiteral("BMMC"));
            set.last();
        }
        RowTable table = peopleTable(QStringLiteral("absent"), QStringLiteral("新"), taken);
        table.last();
        RowSetModel model;
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setColumns({ { QStringLiteral("GH"), QStringLiteral("工号") } });
        model.setRowSet(&set);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy current(&model, &RowSetModel::currentRowChanged);

        if (suspended)
            set.disableControls();
        set.take(table);
        if (suspended) {
            QCOMPARE(reset.count(), 0);
            set.enableControls();
        }

        QCOMPARE(reset.count(), 1);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(removed.count(), 0);
        QVERIFY(set.isOpen());
        QCOMPARE(set.name(), QStringLiteral("ads_result3"));
        QCOMPARE(set.recordCount(), taken);
        QCOMPARE(model.rowCount(), taken);
        QCOMPARE(set.sortFields(), QString());
        QCOMPARE(set.currentRow(), taken > 0 ? 0 : -1);
        QVERIFY(!current.isEmpty());
        QCOMPARE(current.last().at(0).toInt(), set.currentRow());
        QStringList numbers;
        for (int i = 1; i <= taken; ++i)
            numbers << QStringLiteral("新%1").arg(i);
        QCOMPARE(column(set, QStringLiteral("GH")), numbers);
        QCOMPARE(model.data(model.index(taken - 1, 0)).toString(), numbers.value(taken - 1));

        // The previous rows, in the order the set had them, wait closed in the table.
        QCOMPARE(table.name(), QStringLiteral("absent"));
        QVERIFY(!table.isOpen());
        QCOMPARE(table.currentRow(), -1);
        QVERIFY_THROWS_EXCEPTION(StationError, table.recordCount());
        if (before > 0) {
            QCOMPARE(table.sortFields(), QStringLiteral("BMMC"));
            QStringList oldNumbers, expectedOld;
            for (int r = 0; r < before + 1; ++r)
                oldNumbers << table.value(r, 1).toString();
            for (int i = 1; i <= before; ++i)
                expectedOld << QStringLiteral("旧%1").arg(i);
            QCOMPARE(oldNumbers.takeLast(), QString()); // no row past them
            oldNumbers.sort();
            QCOMPARE(oldNumbers, expectedOld);
        }
        // Reusing the table leaves the set alone.
        table.createInMemory(personFields());
        table.appendValues({ QStringLiteral("另"), QStringLiteral("X"), QString() });
        QCOMPARE(column(set, QStringLiteral("GH")), numbers);
    }

    // A copy of the set's table is a snapshot: later edits of the set do not reach it, and
    // edits of the copy do not reach the set.
    void tableCopyIsIndependent()
    {
        RowSet set(QStringLiteral("ads_source"));
        set.createInMemory(personFields());
        addPerson(set, QStringLiteral("张三"), QStringLiteral("002"), QStringLiteral("办公室"));
        addPerson(set, QStringLiteral("李四"), QStringLiteral("001"), QStringLiteral("财务处"));
        const RowTable copy = set.table();
        QCOMPARE(copy.name(), QStringLiteral("ads_source"));

        set.setFieldText(QStringLiteral("Name"), QStringLiteral("李四新"));
        set.sort(QStringLiteral("GH"));
        set.deleteRow(0);
        addPerson(set, QStringLiteral("王五"), QStringLiteral("003"), QStringLiteral("后勤"));
        QCOMPARE(column(set, QStringLiteral("GH")),
            QStringList({ QStringLiteral("002"), QStringLiteral("003") }));
        QCOMPARE(column(copy, QStringLiteral("Name")),
            QStringList({ QStringLiteral("张三"), QStringLiteral("李四") }));
        QCOMPARE(column(copy, QStringLiteral("GH")),
            QStringList({ QStringLiteral("002"), QStringLiteral("001") }));
        QCOMPARE(copy.sortFields(), QString());

        RowTable edited = set.table();
        QVERIFY(edited.setValue(0, 0, QStringLiteral("改")));
        QVERIFY(edited.deleteRow(1));
        edited.sort(QStringLiteral("Name"));
        QCOMPARE(column(set, QStringLiteral("Name")),
            QStringList({ QStringLiteral("张三"), QStringLiteral("王五") }));
        QCOMPARE(set.sortFields(), QStringLiteral("GH"));

        set.close();
        QCOMPARE(copy.recordCount(), 2);
        QCOMPARE(edited.recordCount(), 1);
    }

    // The same across threads, as the board's tally reads its snapshot on the worker while the
    // grid edits the set: the copy's texts stay whole (ThreadSanitizer checks the sharing).
    void tableCopyReadOnAnotherThread()
    {
        RowSet set(QStringLiteral("ads_source"));
        RowTable filled = peopleTable(QStringLiteral("filled"), QStringLiteral("E"), 200);
        set.take(filled);
        auto copy = std::make_shared<const RowTable>(set.table());
        std::atomic<bool> editing { true };
        QStringList seen;
        int passes = 0;
        QThread* reader = QThread::create([copy, &editing, &seen, &passes] {
            do {
                seen = column(*copy, QStringLiteral("GH"));
                ++passes;
            } while (editing.load());
        });
        reader->start();
        for (int round = 0; round < 20; ++round) {
            for (int r = 0; r < set.recordCount(); ++r)
                set.setValue(r, 1, set.text(r, 1) + QLatin1Char('x'));
            set.sort(round % 2 ? QStringLiteral("GH") : QString());
        }
        set.deleteRow(0);
        set.close();
        editing.store(false);
        QVERIFY(reader->wait(10000));
        delete reader;
        QVERIFY(passes > 0);
        QCOMPARE(seen.size(), 200);
        QCOMPARE(seen.first(), QStringLiteral("E1"));
        QCOMPARE(seen.last(), QStringLiteral("E200"));
    }

    void modelFollowsSetAndStaysQuietWhileSuspended()
    {
        RowSet set;
        set.createInMemory(personFields());
        RowSetModel model;
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setColumns({ { QStringLiteral("GH"), QStringLiteral("工号") },
            { QStringLiteral("Name"), QStringLiteral("姓名") },
            { QStringLiteral("BMMC"), QStringLiteral("部门") },
            { QStringLiteral("XM"), QStringLiteral("无此字段") } });
        model.setRowSet(&set);
        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("姓名"));

        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy current(&model, &RowSetModel::currentRowChanged);
        addPerson(set, QStringLiteral("张三"), QStringLiteral("007"), QStringLiteral("办公室"));
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("007"));
        QCOMPARE(model.data(model.index(0, 3)).toString(), QString());
        QVERIFY(!current.isEmpty());

        set.disableControls();
        set.disableControls();
        addPerson(set, QStringLiteral("李四"), QStringLiteral("008"), QStringLiteral("财务处"));
        set.sort(QStringLiteral("GH"));
        set.enableControls();
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(reset.count(), 0);
        set.enableControls();
        QCOMPARE(reset.count(), 1);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(model.rowCount(), 2);

        // Editing in place reaches the row set; a too-long value is refused with a reason.
        QVERIFY(model.setData(model.index(1, 1), QStringLiteral("李四新")));
        QCOMPARE(set.text(1, set.fieldIndex(QStringLiteral("Name"))), QStringLiteral("李四新"));
        QSignalSpy rejected(&model, &RowSetModel::editRejected);
        QVERIFY(!model.setData(model.index(1, 1), QString(11, QChar(0x4E00))));
        QCOMPARE(rejected.count(), 1);
        QVERIFY(!(model.flags(model.index(0, 3)) & Qt::ItemIsEditable));

        QVERIFY(model.insertRows(2, 1));
        QCOMPARE(set.recordCount(), 3);
        QCOMPARE(model.currentRow(), 2);
        QVERIFY(model.removeRows(0, 1));
        QCOMPARE(set.recordCount(), 2);
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("008"));

        model.setCurrentRow(1);
        QCOMPARE(set.currentRow(), 1);
        set.close();
        QCOMPARE(model.rowCount(), 0);
    }

    void modelSwitchesSets()
    {
        RowSet a, b;
        a.createInMemory(personFields());
        b.createInMemory(personFields());
        addPerson(a, QStringLiteral("甲"), QStringLiteral("1"), QString());
        addPerson(b, QStringLiteral("乙"), QStringLiteral("2"), QString());
        addPerson(b, QStringLiteral("丙"), QStringLiteral("3"), QString());
        RowSetModel model;
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setColumns({ { QStringLiteral("Name"), QStringLiteral("姓名") } });
        model.setRowSet(&a);
        QCOMPARE(model.rowCount(), 1);
        model.setRowSet(&b);
        QCOMPARE(model.rowCount(), 2);
        addPerson(a, QStringLiteral("丁"), QStringLiteral("4"), QString());
        QCOMPARE(model.rowCount(), 2); // the old set no longer reaches the model
    }
};

QTEST_GUILESS_MAIN(TestRowSet)
#include "tst_rowset.moc"
