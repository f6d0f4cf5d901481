// The list window's search: the field, what it found ("第 2/5 个"), and the grid's row it moves to.
#include "person_list/ListSearch.h"

#include "data/RowSet.h"
#include "data/RowSetModel.h"
#include "logic/people/PersonSearch.h"
#include "person_list/RowSetGrid.h"
#include "widgets/StationFont.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

ListSearch::ListSearch(
    RowSetGrid* grid, std::function<RowSetModel*()> shown, QWidget* bar, QWidget* window)
    : QObject(bar)
    , m_grid(grid)
    , m_shown(std::move(shown))
{
    m_field = new QLineEdit(bar);
    m_field->setObjectName(QStringLiteral("EdSearch"));
    m_field->setFont(StationFont::font(StationFont::Face::Song, 16));
    m_field->setPlaceholderText(hint());
    m_field->setToolTip(hint());
    m_field->setAccessibleName(QStringLiteral("查找人员"));
    m_field->setClearButtonEnabled(true);
    m_field->setGeometry(10, 8, 120, 28);
    // Under the field: what the search found, or how to use it while the field is empty.
    m_hits = new QLabel(bar);
    m_hits->setObjectName(QStringLiteral("LbSearchHits"));
    m_hits->setFont(StationFont::font(StationFont::Face::Song, 12));
    m_hits->setGeometry(12, 38, 118, 18);
    m_hits->setText(QStringLiteral("回车找下一个"));
    // In the status line's type, one line; a click shows the list that holds the person.
    m_where = new QLabel(window);
    m_where->setObjectName(QStringLiteral("LbSearchWhere"));
    m_where->setFont(StationFont::font(StationFont::Face::Song, 14));
    m_where->setAutoFillBackground(true);
    m_where->setTextFormat(Qt::RichText);
    m_where->hide();
    connect(m_where, &QLabel::linkActivated, this, [this] {
        if (m_shownWhere.place == PersonSearch::Place::Arrived
            || m_shownWhere.place == PersonSearch::Place::Away
            || m_shownWhere.place == PersonSearch::Place::Expected)
            emit elsewhereClicked(m_shownWhere);
    });
    connect(m_field, &QLineEdit::textChanged, this, &ListSearch::first);
    connect(m_field, &QLineEdit::returnPressed, this, &ListSearch::next);
}

void ListSearch::first()
{
    moveToMatch(0);
}

void ListSearch::next()
{
    // After the current row in the order the grid shows; from the top when none is selected.
    const RowSetModel* shown = m_shown();
    const RowSet* set = shown ? shown->rowSet() : nullptr;
    const bool selected = set && set->isOpen() && m_grid->currentIndex().isValid();
    moveToMatch(selected ? m_grid->viewRow(set->currentRow()) + 1 : 0);
}

void ListSearch::moveToMatch(int fromRow)
{
    const QString text = m_field->text();
    ++m_asked;
    if (text.trimmed().isEmpty()) {
        showWhere({}, QString());
        setMissed(false);
        m_hits->setText(QStringLiteral("回车找下一个"));
        return;
    }
    RowSetModel* shown = m_shown();
    const RowSet* set = shown ? shown->rowSet() : nullptr;
    // The matches counted and walked in the grid's order, which a click on a title may sort.
    QList<int> positions;
    if (set) {
        for (const int row : PersonSearch::matchingRows(*set, text)) {
            const int position = m_grid->viewRow(row);
            if (position >= 0)
                positions << position;
        }
    }
    std::sort(positions.begin(), positions.end());
    const PersonSearch::Hit hit = PersonSearch::pick(positions, fromRow);
    m_hits->setText(PersonSearch::hitText(hit));
    setMissed(hit.position < 0);
    if (hit.position < 0) {
        // Nothing matches: nothing stays selected, so no action takes the row shown before.
        if (QItemSelectionModel* selection = m_grid->selectionModel()) {
            selection->clearCurrentIndex();
            selection->clearSelection();
        }
        m_grid->verticalHeader()->viewport()->update();
        tellWhere(text);
        return;
    }
    showWhere({}, QString());
    shown->setCurrentRow(m_grid->setRow(hit.position));
    // The set may already be on that row while the grid shows none selected after a miss.
    if (m_grid->currentIndex().row() != hit.position) {
        const int column = m_grid->currentIndex().isValid() ? m_grid->currentIndex().column() : 0;
        m_grid->setCurrentIndex(m_grid->model()->index(hit.position, column));
    }
}

void ListSearch::setMissed(bool missed)
{
    if (missed == m_missed)
        return;
    m_missed = missed;
    if (missed) {
        QPalette tinted = m_field->palette();
        tinted.setColor(QPalette::Base, noMatchColor());
        m_field->setPalette(tinted);
    } else {
        m_field->setPalette(QPalette());
    }
}

void ListSearch::tellWhere(const QString& text)
{
    PersonSearch::Whereabouts where = m_elsewhere ? m_elsewhere(text) : PersonSearch::Whereabouts();
    if (where.place != PersonSearch::Place::Unknown || !m_lookup) {
        showWhere(where, text);
        return;
    }
    // Nobody in the meeting's lists: the employees are asked, and until they answer the line
    // says nobody was found.
    showWhere(where, text);
    const quint64 asked = m_asked;
    m_lookup(text, [this, asked, text](const QList<PersonSearch::Whereabouts>& employees) {
        if (asked != m_asked || employees.isEmpty())
            return;
        showWhere(employees.first(), text);
    });
}

void ListSearch::showWhere(const PersonSearch::Whereabouts& where, const QString& text)
{
    m_shownWhere = where;
    const bool shown = !text.trimmed().isEmpty();
    if (shown) {
        const QString line = PersonSearch::whereText(where, text).toHtmlEscaped();
        const bool clickable = where.place == PersonSearch::Place::Arrived
            || where.place == PersonSearch::Place::Away
            || where.place == PersonSearch::Place::Expected;
        m_where->setText(clickable ? QStringLiteral("<a href=\"list\">%1</a>").arg(line) : line);
        m_where->setToolTip(clickable ? QStringLiteral("点击显示该名单中的此人") : QString());
    }
    if (m_where->isVisibleTo(m_where->parentWidget()) != shown) {
        m_where->setVisible(shown);
        emit whereLineChanged();
    }
}
