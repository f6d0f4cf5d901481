// PageCue: lays out and paints the page marks (or the bar) and the page text in the list's type
// and ink; the marks not shown are the same ink, faint.
#include "widgets/PageCue.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

// The marks not shown, and the bar's track: the ink at this opacity (of 255).
constexpr int FaintAlpha = 60;

} // namespace

PageCue::PageCue(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PageCue::setPage(int page, int count)
{
    count = std::max(1, count);
    page = std::clamp(page, 0, count - 1);
    if (page == m_page && count == m_count)
        return;
    m_page = page;
    m_count = count;
    update();
}

QString PageCue::text() const
{
    if (m_count <= 1)
        return {};
    return QStringLiteral("第 %1/%2 页").arg(m_page + 1).arg(m_count);
}

int PageCue::em() const
{
    return std::max(1, QFontInfo(font()).pixelSize());
}

QRect PageCue::textRect() const
{
    const QString eights(QString::number(m_count).size(), QLatin1Char('8'));
    const int width
        = QFontMetrics(font()).horizontalAdvance(QStringLiteral("第 %1/%1 页").arg(eights));
    // Half an em from the edge, which is often the screen's.
    const int right = std::max(0, this->width() - em() / 2);
    const int left = std::max(0, right - width);
    return QRect(left, 0, right - left, height());
}

QList<QRect> PageCue::markRects() const
{
    const int e = em();
    // Marks wide and thick enough to tell filled from faint across a hall.
    const int w = e * 3 / 2;
    const int h = std::max(4, e / 2);
    const int gap = std::max(2, e / 2);
    const int right = textRect().left() - e;
    const int all = m_count * w + (m_count - 1) * gap;
    if (m_count <= 1 || m_count > MostMarks || all > right)
        return {};
    QList<QRect> marks;
    const int top = (height() - h) / 2;
    for (int i = 0; i < m_count; ++i)
        marks.append(QRect(right - all + i * (w + gap), top, w, h));
    return marks;
}

QRect PageCue::barRect() const
{
    if (m_count <= 1 || !markRects().isEmpty())
        return {};
    const int e = em();
    const int h = std::max(4, e / 2);
    const int right = textRect().left() - e;
    const int w = std::min(right, e * 12);
    if (w <= 0)
        return {};
    return QRect(right - w, (height() - h) / 2, w, h);
}

QRect PageCue::barFill() const
{
    QRect bar = barRect();
    if (bar.isEmpty())
        return bar;
    bar.setWidth(std::max(1, int(qint64(bar.width()) * (m_page + 1) / m_count)));
    return bar;
}

void PageCue::paintEvent(QPaintEvent*)
{
    if (m_count <= 1)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(QPalette::Text);
    QColor faint = ink;
    faint.setAlpha(FaintAlpha);
    painter.setPen(Qt::NoPen);
    const QList<QRect> marks = markRects();
    for (qsizetype i = 0; i < marks.size(); ++i) {
        const QRect& r = marks.at(i);
        painter.setBrush(i == m_page ? ink : faint);
        painter.drawRoundedRect(r, r.height() / 2.0, r.height() / 2.0);
    }
    const QRect bar = barRect();
    if (!bar.isEmpty()) {
        painter.setBrush(faint);
        painter.drawRoundedRect(bar, bar.height() / 2.0, bar.height() / 2.0);
        const QRect fill = barFill();
        painter.setBrush(ink);
        painter.drawRoundedRect(fill, fill.height() / 2.0, fill.height() / 2.0);
    }
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(textRect(), Qt::AlignRight | Qt::AlignVCenter, text());
}
