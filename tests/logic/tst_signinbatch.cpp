// Manual sign-ins of one or several people as the list window words them: the question, and the
// running sum of the outcomes with each unknown one kept until it is settled.
#include "data/RowSet.h"
#include "logic/signin/SignInBatch.h"
#include "tests/support/PeopleSet.h"

#include <QTest>

#include <algorithm>

using Person = SignInBatch::Person;
using Outcome = ManualSignIn::Outcome;
using State = SignInBatch::State;
using Tone = SignInBatch::Tone;

Q_DECLARE_METATYPE(Person)
Q_DECLARE_METATYPE(QList<Person>)
Q_DECLARE_METATYPE(Tone)

namespace {

const Person WangFang { QStringLiteral("0004"), QStringLiteral("王芳"), QStringLiteral("后勤处") };
const Person ZhangMin1 { QStringLiteral("0007"), QStringLiteral("张敏"), QStringLiteral("财务处") };
const Person ZhangMin2 { QStringLiteral("0112"), QStringLiteral("张敏"), QStringLiteral("办公室") };
const Person LiSi { QStringLiteral("2002"), QStringLiteral("李四"), QStringLiteral("财务处") };
const Person ZhaoLiu { QStringLiteral("3005"), QStringLiteral("赵六"), QStringLiteral("后勤处") };

// One word from the session on one person: the outcome with ManualSignIn's own text.
struct Word
{
    Person person;
    Outcome outcome;
};

QString textOf(const Word& w)
{
    const QString name = SignInBatch::shownName(w.person);
    switch (w.outcome) {
    case Outcome::Written:
        return ManualSignIn::writtenText(name);
    case Outcome::NotWritten:
        return ManualSignIn::notWrittenText(name);
    case Outcome::Refused:
        return ManualSignIn::refusedText(
            ManualSignIn::insertReason(ManualSignIn::Cause::Permission),
            QStringLiteral("ERROR: permission denied for table t_mj_sjcj"));
    case Outcome::Unknown:
        return ManualSignIn::unknownText(name, ManualSignIn::noAnswerReason());
    case Outcome::StillUnknown:
        return ManualSignIn::stillUnknownText(name);
    case Outcome::AlreadyArrived:
        return ManualSignIn::alreadyArrivedText(name);
    case Outcome::Unconfirmable:
        return ManualSignIn::unconfirmableText(
            name, ManualSignIn::lookUpReason(ManualSignIn::Cause::Permission));
    case Outcome::Unresolved:
        return ManualSignIn::unresolvedText(name);
    }
    return QString();
}

void tell(SignInBatch& batch, const QList<Word>& words)
{
    for (const Word& w : words)
        batch.told(w.person.gh, SignInBatch::shownName(w.person), w.outcome, textOf(w));
}

QList<Person> numbered(int count)
{
    QList<Person> people;
    for (int i = 1; i <= count; ++i)
        people << Person { QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')),
            QStringLiteral("人员%1").arg(i), QStringLiteral("处室%1").arg(i % 3) };
    return people;
}

} // namespace

Q_DECLARE_METATYPE(Word)
Q_DECLARE_METATYPE(QList<Word>)

