// The person list window: the people behind one count of the board, in a grid.
#pragma once

#include "logic/report/MeetingReport.h"
#include "logic/session/BoardList.h"
#include "logic/signin/ManualSignIn.h"
#include "logic/tally/DepartmentTally.h"
#include "person_list/ListSearch.h"

#include <QColor>
#include <QDateTime>
#include <QWidget>

#include <functional>

class ArrivalTimesView;
class ReportRun;
class DepartmentDialog;
class GradientPanel;
class ListCopy;
class QLabel;
class QLineEdit;
class RowSet;
class RowSetGrid;
class RowSetModel;
class SeriesStart;
class SignInStatusLine;
class StyledButton;

class TForm2 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm2(QWidget* parent = nullptr);

    // Shows the people of one board list as its entry in BoardLists says: binds the grid to the
    // board's view source or to a copy of it taken now (held until the clerk takes fresh rows),
    // sets the caption, shows the window or brings it forward, then shows or hides the manual
    // sign-in and the departments button (the departments window closes with a list that
    // offers none). The search field starts empty for every list.
    void showList(RowSetModel* source, BoardList list);
    // The type and the fixed places of the window at scale times their design size (the
    // board's scale, or that of the operator's screen); 1 until it is set.
    void setTypeScale(double scale);
    double typeScale() const { return m_scale; }
    // The client size that shows every column and the given number of rows of the list shown,
    // in the present type: the grid's titles and rows, the arrived list's chart, the buttons
    // and the status line.
    QSize sizeForRows(int rows) const;
    // The number of rows the grid shows.
    int rowCount() const;
    // How the window is placed each time it opens for a list: before it shows, and once more
    // when shown, where the window system's frame is known. Without it the window keeps its
    // place, moved back onto its screen where it runs off it.
    void setPlacement(std::function<void()> place) { m_place = std::move(place); }

    // The board's view the list came from.
    RowSetModel* source() const { return m_source; }
    // The view the grid shows: the board's view, or that of the window's own copy.
    RowSetModel* shownModel() const;
    // The row set behind the grid, which the export and the manual sign-in read; null before
    // the first list.
    RowSet* rowSet() const;
    // True while the grid shows rows of the window's own, taken at rowsTakenAt().
    bool holdsRows() const { return m_holding; }
    QDateTime rowsTakenAt() const;
    static QString rowsTimeText(const QDateTime& takenAt);

    // Handlers; each may raise a StationError, which the buttons' wiring shows in the error
    // report.
    // Exports the list to a workbook in the program folder (else in the documents folder) and
    // says where it went, offering to open the folder.
    void Button1Click();
    // "会议报告": the report of the meeting on the board from its last tally, written as a PDF
    // and a workbook into the export's folder off the GUI thread (report()); raises a
    // StationError with the reason when there is no meeting or no tally yet.
    void writeReport();
    // Where the report's data comes from: why none can be made now (empty: it can), and the
    // copy of the board's data it is made of.
    void setReportSource(std::function<QString()> obstacle, std::function<ReportInput()> take);
    ReportRun* report() const { return m_report; }
    // Signs the selected people in by hand: one question naming them, then one request each
    // (manualSignInRequested), whose outcomes come back through manualSignInFinished().
    void Button2Click();
    // "刷新" (and F5): takes the held list's rows from the board again.
    void refreshRows();
    // What the status line says of the sign-ins as the window opens, before any is asked for
    // (empty: nothing): that this login cannot see manual sign-ins, for one.
    void setSignInNotice(const QString& text);
    // What is known of a requested manual sign-in, in the status line with the session's words
    // (written, not written, not known yet, already signed in, refused); no box.
    void manualSignInFinished(
        const QString& gh, const QString& name, ManualSignIn::Outcome outcome, const QString& text);

    // The figures of each department from the board's last tally; an open departments window
    // follows them.
    void setDepartments(const QList<DepartmentTally::Department>& departments);
    // "各部门": the departments window, lowest share first, shown or brought forward.
    void showDepartments();
    // The departments window; null until it was first shown.
    DepartmentDialog* departmentDialog() const { return m_departmentDialog; }

    // Search: the first person matching the field's text, or the next one after the current.
    void searchFirst();
    void searchNext();
    // True while the field holds text that matches nobody; nothing is selected then.
    bool searchMissed() const;
    static QString searchHint() { return ListSearch::hint(); }
    // The board's view of each list, where a search that misses in the shown list looks next.
    void setBoardLists(std::function<RowSetModel*(BoardList)> views) { m_views = std::move(views); }
    // The employee look-up of a search that finds nobody in the meeting's lists.
    void setEmployeeLookup(ListSearch::EmployeeLookup lookup);
    // The line that says where a person missing from the list is.
    QLabel* searchWhere() const { return m_search->whereLine(); }
    static QColor noMatchColor() { return ListSearch::noMatchColor(); }

    RowSetGrid* DBGrid1 = nullptr;
    GradientPanel* m_buttonBar = nullptr;
    QLineEdit* EdSearch = nullptr;
    StyledButton* Button1 = nullptr; // "导出数据"
    StyledButton* Button2 = nullptr; // "手动签到"
    StyledButton* BtnRefresh = nullptr; // "刷新", shown with held rows
    StyledButton* BtnDepartments = nullptr; // "各部门", shown on the expected list
    StyledButton* BtnReport = nullptr; // "会议报告"
    StyledButton* BtnSeries = nullptr; // "出勤统计": attendance over a series of meetings
    // Above the buttons while the series is counted: "正在统计 3/30 个会议…".
    QLabel* LbSeriesProgress = nullptr;
    SeriesStart* series() const { return m_series; }
    QLabel* LbListTime = nullptr; // "名单时间 08:12:05", shown with held rows
    QLabel* LbSearchHits = nullptr; // under the search field: "第 2/5 个", "没有找到"
    // Under the button bar: "共 283 人" and, on the absent list, the sign-ins' outcomes.
    SignInStatusLine* StatusLine = nullptr;

    // The folder of the last export: the program's folder with a trailing "/".
    QString AppFolder;
    // The meeting on the board, which the export prints at the top of every page: its name and
    // its date as the board shows it ("会议日期：…").
    void setMeeting(const QString& name, const QString& dateText);
    // The meeting's start and sign-in window: the arrived list's 迟到 column and its chart of
    // the pace of arrival count from them.
    void setMeetingTimes(
        const QDateTime& start, const QDateTime& windowStart, const QDateTime& windowEnd);
    // The arrived list's time columns and chart.
    ArrivalTimesView* arrivalTimes() const { return m_arrivalTimes; }

