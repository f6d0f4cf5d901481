// Manual sign-ins as the board keeps them: a request is written unless the person is signed in
// already, and the absent list marks who was signed in by hand, by any station and any earlier
// run, until a tally finds the swipe.
#pragma once

#include "logic/db/DatabaseReply.h"
#include "logic/signin/ManualSignIn.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

class BoardDatabase;
class BoardState;

class SignInDesk : public QObject
{
    Q_OBJECT

public:
    // The marks are the notes of the state's absent list (DataSource4).
    SignInDesk(BoardDatabase& database, BoardState& state, QObject* parent = nullptr);

    // Writes a manual sign-in for the employee number on the worker, unless the person counts
    // as arrived after the last tally or is marked as signed in by hand; finished() follows,
    // once or (when the outcome is not known at once) twice.
    void request(const QString& gh, const QString& name);
    const ManualSignIn& manualSignIn() const { return m_manualSignIn; }
    ManualSignIn& manualSignIn() { return m_manualSignIn; }
    // Employee numbers signed in by hand whose swipe no tally has found yet, with the time of
    // the manual sign-in (invalid when this board wrote it and has not read it back).
    const QMap<QString, QDateTime>& marks() const { return m_marked; }
    QSet<QString> marked() const;
    // Every manual sign-in of the meeting as last read (those whose swipe a tally found as
    // well), and those this board wrote since, by employee number with the time (invalid when
    // not read back yet): what the meeting's report lists.
    const QMap<QString, QDateTime>& signedInByHand() const { return m_byHand; }
    // The absent list's note: "已手动签到 08:52"; without a time "已手动签到".
    static QString note(const QDateTime& at = QDateTime());
    // The note of a person whose sign-in is still unknown.
    static QString unknownNote() { return QStringLiteral("结果未知"); }

    // The tally schedule's hook after each tally, once its arrived set is in place: whoever it
    // holds loses the mark, and this meeting's manual sign-ins in the window are read again
    // (a request of its own beside the tally), so those of other stations and earlier runs are
    // marked too and an unknown outcome settles when its row is there.
    void arrivedTaken();
    // A tally was shown: unknown sign-ins are looked up again, or given up after the window.
    void tallied() { m_manualSignIn.tallied(); }
    // Another meeting is on the board: nobody of it is marked.
    void clear();

signals:
    // What is known of a manual sign-in: text is the operator's message.
    void finished(
        const QString& gh, const QString& name, ManualSignIn::Outcome outcome, const QString& text);
    // The manual sign-ins were read: the marks may have changed.
    void marksRead();

private:
    void told(
        const QString& gh, const QString& name, ManualSignIn::Outcome outcome, const QString& text);
    void readMarks();
    void marksArrived(const Reply<QMap<QString, QDateTime>>& reply, const QDateTime& from);
    // The meeting of the state as the sign-in's guard sees it.
    ManualSignIn::Meeting meeting() const;
    // The arrived set's swipe time of a person; invalid when they are not in it.
    QDateTime arrivedAt(const QString& gh) const;
    void dropArrived();

    BoardDatabase& m_database;
    BoardState& m_state;
    ManualSignIn m_manualSignIn;
    QMap<QString, QDateTime> m_marked;
    QMap<QString, QDateTime> m_byHand;
    RequestLane m_marksLane;
};