class TestSignInBatch : public QObject
{
    Q_OBJECT

private slots:
    void question_data()
    {
        QTest::addColumn<QList<Person>>("people");
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("unknown");
        QTest::addColumn<bool>("outside");
        QTest::newRow("one") << QList<Person> { WangFang }
                             << QStringLiteral("确认对“王芳”（0004，后勤处）手动签到吗？") << 0
                             << false;
        // The same text, and a line for each warning below it.
        QTest::newRow("one, earlier sign-in unknown")
            << QList<Person> { WangFang }
            << QStringLiteral("确认对“王芳”（0004，后勤处）手动签到吗？\n"
                              "上次签到的结果还不知道，再签一次可能写两条记录。仍要签到吗？")
            << 1 << false;
        QTest::newRow("one, outside the window")
            << QList<Person> { WangFang }
            << QStringLiteral("确认对“王芳”（0004，后勤处）手动签到吗？\n"
                              "不在本会议的签到时间内，这条签到不会计入本会议。")
            << 0 << true;
        QTest::newRow("two, both warnings")
            << QList<Person> { WangFang, LiSi }
            << QStringLiteral(
                   "确认对以下 2 人手动签到吗？\n王芳（0004，后勤处）\n李四（2002，财务处）\n"
                   "不在本会议的签到时间内，这条签到不会计入本会议。\n"
                   "上次签到的结果还不知道，再签一次可能写两条记录。仍要签到吗？")
            << 1 << true;
        QTest::newRow("one, trimmed")
            << QList<Person> { { QStringLiteral(" 0004  "), QStringLiteral("王芳  "),
                   QStringLiteral("  后勤处 ") } }
            << QStringLiteral("确认对“王芳”（0004，后勤处）手动签到吗？") << 0 << false;
        QTest::newRow("no department")
            << QList<Person> { { QStringLiteral("0004"), QStringLiteral("王芳"),
                   QStringLiteral("   ") } }
            << QStringLiteral("确认对“王芳”（0004）手动签到吗？") << 0 << false;
        QTest::newRow("no employee row")
            << QList<Person> { { QStringLiteral("000817"), QString(), QString() } }
            << QStringLiteral("确认对“未登记”（000817）手动签到吗？") << 0 << false;
        QTest::newRow("rare characters and a long department")
            << QList<Person> { { QStringLiteral("3006"), QStringLiteral("王喆堃"),
                   QStringLiteral("后勤处（东区仓库、车队及食堂管理）") } }
            << QStringLiteral(
                   "确认对“王喆堃”（3006，后勤处（东区仓库、车队及食堂管理））手动签到吗？")
            << 0 << false;
        QTest::newRow("the same name told apart by number")
            << QList<Person> { ZhangMin1, ZhangMin2 }
            << QStringLiteral(
                   "确认对以下 2 人手动签到吗？\n张敏（0007，财务处）\n张敏（0112，办公室）")
            << 0 << false;
        QTest::newRow("three") << QList<Person> { WangFang, LiSi, ZhaoLiu }
                               << QStringLiteral("确认对以下 3 人手动签到吗？\n王芳（0004，后勤处）"
                                                 "\n李四（2002，财务处）\n赵六（3005，后勤处）")
                               << 0 << false;
        QStringList all = { QStringLiteral("确认对以下 15 人手动签到吗？") };
        for (const Person& p : numbered(15))
            all << SignInBatch::label(p);
        QTest::newRow("fifteen, all listed")
            << numbered(15) << all.join(QLatin1Char('\n')) << 0 << false;
        QStringList cut = { QStringLiteral("确认对以下 16 人手动签到吗？") };
        for (const Person& p : numbered(15))
            cut << SignInBatch::label(p);
        cut << QStringLiteral("……等 16 人");
        QTest::newRow("sixteen, first fifteen")
            << numbered(16) << cut.join(QLatin1Char('\n')) << 0 << false;
        cut.replace(0, QStringLiteral("确认对以下 283 人手动签到吗？"));
        cut.replace(16, QStringLiteral("……等 283 人"));
        QTest::newRow("a whole list") << numbered(283) << cut.join(QLatin1Char('\n')) << 0 << false;
    }
    void question()
    {
        QFETCH(QList<Person>, people);
        QFETCH(QString, question);
        QFETCH(int, unknown);
        QFETCH(bool, outside);
        QCOMPARE(SignInBatch::question(people, unknown, outside), question);
    }

