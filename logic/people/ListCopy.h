// The person list window's own rows of a board list: taken at one moment and kept still while the
// tallies rebuild the board's set, with the row marks the board gave them.
#pragma once

#include "data/RowSet.h"
#include "data/RowSetModel.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

class ListCopy : public QObject
{
    Q_OBJECT

public:
    explicit ListCopy(QObject* parent = nullptr);

    // Takes the rows, the columns and the current row of a board view, and the notes it gives
    // them; the copy's own view shows them from now on. Edits through that view change the copy
    // only.
    void take(RowSetModel* source, const QDateTime& when);
    // Takes the rows of the same view again (the clerk's refresh): the current person stays
    // current while still listed, else the same row position does.
    void retake(const QDateTime& when);
    // Lets go of the view: the copy is empty and nothing follows the view's notes any more.
    void clear();

    // The board's view the rows came from; null before the first take.
    RowSetModel* source() const { return m_source; }
    RowSetModel* model() { return &m_model; }
    RowSet* rows() { return &m_rows; }
    const RowSet* rows() const { return &m_rows; }
    QDateTime takenAt() const { return m_takenAt; }

    // The key that carries a row's note: the employee number.
    static QString keyField() { return QStringLiteral("GH"); }

private:
    void follow(RowSetModel* source);
    // Keeps every note the source view's rule gives one of the copy's rows, until the next
    // take: a person marked by the board stays marked here while the rows stay.
    void keepNotes();

    QPointer<RowSetModel> m_source;
    QList<QMetaObject::Connection> m_links;
    RowSet m_rows;
    RowSetModel m_model;
    // Notes by employee number.
    QHash<QString, QString> m_notes;
    QDateTime m_takenAt;
};
