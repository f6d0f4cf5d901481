// What the person list window says of manual sign-ins of one or several people: the question
// before them, and after it the running sum of their outcomes, each unknown one kept until it is
// settled.
#pragma once

#include "logic/signin/ManualSignIn.h"

#include <QList>
#include <QString>

class RowSet;

class SignInBatch
{
public:
    // One person to sign in, as the row shows them (the number as the row holds it: it is what
    // the insert writes and what the outcome comes back under).
    struct Person
    {
        QString gh;
        QString name;
        QString department;
    };

    // The people of these rows of the set, in the order given; rows outside the set are left out.
    static QList<Person> fromRows(const RowSet& set, const QList<int>& rows);
    // Each employee number once (compared trimmed), the first row of it kept: a list with a
    // duplicated number signs the person in once.
    static QList<Person> distinct(const QList<Person>& people);
    // How many of them have no employee number: they cannot be signed in.
    static int withoutNumber(const QList<Person>& people);

    // The name the question and the outcome use: trimmed, "未登记" for an empty one.
    static QString shownName(const Person& person);
    // "王芳（0004，后勤处）"; "王芳（0004）" without a department.
    static QString label(const Person& person);
    // The one question before the sign-in: for one person "确认对“王芳”（0004，后勤处）手动签到
    // 吗？", for several "确认对以下 3 人手动签到吗？" and one line per person, the first
    // MaxListed of a longer selection followed by "……等 N 人".
    // unknown: how many of them have an earlier sign-in whose outcome is still unknown (the
    // line unknownLine() follows); outside: the moment is not in the meeting's sign-in window
    // (the line outsideLine() follows).
    static QString question(const QList<Person>& people, int unknown = 0, bool outside = false);
    static QString unknownLine()
    {
        return QStringLiteral("上次签到的结果还不知道，再签一次可能写两条记录。仍要签到吗？");
    }
    static QString outsideLine()
    {
        return QStringLiteral("不在本会议的签到时间内，这条签到不会计入本会议。");
    }
    // How many of these people have a sign-in here whose outcome is still unknown.
    int unknownAmong(const QList<Person>& people) const;
    static constexpr int MaxListed = 15;

    // Where one person's sign-in stands.
    enum class State {
        Waiting, // asked for, no word yet
        Written,
        AlreadyArrived,
        Unknown, // may have been written: settled later
        NotWritten, // told unknown before, now certain it was not written
        Refused, // the server refused it: nothing was written
        Unconfirmable, // unknown, and this login cannot read the manual sign-ins to see it
        Unresolved, // still unknown when the window ended: checked in the attendance system
    };
    static State stateOf(ManualSignIn::Outcome outcome);
    // Waiting, Unknown and Unconfirmable are unsettled; every other state is final.
    static bool settled(State state);

    // A new sign-in of these people: what earlier ones settled is dropped, what is still
    // unsettled stays (and keeps its state when asked for again) until its outcome comes.
    void start(const QList<Person>& people);
    // The word on one person's sign-in (text: ManualSignIn's message). An outcome for someone
    // not asked for here is kept as well: the window says everything it was told.
    void told(
        const QString& gh, const QString& name, ManualSignIn::Outcome outcome, const QString& text);
    // Forgets what is settled (another meeting is on the board); the unsettled stay.
    void dropSettled();

    bool isEmpty() const { return m_entries.isEmpty(); }
    int size() const { return int(m_entries.size()); }
    int count(State state) const;
    bool hasUnsettled() const;
    State stateOf(const QString& gh) const;

    // The status line: for one person the outcome's own message (or "正在为“王芳”签到……"), for
    // several the sum: "已为 2 人签到；1 人已经签到；1 人结果未知，正在核实（李四）".
    QString text() const;
    // One line per person with the whole message, for the line's tip: the not written and
    // refused first, then the unknown, then the rest; the first MaxListed and "……等 N 人".
    QString details() const;

    // How the line reads: a fault (nothing was written for someone), something still open or
    // not to be confirmed, or all well.
    enum class Tone { Plain, Pending, Fault };
    Tone tone() const;

private:
    struct Entry
    {
        Person person;
        State state = State::Waiting;
        QString text;
    };
    int find(const QString& gh) const;
    // The people in that state, named (with the number where two share a name).
    QString names(State state) const;
    // What the refusals say after "手动签到失败：" and before the driver's words, when all of
    // them say the same; empty otherwise.
    QString commonRefusal() const;

    QList<Entry> m_entries;
};
