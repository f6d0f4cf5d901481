// The meeting's report as printed pages: the header, page 1's summary and chart, the parts'
// tables and the footer, painted in the device's own pixels.
#include "person_list/ReportPages.h"

#include "logic/tally/ArrivalPace.h"
#include "widgets/PaceChart.h"
#include "widgets/StationFont.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace {

const QColor Ink(0x20, 0x20, 0x20);
const QColor Rule(0x90, 0x98, 0xA8);
const QColor Heading(0x00, 0x40, 0x80);
const QColor TitleFill(0xE5, 0xEA, 0xF7);
const QColor StripeFill(0xF5, 0xF7, 0xFB);

QFont pointFont(double points, bool bold = false)
{
    QFont font = StationFont::font(StationFont::Face::Hei, 12, bold);
    font.setPointSizeF(points);
    return font;
}

// Whether a column right-aligns its cells: the counts and rates, the times and minutes.
bool alignsRight(MeetingReport::Part::Cell cell, const QString& title)
{
    return cell != MeetingReport::Part::Cell::Text || title == QStringLiteral("到会率");
}

} // namespace

ReportPages::ReportPages(const MeetingReport& report, const QPagedPaintDevice& device)
    : m_report(report)
    , m_area(0, 0, device.width(), device.height())
    , m_mm(device.logicalDpiY() / 25.4)
    , m_body(pointFont(9.5))
    , m_bold(pointFont(10.5, true))
    , m_small(pointFont(8))
    , m_title(pointFont(20, true))
    , m_figure(pointFont(16, true))
{
    const QPaintDevice* paint = &device;
    const QFontMetrics body(m_body, paint);
    m_line = int(std::lround(body.height() * 1.55));
    const int padding = int(std::lround(2.5 * m_mm));
    for (const MeetingReport::Part& part : report.parts()) {
        QVector<int> widths;
        for (const QString& title : part.columns)
            widths << QFontMetrics(m_bold, paint).horizontalAdvance(title) + 2 * padding;
        for (const QStringList& row : part.rows) {
            for (int c = 0; c < row.size() && c < widths.size(); ++c)
                widths[c] = std::max(widths.at(c), body.horizontalAdvance(row.at(c)) + 2 * padding);
        }
        // To the page's width: a narrow table is widened, a wide one narrowed, both in
        // proportion; a department's name keeps at least the room of a short one.
        double sum = 0;
        for (const int w : std::as_const(widths))
            sum += w;
        for (int& w : widths)
            w = int(std::floor(w * m_area.width() / std::max(1.0, sum)));
        m_widths << widths;
    }
    MeetingReport::Room room;
    room.pageLines = (bodyBottom() - bodyTop()) / m_line;
    room.firstPageLines = (bodyBottom() - bodyTop() - summaryHeight()) / m_line;
    m_pages = report.pages(room);
}

int ReportPages::bodyTop() const
{
    return int(std::lround(9 * m_mm));
}

int ReportPages::bodyBottom() const
{
    return m_area.height() - int(std::lround(9 * m_mm));
}

int ReportPages::summaryHeight() const
{
    return paintSummary(nullptr, bodyTop()) - bodyTop();
}

