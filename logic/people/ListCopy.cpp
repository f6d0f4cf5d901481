// The person list window's own rows of a board list: taken at one moment and kept still while the
// tallies rebuild the board's set, with the row marks the board gave them.
#include "logic/people/ListCopy.h"

#include <algorithm>

ListCopy::ListCopy(QObject* parent)
    : QObject(parent)
    , m_rows(QStringLiteral("人员列表"))
{
    m_model.setRowSet(&m_rows);
    m_model.setRowNote([this](const RowSet& set, int row) {
        const int key = set.fieldIndex(keyField());
        return key >= 0 ? m_notes.value(set.text(row, key)) : QString();
    });
}

void ListCopy::follow(RowSetModel* source)
{
    if (source == m_source)
        return;
    for (const QMetaObject::Connection& link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    m_source = source;
    if (!source)
        return;
    // The board marks rows (a manual sign-in) through its view's notes, also for a person no
    // longer on its list. (A tally only takes marks away, which the copy keeps anyway.)
    m_links << connect(source, &RowSetModel::rowNotesChanged, this, &ListCopy::keepNotes);
}

void ListCopy::take(RowSetModel* source, const QDateTime& when)
{
    follow(source);
    m_notes.clear();
    m_takenAt = when;
    const RowSet* from = source ? source->rowSet() : nullptr;
    if (!from) {
        m_rows.close();
        return;
    }
    m_model.setColumns(source->columns());
    m_rows.assign(*from);
    if (from->isOpen() && from->currentRow() >= 0)
        m_rows.setCurrentRow(from->currentRow());
    keepNotes();
}

void ListCopy::retake(const QDateTime& when)
{
    if (!m_source) {
        clear();
        m_takenAt = when;
        return;
    }
    const bool keyed = m_rows.isOpen() && m_rows.hasField(keyField());
    const int row = m_rows.isOpen() ? m_rows.currentRow() : -1;
    const QString person = keyed && row >= 0 ? m_rows.fieldText(keyField()) : QString();
    take(m_source, when);
    if (!m_rows.isOpen() || m_rows.isEmpty() || row < 0)
        return;
    if (keyed && m_rows.hasField(keyField()) && !person.isEmpty()
        && m_rows.locate(keyField(), person))
        return;
    m_rows.setCurrentRow(std::min(row, m_rows.recordCount() - 1));
}

void ListCopy::clear()
{
    follow(nullptr);
    m_notes.clear();
    m_takenAt = QDateTime();
    m_rows.close();
}

void ListCopy::keepNotes()
{
    if (!m_source || !m_rows.isOpen())
        return;
    const RowSetModel::RowNote& note = m_source->rowNoteFunction();
    const int key = m_rows.fieldIndex(keyField());
    if (!note || key < 0)
        return;
    bool changed = false;
    for (int row = 0; row < m_rows.recordCount(); ++row) {
        const QString text = note(m_rows, row);
        if (text.isEmpty())
            continue;
        QString& kept = m_notes[m_rows.text(row, key)];
        if (kept != text) {
            kept = text;
            changed = true;
        }
    }
    if (changed)
        m_model.notesChanged();
}
