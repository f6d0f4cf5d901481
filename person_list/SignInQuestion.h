// The one question before a manual sign-in from the list window, and the checks before it.
#pragma once

#include "logic/signin/SignInBatch.h"

class QWidget;

namespace SignInQuestion {

// The people of the selected set rows, asked about in one box over the window. Raises a
// StationError when nobody is selected (searchMissed: because a search found nobody) or a
// selected row has no employee number; returns nobody when the clerk cancels.
QList<SignInBatch::Person> ask(
    QWidget* window, const RowSet& set, const QList<int>& rows, bool searchMissed);

} // namespace SignInQuestion
