// The one question before a manual sign-in from the list window, and the checks before it.
#pragma once

#include "logic/signin/SignInBatch.h"

class QWidget;

namespace SignInQuestion {

// The people of the selected set rows, asked about in one box over the window. Raises a
// StationError when nobody is selected (searchMissed: because a search found nobody) or a
// selected row has no employee number; returns nobody when the clerk cancels. The question says
// so when an earlier sign-in of someone selected is still unknown (batch) and when the moment is
// outside the meeting's sign-in window.
QList<SignInBatch::Person> ask(QWidget* window, const RowSet& set, const QList<int>& rows,
    bool searchMissed, const SignInBatch& batch = SignInBatch(), bool outsideWindow = false);

} // namespace SignInQuestion
