// The pace chart on the board's departments pages: in the room the page's lines leave free,
// when that room holds a chart readable from the hall, hidden on every other page.
#pragma once

#include "logic/tally/ArrivalPace.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>

class BoardLayout;
class ColumnListBox;
class PaceChart;
class QWidget;

class DepartmentPace : public QObject
{
    Q_OBJECT

public:
    // The chart's type at the design size, scaled with the board: larger than the board list's
    // 16 design pixels (and than the list window's chart, in the window's own type), so its
    // times and peak read from the back of the hall.
    static constexpr int DesignPixels = 18;
    // The least height, in lines of the chart's type: its three text lines (scale and peak,
    // the start's label, the time axis) and bars two lines tall, about 130 design pixels.
    // Lower, the bars flatten to a strip whose shape does not read from the back of the hall.
    // The least width is half the list's: narrower, the axis keeps one label an hour or less
    // and the bars of a long window thin to slivers.
    static constexpr int LeastLines = 5;

    // The departments page as the list lays it out: the rows area (under the heading, above
    // the page cue), the distance from one column to the next, the line height and how many
    // lines each column holds.
    struct Page
    {
        QRect rows;
        int pitch = 1;
        int lineHeight = 1;
        QList<int> columnLines;
    };
    // Where the chart goes on the page: below the lines (the full width under the tallest
    // column) or right of them (the columns the page leaves empty), the larger of those that
    // is at least `least`; a gap of `gap` pixels is kept from the lines. Empty when neither is.
    static QRect room(const Page& page, const QSize& least, int gap);

    // The chart is a child of parent, stacked over the list (a sibling in parent).
    DepartmentPace(ColumnListBox* list, QWidget* parent);

    // The chart's type for the board's scale; then the chart is placed again.
    void place(const BoardLayout& layout);
    // The bins of the last tally and the meeting's start, which the chart marks.
    void setPace(const ArrivalPace::Bins& bins, const QDateTime& meetingStart);
    // The chart fades with the strip while the board is stale.
    void setDimmed(bool dimmed);

    PaceChart* chart() const { return m_chart; }
    // The least size of the chart in its current type, and the page as the list shows it now.
    QSize leastSize() const;
    Page shownPage() const;

    // Shows the chart in the room of the page shown when that is a departments page with
    // room, hides it otherwise.
    void follow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ColumnListBox* m_list;
    PaceChart* m_chart;
};