signals:
    // The operator confirmed a manual sign-in of this employee number; the board writes it.
    void manualSignInRequested(const QString& gh, const QString& name);
    // A click on the search's line: the list that holds the person, shown on them.
    void listWanted(BoardList list, const QString& gh);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The window takes the keyboard each time it is shown.
    void showEvent(QShowEvent* event) override;
    // Escape closes the window (it hides, as closing does) unless a child used the key.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The keyboard to the search field: the window asks the window system for the input focus
    // (without a window manager Qt sets it on the window itself), so keys stop going to the
    // board's meeting selector.
    void takeKeyboard();
    void layoutChildren();
    void showRowsTime();
    void showRowCount();
    // 手动签到 is enabled while at least one row is selected.
    void showSignInEnabled();
    // Whether now is outside the meeting's sign-in window.
    bool outsideWindow() const;
    void followShownRows();
    // Binds the grid to the rows shown, with the time columns and the chart when they carry
    // first swipe times, widening the window for those columns where the screen allows.
    void bindShownRows();

    // Where the person searched for is among the other lists of the meeting.
    PersonSearch::Whereabouts elsewhere(const QString& text) const;

    double m_scale = 1;
    std::function<void()> m_place;
    RowSetModel* m_source = nullptr;
    BoardList m_list = BoardList::Expected;
    std::function<RowSetModel*(BoardList)> m_views;
    ListCopy* m_copy = nullptr;
    ListSearch* m_search = nullptr;
    bool m_holding = false;
    bool m_signInOffered = false;
    QList<DepartmentTally::Department> m_departments;
    DepartmentDialog* m_departmentDialog = nullptr;
    ArrivalTimesView* m_arrivalTimes = nullptr;
    ReportRun* m_report = nullptr;
    std::function<QString()> m_reportObstacle;
    std::function<ReportInput()> m_reportInput;
    SeriesStart* m_series = nullptr;
    QString m_meetingName;
    QString m_meetingDate;
    // The meeting's sign-in window: a manual sign-in outside it is asked about with a warning.
    QDateTime m_windowStart;
    QDateTime m_windowEnd;
    QList<QMetaObject::Connection> m_countLinks;
};
