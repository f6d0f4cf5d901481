// The arrived list's times in the person list window: columns, the pace chart and the export's.
#include "person_list/ArrivalTimesView.h"

#include "data/RowSet.h"
#include "data/RowSetModel.h"
#include "logic/tally/ArrivalPace.h"
#include "logic/tally/ArrivalTimes.h"
#include "person_list/ArrivalColumns.h"
#include "person_list/RowSetGrid.h"
#include "widgets/PaceChart.h"

#include <algorithm>

ArrivalTimesView::ArrivalTimesView(RowSetGrid* grid, QWidget* chartParent)
    : QObject(chartParent)
    , m_grid(grid)
{
    m_columns = new ArrivalColumns(this);
    m_chart = new PaceChart(chartParent);
    m_chart->setObjectName(QStringLiteral("PaceChart1"));
    m_chart->setAccessibleName(QStringLiteral("签到进度"));
    m_chart->hide();
}

bool ArrivalTimesView::carriesTimes(const RowSet* rows)
{
    return rows && ArrivalTimes::carriesTimes(rows->table());
}

bool ArrivalTimesView::prepare(const RowSet* rows)
{
    m_shown = carriesTimes(rows);
    m_grid->setAddedColumns(m_shown ? m_columns : nullptr, ArrivalColumns::SortRole);
    return m_shown;
}

void ArrivalTimesView::follow(RowSetModel* shown)
{
    for (const QMetaObject::Connection& link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    m_followed = m_shown ? shown : nullptr;
    if (m_followed) {
        // Edits in the held rows (a row added or removed) reach the chart as they happen.
        m_links << connect(
            m_followed, &QAbstractItemModel::modelReset, this, &ArrivalTimesView::refreshChart)
                << connect(m_followed, &QAbstractItemModel::rowsInserted, this,
                       &ArrivalTimesView::refreshChart)
                << connect(m_followed, &QAbstractItemModel::rowsRemoved, this,
                       &ArrivalTimesView::refreshChart)
                << connect(m_followed, &QAbstractItemModel::dataChanged, this,
                       &ArrivalTimesView::refreshChart);
    }
    m_chart->setVisible(m_followed != nullptr);
    refreshChart();
}

void ArrivalTimesView::setMeeting(
    const QDateTime& start, const QDateTime& windowStart, const QDateTime& windowEnd)
{
    m_start = start;
    m_windowStart = windowStart;
    m_windowEnd = windowEnd;
    m_columns->setMeetingStart(start);
    refreshChart();
}

int ArrivalTimesView::chartHeight(int windowHeight)
{
    return std::clamp(windowHeight / 4, 90, 190);
}

QStringList ArrivalTimesView::exportColumns(const QStringList& gridColumns) const
{
    return m_shown ? ArrivalTimes::exportColumns(gridColumns) : gridColumns;
}

RowTable ArrivalTimesView::exportTable(const RowTable& rows) const
{
    return m_shown ? ArrivalTimes::withTimeColumns(rows, m_start) : rows;
}

QList<StoredTime> ArrivalTimesView::timesOf(const RowSet* rows)
{
    return rows ? ArrivalTimes::all(rows->table()) : QList<StoredTime>();
}

void ArrivalTimesView::refreshChart()
{
    const QList<StoredTime> times = timesOf(m_followed ? m_followed->rowSet() : nullptr);
    const ArrivalPace::Bins bins = ArrivalPace::bin(times, m_windowStart, m_windowEnd);
    m_chart->setData(ArrivalPace::chartData<PaceChart::Data>(bins, m_start));
}
