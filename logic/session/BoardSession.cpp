// The board's conversation with its database, without a widget: the catalogue, the selection of a
// meeting, the tally and its schedule, manual sign-ins and whether what is shown is stale.
#include "logic/session/BoardSession.h"

#include "data/DB_Common.h"
#include "data/StationError.h"
#include "data/SuspendViews.h"
#include "logic/db/BoardQueries.h"
#include "logic/session/CatalogueRows.h"
#include "logic/session/SignInStatus.h"
#include "logic/tally/ArrivalTimes.h"
#include "logic/tally/AttendanceTally.h"
#include "logic/tally/Lateness.h"

#include <QTimer>

BoardSession::BoardSession(QObject* parent)
    : QObject(parent)
{
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &BoardSession::tick);
    m_catalogueRetry = new QTimer(this);
    m_catalogueRetry->setObjectName(QStringLiteral("catalogueRetry"));
    m_catalogueRetry->setInterval(10000);
    connect(m_catalogueRetry, &QTimer::timeout, this, [this] { loadCatalogue(true); });
    // A statement given up on cannot be asked about on its own connection, which is stuck: a
    // fresh one tells a server that is gone from a statement that waits too long.
    connect(&m_database, &BoardDatabase::gaveUp, this, [this] {
        if (m_database.lastGiveUp() == BoardDatabase::GiveUp::Statement)
            checkServerAnswers();
    });

    // The snapshots the tally reads are taken again after the grid changed a set.
    for (RowSet* set : { &m_state.ads_source, &m_state.ads_result4 }) {
        std::shared_ptr<const RowTable>* cache
            = set == &m_state.ads_source ? &m_expectedSnapshot : &m_leaveSnapshot;
        auto drop = [cache] { cache->reset(); };
        connect(set, &RowSet::valueChanged, this, drop);
        connect(set, &RowSet::rowInserted, this, drop);
        connect(set, &RowSet::rowRemoved, this, drop);
        connect(set, &RowSet::resetDone, this, drop);
    }
    // The absent list marks who was signed in by hand until a reader's swipe is found.
    connect(&m_manualSignIn, &ManualSignIn::told, this, &BoardSession::manualSignInTold);
    m_state.DataSource4.setRowNote([this](const RowSet& set, int row) {
        const int gh = set.fieldIndex(QStringLiteral("GH"));
        return gh >= 0 && m_manualSignIns.contains(set.text(row, gh)) ? manualSignInNote()
                                                                      : QString();
    });
}

BoardSession::~BoardSession() = default;

void BoardSession::start()
{
    m_state.RefreshTicks = 0;
    Timer1->stop();
    loadCatalogue(true);
}

void BoardSession::reloadCatalogue()
{
    loadCatalogue(false);
}

void BoardSession::loadCatalogue(bool firstLoad)
{
    // One read at a time: a retry or a reload while one is out is answered by that one.
    if (m_catalogueLane.out())
        return;
    m_database.request([](Connection& c) { return CatalogueLoad::run(c); },
        [this, firstLoad](Reply<CatalogueLoad::Result> reply) {
            if (reply.ok())
                catalogueLoaded(reply.value(), firstLoad);
            else
                catalogueFailed(reply.failure(), firstLoad);
            emit selectionSettled();
        },
        { &m_catalogueLane });
}

void BoardSession::catalogueFailed(const DatabaseFailure& failure, bool firstLoad)
{
    if (!firstLoad && m_catalogueLoaded)
        return; // the list read earlier stays
    // Read again every 10 s until it loads; the failure is reported once, the marker follows
    // every try.
    if (!m_catalogueRetry->isActive())
        m_catalogueRetry->start();
    if (!m_catalogueLoaded)
        markStale(failure.kind == Connection::Failure::None ? Connection::Failure::Statement
                                                            : failure.kind);
    if (!m_catalogueErrorShown) {
        m_catalogueErrorShown = true;
        emit errorReported(failure.text.isEmpty()
                ? QStringLiteral("无法读取会议列表")
                : QStringLiteral("无法读取会议列表：") + failure.text);
    }
}

