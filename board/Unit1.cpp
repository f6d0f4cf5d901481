// The board: the borderless full-screen window that shows one meeting's attendance.
#include "board/Unit1.h"

#include "board/ArrivalLines.h"
#include "board/BoardBands.h"
#include "board/CentralArea.h"
#include "board/DesignType.h"
#include "board/FontReport.h"
#include "board/LogoImage.h"
#include "board/MeetingSelector.h"
#include "board/StaleLook.h"
#include "data/DateTimeText.h"
#include "logic/layout/BoardLayout.h"
#include "logic/session/SignInStatus.h"
#include "widgets/ErrorReport.h"
#include "widgets/GradientPanel.h"
#include "widgets/ProportionStrip.h"
#include "widgets/ShadedLabel.h"
#include "widgets/StationFont.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QShowEvent>
#include <QTimer>

using E = BoardLayout::Element;
using DesignType::hei;

TForm1::TForm1(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("会议签到系统"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowIcon(LogoImage::emblemIcon());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    resize(BoardLayout::DesignSize);

    m_clock = [] { return QDateTime::currentDateTime(); };
    // First of the children, so it goes before the widgets it reports to.
    m_session = new BoardSession(this);
    m_fontReport = std::make_unique<FontReport>(
        *m_session, StationFont::covers(StationFont::chineseSample()));
    // Until a meeting is chosen the clock runs on a timer of its own, so the board is seen to
    // be alive; Timer1 keeps its own rules.
    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName(QStringLiteral("clockTimer"));
    m_clockTimer->setInterval(1000);

    buildHeader();
    m_central = new CentralArea(this);
    buildCountsRow();
    m_arrivals = std::make_unique<ArrivalLines>(this, m_countsRow, m_proportion);
    buildStatusBar();
    wireEvents();
    wireSession();
    applyLayout();
}

TForm1::~TForm1()
{
    // The reports of a fault go with the board they were about.
    for (const int report : std::as_const(m_faultReports))
        ErrorReport::clear(report);
}

void TForm1::buildHeader()
{
    const BoardBands::Header h = BoardBands::buildHeader(this);
    m_header = h.panel;
    Image3 = h.Image3;
    AALabel4 = h.AALabel4;
    AALabel5 = h.AALabel5;
    LB_HYMC = h.LB_HYMC;
    LB_HYMC2 = h.LB_HYMC2;
    CBName = h.CBName;
    LB_HYDD = h.LB_HYDD;
    LB_HYRQ = h.LB_HYRQ;
    LB_HYSJ = h.LB_HYSJ;
    LB_QDSJ = h.LB_QDSJ;
}

void TForm1::buildCountsRow()
{
    m_countsRow = new QWidget(this);
    m_countsRow->setObjectName(QStringLiteral("countsRow"));
    // Under the counts, so they stay on top.
    m_proportion = new ProportionStrip(m_countsRow);
    m_proportion->setObjectName(QStringLiteral("proportion"));
    DesignType::setFont(m_proportion, hei(27)); // the rate's, the counts' type
    LB_YDRS = DesignType::label(
        m_countsRow, QStringLiteral("应到人数："), hei(27), Qt::black, "LB_YDRS");
    LB_SDRS = DesignType::label(
        m_countsRow, QStringLiteral("实到人数："), hei(27), Qt::black, "LB_SDRS");
    LB_WDRS = DesignType::label(
        m_countsRow, QStringLiteral("还未签到："), hei(27), Qt::black, "LB_WDRS");
    LB_GCRS = DesignType::label(
        m_countsRow, QStringLiteral("公出请假："), hei(27), Qt::black, "LB_GCRS");
    for (ShadedLabel* l : { LB_YDRS, LB_SDRS, LB_WDRS, LB_GCRS })
        l->setCursor(Qt::PointingHandCursor);
}

void TForm1::buildStatusBar()
{
    const BoardBands::StatusBar b = BoardBands::buildStatusBar(this);
    m_statusBar = b.panel;
    Label4 = b.Label4;
    m_rule1 = b.rule1;
    Label5 = b.Label5;
    m_rule2 = b.rule2;
    LB_SJ = b.LB_SJ;
}

void TForm1::wireEvents()
{
    auto guarded
        = [this](void (TForm1::*handler)()) { return ErrorReport::guarded(this, handler); };
    connect(Image3, &LogoImage::clicked, this, guarded(&TForm1::Image2Click));
    connect(AALabel5, &ShadedLabel::clicked, this, guarded(&TForm1::AALabel5Click));
    connect(LB_YDRS, &ShadedLabel::clicked, this, guarded(&TForm1::LB_YDRSClick));
    connect(LB_SDRS, &ShadedLabel::clicked, this, guarded(&TForm1::LB_SDRSClick));
    connect(LB_WDRS, &ShadedLabel::clicked, this, guarded(&TForm1::LB_WDRSClick));
    connect(LB_GCRS, &ShadedLabel::clicked, this, guarded(&TForm1::LB_GCRSClick));
    connect(m_clockTimer, &QTimer::timeout, this, &TForm1::showClock);

    // Every change of the selector's text selects; picking the item already shown, which
    // changes no text, selects too.
    connect(CBName, &QComboBox::editTextChanged, this, [this, guarded] {
        m_textChangedSincePick = true;
        guarded (&TForm1::CBNameChange)();
    });
    connect(CBName, &QComboBox::activated, this, [this, guarded] {
        if (!m_textChangedSincePick)
            guarded (&TForm1::CBNameChange)();
        m_textChangedSincePick = false;
    });
    connect(CBName, &MeetingSelector::entered, this, guarded(&TForm1::CBNameEnter));
    connect(CBName, &MeetingSelector::escaped, this, &TForm1::CBNameEscape);
    connect(CBName, &MeetingSelector::popupAboutToShow, this, &TForm1::reloadCatalogue);
}

void TForm1::applyLayout()
{
    const BoardLayout layout(size());
    const std::pair<QWidget*, E> places[] = { { m_header, E::Header },
        { m_central, E::CentralArea }, { m_countsRow, E::CountsRow }, { m_statusBar, E::StatusBar },
        { Image3, E::Logo }, { AALabel4, E::Title }, { AALabel5, E::MeetingCaption },
        { LB_HYMC, E::NameLine1 }, { LB_HYMC2, E::NameLine2 }, { CBName, E::Selector },
        { LB_HYDD, E::Place }, { LB_HYRQ, E::Date }, { LB_HYSJ, E::Time },
        { LB_QDSJ, E::SignInTimes }, { LB_YDRS, E::ExpectedCount }, { LB_SDRS, E::ArrivedCount },
        { LB_WDRS, E::MissingCount }, { LB_GCRS, E::AwayCount }, { m_proportion, E::Proportion },
        { Label4, E::Status }, { m_rule1, E::Rule1 }, { Label5, E::Mode }, { m_rule2, E::Rule2 },
        { LB_SJ, E::Clock } };
    for (const auto& [widget, element] : places)
        widget->setGeometry(layout.rect(element));
    m_central->place(layout);
    placeStatusLine(layout);

    // Type, line heights and the logo follow the scale.
    DesignType::scale(this, layout);
    m_arrivals->place(layout);
    CBName->view()->setFont(CBName->font());
    m_selectorItemHeight = layout.pixels(27);
    for (int i = 0; i < CBName->count(); ++i)
        CBName->setItemData(i, QSize(0, m_selectorItemHeight), Qt::SizeHintRole);
    showProportion();
}

void TForm1::placeStatusLine(const BoardLayout& layout)
{
    // The font line is longer than the sign-in window's words: while it shows it takes the
    // mode's place too, so its names stay readable.
    Label4->setGeometry(m_fontLineShown ? layout.rect(E::Status).united(layout.rect(E::Mode))
                                        : layout.rect(E::Status));
    Label5->setVisible(!m_fontLineShown);
    m_rule1->setVisible(!m_fontLineShown);
}

void TForm1::showProportion()
{
    const BoardSession::Counts c = m_session->counts();
    // Before the window opens nobody can have come, and before the first tally nothing is known
    // of who came: the strip stays blank and the rate reads "到会率 —" rather than a hall all
    // red and 0%.
    if (c.tallied && !m_beforeWindow)
        m_proportion->setCounts(c.arrived, c.away, c.absent, c.expected);
    else
        m_proportion->setCounts(0, 0, 0, 0);
    // The rate and the late count end the bar's line; the bar takes what they leave.
    m_arrivals->placeRate(BoardLayout(size()));
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyLayout();
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_shownOnce && !event->spontaneous()) {
        m_shownOnce = true;
        m_clockTimer->start();
        ErrorReport::guard(this, [this] { FormShow(); });
    }
}