    // The rows read from a set, each number once; rows without a number are counted.
    void peopleFromRows()
    {
        RowSet set;
        fillPeople(set,
            { { WangFang.gh, WangFang.name, WangFang.department },
                { LiSi.gh, LiSi.name, LiSi.department },
                { QStringLiteral("0004 "), QStringLiteral("王芳"), QStringLiteral("后勤处") },
                { QString(), QStringLiteral("钱八"), QStringLiteral("保卫处") } });
        const QList<Person> read = SignInBatch::fromRows(set, { 1, 0, 2, 7, -1 });
        QCOMPARE(read.size(), 3);
        QCOMPARE(read.at(0).gh, LiSi.gh);
        QCOMPARE(read.at(1).name, WangFang.name);
        QCOMPARE(read.at(1).department, WangFang.department);
        const QList<Person> once = SignInBatch::distinct(read);
        QCOMPARE(once.size(), 2);
        QCOMPARE(once.at(0).gh, LiSi.gh);
        QCOMPARE(once.at(1).gh, WangFang.gh);
        QCOMPARE(SignInBatch::withoutNumber(read), 0);
        QCOMPARE(SignInBatch::withoutNumber(SignInBatch::fromRows(set, { 0, 3 })), 1);
        RowSet closed;
        QVERIFY(SignInBatch::fromRows(closed, { 0 }).isEmpty());
    }

