// A client-side table with a current row, filled from a query or built in memory.
#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class QSqlQuery;

class RowSet : public QObject
{
    Q_OBJECT

public:
    struct Field
    {
        QString name;
        int size = 0; // declared width in GBK bytes; 0 when unknown
    };

    // A bookmark remembers the position of a row.
    struct Bookmark
    {
        int row = -1;
        bool isNull() const { return row < 0; }
    };

    explicit RowSet(const QString& name = QString(), QObject* parent = nullptr);

    QString name() const { return m_name; }

    bool isOpen() const { return m_open; }
    void close();
    // Text without the blanks at its end. SQL Server pads char columns with blanks and ignores
    // trailing blanks when it compares texts; without them, what the station shows and compares
    // is what the server compares.
    static QString withoutTrailingBlanks(const QString& text);

    // Copies every row of an executed query and positions on the first row. Texts lose the
    // blanks at their end (the padding of char columns). False, with the reason in *error and
    // the set as it was, when a value of an ODBC query cannot be read.
    bool openFrom(QSqlQuery& query, QString* error = nullptr);
    // An empty, open set with the given fields.
    void createInMemory(const QList<Field>& fields);
    // Replaces the fields and rows with those of another set; positions on the first row.
    void assign(const RowSet& other);
    // The same, taking the other set's rows instead of copying them; the other set gets this
    // set's previous rows (so they can be freed elsewhere) and is left closed.
    void take(RowSet& other);

    void setFiltered(bool filtered) { m_filtered = filtered; }
    bool isFiltered() const { return m_filtered; }
    void setFilterText(const QString& text) { m_filterText = text; }
    QString filterText() const { return m_filterText; }

    // Navigation. On a closed set these raise a StationError.
    void first();
    void last();
    void next();
    bool eof() const;
    bool isEmpty() const;
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);

    int recordCount() const;
    int fieldCount() const { return int(m_fields.size()); }
    QList<Field> fields() const { return m_fields; }
    int fieldIndex(const QString& name) const; // -1 when there is no such field
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    int fieldSize(int column) const;

    // Values of the current row. An empty set or a null gives empty text; an unknown field
    // raises a StationError.
    QString fieldText(const QString& name) const;
    QDateTime fieldDateTime(const QString& name) const;
    void setFieldText(const QString& name, const QString& text);

    // Direct cell access for views.
    QVariant value(int row, int column) const;
    QString text(int row, int column) const;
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
    QString sortFields() const { return m_sortFields; }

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
    void requireOpen(const char* operation) const;
    int requireField(const QString& name) const;
    void beginReset();
    void endReset();
    void moveTo(int row);
    int rowCount() const { return int(m_order.size()); }
    const QVariant& cell(int row, int column) const
    {
        return m_cells[size_t(row) * size_t(m_fields.size()) + size_t(column)];
    }
    QVariant& cell(int row, int column)
    {
        return m_cells[size_t(row) * size_t(m_fields.size()) + size_t(column)];
    }
    void insertCells(int row, std::vector<QVariant> values);

    QString m_name;
    bool m_open = false;
    bool m_filtered = false;
    QString m_filterText;
    QString m_sortFields;
    QList<Field> m_fields;
    // The rows one after another, fieldCount() cells each, and each row's arrival number
    // (which the empty sort restores).
    std::vector<QVariant> m_cells;
    std::vector<quint64> m_order;
    int m_current = -1;
    bool m_eof = true;
    quint64 m_nextOrder = 0;
    int m_suspended = 0;
};
