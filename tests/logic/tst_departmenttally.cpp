// Tests of DepartmentTally: each department's arrived and expected people from the tally's sets,
// lowest share first, shares rounded as the board's arrival rate, "（无部门）" for none.
#include "logic/tally/AttendanceTally.h"
#include "logic/tally/DepartmentTally.h"

#include <QTest>

namespace {

using Department = DepartmentTally::Department;

// {GH, Name, BMMC}; a null department is a null value, as an outer join gives it.
RowTable table(const QString& name, const QList<QStringList>& rows)
{
    RowTable t(name);
    t.createInMemory(AttendanceTally::personFields());
    for (const QStringList& r : rows) {
        t.appendValues({ QVariant(r.at(1)), QVariant(r.at(0)),
            r.at(2).isNull() ? QVariant() : QVariant(r.at(2)) });
    }
    return t;
}

} // namespace

Q_DECLARE_METATYPE(QList<Department>)

class TestDepartmentTally : public QObject
{
    Q_OBJECT

private slots:
    void figures_data();
    void figures();
    void shareText_data();
    void shareText();
    void boardLines();
    void setsWithoutPersonFields();
};

void TestDepartmentTally::figures_data()
{
    QTest::addColumn<QList<QStringList>>("expected");
    QTest::addColumn<QList<QStringList>>("arrived");
    QTest::addColumn<QList<Department>>("departments");

    const QList<QStringList> school = {
        { "1001", "李四", "文学院" },
        { "1002", "王小五", "文学院" },
        { "1003", "欧阳明月", "文学院" },
        { "1004", "张三", "理学院" },
        { "1005", "赵六", "理学院" },
        { "1006", "钱七", "办公室" },
    };
    QTest::newRow("nobody arrived: all at 0, by name")
        << school << QList<QStringList> {}
        << QList<Department> { { "办公室", 0, 1 }, { "文学院", 0, 3 }, { "理学院", 0, 2 } };
    QTest::newRow("lowest share first")
        << school
        << QList<QStringList> { { "1001", "李四", "文学院" }, { "1004", "张三", "理学院" },
               { "1006", "钱七", "办公室" } }
        << QList<Department> { { "文学院", 1, 3 }, { "理学院", 1, 2 }, { "办公室", 1, 1 } };
    // 1/3 and 2/6 are alike: the name decides. 3/8 and 5/13 both show 38%, but 3/8 is less.
    {
        QList<QStringList> expected;
        QList<QStringList> arrived;
        auto add = [&](const QString& department, int came, int of) {
            for (int i = 0; i < of; ++i) {
                const QStringList person
                    = { department + QString::number(i), QStringLiteral("某人"), department };
                expected << person;
                if (i < came)
                    arrived << person;
            }
        };
        add(QStringLiteral("乙部"), 1, 3);
        add(QStringLiteral("甲部"), 2, 6);
        add(QStringLiteral("丙部"), 1, 3);
        add(QStringLiteral("丁部"), 5, 13);
        add(QStringLiteral("戊部"), 3, 8);
        QTest::newRow("equal shares by name, unequal ones by their exact value")
            << expected << arrived
            << QList<Department> { { "丙部", 1, 3 }, { "乙部", 1, 3 }, { "甲部", 2, 6 },
                   { "戊部", 3, 8 }, { "丁部", 5, 13 } };
    }
    QTest::newRow("empty, blank and null departments are one: （无部门）")
        << QList<QStringList> { { "1", "甲", "" }, { "2", "乙", "   " }, { "3", "", QString() },
               { "4", "丁", "后勤处" } }
        << QList<QStringList> { { "4", "丁", "后勤处" }, { "1", "甲", "" } }
        << QList<Department> { { QString(), 1, 3 }, { "后勤处", 1, 1 } };
    QTest::newRow("trailing blanks of a char column are no other department")
        << QList<QStringList> { { "1", "甲", "财务处  " }, { "2", "乙", "财务处" } }
        << QList<QStringList> { { "2", "乙", "财务处" } }
        << QList<Department> { { "财务处", 1, 2 } };
    // An employee listed twice (two employee rows): the tally counts one arrival, in the
    // department the number first comes in.
    QTest::newRow("a number on two rows arrives once, where it comes first")
        << QList<QStringList> { { "7", "王伟", "文学院" }, { "7", "王伟", "理学院" },
               { "8", "李娜", "理学院" } }
        << QList<QStringList> { { "7", "王伟", "理学院" } }
        << QList<Department> { { "理学院", 0, 2 }, { "文学院", 1, 1 } };
    QTest::newRow("numbers compared without trailing blanks")
        << QList<QStringList> { { "0042      ", "周八", "档案馆" } }
        << QList<QStringList> { { "0042", "周八", "档案馆" } }
        << QList<Department> { { "档案馆", 1, 1 } };
    QTest::newRow("an arrival no longer expected is in no department")
        << QList<QStringList> { { "1", "甲", "办公室" } }
        << QList<QStringList> { { "9", "壬", "办公室" } }
        << QList<Department> { { "办公室", 0, 1 } };
    QTest::newRow("nobody expected")
        << QList<QStringList> {} << QList<QStringList> {} << QList<Department> {};
}

