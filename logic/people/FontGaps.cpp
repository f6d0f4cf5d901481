// The characters of people's names that no installed font shows, and the people whose names hold
// them: what the board reports when its fonts show Chinese text but lack a rare character.
#include "logic/people/FontGaps.h"

#include <QChar>
#include <QHash>
#include <QSet>
#include <QStringList>

namespace {

// Drawn as space or not at all: no font is asked for a glyph of it.
bool drawsNoGlyph(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
        return true;
    default:
        return false;
    }
}

QString characterText(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

QString codePoint(char32_t c)
{
    return QStringLiteral("U+")
        + QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

} // namespace

FontGaps FontGaps::find(const QList<Person>& people, const Shows& shows)
{
    FontGaps gaps;
    // A list of thousands holds few distinct characters: each is asked about once.
    QHash<char32_t, bool> shown;
    QSet<char32_t> lacking;
    QSet<QString> counted;
    for (const Person& person : people) {
        const QString key = person.gh.trimmed().isEmpty()
            ? QStringLiteral("name:") + person.name
            : QStringLiteral("gh:") + person.gh.trimmed();
        bool holdsGap = false;
        const QList<uint> characters = person.name.toUcs4();
        for (const uint u : characters) {
            const auto c = char32_t(u);
            if (drawsNoGlyph(c))
                continue;
            auto known = shown.constFind(c);
            if (known == shown.constEnd())
                known = shown.insert(c, shows(c));
            if (known.value())
                continue;
            holdsGap = true;
            if (!lacking.contains(c)) {
                lacking.insert(c);
                gaps.m_characters << c;
            }
        }
        if (holdsGap && !counted.contains(key)) {
            counted.insert(key);
            gaps.m_people << Person { person.gh.trimmed(), person.name.trimmed() };
        }
    }
    return gaps;
}

QString FontGaps::charactersText() const
{
    QStringList texts;
    for (const char32_t c : m_characters)
        texts << characterText(c);
    return texts.join(QLatin1Char(' '));
}

QString FontGaps::statusLine() const
{
    if (isEmpty())
        return QString();
    QStringList names;
    for (int i = 0; i < m_people.size() && i < NamedInLine; ++i)
        names << shownName(m_people.at(i).name);
    QString who = names.join(QStringLiteral("、"));
    if (m_people.size() > NamedInLine)
        who += QStringLiteral("等 %1 人").arg(m_people.size());
    QStringList points;
    for (const char32_t c : m_characters)
        points << codePoint(c);
    const QString characters = points.join(QLatin1Char(' '));
    if (m_people.isEmpty())
        return QStringLiteral("字体缺字：%1").arg(characters);
    return QStringLiteral("字体缺字：%1（%2的姓名无法完整显示）").arg(characters, who);
}

QString FontGaps::shownName(const QString& name) const
{
    QString shown;
    const QList<uint> characters = name.toUcs4();
    for (const uint u : characters) {
        if (m_characters.contains(char32_t(u)))
            shown += Missing;
        else
            shown += characterText(char32_t(u));
    }
    return shown;
}

QString FontGaps::logLine() const
{
    QStringList points;
    for (const char32_t c : m_characters)
        points << characterText(c) + QLatin1Char(' ') + codePoint(c);
    QStringList who;
    for (const Person& p : m_people)
        who << (p.gh.isEmpty() ? p.name : QStringLiteral("%1 (%2)").arg(p.name, p.gh));
    return QStringLiteral("no installed font shows %1, in the names of %2 people: %3")
        .arg(points.join(QStringLiteral(", ")))
        .arg(m_people.size())
        .arg(who.join(QStringLiteral(", ")));
}
