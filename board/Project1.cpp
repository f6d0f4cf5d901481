// The program: the board and the hidden person list window in one process.
#include "board/StationApplication.h"
#include "board/StationStartup.h"
#include "logic/db/BoardDatabase.h"

#include <cstdlib>

int main(int argc, char* argv[])
{
    StationApplication app(argc, argv);
    app.loadTranslations();
    const int code = StationStartup::run(app);
    // A worker still blocked on a silent server would hold the end up: nothing is left to
    // write, so the process ends at once.
    if (!BoardDatabase::waitForStuckWorkers(500))
        std::_Exit(code);
    return code;
}
