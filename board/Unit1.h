// The board: the borderless full-screen window that shows one meeting's attendance.
#pragma once

#include "logic/session/BoardList.h"
#include "logic/session/BoardSession.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <memory>

class ArrivalLines;
class BoardLayout;
class CentralArea;
class FontReport;
class GradientPanel;
class LogoImage;
class MeetingSelector;
class ProportionStrip;
class QFrame;
class QTimer;
class ShadedLabel;

class TForm1 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The conversation with the database: the catalogue, the selection, the tally and its
    // timer Timer1, manual sign-ins and the stale state. The board shows what it gives out.
    BoardSession& session() { return *m_session; }
    const BoardSession& session() const { return *m_session; }

    // The database work of the board runs on a worker thread; true while none is out.
    bool idle() const { return m_session->idle(); }

    // The meeting to select by itself once the catalogue is read (the command line's).
    void setStartupMeeting(const StartupMeeting& meeting) { m_session->setStartupMeeting(meeting); }

    // Handlers; each may raise a StationError, which the wiring shows in the error report.
    // The database work they start finishes later, on the worker thread.
    void FormShow(); // loads the meeting catalogue
    // Selects the meeting of the selector's text once it holds a ";" (while it holds none,
    // the operator is still typing).
    void CBNameChange();
    // Enter in the selector: the text as if it ended with ";".
    void CBNameEnter();
    void AALabel5Click(); // shows the selector again
    // Escape in the selector: once a meeting is on the board, the selector goes and the
    // meeting's name shows again; before the first choice it stays, being all there is.
    void CBNameEscape();
    void Image2Click(); // closes the board
    void Button1Click(); // the tally; never raises; skipped while the previous one runs
    void Timer1Timer(); // clock, and the tally every tenth tick
    void LB_YDRSClick();
    void LB_SDRSClick();
    void LB_WDRSClick();
    void LB_GCRSClick();

    // Reads the catalogue again (the drop-down opening), keeping the selection.
    void reloadCatalogue();

    // The board's clock: the moment its clock label, its status line and the sign-in window's
    // phase are read against. The system's clock unless another is set (a test's).
    using Clock = std::function<QDateTime()>;
    void setClock(Clock clock);
    QDateTime now() const { return m_clock(); }

signals:
    // A count label was clicked: show the people of that list.
    void listRequested(BoardList list);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildHeader();
    void buildCountsRow();
    void buildStatusBar();
    void wireEvents();
    void wireSession();
    void applyLayout();
    void fillSelector(const QStringList& items, bool keepSelection);
    void restoreSelectorText();
    // The catalogue row of a selector text: the item picked when the text is its item, else
    // the first item that is the text; -1 for a text typed.
    int selectorRow(const QString& text) const;
    // What the session gives out, shown.
    void showMeeting(int meetingNo, const MeetingHeader& header);
    void showTally(const BoardSession::Tally& tally);
    // The status line and, while a fault marker shows, the stale counts and lists dimmed; run
    // when the session's state changes and on every clock tick, as the words follow the time.
    // For a minute after the lists' names first hold characters no font shows, the line names
    // them instead of the sign-in window's words; a fault marker goes before it.
    void showConnectionState();
    void showClock();
    // Puts the startup meeting's item in the selector and selects it as a pick does.
    void selectStartupRow(int row);
    // The status line in its place: with the mode's place too while the font line shows.
    void placeStatusLine(const BoardLayout& layout);
    // The proportion strip after the counts changed or moved.

    void showProportion();

    BoardSession* m_session = nullptr;
    Clock m_clock;
    QTimer* m_clockTimer = nullptr;
    // Before the sign-in window opens: the absentee area says when it opens, the strip is
    // blank.
    bool m_beforeWindow = false;
    // The reports of a fault still open (ErrorReport::showUntilCleared), closed when it clears.
    QList<int> m_faultReports;
    QString m_shownMeetingText; // the selector's text of the meeting on the board
    // The characters of the lists' names no installed font shows, for the status line.
    std::unique_ptr<FontReport> m_fontReport;
    bool m_fontLineShown = false;

    // Regions
    GradientPanel* m_header = nullptr;
    CentralArea* m_central = nullptr; // the absentee and leave blocks
    QWidget* m_countsRow = nullptr;
    GradientPanel* m_statusBar = nullptr;

    // Header
    LogoImage* Image3 = nullptr;
    ShadedLabel* AALabel4 = nullptr;
    ShadedLabel* AALabel5 = nullptr;
    ShadedLabel* LB_HYMC = nullptr;
    ShadedLabel* LB_HYMC2 = nullptr;
    MeetingSelector* CBName = nullptr;
    ShadedLabel* LB_HYDD = nullptr;
    ShadedLabel* LB_HYRQ = nullptr;
    ShadedLabel* LB_HYSJ = nullptr;
    ShadedLabel* LB_QDSJ = nullptr; // the sign-in window

    // Counts row and status bar
    ShadedLabel* LB_YDRS = nullptr;
    ShadedLabel* LB_SDRS = nullptr;
    ShadedLabel* LB_WDRS = nullptr;
    ShadedLabel* LB_GCRS = nullptr;
    ProportionStrip* m_proportion = nullptr;
    // The latest arrivals under the header and the late count beside the rate.
    std::unique_ptr<ArrivalLines> m_arrivals;
    ShadedLabel* Label4 = nullptr;
    QFrame* m_rule1 = nullptr;
    ShadedLabel* Label5 = nullptr;
    QFrame* m_rule2 = nullptr;
    ShadedLabel* LB_SJ = nullptr;

    int m_selectorItemHeight = 27;
    bool m_shownOnce = false;
    bool m_textChangedSincePick = false;
};