    // What the line says once the words given have come, after asking for the people given.
    void sum_data()
    {
        QTest::addColumn<QList<Person>>("people");
        QTest::addColumn<QList<Word>>("words");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Tone>("tone");
        QTest::addColumn<bool>("unsettled");
        const QList<Person> three = { WangFang, LiSi, ZhaoLiu };
        QTest::newRow("one, waiting")
            << QList<Person> { WangFang } << QList<Word> {} << QStringLiteral("正在为“王芳”签到……")
            << Tone::Plain << true;
        QTest::newRow("one, written")
            << QList<Person> { WangFang } << QList<Word> { { WangFang, Outcome::Written } }
            << ManualSignIn::writtenText(QStringLiteral("王芳")) << Tone::Plain << false;
        QTest::newRow("one, unknown")
            << QList<Person> { LiSi } << QList<Word> { { LiSi, Outcome::Unknown } }
            << ManualSignIn::unknownText(QStringLiteral("李四"), ManualSignIn::noAnswerReason())
            << Tone::Pending << true;
        QTest::newRow("one, unknown then written")
            << QList<Person> { LiSi }
            << QList<Word> { { LiSi, Outcome::Unknown }, { LiSi, Outcome::Written } }
            << ManualSignIn::writtenText(QStringLiteral("李四")) << Tone::Plain << false;
        QTest::newRow("one, refused")
            << QList<Person> { LiSi } << QList<Word> { { LiSi, Outcome::Refused } }
            << textOf({ LiSi, Outcome::Refused }) << Tone::Fault << false;
        QTest::newRow("three, two written, one already")
            << three
            << QList<Word> { { WangFang, Outcome::Written }, { LiSi, Outcome::AlreadyArrived },
                   { ZhaoLiu, Outcome::Written } }
            << QStringLiteral("已为 2 人签到；1 人已经签到") << Tone::Plain << false;
        QTest::newRow("three, one still out")
            << three
            << QList<Word> { { WangFang, Outcome::Written }, { LiSi, Outcome::AlreadyArrived } }
            << QStringLiteral("已为 1 人签到；1 人已经签到；正在签到 1 人……") << Tone::Plain
            << true;
        QTest::newRow("three, one unknown")
            << three
            << QList<Word> { { WangFang, Outcome::Written }, { LiSi, Outcome::Unknown },
                   { ZhaoLiu, Outcome::Written } }
            << QStringLiteral("已为 2 人签到；1 人结果未知，正在核实（李四）") << Tone::Pending
            << true;
        QTest::newRow("three, the unknown one settled written")
            << three
            << QList<Word> { { WangFang, Outcome::Written }, { LiSi, Outcome::Unknown },
                   { ZhaoLiu, Outcome::Written }, { LiSi, Outcome::Written } }
            << QStringLiteral("已为 3 人签到") << Tone::Plain << false;
        QTest::newRow("three, the unknown one settled not written")
            << three
            << QList<Word> { { WangFang, Outcome::Written }, { LiSi, Outcome::Unknown },
                   { ZhaoLiu, Outcome::Written }, { LiSi, Outcome::NotWritten } }
            << QStringLiteral("已为 2 人签到；1 人没有写入，可以重试（李四）") << Tone::Fault
            << false;
        QTest::newRow("asked again while unknown: still unknown")
            << three
            << QList<Word> { { WangFang, Outcome::Unknown }, { LiSi, Outcome::StillUnknown },
                   { ZhaoLiu, Outcome::Written } }
            << QStringLiteral("已为 1 人签到；2 人结果未知，正在核实（王芳、李四）")
            << Tone::Pending << true;
        QTest::newRow("refused with one reason")
            << three
            << QList<Word> { { WangFang, Outcome::Refused }, { LiSi, Outcome::Refused },
                   { ZhaoLiu, Outcome::AlreadyArrived } }
            << QStringLiteral("1 人已经签到；2 人签到失败，没有写入（王芳、李四）：")
                + ManualSignIn::insertReason(ManualSignIn::Cause::Permission)
            << Tone::Fault << false;
        QTest::newRow("look-up refused")
            << three
            << QList<Word> { { WangFang, Outcome::Written }, { LiSi, Outcome::Unknown },
                   { ZhaoLiu, Outcome::Written }, { LiSi, Outcome::Unconfirmable } }
            << QStringLiteral("已为 2 人签到；1 人结果未知，本机看不到手动签到记录（李四）")
            << Tone::Pending << true;
        QTest::newRow("still unknown when the window ended")
            << three
            << QList<Word> { { WangFang, Outcome::Written }, { LiSi, Outcome::Unknown },
                   { ZhaoLiu, Outcome::Written }, { LiSi, Outcome::Unresolved } }
            << QStringLiteral("已为 2 人签到；1 人结果未知，请在考勤系统中核对（李四）")
            << Tone::Pending << false;
        QTest::newRow("the same name told apart by number")
            << QList<Person> { ZhangMin1, ZhangMin2, WangFang }
            << QList<Word> { { ZhangMin1, Outcome::Written }, { ZhangMin2, Outcome::Unknown },
                   { WangFang, Outcome::Unknown } }
            << QStringLiteral("已为 1 人签到；2 人结果未知，正在核实（张敏 0112、王芳）")
            << Tone::Pending << true;
        QList<Word> many;
        for (const Person& p : numbered(5))
            many << Word { p, Outcome::Unknown };
        QTest::newRow("many unknown, first three named")
            << numbered(5) << many
            << QStringLiteral("5 人结果未知，正在核实（人员1、人员2、人员3等）") << Tone::Pending
            << true;
    }
    void sum()
    {
        QFETCH(QList<Person>, people);
        QFETCH(QList<Word>, words);
        QFETCH(QString, text);
        QFETCH(Tone, tone);
        QFETCH(bool, unsettled);
        SignInBatch batch;
        batch.start(people);
        tell(batch, words);
        QCOMPARE(batch.text(), text);
        QCOMPARE(batch.tone(), tone);
        QCOMPARE(batch.hasUnsettled(), unsettled);
        QCOMPARE(batch.size(), people.size());
        // Every person's own message is in the tip, one line each, the not written and refused
        // first, then the unknown, then the rest.
        const QStringList details = batch.details().split(QLatin1Char('\n'));
        QCOMPARE(details.size(), people.size());
        auto rank = [](State state) {
            return state == State::NotWritten || state == State::Refused   ? 0
                : state == State::Unknown || state == State::Unconfirmable ? 1
                                                                           : 2;
        };
        int lastRank = 0;
        for (const QString& line : details) {
            const auto p = std::find_if(people.cbegin(), people.cend(), [&line](const Person& p) {
                return line.startsWith(SignInBatch::label(p) + QStringLiteral("："));
            });
            QVERIFY2(p != people.cend(), qPrintable(line));
            QString last = QStringLiteral("正在签到……");
            for (const Word& w : words) {
                if (w.person.gh == p->gh)
                    last = textOf(w);
            }
            QCOMPARE(line, SignInBatch::label(*p) + QStringLiteral("：") + last);
            const int r = rank(batch.stateOf(p->gh));
            QVERIFY(r >= lastRank);
            lastRank = r;
        }
    }