void BoardSession::catalogueLoaded(CatalogueLoad::Result& result, bool firstLoad)
{
    m_catalogueRetry->stop();
    m_catalogueErrorShown = false;
    // Read again when the list opens: the operator's text and the selection stay.
    const bool keep = !firstLoad && m_catalogueLoaded;
    m_state.cds_hy.take(result.catalogue);
    m_items = result.items;
    // The catalogue's current row is the meeting on the board, or else its last row.
    if (!m_state.cds_hy.isEmpty())
        m_state.cds_hy.last();
    if (m_generation.value() > 0) {
        m_shownRow = rowOfShownMeeting();
        if (m_shownRow >= 0) {
            m_state.cds_hy.setCurrentRow(m_shownRow);
            m_shownItem = m_items.at(m_shownRow);
        }
    }
    const bool firstRead = !m_catalogueLoaded;
    m_catalogueLoaded = true;
    if (firstRead)
        clearStartFault();
    emit catalogueArrived(m_items, keep);
    reportSkippedRows(result);
    // The attendee and leave lists are keyed by the number: meetings that share one share
    // them. Said once, when the register is first read.
    if (!m_duplicatesReported) {
        m_duplicatesReported = true;
        if (!result.duplicates.isEmpty())
            emit errorReported(CatalogueRows::duplicateReport(result.duplicates));
    }
    // The command line's meeting, once the register is read.
    selectStartupMeeting();
}

int BoardSession::itemOfMeeting(int meetingNo) const
{
    return CatalogueRows::firstOfNumber(m_items, QString::number(meetingNo));
}

int BoardSession::rowOfShownMeeting() const
{
    // The same item, at the row it had when one of several is; else the meeting's item changed:
    // its old row when that still carries its number, else the number's first row.
    const int same = CatalogueRows::rowOfItem(m_items, m_shownItem, m_shownRow);
    if (same >= 0)
        return same;
    const QString number = QString::number(m_state.MeetingNo);
    if (m_shownRow >= 0 && m_shownRow < m_items.size()
        && MeetingSelection::numberText(m_items.at(m_shownRow)).trimmed() == number)
        return m_shownRow;
    return CatalogueRows::firstOfNumber(m_items, number);
}

int BoardSession::keptItem(
    const QStringList& items, const QString& text, const QString& shownText, int shownRow)
{
    // The meeting on the board keeps its row, whose item may have changed; text being typed
    // stays as it is.
    const bool shown = !shownText.isEmpty() && text == shownText;
    if (shown && shownRow >= 0 && shownRow < items.size())
        return shownRow;
    const int exact = CatalogueRows::rowOfItem(items, text);
    if (exact >= 0 || !shown)
        return exact;
    return CatalogueRows::firstOfNumber(items, MeetingSelection::numberText(text));
}

void BoardSession::reportSkippedRows(const CatalogueLoad::Result& result)
{
    QStringList fresh;
    for (int i = 0; i < result.skipped.size(); ++i) {
        if (!m_reportedBadRows.contains(result.skippedNumbers.at(i))) {
            m_reportedBadRows.insert(result.skippedNumbers.at(i));
            fresh << result.skipped.at(i);
        }
    }
    if (!fresh.isEmpty()) {
        emit errorReported(QStringLiteral("会议列表中有无法读取的会议，已从列表中略去：")
            + fresh.join(QStringLiteral("；")));
    }
}

void BoardSession::selectStartupMeeting()
{
    if (m_startupMeeting.isNone())
        return;
    // Once only: a catalogue read again later does not select again.
    const StartupMeeting wanted = m_startupMeeting;
    m_startupMeeting = StartupMeeting();
    const int row = wanted.find(m_state.cds_hy, QDateTime::currentDateTime());
    m_state.cds_hy.last(); // where the catalogue load leaves it
    if (row < 0) {
        if (wanted.kind() == StartupMeeting::Kind::Number)
            emit errorReported(QStringLiteral("会议编号“%1”不在会议列表中，请从列表中选择会议")
                                   .arg(wanted.meetingNumber()));
        return; // no meeting today: the board waits for a choice
    }
    // The window puts the row's item in its selector and selects it as a pick does.
    emit startupMeetingFound(row);
}

