// Everything a meeting's selection loads, built aside and handed over only when all of it loaded.
#pragma once

#include "data/Connection.h"
#include "data/RowTable.h"
#include "logic/session/MeetingSelection.h"
#include "logic/tally/AttendanceTally.h"

#include <QString>
#include <QVariant>
#include <memory>

class SelectionLoad
{
public:
    // What the user-interface thread knows of the chosen meeting, from the catalogue row.
    struct Request
    {
        int meetingNo = 0;
        QVariant deviceGroup; // HYSBH, as a number where it is one
        QString meetingDeviceText; // the meeting's own SBDZ
        SignInWindow window;
    };

    struct Result
    {
        QString deviceList;
        RowTable devices { QStringLiteral("ADS_Temp") };
        RowTable expected { QStringLiteral("ads_source") };
        RowTable leave { QStringLiteral("ads_result4") };
        // The first tally of the meeting: with no devices nobody can have arrived.
        TallyResult tally;
    };

    // Device rows, device list, expected and leave sets, then the first tally; stops at the
    // first step that fails with JobFailed, whose text names the step and the driver's reason.
    static Result run(Connection& connection, const Request& request);

    // Keeps the first row of each employee number (GH): one person registered twice counts once.
    static void dropRepeatedKeys(RowTable& set);
};
