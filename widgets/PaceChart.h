// A small bar chart of arrivals over time: one bar per stretch of minutes, a time axis, the
// tallest bar standing out with its count in the headline and a moment (the meeting's start)
// marked. It draws plain figures it is given, so any window can show it, in the one palette
// the board and the list window share.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <QVector>
#include <QWidget>

class QPainter;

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
    // The bar that stands out: the tallest, the earliest of equals; -1 without arrivals.
    int peakBar() const;
    // The headline over the bars, in their unit: the tallest bar's start and count, "高峰 08:31，
    // 每分钟 5 人", or for wider bars its stretch, "高峰 08:30–08:32，每 2 分钟 9 人"; empty
    // without arrivals. Its count is the scale's top, as the bars are drawn to it.
    QString peakText() const;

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

    // The one palette of every pace chart: the bars in the strip's green of the arrived, the
    // tallest in the board's dark blue of its title and headings (it stands out by its
    // darkness as well as its hue, also for red-green colour-blind viewers), the start in the
    // strip's red.
    static QColor barColour();
    static QColor peakColour();
    static QColor markColour();

    // The colours a chart is painted in besides its three own: the ground, the text and the
    // text that stands for no arrivals.
    struct Colours
    {
        QColor base = Qt::white;
        QColor text = Qt::black;
        QColor placeholder = Qt::gray;
    };
    // Paints a chart of data into area with font, as the widget paints itself: the widget, a
    // printed page or a PDF. The font's metrics are taken on the painter's device, so the
    // chart is laid out in that device's units.
    static void paint(QPainter& painter, const QRect& area, const Data& data, const QFont& font,
        const Colours& colours);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Geometry;
    Geometry chartGeometry() const;

    Data m_data;
};
