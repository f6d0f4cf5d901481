// The program: the board and the hidden person list window in one process.
#include "board/CommandLine.h"
#include "board/StationApplication.h"
#include "board/StationStartup.h"
#include "data/FreeTdsConfig.h"
#include "logic/db/BoardDatabase.h"

#include <cstdlib>

int main(int argc, char* argv[])
{
    // Help, version and a refused command line need no display: answered before the GUI
    // application (which needs one) exists, where a console takes the text.
    if (const std::optional<int> code
        = StationStartup::answerOnConsole(CommandLine::arguments(argc, argv)))
        return *code;
    // FREETDSCONF is set here, while this is the process's only thread: the workers that
    // connect later only rewrite the file it names.
    FreeTdsConfig::prepare();
    StationApplication app(argc, argv);
    app.loadTranslations();
    const int code = StationStartup::run(app);
    // A worker still blocked on a silent server would hold the end up: nothing is left to
    // write, so the process ends at once.
    if (!BoardDatabase::waitForStuckWorkers(500))
        std::_Exit(code);
    return code;
}
