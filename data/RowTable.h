// A plain table of rows with a current row: what a query returns, held as a value any thread owns.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

class QSqlQuery;

// No signals and no thread affinity: the board's worker fills and reads these, and a view's
// RowSet takes one in whole. Copies share their texts (Qt's implicit sharing) and are
// independent of each other's later edits.
class RowTable
{
public:
    struct Field
    {
        QString name;
        int size = 0; // declared width in GBK bytes; 0 when unknown
    };

    explicit RowTable(const QString& name = QString());

    // The name error texts give the table (the data set it is read for).
    QString name() const { return m_name; }

    bool isOpen() const { return m_open; }
    void close();
    // Text without the blanks at its end. SQL Server pads char columns with blanks and ignores
    // trailing blanks when it compares texts; without them, what the station shows and compares
    // is what the server compares.
    static QString withoutTrailingBlanks(const QString& text);

    // Copies every row of an executed query and positions on the first row. Texts lose the
    // blanks at their end (the padding of char columns). False, with the reason in *error and
    // the table as it was, when a value of an ODBC query cannot be read.
    bool openFrom(QSqlQuery& query, QString* error = nullptr);
    // Whether openFrom keeps date-times as their stored text ("YYYY-MM-DD HH:MM:SS", ".zzz"
    // when there are milliseconds: what SQLite gives) on every driver instead of making local
    // date-times of them, which costs a look at the time zone per value. fieldDateTime reads
    // either. A setting of the table, not of its rows: close() and the copies keep it.
    void setDateTimesAsText(bool asText) { m_dateTimesAsText = asText; }
    bool dateTimesAsText() const { return m_dateTimesAsText; }
    // An empty, open table with the given fields.
    void createInMemory(const QList<Field>& fields);
    // Replaces the fields and rows with copies of another table's (the name stays); positions
    // on the first row.
    void assign(const RowTable& other);
    // The same, exchanging rows instead of copying them: other gets this table's previous rows
    // (so they can be freed elsewhere) and is left closed.
    void exchange(RowTable& other);

    // Navigation. On a closed table these raise a StationError.
    void first();
    void last();
    void next();
    bool eof() const;
    bool isEmpty() const { return m_order.empty(); }
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);

    int recordCount() const;
    int fieldCount() const { return int(m_fields.size()); }
    QList<Field> fields() const { return m_fields; }
    int fieldIndex(const QString& name) const; // -1 when there is no such field
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    int fieldSize(int column) const;

    // Values of the current row. An empty table or a null gives empty text; an unknown field
    // raises a StationError.
    QString fieldText(const QString& name) const;
    QDateTime fieldDateTime(const QString& name) const;
    // The column of a field the current row can be written to; raises a StationError when the
    // table is closed, has no such field or no current row.
    int writableField(const QString& name) const;
    void setFieldText(const QString& name, const QString& text);

    // Direct cell access. Out of range gives a null value; setValue then changes nothing and
    // returns false.
    QVariant value(int row, int column) const;
    QString text(int row, int column) const;
    bool setValue(int row, int column, const QVariant& value);

    // Exact, whole-value match; moves to the first match or leaves the current row.
    bool locate(const QString& field, const QString& value);

    // Appends a filled row (values in field order) and makes it current.
    void appendValues(std::vector<QVariant> values);
    // Inserts an empty row before row (clamped to the table) and makes it current.
    void insertRow(int row);
    // Removes a row; the one after it (or the new last one) becomes current. False when there
    // is no such row.
    bool deleteRow(int row);

    // Orders by fields separated by ";" (byte order of the GBK values, ties in arrival order);
    // an empty list restores the order the rows arrived in. The current row stays on its row.
    void sort(const QString& fieldList);
    QString sortFields() const { return m_sortFields; }
    // The columns of a sort's field list; raises a StationError as sort() does, before sorting.
    QList<int> sortColumns(const QString& fieldList) const;

    // Raise a StationError naming the table (and the operation) when it is closed or has no
    // such field.
    void requireOpen(const char* operation) const;
    int requireField(const QString& name) const;

private:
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
    void positionOnFirst();

    QString m_name;
    bool m_open = false;
    QString m_sortFields;
    QList<Field> m_fields;
    // The rows one after another, fieldCount() cells each, and each row's arrival number
    // (which the empty sort restores).
    std::vector<QVariant> m_cells;
    std::vector<quint64> m_order;
    int m_current = -1;
    bool m_eof = true;
    quint64 m_nextOrder = 0;
    bool m_dateTimesAsText = false;
};
