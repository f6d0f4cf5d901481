// What a tally (or a selection's first tally) gives the board to show: the counts and the lines.
#pragma once

#include "logic/tally/ArrivalPace.h"
#include "logic/tally/DepartmentTally.h"
#include "logic/tally/LatestArrivals.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

// The counts on the board. Away is the leave list's length after the last tally.
struct BoardCounts
{
    int expected = 0;
    int arrived = 0;
    int absent = 0;
    int away = 0;
    // False until the first tally of the meeting on the board answered: arrived, absent and
    // away are not known then (the board shows no number, not 0).
    bool tallied = false;
};

struct BoardTally
{
    BoardCounts counts;
    QStringList absentLines;
    QStringList leaveLines;
    // Arrived and expected by department, lowest share first.
    QList<DepartmentTally::Department> departments;
    // Arrivals whose first swipe is after the meeting's start.
    int late = 0;
    // The arrivals with their first swipe times, newest first.
    QList<LatestArrivals::Entry> latest;
    // The arrivals' first swipes binned over the sign-in window, and the meeting's start that
    // the pace chart marks.
    ArrivalPace::Bins pace;
    QDateTime meetingStart;
};
