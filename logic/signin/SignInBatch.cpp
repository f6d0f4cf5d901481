// The question before manual sign-ins of one or several people and the running sum after it.
#include "logic/signin/SignInBatch.h"

#include "data/RowSet.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

namespace {

const QString RefusedPrefix = QStringLiteral("手动签到失败：");
const QString DetailsMark = QStringLiteral("。详细信息：");
// More names than this in one part of the sum are cut to "…等".
constexpr int MaxNamed = 3;

QString fieldOf(const RowSet& set, int row, const char* field)
{
    const int column = set.fieldIndex(QString::fromLatin1(field));
    return column >= 0 ? set.text(row, column) : QString();
}

} // namespace

QList<SignInBatch::Person> SignInBatch::fromRows(const RowSet& set, const QList<int>& rows)
{
    QList<Person> people;
    if (!set.isOpen())
        return people;
    for (const int row : rows) {
        if (row < 0 || row >= set.recordCount())
            continue;
        people << Person { fieldOf(set, row, "GH"), fieldOf(set, row, "Name"),
            fieldOf(set, row, "BMMC") };
    }
    return people;
}

QList<SignInBatch::Person> SignInBatch::distinct(const QList<Person>& people)
{
    QList<Person> out;
    QSet<QString> seen;
    for (const Person& p : people) {
        const QString key = p.gh.trimmed();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out << p;
    }
    return out;
}

int SignInBatch::withoutNumber(const QList<Person>& people)
{
    int blank = 0;
    for (const Person& p : people) {
        if (p.gh.trimmed().isEmpty())
            ++blank;
    }
    return blank;
}

QString SignInBatch::shownName(const Person& person)
{
    const QString name = person.name.trimmed();
    return name.isEmpty() ? QStringLiteral("未登记") : name;
}

QString SignInBatch::label(const Person& person)
{
    const QString department = person.department.trimmed();
    QString inside = person.gh.trimmed();
    if (!department.isEmpty())
        inside += QStringLiteral("，") + department;
    return shownName(person) + QStringLiteral("（") + inside + QStringLiteral("）");
}

QString SignInBatch::question(const QList<Person>& people, int unknown, bool outside)
{
    QStringList lines;
    if (people.size() == 1) {
        const Person& p = people.first();
        const QString label = SignInBatch::label(p);
        // The name in quotes, then the brackets of the label.
        lines << QStringLiteral("确认对“") + shownName(p) + QStringLiteral("”")
                + label.mid(shownName(p).size()) + QStringLiteral("手动签到吗？");
    } else {
        lines << QStringLiteral("确认对以下 %1 人手动签到吗？").arg(people.size());
        for (int i = 0; i < people.size() && i < MaxListed; ++i)
            lines << label(people.at(i));
        if (people.size() > MaxListed)
            lines << QStringLiteral("……等 %1 人").arg(people.size());
    }
    // A row written outside the window can never count for this meeting.
    if (outside)
        lines << outsideLine();
    if (unknown > 0)
        lines << unknownLine();
    return lines.join(QLatin1Char('\n'));
}

int SignInBatch::unknownAmong(const QList<Person>& people) const
{
    int unknown = 0;
    for (const Person& p : people) {
        const int at = find(p.gh);
        if (at >= 0
            && (m_entries.at(at).state == State::Unknown
                || m_entries.at(at).state == State::Unconfirmable))
            ++unknown;
    }
    return unknown;
}

SignInBatch::State SignInBatch::stateOf(ManualSignIn::Outcome outcome)
{
    switch (outcome) {
    case ManualSignIn::Outcome::Written:
        return State::Written;
    case ManualSignIn::Outcome::NotWritten:
        return State::NotWritten;
    case ManualSignIn::Outcome::Refused:
        return State::Refused;
    case ManualSignIn::Outcome::Unknown:
    case ManualSignIn::Outcome::StillUnknown:
        // Asked again while an earlier attempt is open: that attempt's outcome settles it.
        return State::Unknown;
    case ManualSignIn::Outcome::AlreadyArrived:
        return State::AlreadyArrived;
    case ManualSignIn::Outcome::Unconfirmable:
        return State::Unconfirmable;
    case ManualSignIn::Outcome::Unresolved:
        return State::Unresolved;
    }
    return State::Unknown;
}

bool SignInBatch::settled(State state)
{
    // Unknown without a way to see the row: it stays open too, until the window ends.
    return state != State::Waiting && state != State::Unknown && state != State::Unconfirmable;
}

int SignInBatch::find(const QString& gh) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).person.gh == gh)
            return i;
    }
    return -1;
}

void SignInBatch::start(const QList<Person>& people)
{
    dropSettled();
    for (const Person& p : people) {
        if (find(p.gh) < 0)
            m_entries << Entry { p, State::Waiting, QString() };
    }
}

void SignInBatch::told(
    const QString& gh, const QString& name, ManualSignIn::Outcome outcome, const QString& text)
{
    int at = find(gh);
    if (at < 0) {
        m_entries << Entry { Person { gh, name, QString() }, State::Waiting, QString() };
        at = int(m_entries.size()) - 1;
    }
    Entry& entry = m_entries[at];
    entry.state = stateOf(outcome);
    entry.text = text;
}

