// The station's logging categories: what the log says when the board loses its database or a
// window of the station goes away without the operator.
#pragma once

#include <QLoggingCategory>

// "station.database": statements given up on, refused statements, failed connections.
Q_DECLARE_LOGGING_CATEGORY(lcStationDatabase)
// "station.listwindow": the person list window hidden or minimised without being closed.
Q_DECLARE_LOGGING_CATEGORY(lcStationListWindow)
// "station.font": characters of people's names that no installed font shows, once per set.
Q_DECLARE_LOGGING_CATEGORY(lcStationFont)
