// The program's start: the command line, the screen, the windows, and what keeps the display on.
#include "board/StationStartup.h"

#include "board/ConsoleOutput.h"
#include "board/PersonListWiring.h"
#include "board/PointerHider.h"
#include "board/ScreenFollower.h"
#include "board/ScreenKeeper.h"
#include "board/StationApplication.h"
#include "board/Unit1.h"
#include "data/Connection.h"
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
    const StartupOptions options = StartupOptions::parse(app.arguments());
    if (options.action != StartupOptions::Action::Run)
        return finish(options.text, options.exitCode());

    const QList<QScreen*> screens = QGuiApplication::screens();
    QList<ScreenInfo> infos;
    for (const QScreen* s : screens)
        infos << ScreenInfo { s->name(), s->geometry().size() };
    const int screenIndex = StartupOptions::chooseScreen(infos, options.screen);
    if (screenIndex < 0 && !options.screen.isEmpty())
        return finish(StartupOptions::unknownScreenText(infos, options.screen), 2);

    // A meeting the register is known not to hold ends the start, and so does a number that
    // several meetings carry: which of them is meant only the operator knows. When the register
    // cannot be read yet, the board reads it later and reports a missing meeting then.
    if (options.meeting) {
        Connection check(QStringLiteral("startupCheck"));
        int rows = 0;
        switch (StartupMeeting::lookUp(check, *options.meeting, &rows)) {
        case StartupMeeting::Lookup::Unknown:
            return finish(QStringLiteral("会议编号“%1”不在会议列表中").arg(*options.meeting), 2);
        case StartupMeeting::Lookup::Duplicate:
            return finish(QStringLiteral("会议编号“%1”在会议登记表中出现 %2 次，请在列表中选择会议")
                              .arg(*options.meeting)
                              .arg(rows),
                2);
        case StartupMeeting::Lookup::Known:
        case StartupMeeting::Lookup::Unreadable:
            break;
        }
    }

    TForm1 form1;
    TForm2 form2(&form1);
    PersonListWiring::attach(form1, form2);
    if (options.meeting)
        form1.setStartupMeeting(StartupMeeting::number(*options.meeting));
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
    return app.exec();
}
