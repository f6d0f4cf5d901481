// A small bar chart of arrivals over time: bars, a time axis, the tallest bar and a mark.
#include "widgets/PaceChart.h"

#include "widgets/StripPalette.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace {
constexpr int Margin = 4;
// Room between neighbouring axis labels beyond a label's width.
constexpr int LabelGap = 12;
const QString TimeFormat = QStringLiteral("HH:mm");

int maxCountOf(const PaceChart::Data& data)
{
    return data.counts.isEmpty() ? 0 : *std::max_element(data.counts.cbegin(), data.counts.cend());
}

int peakBarOf(const PaceChart::Data& data)
{
    // max_element keeps the first of equals: the earliest of the tallest bars.
    if (maxCountOf(data) <= 0)
        return -1;
    return int(std::max_element(data.counts.cbegin(), data.counts.cend()) - data.counts.cbegin());
}

QString peakTextOf(const PaceChart::Data& data)
{
    const int bar = peakBarOf(data);
    if (bar < 0 || !data.first.isValid())
        return QString();
    const QDateTime start = data.first.addSecs(qint64(bar) * data.minutesPerBar * 60);
    const int count = data.counts.at(bar);
    if (data.minutesPerBar <= 1)
        return QStringLiteral("高峰 %1，每分钟 %2 人").arg(start.toString(TimeFormat)).arg(count);
    const QDateTime end = start.addSecs(qint64(data.minutesPerBar) * 60);
    return QStringLiteral("高峰 %1–%2，每 %3 分钟 %4 人")
        .arg(start.toString(TimeFormat), end.toString(TimeFormat))
        .arg(data.minutesPerBar)
        .arg(count);
}

QString titleTextOf(const PaceChart::Data& data)
{
    return data.minutesPerBar <= 1 ? QStringLiteral("每分钟签到人数")
                                   : QStringLiteral("每 %1 分钟签到人数").arg(data.minutesPerBar);
}

} // namespace

// Where everything of a chart of given data goes in an area, for type of given metrics: the
// widget's rectangle and font, or a page's area and the font on the page's device.
class PaceChart::Geometry
{
public:
    Geometry(const Data& data, const QRect& area, const QFontMetrics& metrics)
        : m_data(data)
        , m_area(area)
        , m_fm(metrics)
    {
    }

    const QFontMetrics& metrics() const { return m_fm; }
    const QRect& area() const { return m_area; }

    QRect titleRect() const
    {
        return QRect(m_area.left() + Margin, m_area.top() + Margin / 2,
            std::max(0, m_area.width() - 2 * Margin), m_fm.height());
    }

    QRect peakTextRect() const
    {
        const QString text = peakTextOf(m_data);
        if (text.isEmpty())
            return {};
        const QRect title = titleRect();
        // A pixel or two beyond the advance: the text is elided to the rectangle's width.
        const int w = std::min(title.width(), m_fm.horizontalAdvance(text) + 2);
        return QRect(title.right() + 1 - w, title.top(), w, title.height());
    }

    QRect plotRect() const
    {
        const QRect title = titleRect();
        // The y scale's largest count at the left, the time labels under the bars.
        const int left = m_area.left() + Margin
            + m_fm.horizontalAdvance(QString::number(std::max(10, maxCountOf(m_data)))) + 4;
        // A line between the title and the bars for the mark's label.
        const int top = title.bottom() + 1 + m_fm.height() + 3;
        const int bottom = m_area.top() + m_area.height() - 1 - Margin / 2 - m_fm.height() - 3;
        const int right = m_area.left() + m_area.width() - 1 - Margin;
        if (right <= left || bottom <= top)
            return {};
        return QRect(QPoint(left, top), QPoint(right, bottom));
    }

    // The x of a moment along the bars' span (may lie outside the plot).
    double xOf(const QDateTime& moment) const
    {
        const QRect plot = plotRect();
        const int bars = int(m_data.counts.size());
        if (bars == 0 || plot.isEmpty() || !m_data.first.isValid())
            return -1;
        const double spanMs = double(bars) * m_data.minutesPerBar * 60000.0;
        return plot.left() + plot.width() * (double(m_data.first.msecsTo(moment)) / spanMs);
    }