void BoardSession::select(const QString& selectorText, int row)
{
    const int number = MeetingSelection::meetingNumber(selectorText);
    const QString numberText = MeetingSelection::numberText(selectorText);
    RowSet& catalogue = m_state.cds_hy;
    if (!catalogue.isOpen())
        throw StationError(QStringLiteral("会议列表还没有读出，请稍候再选择会议"));
    const int shownRow = catalogue.currentRow();
    // A picked item is its own row, also where other rows carry its number; a typed number is
    // the first row that carries it.
    const bool picked = row >= 0 && row < m_items.size() && row < catalogue.recordCount()
        && m_items.at(row) == selectorText;
    if (picked)
        catalogue.setCurrentRow(row);
    else if (!catalogue.locate(QStringLiteral("hybh"), numberText))
        throw StationError(
            QStringLiteral("会议编号“%1”不在会议列表中，请从列表中选择会议").arg(numberText));
    const int chosenRow = catalogue.currentRow();
    const QString chosenItem = chosenRow < m_items.size() ? m_items.at(chosenRow) : QString();
    SelectionLoad::Request request;
    MeetingHeader header;
    try {
        request.meetingNo = number;
        request.meetingDeviceText = catalogue.fieldText(QStringLiteral("SBDZ"));
        request.deviceGroup = MeetingSelection::deviceGroupValue(catalogue.table());
        request.window = MeetingSelection::meetingWindow(catalogue.table());
        header = MeetingSelection::header(catalogue.table());
    } catch (...) {
        // Refused: the catalogue's current row stays the meeting on the board.
        catalogue.setCurrentRow(shownRow);
        throw;
    }
    catalogue.setCurrentRow(shownRow);

    // A later selection supersedes this one while it is out.
    m_database.request([request](Connection& c) { return SelectionLoad::run(c, request); },
        [this, request, header, chosenRow, chosenItem](Reply<SelectionLoad::Result> reply) {
            selectionArrived(request, header, chosenRow, chosenItem, reply);
            emit selectionSettled();
        },
        { &m_selectionLane });
}

void BoardSession::selectionArrived(const SelectionLoad::Request& request,
    const MeetingHeader& header, int row, const QString& item, Reply<SelectionLoad::Result>& reply)
{
    if (!reply.ok()) {
        // Nothing of the new meeting is shown: the board keeps the previous one whole.
        const DatabaseFailure& failure = reply.failure();
        emit selectionRefused();
        if (failure.kind == Connection::Failure::Connection)
            markStale(failure.kind);
        emit errorReported(QStringLiteral("无法打开会议“%1”：%2")
                               .arg(header.nameLine1 + header.nameLine2, failure.text));
        return;
    }
    applySelection(request, header, row, item, reply.value());
}

void BoardSession::applySelection(const SelectionLoad::Request& request,
    const MeetingHeader& header, int row, const QString& item, SelectionLoad::Result& result)
{
    // All of it loaded: the new meeting replaces the previous one at once.
    m_generation.advance();
    m_state.MeetingNo = request.meetingNo;
    m_state.MeetingDeviceText = request.meetingDeviceText;
    m_state.SignInStart = request.window.start;
    m_state.SignInEnd = request.window.end;
    m_state.MeetingStart = request.window.meetingStart;
    m_state.DeviceList = result.deviceList;
    // The chosen row, found by its item should the catalogue have been read again meanwhile.
    m_shownRow = CatalogueRows::rowOfItem(m_items, item, row);
    if (m_shownRow >= 0)
        m_state.cds_hy.setCurrentRow(m_shownRow);
    else if (m_state.cds_hy.locate(QStringLiteral("hybh"), QString::number(request.meetingNo)))
        m_shownRow = m_state.cds_hy.currentRow();
    m_shownItem = m_shownRow >= 0 ? m_items.at(m_shownRow) : item;
    m_manualSignIns.clear();
    {
        SuspendViews suspended({ &m_state.ads_source, &m_state.ads_result4 });
        m_state.ADS_Temp.take(result.devices);
        m_state.ads_source.take(result.expected);
        m_state.ads_result4.take(result.leave);
        m_state.ads_source.first();
    }
    m_expectedSnapshot.reset();
    m_leaveSnapshot.reset();
    m_noDevices = m_state.DeviceList.trimmed().isEmpty();
    emit meetingSelected(request.meetingNo, header);
    {
        SuspendViews suspended({ &m_state.ads_result2, &m_state.ads_result3 });
        takeTally(result.tally);
    }
    markFresh();
    Timer1->start();
}