void TForm1::wireSession()
{
    BoardSession* s = m_session;
    // A report made while the board is stale (a catalogue that could not be read, a
    // selection that lost its connection) goes when the fault does: the marker says the rest.
    connect(s, &BoardSession::errorReported, this, [this](const QString& text) {
        if (m_session->stale())
            m_faultReports << ErrorReport::showUntilCleared(this, text);
        else
            ErrorReport::show(this, text);
    });
    connect(s, &BoardSession::catalogueArrived, this, [this](const QStringList& items, bool keep) {
        fillSelector(items, keep);
        Label5->setText(QStringLiteral("签到模式：个人签到"));
        LB_YDRS->setVisible(true);
        LB_WDRS->setVisible(true);
        showConnectionState(); // the call to choose a meeting
    });
    connect(s, &BoardSession::startupMeetingFound, this, &TForm1::selectStartupRow);
    // The lists' names are looked at before the status line that may name them is set.
    connect(s, &BoardSession::meetingSelected, this, [this] { m_fontReport->scan(); });
    connect(s, &BoardSession::meetingSelected, this, &TForm1::showMeeting);
    connect(s, &BoardSession::selectionRefused, this, &TForm1::restoreSelectorText);
    connect(s, &BoardSession::tallyShown, this, &TForm1::showTally);
    connect(s, &BoardSession::tallyShown, this, [this] {
        m_fontReport->scan();
        showConnectionState();
    });
    connect(s, &BoardSession::connectionStateChanged, this, &TForm1::showConnectionState);
    connect(s, &BoardSession::ticked, this, &TForm1::showClock);
}