    QRect barRect(int bar) const
    {
        const QRect plot = plotRect();
        const int bars = int(m_data.counts.size());
        const int top = maxCountOf(m_data);
        if (bar < 0 || bar >= bars || plot.isEmpty() || top <= 0 || m_data.counts.at(bar) <= 0)
            return {};
        const double slot = double(plot.width()) / bars;
        const int left = plot.left() + int(std::floor(bar * slot));
        int right = plot.left() + int(std::floor((bar + 1) * slot)) - 1;
        // A gap between bars where they are wide enough to keep one.
        if (slot >= 4)
            right -= 1;
        right = std::max(left, right);
        const int h
            = std::max(1, int(std::lround(double(plot.height()) * m_data.counts.at(bar) / top)));
        return QRect(QPoint(left, plot.bottom() + 1 - h), QPoint(right, plot.bottom()));
    }

    int axisMinutesStep() const
    {
        const QRect plot = plotRect();
        const int bars = int(m_data.counts.size());
        if (plot.isEmpty() || bars == 0)
            return 0;
        const double pxPerMinute = double(plot.width()) / (double(bars) * m_data.minutesPerBar);
        // A few labels: each one's width and as much again between neighbours.
        const int labelWidth = 2 * m_fm.horizontalAdvance(QStringLiteral("00:00")) + LabelGap;
        static const int steps[] = { 1, 2, 5, 10, 15, 20, 30, 60, 120, 180, 240, 360, 720, 1440 };
        for (const int step : steps) {
            if (step * pxPerMinute >= labelWidth)
                return step;
        }
        return 0;
    }

    QList<QDateTime> axisLabelTimes() const
    {
        QList<QDateTime> times;
        const int step = axisMinutesStep();
        const int bars = int(m_data.counts.size());
        if (step <= 0 || !m_data.first.isValid())
            return times;
        const QDateTime end = m_data.first.addSecs(qint64(bars) * m_data.minutesPerBar * 60);
        // On the clock's round minutes: 08:00, 08:15, ... (a step of a day or less divides it).
        const QTime t = m_data.first.time();
        const int minuteOfDay
            = t.hour() * 60 + t.minute() + (t.second() > 0 || t.msec() > 0 ? 1 : 0);
        const int firstMinute = (minuteOfDay + step - 1) / step * step;
        QDateTime at(m_data.first.date(), QTime(0, 0), m_data.first.timeZone());
        at = at.addSecs(qint64(firstMinute) * 60);
        for (; at <= end; at = at.addSecs(qint64(step) * 60))
            times << at;
        return times;
    }

    QList<QRect> axisLabelRects() const
    {
        QList<QRect> rects;
        const QRect plot = plotRect();
        if (plot.isEmpty())
            return rects;
        const int w = m_fm.horizontalAdvance(QStringLiteral("00:00"));
        const int top = plot.bottom() + 3;
        for (const QDateTime& at : axisLabelTimes()) {
            const int x = int(std::lround(xOf(at)));
            // Kept inside the area at both ends.
            const int left = std::clamp(x - w / 2, m_area.left(),
                std::max(m_area.left(), m_area.left() + m_area.width() - w));
            rects << QRect(left, top, w, m_fm.height());
        }
        return rects;
    }

    int markX() const
    {
        if (!m_data.mark.isValid() || maxCountOf(m_data) <= 0)
            return -1;
        const QRect plot = plotRect();
        const double x = xOf(m_data.mark);
        // The span's last instant is the plot's right edge.
        if (plot.isEmpty() || x < plot.left() || x > plot.right() + 1)
            return -1;
        return std::min(plot.right(), int(std::lround(x)));
    }

    QRect markTextRect() const
    {
        const int x = markX();
        if (x < 0 || m_data.markText.isEmpty())
            return {};
        const QRect plot = plotRect();
        const int w = m_fm.horizontalAdvance(m_data.markText);
        // Right of the line where it fits, else left of it; on the line between title and bars.
        int left = x + 3;
        if (left + w > plot.right())
            left = std::max(plot.left(), x - 3 - w);
        return QRect(left, titleRect().bottom() + 2, w, m_fm.height());
    }

