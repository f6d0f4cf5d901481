// The meeting's report (会议签到报告): what the last tally of the meeting on the board holds, as
// figures, department rows and lists, and which of them go on which printed page.
#pragma once

#include "data/RowTable.h"
#include "logic/session/BoardTally.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// What a report is made of, copied from the board when it is asked for: the report is built
// and written from this copy alone, on any thread, while the board goes on.
struct ReportInput
{
    int meetingNo = 0;
    QString meetingName;
    QString place; // HYDD as stored
    QDateTime meetingStart;
    QDateTime windowStart;
    QDateTime windowEnd;
    // The last tally as the board shows it.
    BoardTally tally;
    // The board's sets after that tally: expected (ads_source), arrived with first swipes
    // (ads_result2), absent (ads_result3) and the leave set (ads_result4).
    RowTable expected;
    RowTable arrived;
    RowTable absent;
    RowTable leave;
    // The meeting's manual sign-ins as last read, by employee number, with their times
    // (invalid for one this board wrote and has not read back).
    QMap<QString, QDateTime> manualSignIns;
    // When the tally's data was read.
    QDateTime dataTime;
};

class MeetingReport
{
public:
    static QString title() { return QStringLiteral("会议签到报告"); }

    // One figure of page 1: "应到" and "120".
    struct Figure
    {
        QString label;
        QString value;
    };
    // One part of the report: its name (the workbook's sheet), its heading on the page, its
    // columns and rows. Numbers columns say so, for the workbook's number cells.
    struct Part
    {
        QString name;
        QString heading;
        QStringList columns;
        QList<QStringList> rows;
        // Per column: a whole number, a time of day, or text.
        enum class Cell { Text, WholeNumber, Time };
        QList<Cell> cells;
    };
    // The parts in their order; Departments is printed on page 1, the lists after it.
    enum PartIndex { Departments, Absent, Away, Late, ManualSignIns, Arrived, PartCount };

    // A slice of a part on a page: rows [firstRow, firstRow + rowCount) of part, with its
    // heading (continued: "（续）" after it) and its column titles.
    struct Slice
    {
        int part = 0;
        int firstRow = 0;
        int rowCount = 0;
        bool continued = false;
    };
    struct Page
    {
        // Page 1 carries the meeting, the figures and the chart above its slices.
        bool summary = false;
        QList<Slice> slices;
    };
    // How many lines fit: on page 1 below the summary and chart, and on every further page.
    // A slice takes two lines (heading and column titles) above its rows, and a part starts on
    // a page only where at least one of its rows fits there too.
    struct Room
    {
        int firstPageLines = 0;
        int pageLines = 1;
    };

    explicit MeetingReport(const ReportInput& input);

    // The meeting's lines of page 1: 会议名称, 会议地点, 会议日期, 开始时间, 签到时间.
    const QList<Figure>& meetingLines() const { return m_meetingLines; }
    // 应到, 实到, 未到, 公出请假, 到会率 and 迟到, as the board shows them.
    const QList<Figure>& figures() const { return m_figures; }
    const QList<Part>& parts() const { return m_parts; }
    const Part& part(int index) const { return m_parts.at(index); }
    // The pace of arrival and the start it marks, as the list window's chart shows them.
    const ArrivalPace::Bins& pace() const { return m_pace; }
    const QDateTime& meetingStart() const { return m_meetingStart; }

    // The header of every page: the meeting and its date, "第一次全体会议  2027-01-04".
    QString headerText() const;
    // The footer: "第 2 页，共 5 页".
    static QString pageText(int page, int pageCount);
    // "数据时间：2027-01-04 09:12:30", the moment of the tally's data.
    QString dataTimeText() const;
    QString meetingName() const { return m_name; }

    // The pages: page 1 with the summary and the department rows, the lists from page 2 on,
    // one after the other, each part cut where a page is full.
    QList<Page> pages(const Room& room) const;

    // The files' name without extension: "会议签到报告-60-2027-01-04-0900", after the meeting's
    // number, date and start.
    QString fileStem() const;
    static QString fileStem(int meetingNo, const QDateTime& start);

private:
    QString m_name;
    QString m_dateText;
    QDateTime m_dataTime;
    QDateTime m_meetingStart;
    int m_meetingNo = 0;
    QList<Figure> m_meetingLines;
    QList<Figure> m_figures;
    QList<Part> m_parts;
    ArrivalPace::Bins m_pace;
};