int ReportPages::paintSummary(QPainter* painter, int y) const
{
    // Without a painter: only measured.
    const bool paint = painter != nullptr;
    const int width = m_area.width();
    const int gap = int(std::lround(3 * m_mm));

    const int titleHeight = int(std::lround(14 * m_mm));
    if (paint) {
        painter->setFont(m_title);
        painter->setPen(Heading);
        painter->drawText(QRect(0, y, width, titleHeight), Qt::AlignCenter, MeetingReport::title());
    }
    y += titleHeight;

    // The meeting: its name on a line of its own, then two fields a line.
    const QList<MeetingReport::Figure>& lines = m_report.meetingLines();
    const auto field = [&](const MeetingReport::Figure& line, const QRect& where) {
        painter->setFont(m_bold);
        painter->setPen(Ink);
        const QString label = line.label + QStringLiteral("：");
        const int labelWidth = QFontMetrics(m_bold, painter->device()).horizontalAdvance(label);
        painter->drawText(where, Qt::AlignLeft | Qt::AlignVCenter, label);
        painter->setFont(m_body);
        const QRect value = where.adjusted(labelWidth, 0, 0, 0);
        painter->drawText(value, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(m_body, painter->device())
                .elidedText(line.value, Qt::ElideRight, value.width()));
    };
    const int half = width / 2;
    for (int i = 0; i < lines.size();) {
        if (paint) {
            if (i == 0) {
                field(lines.at(0), QRect(0, y, width, m_line));
            } else {
                field(lines.at(i), QRect(0, y, half - gap, m_line));
                if (i + 1 < lines.size())
                    field(lines.at(i + 1), QRect(half, y, width - half, m_line));
            }
        }
        i += i == 0 ? 1 : 2;
        y += m_line;
    }
    y += gap;

    // The figures, as boxes side by side: the label over the number.
    const QList<MeetingReport::Figure>& figures = m_report.figures();
    const int boxHeight = int(std::lround(17 * m_mm));
    if (paint && !figures.isEmpty()) {
        const int boxGap = int(std::lround(2 * m_mm));
        const int boxWidth = (width - boxGap * (int(figures.size()) - 1)) / int(figures.size());
        for (int i = 0; i < figures.size(); ++i) {
            const QRect box(i * (boxWidth + boxGap), y, boxWidth, boxHeight);
            painter->fillRect(box, TitleFill);
            painter->setPen(QPen(Rule, 0));
            painter->drawRect(box);
            const int labelHeight = int(std::lround(6 * m_mm));
            painter->setFont(m_body);
            painter->setPen(Ink);
            painter->drawText(QRect(box.left(), box.top() + int(m_mm), box.width(), labelHeight),
                Qt::AlignCenter, figures.at(i).label);
            painter->setFont(m_figure);
            painter->setPen(Heading);
            painter->drawText(
                box.adjusted(0, labelHeight, 0, 0), Qt::AlignCenter, figures.at(i).value);
        }
    }
    y += boxHeight + gap;

    // The pace of arrival, drawn by the list window's own chart.
    if (paint) {
        painter->setFont(m_bold);
        painter->setPen(Heading);
        painter->drawText(QRect(0, y, width, m_line), Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("签到进度"));
    }
    y += m_line;
    const int chartHeight = int(std::lround(52 * m_mm));
    if (paint) {
        const QRect chart(0, y, width, chartHeight);
        PaceChart::paint(*painter, chart,
            ArrivalPace::chartData<PaceChart::Data>(m_report.pace(), m_report.meetingStart()),
            m_small, { Qt::white, Ink, QColor(0x80, 0x80, 0x80) });
        painter->setPen(QPen(Rule, 0));
        painter->drawRect(chart);
    }
    y += chartHeight + gap;
    return y;
}

