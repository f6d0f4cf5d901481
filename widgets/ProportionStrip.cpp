// How full the hall is: a bar of arrived, absent and away (the order of the counts row) in three
// colours that stay apart for colour-blind viewers, with their counts where they fit, and the
// arrival rate.
#include "widgets/ProportionStrip.h"

#include "widgets/ShadedTextRenderer.h"
#include "widgets/StripPalette.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

ProportionStrip::ProportionStrip(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(rateText());
}

void ProportionStrip::setCounts(int arrived, int away, int absent, int expected)
{
    if (arrived == m_arrived && away == m_away && absent == m_absent && expected == m_expected)
        return;
    m_arrived = std::max(0, arrived);
    m_away = std::max(0, away);
    m_absent = std::max(0, absent);
    m_expected = std::max(0, expected);
    setAccessibleName(rateText());
    update();
}

void ProportionStrip::setBarRect(const QRect& rect)
{
    if (rect == m_bar)
        return;
    m_bar = rect;
    update();
}

void ProportionStrip::setRateArea(const QRect& area, int textFloor)
{
    if (area == m_rateArea && textFloor == m_textFloor)
        return;
    m_rateArea = area;
    m_textFloor = textFloor;
    update();
}

QString ProportionStrip::rateText(int arrived, int expected)
{
    if (expected <= 0)
        return QStringLiteral("到会率 —");
    const long percent = std::lround(100.0 * arrived / expected);
    return QStringLiteral("到会率 %1%").arg(percent);
}

QList<QRect> ProportionStrip::partRects() const
{
    const int total = m_arrived + m_away + m_absent;
    QList<QRect> parts;
    int left = m_bar.left();
    int sum = 0;
    for (const int n : partCounts()) {
        sum += n;
        // Each boundary rounds the running total, so the parts always fill the bar exactly.
        const int right = total > 0
            ? m_bar.left() + int(std::lround(double(m_bar.width()) * sum / total))
            : m_bar.left();
        parts << QRect(left, m_bar.top(), right - left, m_bar.height());
        left = right;
    }
    return parts;
}

QRect ProportionStrip::rateRect() const
{
    const int left = std::max(m_rateArea.left(), m_textFloor);
    return QRect(
        left, m_rateArea.top(), std::max(0, m_rateArea.right() + 1 - left), m_rateArea.height());
}

QFont ProportionStrip::labelFont() const
{
    QFont f = font();
    f.setPixelSize(std::max(1, m_bar.height()));
    f.setBold(true);
    return f;
}

QRect ProportionStrip::labelRect(const QRect& part, const QString& text) const
{
    if (m_bar.height() < MinLabelHeight || part.isEmpty())
        return {};
    // The digits' own outline, centred on the part inside its frame, with a little air at the
    // sides so a count never touches the next part.
    const QRect ink = QFontMetrics(labelFont()).tightBoundingRect(text);
    const QRect inside = part.adjusted(0, 1, 0, -1);
    const int air = std::max(2, m_bar.height() / 3);
    if (ink.width() + 2 * air > inside.width() || ink.height() > inside.height())
        return {};
    return QRect(inside.left() + (inside.width() - ink.width()) / 2,
        inside.top() + (inside.height() - ink.height()) / 2, ink.width(), ink.height());
}

QStringList ProportionStrip::partLabels() const
{
    const QList<QRect> parts = partRects();
    const QList<int> counts = partCounts();
    QStringList labels;
    for (int i = 0; i < parts.size(); ++i) {
        const QString text = QString::number(counts.at(i));
        labels << (labelRect(parts.at(i), text).isEmpty() ? QString() : text);
    }
    return labels;
}

void ProportionStrip::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(m_bar, QColor(0xE4, 0xE8, 0xF0));
    const QList<QRect> parts = partRects();
    const QList<QColor> colours = StripPalette::parts();
    const QStringList labels = partLabels();
    const QFont type = labelFont();
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (int i = 0; i < parts.size(); ++i) {
        if (parts.at(i).isEmpty())
            continue;
        painter.fillRect(parts.at(i), colours.at(i));
        if (labels.at(i).isEmpty())
            continue;
        // Drawn at its baseline, so the digits' ink lands on labelRect.
        const QRect ink = QFontMetrics(type).tightBoundingRect(labels.at(i));
        const QRect place = labelRect(parts.at(i), labels.at(i));
        painter.setFont(type);
        painter.setPen(StripPalette::textOn(colours.at(i)));
        painter.drawText(QPoint(place.left() - ink.left(), place.top() - ink.top()), labels.at(i));
    }
    if (!m_bar.isEmpty()) {
        painter.setPen(StripPalette::outline());
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(m_bar.adjusted(0, 0, -1, -1));
    }
    const QColor blue(0x00, 0x40, 0x80);
    ShadedTextRenderer text(rateText(), font(), Qt::AlignRight | Qt::AlignVCenter, blue, blue);
    text.paint(&painter, rateRect());
}
