// The program's start: the command line, the screen, the windows, and what keeps the display on.
#include "board/StationStartup.h"

#include "board/ConsoleOutput.h"
#include "board/PersonListWiring.h"
#include "board/PointerHider.h"
#include "board/ScreenFollower.h"
#include "board/ScreenKeeper.h"
#include "board/StationApplication.h"
#include "board/Unit1.h"
#include "logic/session/StartupMeeting.h"
#include "logic/start/StartupOptions.h"
#include "person_list/Unit2.h"
#include "widgets/MessageBox.h"
#include "widgets/StationFont.h"

#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

// Where a console is missing (a Windows start from a shortcut) the text shows in a box.
int finish(const QString& text, int exitCode)
{
    const bool error = exitCode != 0;
    if (!ConsoleOutput::print(text, error)) {
        if (error)
            MessageBox::critical(nullptr, QCoreApplication::applicationName(), text);
        else
            MessageBox::information(nullptr, QCoreApplication::applicationName(), text);
    }
    return exitCode;
}

} // namespace

std::optional<int> StationStartup::answerOnConsole(const QStringList& arguments)
{
    // The texts carry the program's name and version.
    StationApplication::setIdentity();
    const StartupOptions options = StartupOptions::parse(arguments);
    if (options.action == StartupOptions::Action::Run)
        return std::nullopt;
    if (!ConsoleOutput::print(options.text, options.exitCode() != 0))
        return std::nullopt;
    return options.exitCode();
}

int StationStartup::run(StationApplication& app)
{
    return run(app.arguments());
}

int StationStartup::run(const QStringList& arguments)
{
    const StartupOptions options = StartupOptions::parse(arguments);
    if (options.action != StartupOptions::Action::Run)
        return finish(options.text, options.exitCode());

    const QList<QScreen*> screens = QGuiApplication::screens();
    QList<ScreenInfo> infos;
    for (const QScreen* s : screens)
        infos << ScreenInfo { s->name(), s->geometry().size() };
    const int screenIndex = StartupOptions::chooseScreen(infos, options.screen);
    if (screenIndex < 0 && !options.screen.isEmpty())
        return finish(StartupOptions::unknownScreenText(infos, options.screen), 2);

    TForm1 form1;
    TForm2 form2(&form1);
    PersonListWiring::attach(form1, form2);
    // The register is read on the board's worker, never here: the window opens at once and says
    // it waits for the database. A number the register does not hold, or holds more than once,
    // ends the program when the register answers: which meeting is meant only the operator
    // knows.
    QObject::connect(&form1.session(), &BoardSession::startupMeetingRefused, &form1,
        [](const QString& text) { QCoreApplication::exit(finish(text, 2)); });
    if (options.meeting)
        form1.setStartupMeeting(StartupMeeting::required(*options.meeting));
    else if (options.today)
        form1.setStartupMeeting(StartupMeeting::today());

    // Fill the screen even where no window manager applies the full-screen state.
    QScreen* screen = screenIndex >= 0 ? screens.at(screenIndex) : form1.screen();
    if (screen) {
        form1.winId(); // makes the window, so it can be given its screen before it shows
        if (QWindow* window = form1.windowHandle())
            window->setScreen(screen);
        form1.setGeometry(screen->geometry());
    }
    const ScreenFollower follower(form1, options.screen);
    const ScreenKeeper keeper;
    PointerHider pointer;
    form1.showFullScreen();
    // Without a Chinese font every text would show as boxes: say so once the board is up.
    QTimer::singleShot(0, &form1, [&form1] { StationFont::reportIfMissing(&form1); });
    return QApplication::exec();
}