int ReportPages::paintSlice(QPainter& painter, const MeetingReport::Slice& slice, int y) const
{
    const MeetingReport::Part& part = m_report.part(slice.part);
    const QVector<int>& widths = m_widths.at(slice.part);
    const int width = m_area.width();
    const int padding = int(std::lround(2.5 * m_mm));

    painter.setFont(m_bold);
    painter.setPen(Heading);
    QString heading = part.heading;
    if (slice.continued)
        heading += QStringLiteral("（续）");
    else
        heading += QStringLiteral("　共 %1 条").arg(part.rows.size());
    painter.drawText(QRect(0, y, width, m_line), Qt::AlignLeft | Qt::AlignBottom, heading);
    y += m_line;

    const auto cells = [&](const QStringList& texts, int top, const QFont& font) {
        painter.setFont(font);
        const QFontMetrics fm(font, painter.device());
        int x = 0;
        for (int c = 0; c < widths.size(); ++c) {
            const QRect cell(x + padding, top, widths.at(c) - 2 * padding, m_line);
            const Qt::Alignment align = alignsRight(part.cells.value(c), part.columns.value(c))
                ? Qt::AlignRight
                : Qt::AlignLeft;
            painter.drawText(cell, align | Qt::AlignVCenter,
                fm.elidedText(texts.value(c), Qt::ElideRight, cell.width()));
            x += widths.at(c);
        }
    };
    painter.fillRect(QRect(0, y, width, m_line), TitleFill);
    painter.setPen(Ink);
    cells(part.columns, y, m_bold);
    painter.setPen(QPen(Rule, 0));
    painter.drawLine(0, y, width, y);
    painter.drawLine(0, y + m_line, width, y + m_line);
    y += m_line;

    if (part.rows.isEmpty()) {
        painter.setFont(m_body);
        painter.setPen(QColor(0x70, 0x70, 0x70));
        painter.drawText(QRect(padding, y, width, m_line), Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("无"));
        y += m_line;
    }
    for (int r = slice.firstRow; r < slice.firstRow + slice.rowCount; ++r) {
        if ((r - slice.firstRow) % 2 == 1)
            painter.fillRect(QRect(0, y, width, m_line), StripeFill);
        painter.setPen(Ink);
        cells(part.rows.at(r), y, m_body);
        y += m_line;
    }
    painter.setPen(QPen(Rule, 0));
    painter.drawLine(0, y, width, y);
    return y + m_line; // a blank line before the next part
}

void ReportPages::paintPage(QPainter& painter, int k) const
{
    if (k < 0 || k >= m_pages.size())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int width = m_area.width();
    const QFontMetrics small(m_small, painter.device());

    // The header: the meeting and its date, the report's name; a rule under them.
    const int headerBottom = int(std::lround(6 * m_mm));
    painter.setFont(m_small);
    painter.setPen(Ink);
    const QRect header(0, 0, width, headerBottom - int(m_mm));
    painter.drawText(header, Qt::AlignRight | Qt::AlignBottom, MeetingReport::title());
    painter.drawText(
        header.adjusted(0, 0, -small.horizontalAdvance(MeetingReport::title()) - 20, 0),
        Qt::AlignLeft | Qt::AlignBottom,
        small.elidedText(m_report.headerText(), Qt::ElideRight,
            width - small.horizontalAdvance(MeetingReport::title()) - 20));
    painter.setPen(QPen(Rule, 0));
    painter.drawLine(0, headerBottom, width, headerBottom);

    // The footer: the moment of the data, the page's number.
    const int footerTop = m_area.height() - int(std::lround(6 * m_mm));
    painter.drawLine(0, footerTop, width, footerTop);
    painter.setFont(m_small);
    painter.setPen(Ink);
    const QRect footer(0, footerTop + int(m_mm), width, m_area.height() - footerTop - int(m_mm));
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignTop, m_report.dataTimeText());
    painter.drawText(
        footer, Qt::AlignRight | Qt::AlignTop, MeetingReport::pageText(k + 1, pageCount()));

    int y = bodyTop();
    const MeetingReport::Page& page = m_pages.at(k);
    if (page.summary)
        y = paintSummary(&painter, y);
    for (const MeetingReport::Slice& slice : page.slices)
        y = paintSlice(painter, slice, y);
    painter.restore();
}

int ReportPages::paint(const MeetingReport& report, QPagedPaintDevice& device)
{
    const ReportPages pages(report, device);
    QPainter painter;
    if (!painter.begin(&device))
        return -1;
    for (int k = 0; k < pages.pageCount(); ++k) {
        if (k > 0)
            device.newPage();
        pages.paintPage(painter, k);
    }
    painter.end();
    return pages.pageCount();
}

QByteArray ReportPages::pdf(const MeetingReport& report)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
            QMarginsF(16, 12, 16, 12), QPageLayout::Millimeter));
        writer.setResolution(300);
        writer.setTitle(MeetingReport::title() + QStringLiteral(" ") + report.headerText());
        writer.setCreator(QStringLiteral("signin-board"));
        paint(report, writer);
    }
    buffer.close();
    return bytes;
}