    void paint(QPainter& painter, const Colours& colours) const
    {
        painter.fillRect(m_area, colours.base);
        if (maxCountOf(m_data) <= 0) {
            painter.setPen(colours.placeholder);
            painter.drawText(m_area, Qt::AlignCenter, m_data.emptyText);
            return;
        }
        const QRect plot = plotRect();
        const QRect title = titleRect();
        const QRect peak = peakTextRect();
        const int titleWidth = std::max(0, peak.left() - title.left() - 8);
        painter.setPen(colours.text);
        painter.drawText(QRect(title.left(), title.top(), titleWidth, title.height()),
            Qt::AlignLeft | Qt::AlignVCenter,
            m_fm.elidedText(titleTextOf(m_data), Qt::ElideRight, titleWidth));
        if (plot.isEmpty())
            return;

        // The scale: the largest count at the top, a faint line there, the base line at the
        // bottom.
        const QColor faint(0xD8, 0xDD, 0xE6);
        painter.setPen(faint);
        painter.drawLine(plot.left(), plot.top(), plot.right(), plot.top());
        painter.setPen(colours.text);
        painter.drawText(QRect(m_area.left(), plot.top() - m_fm.height() / 2,
                             plot.left() - 4 - m_area.left(), m_fm.height()),
            Qt::AlignRight | Qt::AlignVCenter, QString::number(maxCountOf(m_data)));

        const int peakAt = peakBarOf(m_data);
        for (int i = 0; i < m_data.counts.size(); ++i) {
            const QRect bar = barRect(i);
            if (!bar.isEmpty())
                painter.fillRect(bar, i == peakAt ? peakColour() : barColour());
        }
        painter.setPen(colours.text);
        painter.drawLine(plot.left(), plot.bottom() + 1, plot.right(), plot.bottom() + 1);

        const QList<QRect> labels = axisLabelRects();
        const QList<QDateTime> times = axisLabelTimes();
        for (int i = 0; i < labels.size(); ++i) {
            const int x = int(std::lround(xOf(times.at(i))));
            painter.drawLine(x, plot.bottom() + 1, x, plot.bottom() + 3);
            painter.drawText(labels.at(i), Qt::AlignCenter, times.at(i).toString(TimeFormat));
        }

        const int mark = markX();
        if (mark >= 0) {
            QPen pen(markColour());
            pen.setStyle(Qt::DashLine);
            painter.setPen(pen);
            painter.drawLine(mark, titleRect().bottom() + 2, mark, plot.bottom());
            painter.setPen(markColour());
            painter.drawText(markTextRect(), Qt::AlignLeft | Qt::AlignVCenter, m_data.markText);
        }

        if (!peak.isEmpty()) {
            painter.setPen(peakColour().darker(130));
            painter.drawText(peak, Qt::AlignRight | Qt::AlignVCenter,
                m_fm.elidedText(peakTextOf(m_data), Qt::ElideLeft, peak.width()));
        }
    }

private:
    const Data& m_data;
    QRect m_area;
    QFontMetrics m_fm;
};

PaceChart::PaceChart(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PaceChart::Geometry PaceChart::chartGeometry() const
{
    return Geometry(m_data, rect(), fontMetrics());
}

void PaceChart::setData(const Data& data)
{
    m_data = data;
    update();
}

QColor PaceChart::barColour()
{
    return StripPalette::arrived();
}

QColor PaceChart::peakColour()
{
    return QColor(0x00, 0x40, 0x80);
}

QColor PaceChart::markColour()
{
    return StripPalette::absent();
}

int PaceChart::peakBar() const
{
    return peakBarOf(m_data);
}

QString PaceChart::peakText() const
{
    return peakTextOf(m_data);
}

bool PaceChart::hasArrivals() const
{
    return maxCountOf(m_data) > 0;
}

QString PaceChart::titleText() const
{
    return titleTextOf(m_data);
}

QSize PaceChart::sizeHint() const
{
    const int line = fontMetrics().height();
    return { 400, 3 * line + 80 };
}

QSize PaceChart::minimumSizeHint() const
{
    const int line = fontMetrics().height();
    return { 120, 2 * line + 24 };
}

QRect PaceChart::titleRect() const
{
    return chartGeometry().titleRect();
}

QRect PaceChart::peakTextRect() const
{
    return chartGeometry().peakTextRect();
}

QRect PaceChart::plotRect() const
{
    return chartGeometry().plotRect();
}

QRect PaceChart::barRect(int bar) const
{
    return chartGeometry().barRect(bar);
}

QList<QDateTime> PaceChart::axisLabelTimes() const
{
    return chartGeometry().axisLabelTimes();
}

QList<QRect> PaceChart::axisLabelRects() const
{
    return chartGeometry().axisLabelRects();
}

int PaceChart::markX() const
{
    return chartGeometry().markX();
}

QRect PaceChart::markTextRect() const
{
    return chartGeometry().markTextRect();
}

void PaceChart::paint(QPainter& painter, const QRect& area, const Data& data, const QFont& font,
    const Colours& colours)
{
    painter.save();
    painter.setFont(font);
    Geometry(data, area, QFontMetrics(font, painter.device())).paint(painter, colours);
    painter.restore();
}

void PaceChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    chartGeometry().paint(painter,
        { palette().color(QPalette::Base), palette().color(QPalette::Text),
            palette().color(QPalette::PlaceholderText) });
}