std::shared_ptr<const RowTable> BoardSession::snapshot(
    const RowSet& set, std::shared_ptr<const RowTable>& cache)
{
    if (!cache)
        cache = std::make_shared<const RowTable>(set.table());
    return cache;
}

void BoardSession::tally()
{
    if (m_state.DeviceList.isEmpty())
        return;
    // A tally still out, or a selection about to replace the meeting: this one is skipped.
    if (m_tallyLane.out() || m_selectionLane.out())
        return;
    if (!m_state.ads_source.isOpen() || !m_state.ads_result4.isOpen())
        return;
    const std::shared_ptr<const RowTable> expected
        = snapshot(m_state.ads_source, m_expectedSnapshot);
    const std::shared_ptr<const RowTable> leave = snapshot(m_state.ads_result4, m_leaveSnapshot);
    const QString devices = m_state.DeviceList;
    const QDateTime start = m_state.SignInStart;
    const QDateTime end = m_state.SignInEnd;
    // A tally's failure says on the marker only what kind it was; the barrier logs its text.
    // Its answer for a meeting no longer on the board is dropped.
    m_database.request(
        [=](Connection& c) {
            return AttendanceTally::run(c, *expected, *leave, devices, start, end);
        },
        [this](Reply<TallyResult> reply) {
            tallyArrived(reply);
            emit tallySettled();
        },
        { &m_tallyLane, &m_generation });
}

void BoardSession::tallyArrived(Reply<TallyResult>& reply)
{
    if (!reply.ok()) {
        // Lists and counts stay as they were; the marker says they are stale, and why.
        markStale(reply.failure().kind);
        return;
    }
    TallyResult& result = reply.value();
    {
        // Only what the tally rebuilds is touched; the expected set does not change.
        RowSet* const kept[] = { &m_state.ads_result2, &m_state.ads_result3 };
        SuspendViews suspended({ kept[0], kept[1] });
        RowSet::Bookmark marks[2];
        for (int i = 0; i < 2; ++i)
            marks[i] = kept[i]->isOpen() ? kept[i]->bookmark() : RowSet::Bookmark();
        takeTally(result);
        for (int i = 0; i < 2; ++i) {
            if (kept[i]->bookmarkValid(marks[i]))
                kept[i]->gotoBookmark(marks[i]);
            kept[i]->freeBookmark(marks[i]);
        }
    }
    // The result now holds the rows the board showed before: freed on the worker.
    auto old = std::make_shared<TallyResult>(std::move(result));
    m_database.freeLater([old]() mutable { old.reset(); });
    // Sign-ins whose rows could not be looked up: the operator checks this list now.
    m_manualSignIn.tallied();
    markFresh();
}

void BoardSession::takeTally(TallyResult& result)
{
    m_state.ads_Result.take(result.swipers);
    m_state.ads_result2.take(result.arrived);
    m_state.ads_result3.take(result.absent);

    // A manual sign-in is marked until a tally finds the person's swipe.
    if (!m_manualSignIns.isEmpty()) {
        const int gh = m_state.ads_result2.fieldIndex(QStringLiteral("GH"));
        for (int r = 0; r < m_state.ads_result2.recordCount(); ++r)
            m_manualSignIns.remove(m_state.ads_result2.text(r, gh));
    }
    // The leave set is walked to its end with its views following.
    if (m_state.ads_result4.isOpen())
        m_state.ads_result4.last();
    m_awayCount = int(result.leaveLines.size());

    Tally shown;
    shown.absentLines = std::move(result.absentLines);
    shown.leaveLines = std::move(result.leaveLines);
    shown.counts = counts();
    const RowTable& arrived = m_state.ads_result2.table();
    // The first swipe times stay the driver's text in the set (cheap to read on the worker);
    // they are read once here for every figure that needs them.
    const QList<QDateTime> times = ArrivalTimes::all(arrived);
    shown.late = Lateness::lateCount(m_state.MeetingStart, times);
    shown.latest = LatestArrivals::entries(arrived, times);
    shown.pace = ArrivalPace::bin(times, m_state.SignInStart, m_state.SignInEnd);
    shown.meetingStart = m_state.MeetingStart;
    shown.departments
        = DepartmentTally::compute(m_state.ads_source.table(), m_state.ads_result2.table());
    emit tallyShown(shown);
}

