// The person list window: the people behind one count of the board, in a grid.
#include "person_list/Unit2.h"

#include "data/RowSet.h"
#include "data/RowSetModel.h"
#include "data/StationError.h"
#include "logic/people/ListCopy.h"
#include "logic/tally/ArrivalTimes.h"
#include "person_list/ArrivalColumns.h"
#include "person_list/ArrivalTimesView.h"
#include "person_list/DepartmentDialog.h"
#include "person_list/ListExport.h"
#include "person_list/ReportRun.h"
#include "person_list/RowSetGrid.h"
#include "person_list/ScreenFit.h"
#include "person_list/SeriesStart.h"
#include "person_list/SignInQuestion.h"
#include "person_list/SignInStatusLine.h"
#include "widgets/ErrorReport.h"
#include "widgets/GradientPanel.h"
#include "widgets/PaceChart.h"
#include "widgets/StationFont.h"
#include "widgets/StyledButton.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QShortcut>
#include <QTimer>

namespace {

constexpr int DesignWidth = 595;
constexpr int ButtonBarHeight = 61;
// Between a grid row's type and the next row's.
constexpr int RowGap = 6;

// The grid's column widths at a type scale.
QHash<QString, int> columnWidths(double scale)
{
    QHash<QString, int> widths { { QStringLiteral("GH"), 168 }, { QStringLiteral("Name"), 98 },
        { QStringLiteral("BMMC"), 243 }, { ArrivalColumns::timeTitle(), 100 },
        { ArrivalColumns::lateTitle(), 64 } };
    for (int& width : widths)
        width = ScreenFit::scaled(width, scale);
    return widths;
}

} // namespace

