// A client-side table with a current row, filled from a query or built in memory.
#pragma once

#include "data/RowTable.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class QSqlQuery;

// The rows a view shows: a RowTable inside, with signals that tell the views bound to it
// (RowSetModel) what changed. It lives on the user-interface thread; work on other threads
// fills RowTables, which take() swaps in.
class RowSet : public QObject
{
    Q_OBJECT

public:
    using Field = RowTable::Field;

    // A bookmark remembers the position of a row.
    struct Bookmark
    {
        int row = -1;
        bool isNull() const { return row < 0; }
    };

    explicit RowSet(const QString& name = QString(), QObject* parent = nullptr);

    QString name() const { return m_table.name(); }

    bool isOpen() const { return m_table.isOpen(); }
    void close();
    // Text without the blanks at its end (see RowTable).
    static QString withoutTrailingBlanks(const QString& text)
    {
        return RowTable::withoutTrailingBlanks(text);
    }

    // Copies every row of an executed query and positions on the first row. Texts lose the
    // blanks at their end (the padding of char columns). False, with the reason in *error and
    // the set as it was, when a value of an ODBC query cannot be read.
    bool openFrom(QSqlQuery& query, QString* error = nullptr);
    // An empty, open set with the given fields.
    void createInMemory(const QList<Field>& fields);
    // Replaces the fields and rows with those of another set; positions on the first row.
    void assign(const RowSet& other);
    // The same, taking the table's rows instead of copying them; the table gets this set's
    // previous rows (so they can be freed elsewhere) and is left closed. The views reset once.
    void take(RowTable& other);
    void take(RowSet& other) { take(other.m_table); }
    // The rows as they are now; a copy of it is a snapshot later edits do not reach.
    const RowTable& table() const { return m_table; }

    void setFiltered(bool filtered) { m_filtered = filtered; }
    bool isFiltered() const { return m_filtered; }
    void setFilterText(const QString& text) { m_filterText = text; }
    QString filterText() const { return m_filterText; }

    // Navigation. On a closed set these raise a StationError.
    void first();
    void last();
    void next();
    bool eof() const { return m_table.eof(); }
    bool isEmpty() const { return m_table.isEmpty(); }
    int currentRow() const { return m_table.currentRow(); }
    void setCurrentRow(int row);

    int recordCount() const { return m_table.recordCount(); }
    int fieldCount() const { return m_table.fieldCount(); }
    QList<Field> fields() const { return m_table.fields(); }
    // -1 when there is no such field
    int fieldIndex(const QString& name) const { return m_table.fieldIndex(name); }
    bool hasField(const QString& name) const { return m_table.hasField(name); }
    int fieldSize(int column) const { return m_table.fieldSize(column); }

    // Values of the current row. An empty set or a null gives empty text; an unknown field
    // raises a StationError.
    QString fieldText(const QString& name) const { return m_table.fieldText(name); }
    QDateTime fieldDateTime(const QString& name) const { return m_table.fieldDateTime(name); }
    void setFieldText(const QString& name, const QString& text);

    // Direct cell access for views.
    QVariant value(int row, int column) const { return m_table.value(row, column); }
    QString text(int row, int column) const { return m_table.text(row, column); }
    void setValue(int row, int column, const QVariant& value);

    // Exact, whole-value match; moves to the first match or leaves the current row.
    bool locate(const QString& field, const QString& value);

    // Appends an empty row and makes it current; post() finishes the row.
    void append();
    void post();
    // Appends a filled row in one step (values in field order) and makes it current.
    void appendValues(std::vector<QVariant> values);
    void insertRow(int row);
    void deleteRow(int row);

    // Orders by fields separated by ";" (byte order of the GBK values, ties in arrival order);
    // an empty list restores the order the rows arrived in.
    void sort(const QString& fieldList);
    QString sortFields() const { return m_table.sortFields(); }

    Bookmark bookmark() const;
    bool bookmarkValid(const Bookmark& mark) const;
    void gotoBookmark(const Bookmark& mark);
    void freeBookmark(Bookmark& mark);

    // Nested: views stop following the set until every suspend is resumed, then reset once.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_suspended > 0; }

signals:
    void aboutToReset();
    void resetDone();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void valueChanged(int row, int column);
    void currentRowChanged(int row);

private:
    void beginReset();
    void endReset();
    // Tells the views the current row moved when it is no longer the row given.
    void movedFrom(int row);
    // Tells the views the current row is where it is, moved or not (after an insert or removal).
    void movedAnyway();

    RowTable m_table;
    bool m_filtered = false;
    QString m_filterText;
    int m_suspended = 0;
};
