// The arrived list's times in the person list window: the grid's 签到时间 and 迟到 columns, the
// chart of the pace of arrival under the grid, and the export's two more columns.
#pragma once

#include "data/RowTable.h"
#include "data/StoredTime.h"

#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStringList>

class ArrivalColumns;
class PaceChart;
class RowSet;
class RowSetGrid;
class RowSetModel;
class QWidget;

class ArrivalTimesView : public QObject
{
    Q_OBJECT

public:
    // The chart is a child of chartParent, hidden until a list with times is shown.
    ArrivalTimesView(RowSetGrid* grid, QWidget* chartParent);

    // Before the grid binds a list: the columns go into the grid's next binding when the
    // rows carry first swipe times (the arrived list), else none. Returns whether they do.
    bool prepare(const RowSet* rows);
    static bool carriesTimes(const RowSet* rows);
    // After the binding: the chart follows the rows the grid shows (null: hides it).
    void follow(RowSetModel* shown);
    // Whether the list shown has the time columns and the chart.
    bool shown() const { return m_shown; }

    // The meeting on the board: its start, which the minutes late count from and the chart
    // marks, and its sign-in window, which the chart spans.
    void setMeeting(
        const QDateTime& start, const QDateTime& windowStart, const QDateTime& windowEnd);
    QDateTime meetingStart() const { return m_start; }

    ArrivalColumns* columns() const { return m_columns; }
    PaceChart* chart() const { return m_chart; }
    // The chart's height in a window of this height: about a quarter of it, within limits.
    static int chartHeight(int windowHeight);

    // The export's columns and its copy of the rows: with the time columns when shown.
    QStringList exportColumns(const QStringList& gridColumns) const;
    RowTable exportTable(const RowTable& rows) const;

    // The chart's figures for rows of a set over the window, the start marked.
    static QList<StoredTime> timesOf(const RowSet* rows);
    void refreshChart();

private:
    RowSetGrid* m_grid = nullptr;
    ArrivalColumns* m_columns = nullptr;
    PaceChart* m_chart = nullptr;
    QPointer<RowSetModel> m_followed;
    QList<QMetaObject::Connection> m_links;
    bool m_shown = false;
    QDateTime m_start;
    QDateTime m_windowStart;
    QDateTime m_windowEnd;
};
