// Tests of the font report's decisions without a font: which characters of names are missing
// and who holds them (FontGaps, with a coverage given by the test), the box or the line
// (FontNotice::kind), which sets are new, and the status line's minute behind a fault marker.
#include "logic/people/FontGaps.h"
#include "logic/session/FontNotice.h"

#include <QSet>
#include <QTest>

namespace {

using Person = FontGaps::Person;
using People = QList<Person>;

// A font that lacks the characters of the text.
FontGaps::Shows lacking(const QString& missing)
{
    const QList<uint> list = missing.toUcs4();
    const QSet<uint> set(list.begin(), list.end());
    return [set](char32_t c) { return !set.contains(uint(c)); };
}

FontGaps gapsOf(const People& people, const QString& missing = QStringLiteral("镕喆堃"))
{
    return FontGaps::find(people, lacking(missing));
}

const People Hall { { QStringLiteral("001"), QStringLiteral("陈镕") },
    { QStringLiteral("002"), QStringLiteral("王喆") },
    { QStringLiteral("003"), QStringLiteral("张三") },
    { QStringLiteral("004"), QStringLiteral("李堃") } };

QDateTime at(int seconds)
{
    return QDateTime(QDate(2024, 3, 11), QTime(9, 0)).addSecs(seconds);
}

} // namespace

class TestFontNotice : public QObject
{
    Q_OBJECT

private slots:
    void statusLine_data()
    {
        QTest::addColumn<People>("people");
        QTest::addColumn<QString>("line");
        QTest::newRow("nobody lacks") << People { Hall.at(2) } << QString();
        QTest::newRow("one person") << People { Hall.at(0), Hall.at(2) }
                                    << QStringLiteral("字体缺字：U+9555（陈□的姓名无法完整显示）");
        QTest::newRow("two people") << People { Hall.at(0),
            Hall.at(1) } << QStringLiteral("字体缺字：U+9555 U+5586（陈□、王□的姓名无法完整显示）");
        QTest::newRow("three people, two named")
            << Hall
            << QStringLiteral(
                   "字体缺字：U+9555 U+5586 U+5803（陈□、王□等 3 人的姓名无法完整显示）");
        // The expected list and the absent list both hold 陈镕: one person.
        QTest::newRow("one person in two lists") << People { Hall.at(0), Hall.at(1),
            Hall.at(0) } << QStringLiteral("字体缺字：U+9555 U+5586（陈□、王□的姓名无法完整显示）");
        QTest::newRow("a character twice, in two people")
            << People { Hall.at(0), { QStringLiteral("005"), QStringLiteral("刘镕") }, Hall.at(0) }
            << QStringLiteral("字体缺字：U+9555（陈□、刘□的姓名无法完整显示）");
        // Without employee numbers the names tell people apart.
        QTest::newRow("no numbers")
            << People { { QString(), QStringLiteral("陈镕") },
                   { QString(), QStringLiteral("陈镕") }, { QString(), QStringLiteral("赵镕") } }
            << QStringLiteral("字体缺字：U+9555（陈□、赵□的姓名无法完整显示）");
        // Blanks around a name and inside it are no characters of a font.
        QTest::newRow("blanks") << People {
            { QStringLiteral(" 006 "), QStringLiteral(" 王 喆\t") }
        } << QStringLiteral("字体缺字：U+5586（王 □的姓名无法完整显示）");
    }
    void statusLine()
    {
        QFETCH(People, people);
        QFETCH(QString, line);
        const FontGaps gaps = gapsOf(people);
        QCOMPARE(gaps.statusLine(), line);
        QCOMPARE(gaps.isEmpty(), line.isEmpty());
    }

    // A character outside the basic plane (a surrogate pair) is one character.
    void characterOutsideTheBasicPlane()
    {
        const QString rare = QString::fromUcs4(U"\U00020BB7", 1); // 𠮷
        const FontGaps gaps
            = gapsOf({ { QStringLiteral("007"), QStringLiteral("吉") + rare } }, rare);
        QCOMPARE(gaps.characters(), QList<char32_t>({ U'\U00020BB7' }));
        QCOMPARE(gaps.charactersText(), rare);
        QCOMPARE(gaps.statusLine(), QStringLiteral("字体缺字：U+20BB7（吉□的姓名无法完整显示）"));
        QVERIFY2(gaps.logLine().contains(QStringLiteral("U+20BB7")), qPrintable(gaps.logLine()));
    }

