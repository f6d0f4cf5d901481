// A small bar chart of arrivals over time: one bar per stretch of minutes, a time axis, the
// busiest minute labelled and a moment (the meeting's start) marked. It draws plain figures
// it is given, so any window can show it.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QRect>
#include <QString>
#include <QVector>
#include <QWidget>

class PaceChart : public QWidget
{
    Q_OBJECT

public:
    struct Data
    {
        // Bar i covers [first + i × minutesPerBar, first + (i + 1) × minutesPerBar).
        QVector<int> counts;
        QDateTime first;
        int minutesPerBar = 1;
        // The bar to stand out (the busiest) and its label; -1 and empty for none.
        int peakBar = -1;
        QString peakText;
        // A moment to mark with a line and its label (the meeting's start); null for none.
        QDateTime mark;
        QString markText;
        // Shown instead of the bars when no bar has a count (e.g. "尚无签到").
        QString emptyText;
    };

    explicit PaceChart(QWidget* parent = nullptr);

    void setData(const Data& data);
    const Data& data() const { return m_data; }
    // True when there are bars to draw (some count above 0).
    bool hasArrivals() const;

    // The geometry of what is drawn, in widget coordinates, for the current size.
    // The title line: the scale at the left, the peak at the right.
    QRect titleRect() const;
    QRect peakTextRect() const;
    // Where the bars stand; their bottoms are its bottom.
    QRect plotRect() const;
    // Bar i; empty for a count of 0.
    QRect barRect(int bar) const;
    // The time labels under the plot, and the moments they name.
    QList<QRect> axisLabelRects() const;
    QList<QDateTime> axisLabelTimes() const;
    // The mark's line (x) and label; -1 and empty when there is no mark in the bars' span.
    int markX() const;
    QRect markTextRect() const;
    // The title: "每分钟签到人数", or "每 5 分钟签到人数" for wider bars.
    QString titleText() const;

    static QColor barColour() { return QColor(0x4A, 0x7E, 0xC0); }
    static QColor peakColour() { return QColor(0xE0, 0x7B, 0x1A); }
    static QColor markColour() { return QColor(0xC0, 0x20, 0x20); }

    // The bars', the busiest bar's and the mark's colours; by default the three above.
    struct Colours
    {
        QColor bar = barColour();
        QColor peak = peakColour();
        QColor mark = markColour();
    };
    void setColours(const Colours& colours);
    const Colours& colours() const { return m_colours; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The x of a moment along the bars' span (may lie outside the plot).
    double xOf(const QDateTime& moment) const;
    int axisMinutesStep() const;
    int maxCount() const;

    Data m_data;
    Colours m_colours;
};