TForm2::TForm2(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("人员列表"));
    // The designed place is the frame's top-left corner and the size is the client area's:
    // move() places a window's frame on every platform, setGeometry() its client area.
    move(515, 258);
    resize(DesignWidth, 529);

    const QFont gridFont = StationFont::font(StationFont::Face::Song, 16);
    DBGrid1 = new RowSetGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setFont(gridFont);
    DBGrid1->horizontalHeader()->setFont(gridFont);
    DBGrid1->verticalHeader()->setDefaultSectionSize(QFontMetrics(gridFont).height() + RowGap);
    DBGrid1->setColumnWidths(columnWidths(1));
    m_arrivalTimes = new ArrivalTimesView(DBGrid1, this);
    m_arrivalTimes->chart()->setFont(StationFont::font(StationFont::Face::Song, 12));

    m_buttonBar = new GradientPanel(this);
    m_buttonBar->setColors(QColor(0xE5, 0xEA, 0xF7), QColor(0xB1, 0xC4, 0xE6));

    m_search = new ListSearch(
        DBGrid1, [this] { return shownModel(); }, m_buttonBar, this);
    m_search->setElsewhere([this](const QString& text) { return elsewhere(text); });
    connect(m_search, &ListSearch::whereLineChanged, this, &TForm2::layoutChildren);
    connect(m_search, &ListSearch::elsewhereClicked, this,
        [this](const PersonSearch::Whereabouts& where) {
            const BoardList list = where.place == PersonSearch::Place::Arrived ? BoardList::Arrived
                : where.place == PersonSearch::Place::Away                     ? BoardList::Away
                                                           : BoardList::Expected;
            emit listWanted(list, where.gh);
        });
    EdSearch = m_search->field();
    LbSearchHits = m_search->hits();

    // With held rows: the refresh, and when the rows were taken, between the search and the
    // designed buttons.
    BtnRefresh = new StyledButton(QStringLiteral("刷新"), m_buttonBar);
    BtnRefresh->setObjectName(QStringLiteral("BtnRefresh"));
    BtnRefresh->setFont(StationFont::font(StationFont::Face::Song, 20, true));
    BtnRefresh->setToolTip(QStringLiteral("重新取出当前名单（F5）"));
    BtnRefresh->setGeometry(136, 14, 64, 41);
    BtnRefresh->hide();
    LbListTime = new QLabel(m_buttonBar);
    LbListTime->setObjectName(QStringLiteral("LbListTime"));
    LbListTime->setFont(StationFont::font(StationFont::Face::Song, 14));
    LbListTime->setAlignment(Qt::AlignCenter);
    LbListTime->setWordWrap(true);
    LbListTime->setGeometry(203, 8, 66, 50);
    LbListTime->hide();

    Button1 = new StyledButton(QStringLiteral("导出数据"), m_buttonBar);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setFont(StationFont::font(StationFont::Face::Song, 20, true));
    Button1->setGeometry(416, 14, 121, 41);
    Button2 = new StyledButton(QStringLiteral("手动签到"), m_buttonBar);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setFont(StationFont::font(StationFont::Face::Song, 20, true));
    Button2->setGeometry(272, 12, 121, 41);
    Button2->hide();
    // In the manual sign-in's place, which only the absent list shows.
    BtnDepartments = new StyledButton(QStringLiteral("各部门"), m_buttonBar);
    BtnDepartments->setObjectName(QStringLiteral("BtnDepartments"));
    BtnDepartments->setFont(StationFont::font(StationFont::Face::Song, 20, true));
    BtnDepartments->setToolTip(QStringLiteral("各部门的实到、应到人数和到会率"));
    BtnDepartments->setGeometry(272, 14, 121, 41);
    BtnDepartments->hide();
    // The meeting's report and the series of meetings share the bar's right end, one above the
    // other: the clerk's tools, away from the lists' own buttons.
    BtnReport = new StyledButton(QStringLiteral("会议报告"), m_buttonBar);
    BtnReport->setObjectName(QStringLiteral("BtnReport"));
    BtnReport->setFont(StationFont::font(StationFont::Face::YaHei, 12, true));
    BtnReport->setToolTip(QStringLiteral("会议报告：生成本会议的签到报告（PDF 和 Excel），可打印"));
    BtnReport->setGeometry(540, 14, 53, 20);
    // The series of meetings, counted on a connection of its own; the list stays usable.
    BtnSeries = new StyledButton(QStringLiteral("出勤统计"), m_buttonBar);
    BtnSeries->setObjectName(QStringLiteral("BtnSeries"));
    BtnSeries->setFont(StationFont::font(StationFont::Face::YaHei, 12, true));
    BtnSeries->setToolTip(QStringLiteral("多个会议的出勤统计，写入工作簿"));
    BtnSeries->setGeometry(540, 35, 53, 20);
    LbSeriesProgress = new QLabel(this);
    LbSeriesProgress->setObjectName(QStringLiteral("LbSeriesProgress"));
    LbSeriesProgress->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LbSeriesProgress->setAutoFillBackground(true);
    m_series = new SeriesStart(this, LbSeriesProgress);
    StatusLine = new SignInStatusLine(this);
    connect(StatusLine, &SignInStatusLine::heightChanged, this, &TForm2::layoutChildren);
    layoutChildren();

    m_copy = new ListCopy(this);
    m_report = new ReportRun(this, StatusLine, this);
    connect(m_report, &ReportRun::finished, this, [this] { BtnReport->setEnabled(true); });

    connect(
        Button1, &QPushButton::clicked, this, ErrorReport::guarded(this, &TForm2::Button1Click));
    connect(
        Button2, &QPushButton::clicked, this, ErrorReport::guarded(this, &TForm2::Button2Click));
    connect(BtnRefresh, &QPushButton::clicked, this, &TForm2::refreshRows);
    connect(BtnDepartments, &QPushButton::clicked, this, &TForm2::showDepartments);
    connect(
        BtnReport, &QPushButton::clicked, this, ErrorReport::guarded(this, &TForm2::writeReport));
    connect(BtnSeries, &QPushButton::clicked, this,
        [this] { ErrorReport::guard(this, [this] { m_series->begin(); }); });
    auto* refreshKey = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(refreshKey, &QShortcut::activated, this, &TForm2::refreshRows);
}

RowSetModel* TForm2::shownModel() const
{
    return m_holding ? m_copy->model() : m_source;
}

RowSet* TForm2::rowSet() const
{
    const RowSetModel* shown = shownModel();
    return shown ? shown->rowSet() : nullptr;
}