void TForm1::FormShow()
{
    {
        // Emptying the selector from code is not a change made by the operator.
        const QSignalBlocker blocker(CBName);
        CBName->clear();
        CBName->clearEditText();
        m_textChangedSincePick = false;
    }
    m_session->start();
}

void TForm1::reloadCatalogue()
{
    m_session->reloadCatalogue();
}

void TForm1::fillSelector(const QStringList& items, bool keepSelection)
{
    // Filling the selector from code is not a change made by the operator.
    const QSignalBlocker blocker(CBName);
    const QString text = CBName->currentText();
    CBName->clear();
    for (const QString& item : items) {
        CBName->addItem(item);
        CBName->setItemData(CBName->count() - 1, QSize(0, m_selectorItemHeight), Qt::SizeHintRole);
    }
    m_textChangedSincePick = false;
    const int kept = keepSelection
        ? BoardSession::keptItem(items, text, m_shownMeetingText, m_session->shownRow())
        : 0;
    if (kept >= 0 && kept < CBName->count()) {
        if (keepSelection && text == m_shownMeetingText)
            m_shownMeetingText = items.at(kept); // the meeting's item may have changed
        CBName->setCurrentIndex(kept);
    } else if (keepSelection) {
        CBName->setEditText(text);
    }
    CBName->lineEdit()->setCursorPosition(0); // show the number and the name first
}

void TForm1::CBNameChange()
{
    const QString text = CBName->currentText();
    // Without a ";" the operator is still typing: nothing happens yet.
    if (!text.contains(QLatin1Char(';')))
        return;
    m_session->select(text, selectorRow(text));
}

void TForm1::CBNameEnter()
{
    const QString text = CBName->currentText();
    if (text.contains(QLatin1Char(';')))
        m_session->select(text, selectorRow(text));
    else
        m_session->select(text + QLatin1Char(';'));
}

