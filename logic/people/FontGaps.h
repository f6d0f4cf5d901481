// The characters of people's names that no installed font shows, and the people whose names hold
// them: what the board reports when its fonts show Chinese text but lack a rare character.
#pragma once

#include <QList>
#include <QString>

#include <functional>

class FontGaps
{
public:
    struct Person
    {
        QString gh;
        QString name;
    };
    // Whether an installed font shows a character (the widgets' GlyphCoverage, or a test's).
    using Shows = std::function<bool(char32_t)>;

    // The gaps in the names of the people, taken in order; a person (by employee number, or by
    // name without one) counts once. Spaces and control characters are drawn as no glyph and
    // are not asked about.
    static FontGaps find(const QList<Person>& people, const Shows& shows);

    bool isEmpty() const { return m_characters.isEmpty(); }
    // The characters, each once, in the order they were first met.
    const QList<char32_t>& characters() const { return m_characters; }
    // The people whose names hold one of them, in the order they were met.
    const QList<Person>& people() const { return m_people; }

    // "镕 喆 堃"
    QString charactersText() const;
    // The board's status line, which cannot draw the characters it names either: their code
    // points, and the names with a box in their place, "字体缺字：U+9555 U+5586 U+5803（陈□、
    // 王□等 3 人的姓名无法完整显示）"; with one or two people both names and no count. Empty
    // without gaps.
    QString statusLine() const;
    // A name with each missing character as the box.
    QString shownName(const QString& name) const;
    static constexpr QChar Missing = QChar(0x25A1); // □
    // The log's line: the characters with their code points, and every person with the number.
    QString logLine() const;

    // The names the status line names before its count.
    static constexpr int NamedInLine = 2;

private:
    QList<char32_t> m_characters;
    QList<Person> m_people;
};
