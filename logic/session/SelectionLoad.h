// The meeting's own sets a selection loads (devices, expected, leave), built aside and handed over
// only when all of them loaded. Its first tally is the schedule's, sent after it: a tally that is
// slow or fails leaves the meeting chosen.
#pragma once

#include "data/Connection.h"
#include "data/RowTable.h"
#include "logic/session/MeetingSelection.h"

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
    };

    // Device rows, device list, expected and leave sets; stops at the first step that fails
    // with JobFailed, whose text names the step and the driver's reason.
    static Result run(Connection& connection, const Request& request);

    // Keeps the first row of each employee number (GH): one person registered twice counts once.
    static void dropRepeatedKeys(RowTable& set);
};