void SignInBatch::dropSettled()
{
    m_entries.removeIf([](const Entry& e) { return settled(e.state); });
}

int SignInBatch::count(State state) const
{
    return int(std::count_if(m_entries.cbegin(), m_entries.cend(),
        [state](const Entry& e) { return e.state == state; }));
}

bool SignInBatch::hasUnsettled() const
{
    return std::any_of(
        m_entries.cbegin(), m_entries.cend(), [](const Entry& e) { return !settled(e.state); });
}

SignInBatch::State SignInBatch::stateOf(const QString& gh) const
{
    const int at = find(gh);
    return at >= 0 ? m_entries.at(at).state : State::Waiting;
}

QString SignInBatch::names(State state) const
{
    QStringList named;
    int total = 0;
    for (const Entry& e : m_entries) {
        if (e.state != state)
            continue;
        if (++total > MaxNamed)
            continue;
        const QString name = shownName(e.person);
        const bool shared
            = std::count_if(m_entries.cbegin(), m_entries.cend(),
                  [&name](const Entry& other) { return shownName(other.person) == name; })
            > 1;
        named << (shared ? name + QStringLiteral(" ") + e.person.gh.trimmed() : name);
    }
    if (named.isEmpty())
        return QString();
    return QStringLiteral("（") + named.join(QStringLiteral("、"))
        + (total > MaxNamed ? QStringLiteral("等") : QString()) + QStringLiteral("）");
}

QString SignInBatch::commonRefusal() const
{
    QString common;
    for (const Entry& e : m_entries) {
        if (e.state != State::Refused)
            continue;
        QString reason
            = e.text.startsWith(RefusedPrefix) ? e.text.mid(RefusedPrefix.size()) : QString();
        const int details = reason.indexOf(DetailsMark);
        if (details >= 0)
            reason.truncate(details);
        if (reason.isEmpty() || (!common.isEmpty() && reason != common))
            return QString();
        common = reason;
    }
    return common;
}

QString SignInBatch::text() const
{
    if (m_entries.isEmpty())
        return QString();
    if (m_entries.size() == 1) {
        const Entry& e = m_entries.first();
        return e.state == State::Waiting
            ? QStringLiteral("正在为“%1”签到……").arg(shownName(e.person))
            : e.text;
    }
    QStringList parts;
    auto add = [&](State state, const QString& words, bool named) {
        const int n = count(state);
        if (n > 0)
            parts << words.arg(n) + (named ? names(state) : QString());
    };
    add(State::Written, QStringLiteral("已为 %1 人签到"), false);
    add(State::AlreadyArrived, QStringLiteral("%1 人已经签到"), false);
    add(State::Unknown, QStringLiteral("%1 人结果未知，正在核实"), true);
    add(State::NotWritten, QStringLiteral("%1 人没有写入，可以重试"), true);
    if (count(State::Refused) > 0) {
        const QString reason = commonRefusal();
        parts << QStringLiteral("%1 人签到失败，没有写入").arg(count(State::Refused))
                + names(State::Refused)
                + (reason.isEmpty() ? QString() : QStringLiteral("：") + reason);
    }
    add(State::Unconfirmable, QStringLiteral("%1 人结果未知，本机看不到手动签到记录"), true);
    add(State::Unresolved, QStringLiteral("%1 人结果未知，请在考勤系统中核对"), true);
    add(State::Waiting, QStringLiteral("正在签到 %1 人……"), false);
    return parts.join(QStringLiteral("；"));
}

QString SignInBatch::details() const
{
    // Whoever the clerk must look after first: not written, refused, unknown; then the rest.
    auto rank = [](State state) {
        switch (state) {
        case State::NotWritten:
        case State::Refused:
            return 0;
        case State::Unknown:
        case State::Unconfirmable:
        case State::Unresolved:
            return 1;
        default:
            return 2;
        }
    };
    QList<const Entry*> ordered;
    for (const Entry& e : m_entries)
        ordered << &e;
    std::stable_sort(ordered.begin(), ordered.end(),
        [&rank](const Entry* a, const Entry* b) { return rank(a->state) < rank(b->state); });
    QStringList lines;
    for (int i = 0; i < ordered.size() && i < MaxListed; ++i) {
        const Entry& e = *ordered.at(i);
        lines << label(e.person) + QStringLiteral("：")
                + (e.state == State::Waiting ? QStringLiteral("正在签到……") : e.text);
    }
    if (ordered.size() > MaxListed)
        lines << QStringLiteral("……等 %1 人").arg(ordered.size());
    return lines.join(QLatin1Char('\n'));
}

SignInBatch::Tone SignInBatch::tone() const
{
    if (count(State::Refused) > 0 || count(State::NotWritten) > 0)
        return Tone::Fault;
    if (count(State::Unknown) > 0 || count(State::Unconfirmable) > 0
        || count(State::Unresolved) > 0)
        return Tone::Pending;
    return Tone::Plain;
}
