// The station's logging categories: what the log says when the board loses its database or a
// window of the station goes away without the operator.
#include "data/StationLog.h"

Q_LOGGING_CATEGORY(lcStationDatabase, "station.database")
Q_LOGGING_CATEGORY(lcStationListWindow, "station.listwindow")
Q_LOGGING_CATEGORY(lcStationFont, "station.font")
