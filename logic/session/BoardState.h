// The board's data for the whole run: the row sets and their views, the selected meeting and the
// refresh counter. The conversation with the database that fills them is BoardSession's.
#pragma once

#include "data/RowSet.h"
#include "data/RowSetModel.h"

#include <QDateTime>
#include <QString>

class BoardState
{
public:
    // Binds each view to its row set with the person columns 工号, 姓名, 部门.
    BoardState();

    RowSet cds_hy { QStringLiteral("cds_hy") };
    RowSet ADS_Temp { QStringLiteral("ADS_Temp") };
    RowSet ads_source { QStringLiteral("ads_source") };
    RowSet ads_Result { QStringLiteral("ads_Result") };
    RowSet ads_result2 { QStringLiteral("ads_result2") };
    RowSet ads_result3 { QStringLiteral("ads_result3") };
    RowSet ads_result4 { QStringLiteral("ads_result4") };
    RowSetModel DataSource1; // expected
    RowSetModel DataSource2; // arrived
    RowSetModel DataSource3; // swipers
    RowSetModel DataSource4; // absent
    RowSetModel DataSource5; // on leave

    int MeetingNo = 0;
    QString MeetingDeviceText;
    QString DeviceList;
    QDateTime SignInStart;
    QDateTime SignInEnd;
    // The meeting's start (RQ + KSSJ): an arrival whose first swipe is after it is late.
    QDateTime MeetingStart;
    // Timer1's ticks since the last periodic tally.
    int RefreshTicks = 0;
};
