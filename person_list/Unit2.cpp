// The person list window: the people behind one count of the board, in a grid.
#include "person_list/Unit2.h"

#include "data/RowSet.h"
#include "data/RowSetModel.h"
#include "data/RowTable.h"
#include "data/StationError.h"
#include "logic/ListCopy.h"
#include "logic/PersonSearch.h"
#include "logic/WorkbookExport.h"
#include "person_list/ArrivalColumns.h"
#include "person_list/ArrivalTimesView.h"
#include "person_list/DepartmentDialog.h"
#include "person_list/RowSetGrid.h"
#include "person_list/ShowInFolder.h"
#include "person_list/SignInQuestion.h"
#include "person_list/SignInStatusLine.h"
#include "widgets/ErrorReport.h"
#include "widgets/GradientPanel.h"
#include "widgets/MessageBox.h"
#include "widgets/PaceChart.h"
#include "widgets/StationFont.h"
#include "widgets/StyledButton.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

#include <algorithm>

namespace {
constexpr int ButtonBarHeight = 61;
}

TForm2::TForm2(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("人员列表"));
    // The designed place is the frame's top-left corner and the size is the client area's:
    // move() places a window's frame on every platform, setGeometry() its client area.
    move(515, 258);
    resize(595, 529);

    const QFont gridFont = StationFont::font(StationFont::Face::Song, 16);
    DBGrid1 = new RowSetGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setFont(gridFont);
    DBGrid1->horizontalHeader()->setFont(gridFont);
    DBGrid1->verticalHeader()->setDefaultSectionSize(QFontMetrics(gridFont).height() + 6);
    DBGrid1->setColumnWidths({ { QStringLiteral("GH"), 168 }, { QStringLiteral("Name"), 98 },
        { QStringLiteral("BMMC"), 243 }, { ArrivalColumns::timeTitle(), 100 },
        { ArrivalColumns::lateTitle(), 64 } });
    m_arrivalTimes = new ArrivalTimesView(DBGrid1, this);
    m_arrivalTimes->chart()->setFont(StationFont::font(StationFont::Face::Song, 12));

    m_buttonBar = new GradientPanel(this);
    m_buttonBar->setColors(QColor(0xE5, 0xEA, 0xF7), QColor(0xB1, 0xC4, 0xE6));

    EdSearch = new QLineEdit(m_buttonBar);
    EdSearch->setObjectName(QStringLiteral("EdSearch"));
    EdSearch->setFont(StationFont::font(StationFont::Face::Song, 16));
    EdSearch->setPlaceholderText(searchHint());
    EdSearch->setToolTip(searchHint());
    EdSearch->setAccessibleName(QStringLiteral("查找人员"));
    EdSearch->setClearButtonEnabled(true);
    EdSearch->setGeometry(10, 8, 120, 28);
    // Under the field: what the search found, or how to use it while the field is empty.
    LbSearchHits = new QLabel(m_buttonBar);
    LbSearchHits->setObjectName(QStringLiteral("LbSearchHits"));
    LbSearchHits->setFont(StationFont::font(StationFont::Face::Song, 12));
    LbSearchHits->setGeometry(12, 38, 118, 18);
    LbSearchHits->setText(QStringLiteral("回车找下一个"));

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
    StatusLine = new SignInStatusLine(this);
    connect(StatusLine, &SignInStatusLine::heightChanged, this, &TForm2::layoutChildren);
    layoutChildren();

    m_copy = new ListCopy(this);

    connect(
        Button1, &QPushButton::clicked, this, ErrorReport::guarded(this, &TForm2::Button1Click));
    connect(
        Button2, &QPushButton::clicked, this, ErrorReport::guarded(this, &TForm2::Button2Click));
    connect(BtnRefresh, &QPushButton::clicked, this, &TForm2::refreshRows);
    connect(BtnDepartments, &QPushButton::clicked, this, &TForm2::showDepartments);
    auto* refreshKey = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(refreshKey, &QShortcut::activated, this, &TForm2::refreshRows);
    connect(EdSearch, &QLineEdit::textChanged, this, &TForm2::searchFirst);
    connect(EdSearch, &QLineEdit::returnPressed, this, &TForm2::searchNext);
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

void TForm2::showList(RowSetModel* source, const QString& caption, bool manualSignIn, Rows rows)
{
    EdSearch->clear();
    m_source = source;
    m_holding = rows == Rows::Held && source;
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
    setWindowTitle(caption);
    if (isVisible()) {
        raise();
        activateWindow();
    } else {
        show();
        keepOnScreen(); // once shown, the frame's size is known
    }
    m_signInOffered = manualSignIn;
    Button2->setVisible(manualSignIn);
    StatusLine->setSignInShown(manualSignIn);
    showSignInEnabled();
    BtnDepartments->setVisible(m_departmentsOffered && !manualSignIn);
}

void TForm2::setDepartments(const QList<DepartmentTally::Department>& departments)
{
    m_departments = departments;
    if (m_departmentDialog)
        m_departmentDialog->setDepartments(departments);
}

