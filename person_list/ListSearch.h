// The list window's search: the field, what it found ("第 2/5 个"), and the grid's row it moves to.
#pragma once

#include "logic/people/PersonSearch.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QWidget;
class RowSetGrid;
class RowSetModel;

class ListSearch : public QObject
{
    Q_OBJECT

public:
    // The field and the line under it are children of bar; shown tells the rows the grid shows.
    // The line that says where a person missing from the list is belongs to window, which
    // places it (whereLine()).
    ListSearch(
        RowSetGrid* grid, std::function<RowSetModel*()> shown, QWidget* bar, QWidget* window);

    // Where a person the shown list lacks is among the meeting's other lists (Unknown when in
    // none of them).
    using Elsewhere = std::function<PersonSearch::Whereabouts(const QString& text)>;
    void setElsewhere(Elsewhere elsewhere) { m_elsewhere = std::move(elsewhere); }
    // Looks the text up among the employees off the user-interface thread and answers once,
    // later, on it (with nothing when the look-up failed or took too long).
    using Answer = std::function<void(const QList<PersonSearch::Whereabouts>&)>;
    using EmployeeLookup = std::function<void(const QString& text, Answer answer)>;
    void setEmployeeLookup(EmployeeLookup lookup) { m_lookup = std::move(lookup); }
    // The line that says where a missing person is; hidden while there is nothing to say.
    QLabel* whereLine() const { return m_where; }

    QLineEdit* field() const { return m_field; }
    QLabel* hits() const { return m_hits; }

    // The first person matching the field's text, or the next one after the current.
    void first();
    void next();
    // True while the field holds text that matches nobody; nothing is selected then.
    bool missed() const { return m_missed; }
    static QString hint() { return QStringLiteral("姓名或工号，回车找下一个"); }
    static QColor noMatchColor() { return QColor(0xFF, 0xD6, 0xD6); }

signals:
    // A click on the line: the list that holds the person.
    void elsewhereClicked(const PersonSearch::Whereabouts& where);
    // The line was shown or hidden.
    void whereLineChanged();

private:
    void moveToMatch(int fromRow);
    // Says where the person searched for is, when the shown list lacks them.
    void tellWhere(const QString& text);
    void showWhere(const PersonSearch::Whereabouts& where, const QString& text);
    void setMissed(bool missed);

    RowSetGrid* m_grid = nullptr;
    std::function<RowSetModel*()> m_shown;
    QLineEdit* m_field = nullptr;
    QLabel* m_hits = nullptr;
    bool m_missed = false;
    QLabel* m_where = nullptr;
    Elsewhere m_elsewhere;
    EmployeeLookup m_lookup;
    PersonSearch::Whereabouts m_shownWhere;
    // Counts the searches, so a late answer for an earlier text is dropped.
    quint64 m_asked = 0;
};