QDateTime TForm2::rowsTakenAt() const
{
    return m_holding ? m_copy->takenAt() : QDateTime();
}

QString TForm2::rowsTimeText(const QDateTime& takenAt)
{
    return QStringLiteral("名单时间 ") + takenAt.toString(QStringLiteral("HH:mm:ss"));
}

void TForm2::showList(RowSetModel* source, BoardList list)
{
    const BoardLists::Entry& shown = BoardLists::entry(list);
    if (!shown.departments && m_departmentDialog)
        m_departmentDialog->hide();
    EdSearch->clear();
    m_source = source;
    m_list = list;
    m_holding = shown.held && source;
    // Bound afresh, also to the same view: the grid opens on the current row of what it shows.
    DBGrid1->setModel(nullptr);
    if (m_holding)
        m_copy->take(source, QDateTime::currentDateTime());
    else
        m_copy->clear();
    bindShownRows();
    BtnRefresh->setVisible(m_holding);
    LbListTime->setVisible(m_holding);
    showRowsTime();
    setWindowTitle(shown.caption.toString());
    if (isVisible()) {
        raise();
        takeKeyboard();
    } else {
        if (m_place)
            m_place();
        show();
        // Once shown, the frame's size is known.
        if (m_place)
            m_place();
        else
            ScreenFit::keepOnScreen(this);
    }
    m_signInOffered = shown.manualSignIn;
    Button2->setVisible(shown.manualSignIn);
    StatusLine->setSignInShown(shown.manualSignIn);
    showSignInEnabled();
    BtnDepartments->setVisible(shown.departments);
}

void TForm2::setTypeScale(double scale)
{
    if (scale <= 0 || scale == m_scale)
        return;
    m_scale = scale;
    ScreenFit::scaleType(this, scale);
    ScreenFit::scalePlaces(m_buttonBar, scale);
    DBGrid1->verticalHeader()->setDefaultSectionSize(
        QFontMetrics(DBGrid1->font()).height() + ScreenFit::scaled(RowGap, scale));
    DBGrid1->setColumnWidths(columnWidths(scale));
    layoutChildren();
}

int TForm2::rowCount() const
{
    const QAbstractItemModel* shown = DBGrid1->model();
    return shown ? shown->rowCount() : 0;
}

QSize TForm2::sizeForRows(int rows) const
{
    const int width
        = std::max(ScreenFit::scaled(DesignWidth, m_scale), DBGrid1->widthForAllColumns());
    const int grid = 2 * DBGrid1->frameWidth() + DBGrid1->horizontalHeader()->sizeHint().height()
        + rows * DBGrid1->verticalHeader()->defaultSectionSize();
    // The chart takes its share of what lies above the buttons, grid and chart together.
    int chart = 0;
    for (int i = 0; m_arrivalTimes->shown() && i < 8; ++i)
        chart = ArrivalTimesView::chartHeight(grid + chart);
    return QSize(width,
        grid + chart + ScreenFit::scaled(ButtonBarHeight, m_scale)
            + StatusLine->heightForWidth(width));
}

void TForm2::setEmployeeLookup(ListSearch::EmployeeLookup lookup)
{
    m_search->setEmployeeLookup(std::move(lookup));
}

PersonSearch::Whereabouts TForm2::elsewhere(const QString& text) const
{
    using P = PersonSearch::Place;
    if (!m_views)
        return {};
    // Arrived and away say most; the expected list holds everyone the meeting registered.
    const std::pair<BoardList, P> order[] = { { BoardList::Arrived, P::Arrived },
        { BoardList::Away, P::Away }, { BoardList::Expected, P::Expected } };
    for (const auto& [list, place] : order) {
        if (list == m_list)
            continue;
        const RowSetModel* view = m_views(list);
        const RowSet* set = view ? view->rowSet() : nullptr;
        if (!set || !set->isOpen())
            continue;
        PersonSearch::Whereabouts where = PersonSearch::findIn(*set, text, place);
        if (where.place == P::Unknown)
            continue;
        if (const int time = set->fieldIndex(ArrivalTimes::field()); time >= 0)
            where.arrivedAt = ArrivalTimes::fromValue(set->value(where.row, time)).toDateTime();
        return where;
    }
    return {};
}