int TForm1::selectorRow(const QString& text) const
{
    // The item picked is the catalogue row of the same index; several items may share a
    // number, and even their whole text.
    const int current = CBName->currentIndex();
    if (current >= 0 && CBName->itemText(current) == text)
        return current;
    return CBName->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void TForm1::selectStartupRow(int row)
{
    {
        const QSignalBlocker blocker(CBName);
        CBName->setCurrentIndex(row);
        CBName->lineEdit()->setCursorPosition(0);
        m_textChangedSincePick = false;
    }
    ErrorReport::guard(this, [this] { CBNameChange(); });
}

void TForm1::restoreSelectorText()
{
    const QSignalBlocker blocker(CBName);
    const int shown = m_session->shownRow();
    const int index
        = shown >= 0 && shown < CBName->count() && CBName->itemText(shown) == m_shownMeetingText
        ? shown
        : CBName->findText(m_shownMeetingText);
    if (index >= 0 && !m_shownMeetingText.isEmpty())
        CBName->setCurrentIndex(index);
    else
        CBName->setEditText(m_shownMeetingText);
    m_textChangedSincePick = false;
}

void TForm1::showMeeting(int meetingNo, const MeetingHeader& header)
{
    LB_HYMC->setText(header.nameLine1);
    LB_HYMC2->setText(header.nameLine2);
    LB_HYDD->setText(header.place);
    LB_HYRQ->setText(header.date);
    LB_HYSJ->setText(header.time);
    LB_QDSJ->setText(
        SignInStatus::windowText(m_session->state().SignInStart, m_session->state().SignInEnd));
    m_central->setPlaceholderText(QString());
    LB_YDRS->setText(QStringLiteral("应到人数：") + QString::number(m_session->counts().expected));
    if (!m_session->counts().tallied) {
        // Until the meeting's first tally answers, its counts and lists are not known: they show
        // no number (not 0), whatever the previous meeting showed.
        LB_SDRS->setText(QStringLiteral("实到人数："));
        LB_WDRS->setText(QStringLiteral("还未签到："));
        LB_GCRS->setText(QStringLiteral("公出请假："));
        m_central->showUntallied();
        m_arrivals->showUntallied();
        showProportion();
    }
    {
        // The selector shows the meeting's own catalogue entry, however it was chosen: the
        // item of the row selected, not only one of its number.
        const QSignalBlocker blocker(CBName);
        const int item = m_session->shownRow() >= 0 ? m_session->shownRow()
                                                    : m_session->itemOfMeeting(meetingNo);
        if (item >= 0 && item < CBName->count())
            CBName->setCurrentIndex(item);
        m_textChangedSincePick = false;
    }
    m_shownMeetingText = CBName->currentText();
    CBName->hide();
    m_clockTimer->stop();
    showConnectionState(); // the new meeting's window
}

void TForm1::showTally(const BoardSession::Tally& tally)
{
    LB_SDRS->setText(QStringLiteral("实到人数：") + QString::number(tally.counts.arrived));
    m_central->showTally(tally);
    LB_GCRS->setText(QStringLiteral("公出请假：") + QString::number(tally.leaveLines.size()));
    LB_WDRS->setText(QStringLiteral("还未签到：") + QString::number(tally.counts.absent));
    m_arrivals->show(tally);
    showProportion();
}

void TForm1::showConnectionState()
{
    const QDateTime at = now();
    // A warning of the status line (a fault marker, a meeting without devices) goes first: the
    // font line waits for it.
    const QString fontLine = m_fontReport->line(at, m_session->statusWarns());
    const QColor shade = !fontLine.isEmpty() ? BoardBands::FontReportInk
        : m_session->statusWarns()           ? QColor(Qt::red)
                                             : QColor(Qt::black);
    Label4->setText(fontLine.isEmpty() ? m_session->statusText(at) : fontLine);
    Label4->setShade(shade, shade);
    if (m_fontLineShown != !fontLine.isEmpty()) {
        m_fontLineShown = !fontLine.isEmpty();
        placeStatusLine(BoardLayout(size()));
    }
    // What a failed read left on the board is dimmed while the marker says so; the marker keeps
    // its own look.
    const bool dimmed = m_session->stale();
    if (!dimmed) {
        for (const int report : std::as_const(m_faultReports))
            ErrorReport::clear(report);
        m_faultReports.clear();
    }
    StaleLook::setLabels({ LB_YDRS, LB_SDRS, LB_WDRS, LB_GCRS }, Qt::black, dimmed);
    m_central->setDimmed(dimmed);
    StaleLook::setFaded(m_proportion, dimmed);
    m_arrivals->setDimmed(dimmed);
    // Before the first meeting the absentee list asks for one, unless there is nothing to choose
    // from yet: a board that cannot reach its database shows nothing in its lists.
    if (m_session->generation() == 0) {
        m_central->setPlaceholderText(
            m_session->cannotConnect() ? QString() : QStringLiteral("请在上方选择会议"));
    }
    // Until the meeting's window opens, the absentee area says when it does instead of
    // listing everyone as missing; the counts keep their words.
    const BoardState& state = m_session->state();
    const QString opening = SignInStatus::openingText(state.SignInStart, state.SignInEnd, at);
    m_central->setOpeningText(opening);
    if (m_beforeWindow != !opening.isEmpty()) {
        m_beforeWindow = !opening.isEmpty();
        showProportion();
    }
}

void TForm1::setClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); });
}

void TForm1::AALabel5Click()
{
    CBName->show();
    CBName->raise();
}

void TForm1::CBNameEscape()
{
    if (m_session->generation() == 0 || CBName->isHidden())
        return;
    // Whatever was typed or picked without a choice goes; the meeting's own item is back.
    restoreSelectorText();
    CBName->lineEdit()->setCursorPosition(0);
    CBName->hide();
}

void TForm1::Image2Click()
{
    close();
}

void TForm1::Button1Click()
{
    m_session->tally();
}

void TForm1::Timer1Timer()
{
    m_session->tick();
}

void TForm1::showClock()
{
    LB_SJ->setText(DateTimeText::format(now()));
    // The sign-in window opens and closes as the clock passes its ends.
    showConnectionState();
}

void TForm1::LB_YDRSClick()
{
    emit listRequested(BoardList::Expected);
}

void TForm1::LB_SDRSClick()
{
    emit listRequested(BoardList::Arrived);
}

void TForm1::LB_WDRSClick()
{
    emit listRequested(BoardList::Absent);
}

void TForm1::LB_GCRSClick()
{
    emit listRequested(BoardList::Away);
}
