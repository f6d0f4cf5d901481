// Manual sign-ins as the board keeps them: a request is written unless the person counts as
// arrived, and a written one is marked on the absent list until a tally finds the swipe.
#pragma once

#include "logic/signin/ManualSignIn.h"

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
    // as arrived after the last tally or was signed in by hand already; finished() follows,
    // once or (when the outcome is not known at once) twice.
    void request(const QString& gh, const QString& name);
    const ManualSignIn& manualSignIn() const { return m_manualSignIn; }
    ManualSignIn& manualSignIn() { return m_manualSignIn; }
    // Employee numbers signed in by hand whose swipe no tally has found yet.
    const QSet<QString>& marked() const { return m_marked; }
    static QString note() { return QStringLiteral("已手动签到"); }

    // A tally's arrived set is in place: whoever it holds loses the mark.
    void arrivedTaken();
    // A tally was shown: sign-ins whose rows could not be looked up are let go.
    void tallied() { m_manualSignIn.tallied(); }
    // Another meeting is on the board: nobody of it is marked.
    void clear() { m_marked.clear(); }

signals:
    // What is known of a manual sign-in: text is the operator's message.
    void finished(
        const QString& gh, const QString& name, ManualSignIn::Outcome outcome, const QString& text);

private:
    void told(
        const QString& gh, const QString& name, ManualSignIn::Outcome outcome, const QString& text);

    BoardState& m_state;
    ManualSignIn m_manualSignIn;
    QSet<QString> m_marked;
};