void TForm2::setDepartments(const QList<DepartmentTally::Department>& departments)
{
    m_departments = departments;
    if (m_departmentDialog)
        m_departmentDialog->setDepartments(departments);
}

void TForm2::showDepartments()
{
    if (!m_departmentDialog) {
        m_departmentDialog = new DepartmentDialog(this);
        m_departmentDialog->setWindowIcon(windowIcon());
    }
    m_departmentDialog->setDepartments(m_departments);
    if (m_departmentDialog->isVisible()) {
        m_departmentDialog->raise();
        m_departmentDialog->activateWindow();
    } else {
        m_departmentDialog->show();
    }
}

void TForm2::refreshRows()
{
    if (!m_holding)
        return;
    m_copy->retake(QDateTime::currentDateTime());
    // Rows taken before the first tally carry no times yet; those after it do.
    if (ArrivalTimesView::carriesTimes(m_source ? m_source->rowSet() : nullptr)
        != m_arrivalTimes->shown())
        bindShownRows();
    showRowsTime();
}

void TForm2::showRowsTime()
{
    LbListTime->setText(m_holding ? rowsTimeText(m_copy->takenAt()) : QString());
}

void TForm2::followShownRows()
{
    for (const QMetaObject::Connection& link : std::as_const(m_countLinks))
        disconnect(link);
    m_countLinks.clear();
    if (QAbstractItemModel* shown = DBGrid1->model()) {
        m_countLinks
            << connect(shown, &QAbstractItemModel::rowsInserted, this, &TForm2::showRowCount)
            << connect(shown, &QAbstractItemModel::rowsRemoved, this, &TForm2::showRowCount)
            << connect(shown, &QAbstractItemModel::modelReset, this, &TForm2::showRowCount);
    }
    // A reset clears the selection without a word: the button follows the rows as well.
    if (QItemSelectionModel* selection = DBGrid1->selectionModel()) {
        m_countLinks << connect(
            selection, &QItemSelectionModel::selectionChanged, this, &TForm2::showSignInEnabled);
    }
    showRowCount();
}

void TForm2::showSignInEnabled()
{
    Button2->setEnabled(!DBGrid1->selectedSetRows().isEmpty());
}

void TForm2::showRowCount()
{
    const QAbstractItemModel* shown = DBGrid1->model();
    // A board list whose set is not read (the arrived and absent lists before the meeting's
    // first tally) says so rather than counting nobody.
    const RowSet* set = rowSet();
    if (m_source && set && !set->isOpen())
        StatusLine->setNotRead();
    else
        StatusLine->setRowCount(shown ? shown->rowCount() : -1);
    showSignInEnabled();
}

void TForm2::Button1Click()
{
    RowSet* set = rowSet();
    if (!set)
        throw StationError(QStringLiteral("还没有打开人员列表，无法导出"));
    AppFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    // The export writes a snapshot of the list: the board goes on meanwhile (a selection may
    // rebuild a set shown live, the clerk may refresh held rows).
    ListExport::run(this,
        { m_arrivalTimes->exportTable(set->table()),
            m_arrivalTimes->exportColumns(
                { QStringLiteral("GH"), QStringLiteral("Name"), QStringLiteral("BMMC") }),
            windowTitle(), AppFolder, m_meetingName, m_meetingDate });
}

void TForm2::setReportSource(std::function<QString()> obstacle, std::function<ReportInput()> take)
{
    m_reportObstacle = std::move(obstacle);
    m_reportInput = std::move(take);
}

void TForm2::writeReport()
{
    if (m_report->running())
        return;
    if (!m_reportInput)
        throw StationError(QStringLiteral("请先在看板上选择会议，再生成会议报告"));
    if (const QString why = m_reportObstacle ? m_reportObstacle() : QString(); !why.isEmpty())
        throw StationError(why);
    AppFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    if (m_report->start(m_reportInput(), AppFolder))
        BtnReport->setEnabled(false);
}

