// The meeting's report as printed pages: one function paints page k of it onto any paged device,
// the PDF writer and the printer alike.
#pragma once

#include "logic/report/MeetingReport.h"

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QRect>
#include <QVector>

class QPagedPaintDevice;
class QPainter;

class ReportPages
{
public:
    // Lays the report out for the device's page (its paint area and resolution).
    ReportPages(const MeetingReport& report, const QPagedPaintDevice& device);

    int pageCount() const { return int(m_pages.size()); }
    const QList<MeetingReport::Page>& pages() const { return m_pages; }
    // Paints page k (from 0) with a painter open on the device laid out for.
    void paintPage(QPainter& painter, int k) const;

    // Paints every page onto the device, a new page for each after the first. The number of
    // pages, or -1 when no painter could be opened on the device.
    static int paint(const MeetingReport& report, QPagedPaintDevice& device);
    // The report as an A4 PDF, its fonts embedded. Any thread.
    static QByteArray pdf(const MeetingReport& report);

private:
    // y of the first line below the page's header, and the line under the last.
    int bodyTop() const;
    int bodyBottom() const;
    // Paints page 1's meeting, figures and chart from y on (without a painter: measures
    // them); the y below them.
    int paintSummary(QPainter* painter, int y) const;
    int summaryHeight() const;
    // Paints one slice of a part from y on; the y below it.
    int paintSlice(QPainter& painter, const MeetingReport::Slice& slice, int y) const;

    const MeetingReport& m_report;
    QRect m_area;
    double m_mm = 1; // device pixels per millimetre
    QFont m_body;
    QFont m_bold;
    QFont m_small;
    QFont m_title;
    QFont m_figure;
    int m_line = 1;
    // Each part's column widths, filling the page's width.
    QList<QVector<int>> m_widths;
    QList<MeetingReport::Page> m_pages;
};
