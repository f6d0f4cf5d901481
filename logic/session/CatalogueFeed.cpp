// The meeting catalogue for the selector: read at start and again every 10 s until it loads,
// read again when the drop-down opens, its bad rows and shared numbers reported once, and the
// row of the meeting on the board followed through the reloads.
#include "logic/session/CatalogueFeed.h"

#include "logic/db/BoardDatabase.h"
#include "logic/session/BoardState.h"
#include "logic/session/CatalogueRows.h"
#include "logic/session/ConnectionHealth.h"
#include "logic/session/MeetingSelection.h"

#include <QTimer>

CatalogueFeed::CatalogueFeed(
    BoardDatabase& database, BoardState& state, ConnectionHealth& health, QObject* parent)
    : QObject(parent)
    , m_database(database)
    , m_state(state)
    , m_health(health)
{
    m_retry = new QTimer(this);
    m_retry->setObjectName(QStringLiteral("catalogueRetry"));
    m_retry->setInterval(10000);
    connect(m_retry, &QTimer::timeout, this, [this] { load(true); });
}

void CatalogueFeed::load(bool firstLoad)
{
    // One read at a time: a retry or a reload while one is out is answered by that one.
    if (m_lane.out())
        return;
    m_database.request([](Connection& c) { return CatalogueLoad::run(c); },
        [this, firstLoad](Reply<CatalogueLoad::Result> reply) {
            if (reply.ok())
                take(reply.value(), firstLoad);
            else
                failed(reply.failure(), firstLoad);
            emit settled();
        },
        { &m_lane });
}

void CatalogueFeed::failed(const DatabaseFailure& failure, bool firstLoad)
{
    if (!firstLoad && m_loaded)
        return; // the list read earlier stays
    // Read again every 10 s until it loads; the failure is reported once, the marker follows
    // every try.
    if (!m_retry->isActive())
        m_retry->start();
    if (!m_loaded)
        m_health.markStale(failure.kind == Connection::Failure::None
                ? Connection::Failure::Statement
                : failure.kind);
    if (!m_errorShown) {
        m_errorShown = true;
        // The board reads it again by itself: the operator is told so and need not restart it.
        emit errorReported(
            (failure.text.isEmpty() ? QStringLiteral("无法读取会议列表")
                                    : QStringLiteral("无法读取会议列表：") + failure.text)
            + retryNote());
    }
}

void CatalogueFeed::take(CatalogueLoad::Result& result, bool firstLoad)
{
    m_retry->stop();
    m_errorShown = false;
    // Read again when the list opens: the operator's text and the selection stay.
    const bool keep = !firstLoad && m_loaded;
    m_state.cds_hy.take(result.catalogue);
    m_items = result.items;
    // The catalogue's current row is the meeting on the board, or else its last row.
    if (!m_state.cds_hy.isEmpty())
        m_state.cds_hy.last();
    if (m_meetingShown) {
        m_shownRow = rowOfShownMeeting();
        if (m_shownRow >= 0) {
            m_state.cds_hy.setCurrentRow(m_shownRow);
            m_shownItem = m_items.at(m_shownRow);
        }
    }
    const bool firstRead = !m_loaded;
    m_loaded = true;
    if (firstRead)
        m_health.reached();
    emit arrived(m_items, keep);
    // A command line's meeting that the register does not name once ends the program: before
    // any report, whose box would hold the end up.
    if (m_startupMeeting.isRequired()) {
        const QString refusal
            = m_startupMeeting.refusal(m_state.cds_hy.table(), result.skippedNumbers);
        if (!refusal.isEmpty()) {
            m_startupMeeting = StartupMeeting();
            emit startupMeetingRefused(refusal);
            return;
        }
    }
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

void CatalogueFeed::show(int row, const QString& item, int meetingNo)
{
    m_meetingShown = true;
    m_shownRow = CatalogueRows::rowOfItem(m_items, item, row);
    if (m_shownRow >= 0)
        m_state.cds_hy.setCurrentRow(m_shownRow);
    else if (m_state.cds_hy.locate(QStringLiteral("hybh"), QString::number(meetingNo)))
        m_shownRow = m_state.cds_hy.currentRow();
    m_shownItem = m_shownRow >= 0 ? m_items.at(m_shownRow) : item;
}

int CatalogueFeed::itemOfMeeting(int meetingNo) const
{
    return CatalogueRows::firstOfNumber(m_items, QString::number(meetingNo));
}

int CatalogueFeed::rowOfShownMeeting() const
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

int CatalogueFeed::keptItem(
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

void CatalogueFeed::reportSkippedRows(const CatalogueLoad::Result& result)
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

void CatalogueFeed::selectStartupMeeting()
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