void TForm2::setMeeting(const QString& name, const QString& dateText)
{
    m_meetingName = name;
    m_meetingDate = dateText;
    // What was settled for the previous meeting's people is no longer news.
    StatusLine->dropSettled();
}

void TForm2::setMeetingTimes(
    const QDateTime& start, const QDateTime& windowStart, const QDateTime& windowEnd)
{
    m_arrivalTimes->setMeeting(start, windowStart, windowEnd);
    m_windowStart = windowStart;
    m_windowEnd = windowEnd;
}

void TForm2::Button2Click()
{
    const RowSet* set = rowSet();
    // Only the absent list signs in; an empty list has nobody to sign in.
    if (!m_signInOffered || !set || !set->isOpen() || set->isEmpty())
        return;
    if (!isSignalConnected(QMetaMethod::fromSignal(&TForm2::manualSignInRequested)))
        throw StationError(QStringLiteral("没有数据库连接，无法手动签到"));
    const QList<SignInBatch::Person> people = SignInQuestion::ask(this, *set,
        DBGrid1->selectedSetRows(), m_search->missed(), StatusLine->batch(), outsideWindow());
    if (people.isEmpty())
        return; // cancelled: nothing is written, the status line keeps what it said
    // One request each to the board's worker, which runs them one after another; the outcomes
    // come back one by one into the status line.
    StatusLine->start(people);
    for (const SignInBatch::Person& p : people)
        emit manualSignInRequested(p.gh, SignInBatch::shownName(p));
}

bool TForm2::outsideWindow() const
{
    if (!m_windowStart.isValid() || !m_windowEnd.isValid())
        return false;
    const QDateTime now = QDateTime::currentDateTime();
    return now < m_windowStart || now > m_windowEnd;
}

void TForm2::setSignInNotice(const QString& text)
{
    StatusLine->setNotice(text);
}

void TForm2::manualSignInFinished(
    const QString& gh, const QString& name, ManualSignIn::Outcome outcome, const QString& text)
{
    StatusLine->told(gh, name, outcome, text);
}

void TForm2::searchFirst()
{
    m_search->first();
}

void TForm2::searchNext()
{
    m_search->next();
}

bool TForm2::searchMissed() const
{
    return m_search->missed();
}

void TForm2::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TForm2::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Once the window system has the window: before it is mapped an activation is only noted.
    QTimer::singleShot(0, this, &TForm2::takeKeyboard);
}

void TForm2::takeKeyboard()
{
    if (!isVisible())
        return;
    activateWindow();
    EdSearch->setFocus(Qt::ActiveWindowFocusReason);
}

void TForm2::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void TForm2::layoutChildren()
{
    const int status = StatusLine->heightForWidth(width());
    const int buttons = ScreenFit::scaled(ButtonBarHeight, m_scale);
    const int bar = height() - status - buttons;
    const int chart = m_arrivalTimes->shown() ? ArrivalTimesView::chartHeight(bar) : 0;
    DBGrid1->setGeometry(0, 0, width(), bar - chart);
    m_arrivalTimes->chart()->setGeometry(0, bar - chart, width(), chart);
    m_buttonBar->setGeometry(0, bar, width(), buttons);
    // Over the grid's foot, just above the buttons.
    QLabel* where = m_search->whereLine();
    const int line = where->sizeHint().height();
    where->setGeometry(0, bar - line, width(), line);
    where->raise();
    const int progress = LbSeriesProgress->sizeHint().height();
    LbSeriesProgress->setGeometry(width() / 2, bar - progress, width() - width() / 2, progress);
    StatusLine->setGeometry(0, height() - status, width(), status);
}

void TForm2::bindShownRows()
{
    DBGrid1->setModel(nullptr);
    m_arrivalTimes->prepare(m_source ? m_source->rowSet() : nullptr);
    DBGrid1->setModel(shownModel());
    m_arrivalTimes->follow(shownModel());
    followShownRows();
    // Every column in view: the window grows (never shrinks) up to the screen's width.
    if (m_arrivalTimes->shown())
        ScreenFit::widenTo(this, DBGrid1->widthForAllColumns());
    layoutChildren();
}
