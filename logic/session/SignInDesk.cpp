// Manual sign-ins as the board keeps them: a request is written unless the person counts as
// arrived, and a written one is marked on the absent list until a tally finds the swipe.
#include "logic/session/SignInDesk.h"

#include "logic/session/BoardState.h"

SignInDesk::SignInDesk(BoardDatabase& database, BoardState& state, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_manualSignIn(database)
{
    connect(&m_manualSignIn, &ManualSignIn::told, this, &SignInDesk::told);
    // The absent list marks who was signed in by hand until a reader's swipe is found.
    m_state.DataSource4.setRowNote([this](const RowSet& set, int row) {
        const int gh = set.fieldIndex(QStringLiteral("GH"));
        return gh >= 0 && m_marked.contains(set.text(row, gh)) ? note() : QString();
    });
}

void SignInDesk::request(const QString& gh, const QString& name)
{
    // Whoever the last tally counted as arrived, or who was signed in by hand here, is not
    // written again.
    bool arrived = m_marked.contains(gh);
    const RowSet& set = m_state.ads_result2;
    const int field = set.isOpen() ? set.fieldIndex(QStringLiteral("GH")) : -1;
    for (int r = 0; field >= 0 && !arrived && r < set.recordCount(); ++r)
        arrived = set.text(r, field) == gh;
    m_manualSignIn.request(gh, name, arrived);
}

void SignInDesk::arrivedTaken()
{
    if (m_marked.isEmpty())
        return;
    const RowSet& arrived = m_state.ads_result2;
    const int gh = arrived.fieldIndex(QStringLiteral("GH"));
    for (int r = 0; r < arrived.recordCount(); ++r)
        m_marked.remove(arrived.text(r, gh));
}

void SignInDesk::told(
    const QString& gh, const QString& name, ManualSignIn::Outcome outcome, const QString& text)
{
    if (outcome == ManualSignIn::Outcome::Written) {
        // The person stays on the absentee list until the card system has copied the record
        // among the readers' swipes, which is what the tally counts.
        m_marked.insert(gh);
        m_state.DataSource4.notesChanged();
    }
    emit finished(gh, name, outcome, text);
}
