// The attendance series' run: the register read, each meeting tallied and the workbook written,
// on a database worker and connection of the series' own, so the board's tally and clock go on.
#pragma once

#include "logic/db/BoardDatabase.h"
#include "logic/export/WorkbookExport.h"
#include "logic/series/SeriesAttendance.h"
#include "logic/series/SeriesMeetings.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class SeriesRun : public QObject
{
    Q_OBJECT

public:
    explicit SeriesRun(QObject* parent = nullptr);

    // What one run writes: its meetings in the order of their columns, where the file goes
    // (WorkbookExport::saveWorkbook: the program's folder, else the documents folder) and
    // under which name when not the caption's (saved beside an earlier file).
    struct Plan
    {
        QList<SeriesMeeting> meetings;
        WorkbookExport::Folders folders;
        QString fileName;
        QDateTime exportedAt;
    };

    // Reads the meeting register: registerRead() or failed() follows.
    void readRegister();
    // Tallies the plan's meetings one after another, then writes the workbook: progress()
    // after each meeting, then saved() or failed(). Raises a StationError when no meeting is
    // picked or a run is under way.
    void start(const Plan& plan);
    bool running() const { return m_running; }

    // The limit on one statement of a series: longer than the board's (a series waits for
    // nobody's clock), and more for a longer series, whose clerk expects to wait.
    static int deadlineFor(int meetings);
    // The list window's line while a run is under way: "正在统计 3/30 个会议…".
    static QString progressText(int done, int total);
    static QString readingRegisterText() { return QStringLiteral("正在读取会议列表…"); }
    // Why a meeting could not be tallied, with what the server said; a refused read says that
    // the login may not read the table.
    static QString failureText(const SeriesMeeting& meeting, const DatabaseFailure& failure);

signals:
    void registerRead(const QList<SeriesMeeting>& meetings, const QStringList& skipped);
    void progress(int done, int total);
    void saved(const WorkbookExport::Saved& where);
    void failed(const QString& text);

private:
    void next();
    void write();
    void fail(const QString& text);

    BoardDatabase m_database;
    RequestLane m_lane;
    Plan m_plan;
    bool m_running = false;
    // The meetings tallied so far, handed whole to the job that writes the workbook.
    std::shared_ptr<QList<SeriesAttendance>> m_read;
};