void TestDepartmentTally::figures()
{
    QFETCH(QList<QStringList>, expected);
    QFETCH(QList<QStringList>, arrived);
    QFETCH(QList<Department>, departments);
    const QList<Department> got
        = DepartmentTally::compute(table(QStringLiteral("ads_source"), expected),
            table(QStringLiteral("ads_result2"), arrived));
    QStringList shown;
    for (const Department& d : got)
        shown << QStringLiteral("%1 %2/%3").arg(d.name).arg(d.arrived).arg(d.expected);
    QVERIFY2(got == departments, qPrintable(shown.join(QStringLiteral(", "))));
}

void TestDepartmentTally::shareText_data()
{
    QTest::addColumn<int>("arrived");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("text");
    // The board's arrival rate rounds half away from zero: 12.5% is 13%, 0.5% is 1%.
    QTest::newRow("12/40") << 12 << 40 << "30%";
    QTest::newRow("1/3") << 1 << 3 << "33%";
    QTest::newRow("2/3") << 2 << 3 << "67%";
    QTest::newRow("1/8") << 1 << 8 << "13%";
    QTest::newRow("1/200") << 1 << 200 << "1%";
    QTest::newRow("none") << 0 << 7 << "0%";
    QTest::newRow("all") << 7 << 7 << "100%";
    QTest::newRow("nobody expected") << 0 << 0 << "—";
}

void TestDepartmentTally::shareText()
{
    QFETCH(int, arrived);
    QFETCH(int, expected);
    QFETCH(QString, text);
    QCOMPARE(DepartmentTally::shareText(arrived, expected), text);
}

void TestDepartmentTally::boardLines()
{
    const QList<Department> departments
        = { { QString(), 0, 2 }, { "文学院", 12, 40 }, { "图书馆\t档案室\n", 3, 3 } };
    // A tab or line break of the name would split the line: they show as one blank.
    QCOMPARE(DepartmentTally::boardLines(departments),
        QStringList({ "（无部门）\t0/2\t0%", "文学院\t12/40\t30%", "图书馆 档案室 \t3/3\t100%" }));
    QCOMPARE(DepartmentTally::shownName(QStringLiteral(" ")), QStringLiteral("（无部门）"));
}

void TestDepartmentTally::setsWithoutPersonFields()
{
    RowTable odd(QStringLiteral("ads_source"));
    odd.createInMemory({ { QStringLiteral("XM"), 20 } });
    odd.appendValues({ QStringLiteral("甲") });
    QVERIFY(DepartmentTally::compute(odd, table(QStringLiteral("ads_result2"), {})).isEmpty());
    QVERIFY(DepartmentTally::compute(RowTable(), RowTable()).isEmpty());
}

QTEST_GUILESS_MAIN(TestDepartmentTally)
#include "tst_departmenttally.moc"
