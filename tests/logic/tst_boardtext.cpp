// Tests of how a name or department shows on the board: runs of line breaks, tabs and control
// characters as one space each, measured as shown by the absentee line's byte rule.
#include "data/Gbk.h"
#include "logic/people/FormatAbsentLine.h"
#include "logic/people/PersonName.h"

#include <QTest>

class TestBoardText : public QObject
{
    Q_OBJECT

private slots:
    void onBoard_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QStringLiteral("财务处") << QStringLiteral("财务处");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("tab") << QStringLiteral("李\t四") << QStringLiteral("李 四");
        QTest::newRow("CR LF is one run")
            << QStringLiteral("财务\r\n处") << QStringLiteral("财务 处");
        QTest::newRow("mixed run")
            << QStringLiteral("财务\n\t\x01\x1f\x7f处") << QStringLiteral("财务 处");
        QTest::newRow("two runs") << QStringLiteral("\n王\r五\n") << QStringLiteral(" 王 五 ");
        QTest::newRow("C1 control") << QStringLiteral("王\u0085五") << QStringLiteral("王 五");
        QTest::newRow("line and paragraph separators")
            << QStringLiteral("王\u2028\u2029五") << QStringLiteral("王 五");
        // Blanks are not control characters: a blank beside a run stays.
        QTest::newRow("blank beside a run")
            << QStringLiteral("王 \n五") << QStringLiteral("王  五");
        QTest::newRow("only controls") << QStringLiteral("\r\n\t") << QStringLiteral(" ");
        QTest::newRow("ideographic space stays")
            << QStringLiteral("王\u3000五") << QStringLiteral("王\u3000五");
    }
    void onBoard()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(PersonName::onBoard(text), shown);
    }

    // The name's byte rule measures the shown text: "李\n四" shows as "李 四", five bytes, so
    // the department is left out; "李四\t" shows as "李四 ", also five bytes; "\t李" as " 李".
    void absentLineMeasuresWhatIsShown_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QByteArray>("field");
        auto pad = [](QByteArray b) { return b + QByteArray(100 - b.size(), ' '); };
        const QByteArray dept = Gbk::encode(QStringLiteral("财务处"));
        QTest::newRow("break inside a two-character name") << QStringLiteral(
            "李\n四") << QStringLiteral("财务处") << pad(Gbk::encode(QStringLiteral("李 四")));
        QTest::newRow("CR LF run after a name: one space") << QStringLiteral(
            "李四\r\n") << QStringLiteral("财务处") << pad(Gbk::encode(QStringLiteral("李四 ")));
        QTest::newRow("run makes a four-byte name") << QStringLiteral(
            "李\r\n\t") << QStringLiteral("财务处") << pad(Gbk::encode(QStringLiteral("李 ")));
        QTest::newRow("run makes a six-byte name")
            << QStringLiteral("王\t\t小五") << QStringLiteral("财务处")
            << pad(Gbk::encode(QStringLiteral("王 小五")));
        QTest::newRow("breaks in the department")
            << QStringLiteral("李四") << QStringLiteral("财务\r\n处\n")
            << pad(Gbk::encode(QStringLiteral("李四")) + QByteArray(6, ' ')
                   + Gbk::encode(QStringLiteral("财务 处 ")));
        QTest::newRow("three-character name, tab in the department")
            << QStringLiteral("王小五") << QStringLiteral("财\t务处")
            << pad(Gbk::encode(QStringLiteral("王小五")) + QByteArray(2, ' ')
                   + Gbk::encode(QStringLiteral("财 务处")));
        QTest::newRow("plain two-character name keeps the rule")
            << QStringLiteral("李四") << QStringLiteral("财务处")
            << pad(Gbk::encode(QStringLiteral("李四")) + QByteArray(6, ' ') + dept);
        // A department of breaks only would otherwise fill the field with them.
        QTest::newRow("long run in the department")
            << QStringLiteral("李四") << QString(200, QLatin1Char('\n'))
            << pad(Gbk::encode(QStringLiteral("李四")) + QByteArray(7, ' '));
    }
    void absentLineMeasuresWhatIsShown()
    {
        QFETCH(QString, name);
        QFETCH(QString, department);
        QFETCH(QByteArray, field);
        QCOMPARE(field.size(), 100);
        const QString line = FormatAbsentLine(name, department, 8);
        QCOMPARE(Gbk::encode(line), QByteArray("  ") + field);
        QCOMPARE(Gbk::byteLength(line), 102);
        for (const QChar c : line)
            QVERIFY2(c.category() != QChar::Other_Control, qPrintable(line));
    }
};

QTEST_MAIN(TestBoardText)
#include "tst_boardtext.moc"