    // Each character is asked about once, however many names hold it.
    void eachCharacterAskedOnce()
    {
        QHash<char32_t, int> asked;
        People many;
        for (int i = 0; i < 500; ++i)
            many << Person { QString::number(i), QStringLiteral("陈镕") };
        const FontGaps gaps = FontGaps::find(many, [&asked](char32_t c) {
            ++asked[c];
            return c != U'镕';
        });
        QCOMPARE(asked.value(U'陈'), 1);
        QCOMPARE(asked.value(U'镕'), 1);
        QCOMPARE(gaps.people().size(), 500);
        QVERIFY(gaps.statusLine().contains(QStringLiteral("等 500 人")));
    }

    void logLine()
    {
        const QString line = gapsOf(Hall).logLine();
        QCOMPARE(line,
            QStringLiteral("no installed font shows 镕 U+9555, 喆 U+5586, 堃 U+5803, in the names "
                           "of 3 people: 陈镕 (001), 王喆 (002), 李堃 (004)"));
    }

    void boxOrLine_data()
    {
        QTest::addColumn<bool>("labelsCovered");
        QTest::addColumn<QString>("missing");
        QTest::addColumn<int>("kind");
        QTest::newRow("every character shown")
            << true << QString() << int(FontNotice::Kind::Nothing);
        QTest::newRow("names lack characters")
            << true << QStringLiteral("镕") << int(FontNotice::Kind::Line);
        QTest::newRow("no Chinese font")
            << false << QStringLiteral("陈镕王喆张三李堃") << int(FontNotice::Kind::Box);
        QTest::newRow("no Chinese font, no names")
            << false << QString() << int(FontNotice::Kind::Box);
    }
    void boxOrLine()
    {
        QFETCH(bool, labelsCovered);
        QFETCH(QString, missing);
        QFETCH(int, kind);
        QCOMPARE(int(FontNotice::kind(labelsCovered, gapsOf(Hall, missing))), kind);
    }

    // A set is new when its characters differ from the last set reported; the same characters
    // in other people, or in another order, are not.
    void newSets()
    {
        FontNotice notice;
        QVERIFY(!notice.update(gapsOf({ Hall.at(2) })));
        QVERIFY(notice.update(gapsOf({ Hall.at(0) })));
        QVERIFY(!notice.update(gapsOf({ Hall.at(0) })));
        QVERIFY(!notice.update(gapsOf({ { QStringLiteral("005"), QStringLiteral("刘镕") } })));
        QCOMPARE(notice.gaps().people().at(0).name, QStringLiteral("刘镕"));
        QVERIFY(notice.update(gapsOf({ Hall.at(0), Hall.at(1) })));
        QVERIFY(!notice.update(gapsOf({ Hall.at(1), Hall.at(0) })));
        QVERIFY(notice.update(gapsOf({ Hall.at(1) })));
        // Nothing missing reports nothing, and what went before stays the last set reported.
        QVERIFY(!notice.update(gapsOf({ Hall.at(2) })));
        QVERIFY(!notice.update(gapsOf({ Hall.at(1) })));
    }

    // The line shows for a minute of being seen; a fault marker holds the place meanwhile and
    // the minute waits for it.
    void lineForAMinuteAfterFaults()
    {
        FontNotice notice;
        QCOMPARE(notice.line(at(0), false), QString());
        notice.update(gapsOf(Hall));
        const QString line = gapsOf(Hall).statusLine();
        QCOMPARE(notice.line(at(1), false), line);
        QCOMPARE(notice.line(at(31), false), line);
        QCOMPARE(notice.line(at(32), true), QString()); // 31 s seen
        QCOMPARE(notice.line(at(500), true), QString());
        QCOMPARE(notice.line(at(501), false), line);
        QCOMPARE(notice.line(at(529), false), line); // 59 s seen
        QCOMPARE(notice.line(at(530), false), QString()); // the minute is over
        QCOMPARE(notice.line(at(600), false), QString());
        // The same set again: no new minute. A new set: a minute of its own.
        notice.update(gapsOf({ Hall.at(3), Hall.at(1), Hall.at(0) }));
        QCOMPARE(notice.line(at(601), false), QString());
        notice.update(gapsOf({ Hall.at(0) }));
        QCOMPARE(notice.line(at(602), false), gapsOf({ Hall.at(0) }).statusLine());
        QCOMPARE(notice.line(at(661), false), gapsOf({ Hall.at(0) }).statusLine());
        QCOMPARE(notice.line(at(662), false), QString());
    }

    // The lists' names go away before the minute ends (another meeting): so does the line.
    void lineGoesWithTheGaps()
    {
        FontNotice notice;
        notice.update(gapsOf(Hall));
        QVERIFY(!notice.line(at(0), false).isEmpty());
        notice.update(gapsOf({ Hall.at(2) }));
        QCOMPARE(notice.line(at(10), false), QString());
    }
};

QTEST_MAIN(TestFontNotice)
#include "tst_fontnotice.moc"