BoardSession::Counts BoardSession::counts() const
{
    auto count = [](const RowSet& set) { return set.isOpen() ? set.recordCount() : 0; };
    Counts c;
    c.expected = count(m_state.ads_source);
    c.arrived = count(m_state.ads_result2);
    c.absent = count(m_state.ads_result3);
    c.away = m_awayCount;
    return c;
}

void BoardSession::markStale(Connection::Failure failure)
{
    m_stale = true;
    m_failure = failure;
    emit connectionStateChanged();
}

void BoardSession::markFresh()
{
    m_stale = false;
    m_failure = Connection::Failure::None;
    m_lastGoodTally = QDateTime::currentDateTime();
    m_answers.advance();
    emit connectionStateChanged();
}

void BoardSession::clearStartFault()
{
    m_answers.advance();
    if (!m_stale)
        return;
    m_stale = false;
    m_failure = Connection::Failure::None;
    emit connectionStateChanged();
}

void BoardSession::checkServerAnswers()
{
    if (m_serverCheckLane.out())
        return;
    // The work given up on left no worker: this starts a new one with a new connection, which
    // the next tally uses in turn. An answer that cleared a fault meanwhile drops the probe's.
    m_database.request([](Connection& c) { return c.open() && c.probe(); },
        [this](Reply<bool> reply) {
            if (reply.ok() && reply.value())
                return; // the fresh connection answered
            markStale(Connection::Failure::Connection);
        },
        { &m_serverCheckLane, &m_answers });
}

QString BoardSession::faultMarker() const
{
    if (!m_stale)
        return QString();
    // A refused statement, one past its time limit and a broken connection each have their
    // words; a board that never reached its database says so.
    QString text;
    switch (m_failure) {
    case Connection::Failure::Statement:
        text = QStringLiteral("数据读取失败");
        break;
    case Connection::Failure::Timeout:
        text = QStringLiteral("数据库应答超时");
        break;
    case Connection::Failure::None:
    case Connection::Failure::Connection:
        text = cannotConnect() ? QStringLiteral("无法连接数据库") : QStringLiteral("连接中断");
        break;
    }
    if (m_lastGoodTally.isValid())
        text += QLatin1Char(' ') + m_lastGoodTally.toString(QStringLiteral("HH:mm"));
    return text;
}

QString BoardSession::statusText(const QDateTime& now) const
{
    return SignInStatus::text(faultMarker(), m_noDevices,
        SignInStatus::phase(m_state.SignInStart, m_state.SignInEnd, now));
}

void BoardSession::tick()
{
    // Only the clock changes here; the tally's results are swapped in when they arrive.
    emit ticked();
    if (++m_state.RefreshTicks > 10) {
        m_state.RefreshTicks = 1;
        tally();
    }
}

void BoardSession::requestManualSignIn(const QString& gh, const QString& name)
{
    // Whoever the last tally counted as arrived, or who was signed in by hand here, is not
    // written again.
    bool arrived = m_manualSignIns.contains(gh);
    const RowSet& set = m_state.ads_result2;
    const int field = set.isOpen() ? set.fieldIndex(QStringLiteral("GH")) : -1;
    for (int r = 0; field >= 0 && !arrived && r < set.recordCount(); ++r)
        arrived = set.text(r, field) == gh;
    m_manualSignIn.request(gh, name, arrived);
}

void BoardSession::manualSignInTold(
    const QString& gh, const QString& name, ManualSignIn::Outcome outcome, const QString& text)
{
    if (outcome == ManualSignIn::Outcome::Written) {
        // The person stays on the absentee list until the card system has copied the record
        // among the readers' swipes, which is what the tally counts.
        m_manualSignIns.insert(gh);
        m_state.DataSource4.notesChanged();
    }
    emit manualSignInFinished(gh, name, outcome, text);
}