void TForm2::setDepartmentsOffered(bool offered)
{
    m_departmentsOffered = offered;
    if (!offered && m_departmentDialog)
        m_departmentDialog->hide();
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
    StatusLine->setRowCount(shown ? shown->rowCount() : -1);
    showSignInEnabled();
}

void TForm2::keepOnScreen()
{
    const QScreen* s = screen();
    if (!s)
        return;
    const QRect available = s->availableGeometry();
    const QRect frame = frameGeometry();
    const int x = std::clamp(frame.x(), available.left(),
        std::max(available.left(), available.right() + 1 - frame.width()));
    const int y = std::clamp(frame.y(), available.top(),
        std::max(available.top(), available.bottom() + 1 - frame.height()));
    if (x != frame.x() || y != frame.y())
        move(x, y);
}

void TForm2::Button1Click()
{
    RowSet* set = rowSet();
    if (!set)
        throw StationError(QStringLiteral("还没有打开人员列表，无法导出"));
    AppFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    // The export writes a snapshot of the list: the board goes on meanwhile (a selection may
    // rebuild a set shown live, the clerk may refresh held rows), and the worker thread sorts
    // and walks a plain table of its own, which no view follows.
    auto snapshot = std::make_shared<RowTable>(m_arrivalTimes->exportTable(set->table()));
    const int total = snapshot->isOpen() ? snapshot->recordCount() : 0;
    const QString caption = windowTitle();
    const WorkbookExport::Folders folders { AppFolder, WorkbookExport::documentsFallbackFolder() };
    WorkbookExport::Options options {
        { m_meetingName, m_meetingDate, QDateTime::currentDateTime() }, QString()
    };
    // A file of an earlier export is replaced only when the operator says so.
    const QString target = WorkbookExport::targetFile(AppFolder, caption);
    if (QFileInfo(target).isFile()) {
        const QString beside = WorkbookExport::freeFileName(target);
        const QMessageBox::StandardButton answer
            = MessageBox::question(this, QStringLiteral("导出数据"),
                QStringLiteral("文件“%1”已存在。\n替换它，还是另存为新文件“%2”？")
                    .arg(QDir::toNativeSeparators(target), QFileInfo(beside).fileName()),
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No,
                { { QMessageBox::Yes, QStringLiteral("替换") },
                    { QMessageBox::No, QStringLiteral("另存为新文件") } });
        if (answer == QMessageBox::No)
            options.fileName = QFileInfo(beside).fileName();
        else if (answer != QMessageBox::Yes)
            return;
    }
    struct Outcome
    {
        bool saved = false;
        WorkbookExport::Saved where;
        QString error;
        std::atomic<int> walked { 0 };
    };
    auto outcome = std::make_shared<Outcome>();
    const QStringList columns = m_arrivalTimes->exportColumns(
        { QStringLiteral("GH"), QStringLiteral("Name"), QStringLiteral("BMMC") });
    QThread* worker = QThread::create([snapshot, columns, caption, folders, options, outcome] {
        outcome->saved = WorkbookExport::run(
            *snapshot, columns, caption, folders,
            [outcome](const WorkbookExport::Saved& s) { outcome->where = s; }, &outcome->error,
            [outcome](int rows) { outcome->walked.store(rows); }, options);
    });
    // Both windows keep painting and answering while it runs; this one waits behind the
    // progress box, which shows the rows written.
    QProgressDialog progress(this);
    progress.setWindowTitle(QStringLiteral("导出数据"));
    progress.setCancelButton(nullptr);
    progress.setWindowModality(Qt::WindowModal);
    progress.setRange(0, std::max(1, total));
    progress.setMinimumDuration(300);
    progress.setLabelText(QStringLiteral("正在导出：0 / %1 行").arg(total));
    QTimer poll;
    poll.setInterval(100);
    connect(&poll, &QTimer::timeout, &progress, [&progress, outcome, total] {
        const int rows = std::min(outcome->walked.load(), total);
        progress.setValue(rows);
        progress.setLabelText(QStringLiteral("正在导出：%1 / %2 行").arg(rows).arg(total));
    });
    QEventLoop loop;
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    poll.start();
    worker->start();
    loop.exec();
    worker->wait();
    delete worker;
    poll.stop();
    progress.reset();

    if (!outcome->saved) {
        throw StationError(
            outcome->error.isEmpty() ? QStringLiteral("导出数据失败") : outcome->error);
    }
    const QMessageBox::StandardButton answer
        = MessageBox::information(this, QStringLiteral("提示信息"),
            WorkbookExport::savedMessage(outcome->where), QMessageBox::Ok | QMessageBox::Open,
            QMessageBox::Ok, { { QMessageBox::Open, WorkbookExport::openFolderText() } });
    if (answer == QMessageBox::Open && !ShowInFolder::show(outcome->where.fileName)) {
        MessageBox::information(
            this, QStringLiteral("提示信息"), ShowInFolder::failureText(outcome->where.fileName));
    }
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
}

