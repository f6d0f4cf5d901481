// The meeting catalogue for the selector: read at start and again every 10 s until it loads,
// read again when the drop-down opens, its bad rows and shared numbers reported once, and the
// row of the meeting on the board followed through the reloads.
#pragma once

#include "logic/db/DatabaseReply.h"
#include "logic/session/CatalogueLoad.h"
#include "logic/session/StartupMeeting.h"

#include <QObject>
#include <QSet>
#include <QStringList>

class BoardDatabase;
class BoardState;
class ConnectionHealth;
class QTimer;

class CatalogueFeed : public QObject
{
    Q_OBJECT

public:
    // The catalogue's rows go into the state's cds_hy; a failure before the first read marks
    // the health stale.
    CatalogueFeed(BoardDatabase& database, BoardState& state, ConnectionHealth& health,
        QObject* parent = nullptr);

    // The first read (the board being shown); read again every 10 s until it loads.
    void start() { load(true); }
    // Reads the catalogue again (the drop-down opening); the list read earlier stays when it
    // cannot be read now.
    void reload() { load(false); }
    bool loaded() const { return m_loaded; }
    // The selector's items as last read, one per row of cds_hy.
    const QStringList& items() const { return m_items; }
    // The index of a meeting's first item; -1 when the catalogue has none.
    int itemOfMeeting(int meetingNo) const;
    // The row of cds_hy (and the index of its item) of the meeting on the board: the row its
    // selection chose, followed through catalogue reloads by its whole item; -1 before the
    // first selection and when a reload no longer has the meeting.
    int shownRow() const { return m_shownRow; }
    // The item a reloaded catalogue keeps selected for the selector's text: for the meeting on
    // the board (the text is shownText, empty before the first), its row shownRow when given,
    // else the item that is the text, else the first item of the text's number (its item
    // changed); for any other text the item that is the text; -1 when the text stays as it is
    // (being typed).
    static int keptItem(
        const QStringList& items, const QString& text, const QString& shownText, int shownRow = -1);
    // The meeting to select by itself, once, when the catalogue is read (the command line's).
    void setStartupMeeting(const StartupMeeting& meeting) { m_startupMeeting = meeting; }
    // Ends the report of a catalogue that could not be read: the board tries again by itself.
    static QString retryNote() { return QStringLiteral("。程序每 10 秒自动重试"); }

    // A selection put its meeting on the board: the catalogue row it chose, and its item then,
    // found again by that item should the catalogue have been read meanwhile (else the first
    // row of the meeting's number). cds_hy's current row is that row.
    void show(int row, const QString& item, int meetingNo);

signals:
    // The catalogue was read: one selector item per meeting. keepSelection: a reload, where the
    // operator's text and the meeting shown stay.
    void arrived(const QStringList& items, bool keepSelection);
    // The startup meeting is at this row of the catalogue (and of its items).
    void startupMeetingFound(int row);
    // A required startup meeting is not in the register once: the text that ends the program.
    void startupMeetingRefused(const QString& text);
    // The catalogue could not be read (once until it loads), catalogue rows were left out,
    // several meetings carry one number (once, at the first load), the startup meeting is
    // unknown.
    void errorReported(const QString& text);
    // A read finished (loaded or failed).
    void settled();

private:
    void load(bool firstLoad);
    void failed(const DatabaseFailure& failure, bool firstLoad);
    void take(CatalogueLoad::Result& result, bool firstLoad);
    void reportSkippedRows(const CatalogueLoad::Result& result);
    void selectStartupMeeting();
    // The row of the meeting on the board in a catalogue just read; -1 when it has gone.
    int rowOfShownMeeting() const;

    BoardDatabase& m_database;
    BoardState& m_state;
    ConnectionHealth& m_health;
    // Reads the catalogue again every 10 s while it could not be read.
    QTimer* m_retry = nullptr;
    // The read while one is out; a retry or a reload waits for its answer.
    RequestLane m_lane;
    bool m_loaded = false;
    bool m_errorShown = false;
    QSet<QString> m_reportedBadRows;
    bool m_duplicatesReported = false;
    QStringList m_items;
    bool m_meetingShown = false;
    int m_shownRow = -1;
    QString m_shownItem; // the item of m_shownRow when it was last read
    StartupMeeting m_startupMeeting;
};