    // A long sign-in's tip lists the first of them and says how many there are.
    void longDetails()
    {
        SignInBatch batch;
        const QList<Person> people = numbered(40);
        batch.start(people);
        tell(batch, { { people.at(30), Outcome::Refused } });
        const QStringList details = batch.details().split(QLatin1Char('\n'));
        QCOMPARE(details.size(), SignInBatch::MaxListed + 1);
        QCOMPARE(details.first(),
            SignInBatch::label(people.at(30)) + QStringLiteral("：")
                + textOf({ people.at(30), Outcome::Refused }));
        QCOMPARE(details.at(1), SignInBatch::label(people.at(0)) + QStringLiteral("：正在签到……"));
        QCOMPARE(details.last(), QStringLiteral("……等 40 人"));
    }

    // A new sign-in drops what the earlier one settled and keeps what it left open; the open one
    // keeps its state when asked for again and is settled by the earlier attempt's outcome.
    void unknownOutlivesItsBatch()
    {
        SignInBatch batch;
        batch.start({ WangFang, LiSi });
        tell(batch, { { WangFang, Outcome::Written }, { LiSi, Outcome::Unknown } });
        QCOMPARE(batch.text(), QStringLiteral("已为 1 人签到；1 人结果未知，正在核实（李四）"));

        batch.start({ LiSi, ZhaoLiu });
        QCOMPARE(batch.size(), 2);
        QCOMPARE(batch.stateOf(LiSi.gh), State::Unknown);
        QCOMPARE(batch.stateOf(ZhaoLiu.gh), State::Waiting);
        tell(batch, { { LiSi, Outcome::StillUnknown }, { ZhaoLiu, Outcome::AlreadyArrived } });
        QCOMPARE(batch.text(), QStringLiteral("1 人已经签到；1 人结果未知，正在核实（李四）"));
        tell(batch, { { LiSi, Outcome::Written } });
        QCOMPARE(batch.text(), QStringLiteral("已为 1 人签到；1 人已经签到"));
        QVERIFY(!batch.hasUnsettled());

        // Another meeting: the settled go, an unknown one stays.
        batch.start({ WangFang });
        tell(batch, { { WangFang, Outcome::Unknown } });
        batch.told(QStringLiteral("9009"), QStringLiteral("钱八"), Outcome::Written,
            ManualSignIn::writtenText(QStringLiteral("钱八")));
        QCOMPARE(batch.size(), 2);
        batch.dropSettled();
        QCOMPARE(batch.size(), 1);
        QCOMPARE(batch.text(),
            ManualSignIn::unknownText(QStringLiteral("王芳"), ManualSignIn::noAnswerReason()));
    }

    // An outcome for someone not asked for here (the session was asked directly) is kept.
    void outcomeWithoutQuestion()
    {
        SignInBatch batch;
        QVERIFY(batch.isEmpty());
        QCOMPARE(batch.text(), QString());
        batch.told(LiSi.gh, LiSi.name, Outcome::AlreadyArrived,
            ManualSignIn::alreadyArrivedText(LiSi.name));
        QCOMPARE(batch.text(), ManualSignIn::alreadyArrivedText(LiSi.name));
        QCOMPARE(batch.count(State::AlreadyArrived), 1);
    }
};

QTEST_MAIN(TestSignInBatch)
#include "tst_signinbatch.moc"