void TForm2::Button2Click()
{
    const RowSet* set = rowSet();
    // Only the absent list signs in; an empty list has nobody to sign in.
    if (!m_signInOffered || !set || !set->isOpen() || set->isEmpty())
        return;
    if (!isSignalConnected(QMetaMethod::fromSignal(&TForm2::manualSignInRequested)))
        throw StationError(QStringLiteral("没有数据库连接，无法手动签到"));
    const QList<SignInBatch::Person> people
        = SignInQuestion::ask(this, *set, DBGrid1->selectedSetRows(), m_searchMissed);
    if (people.isEmpty())
        return; // cancelled: nothing is written, the status line keeps what it said
    // One request each to the board's worker, which runs them one after another; the outcomes
    // come back one by one into the status line.
    StatusLine->start(people);
    for (const SignInBatch::Person& p : people)
        emit manualSignInRequested(p.gh, SignInBatch::shownName(p));
}

void TForm2::manualSignInFinished(
    const QString& gh, const QString& name, ManualSignIn::Outcome outcome, const QString& text)
{
    StatusLine->told(gh, name, outcome, text);
}

void TForm2::searchFirst()
{
    moveToMatch(0);
}

void TForm2::searchNext()
{
    // After the current row in the order the grid shows; from the top when none is selected.
    const RowSet* set = rowSet();
    const bool selected = set && set->isOpen() && DBGrid1->currentIndex().isValid();
    moveToMatch(selected ? DBGrid1->viewRow(set->currentRow()) + 1 : 0);
}

void TForm2::moveToMatch(int fromRow)
{
    const QString text = EdSearch->text();
    if (text.trimmed().isEmpty()) {
        setSearchMissed(false);
        LbSearchHits->setText(QStringLiteral("回车找下一个"));
        return;
    }
    const RowSet* set = rowSet();
    // The matches counted and walked in the grid's order, which a click on a title may sort.
    QList<int> positions;
    if (set) {
        for (const int row : PersonSearch::matchingRows(*set, text)) {
            const int position = DBGrid1->viewRow(row);
            if (position >= 0)
                positions << position;
        }
    }
    std::sort(positions.begin(), positions.end());
    const PersonSearch::Hit hit = PersonSearch::pick(positions, fromRow);
    LbSearchHits->setText(PersonSearch::hitText(hit));
    setSearchMissed(hit.position < 0);
    if (hit.position < 0) {
        // Nothing matches: nothing stays selected, so no action takes the row shown before.
        if (QItemSelectionModel* selection = DBGrid1->selectionModel()) {
            selection->clearCurrentIndex();
            selection->clearSelection();
        }
        DBGrid1->verticalHeader()->viewport()->update();
        return;
    }
    shownModel()->setCurrentRow(DBGrid1->setRow(hit.position));
    // The set may already be on that row while the grid shows none selected after a miss.
    if (DBGrid1->currentIndex().row() != hit.position) {
        const int column = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().column() : 0;
        DBGrid1->setCurrentIndex(DBGrid1->model()->index(hit.position, column));
    }
}

void TForm2::setSearchMissed(bool missed)
{
    if (missed == m_searchMissed)
        return;
    m_searchMissed = missed;
    if (missed) {
        QPalette tinted = EdSearch->palette();
        tinted.setColor(QPalette::Base, noMatchColor());
        EdSearch->setPalette(tinted);
    } else {
        EdSearch->setPalette(QPalette());
    }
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

void TForm2::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void TForm2::layoutChildren()
{
    const int status = StatusLine->heightForWidth(width());
    const int bar = height() - status - ButtonBarHeight;
    const int chart = m_arrivalTimes->shown() ? ArrivalTimesView::chartHeight(bar) : 0;
    DBGrid1->setGeometry(0, 0, width(), bar - chart);
    m_arrivalTimes->chart()->setGeometry(0, bar - chart, width(), chart);
    m_buttonBar->setGeometry(0, bar, width(), ButtonBarHeight);
    StatusLine->setGeometry(0, height() - status, width(), status);
}

void TForm2::bindShownRows()
{
    DBGrid1->setModel(nullptr);
    m_arrivalTimes->prepare(m_source ? m_source->rowSet() : nullptr);
    DBGrid1->setModel(shownModel());
    m_arrivalTimes->follow(shownModel());
    followShownRows();
    if (m_arrivalTimes->shown()) {
        // Every column in view: the window grows (never shrinks) up to the screen's width.
        int columns = DBGrid1->verticalHeader()->sizeHint().width()
            + DBGrid1->verticalScrollBar()->sizeHint().width() + 2 * DBGrid1->frameWidth();
        for (int c = 0; DBGrid1->model() && c < DBGrid1->model()->columnCount(); ++c)
            columns += DBGrid1->columnWidth(c);
        const QScreen* s = screen();
        const int room
            = s ? s->availableGeometry().width() - (frameGeometry().width() - width()) : columns;
        if (width() < std::min(columns, room)) {
            resize(std::min(columns, room), height());
            keepOnScreen();
        }
    }
    layoutChildren();
}
