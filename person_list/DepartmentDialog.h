// The figures of each department in a small window of the person list: 部门, 实到, 应到, 到会率.
#pragma once

#include "logic/tally/DepartmentTally.h"

#include <QDialog>

class QTableWidget;
class StyledButton;

class DepartmentDialog : public QDialog
{
    Q_OBJECT

public:
    enum Column { Name, Arrived, Expected, Share, ColumnCount };

    explicit DepartmentDialog(QWidget* parent = nullptr);

    // The departments in their order (lowest share first); the table is filled again only when
    // they changed, so the clerk's place in it stays between tallies that change nothing.
    void setDepartments(const QList<DepartmentTally::Department>& departments);
    const QList<DepartmentTally::Department>& departments() const { return m_departments; }

    QTableWidget* table() const { return m_table; }
    // The texts of one row of the table, column by column.
    QStringList rowTexts(int row) const;

private:
    QList<DepartmentTally::Department> m_departments;
    QTableWidget* m_table = nullptr;
    StyledButton* m_close = nullptr;
};
