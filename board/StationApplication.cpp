// The application object: system-language Qt texts and the last net for escaping errors.
#include "board/StationApplication.h"

#include "widgets/ErrorReport.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

StationApplication::StationApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setIdentity();
    setQuitOnLastWindowClosed(true);
}

void StationApplication::setIdentity()
{
    setApplicationName(QStringLiteral("signin-board"));
    setApplicationDisplayName(QStringLiteral("会议签到系统"));
    setApplicationVersion(QStringLiteral(STATION_VERSION));
    setOrganizationName(QStringLiteral("澜岫书院"));
}

void StationApplication::loadTranslations()
{
    auto* translator = new QTranslator(this);
    const QStringList folders { QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        applicationDirPath() + QStringLiteral("/translations") };
    if (loadQtTranslation(translator, QLocale::system(), folders))
        installTranslator(translator);
    else
        delete translator;
}

bool StationApplication::loadQtTranslation(
    QTranslator* translator, const QLocale& locale, const QStringList& folders)
{
    // qt_<language> is what windeployqt ships (it loads qtbase_<language> beside it); a Qt
    // installation may hold only qtbase_<language>.
    for (const QString& name : { QStringLiteral("qt"), QStringLiteral("qtbase") }) {
        for (const QString& folder : folders) {
            if (translator->load(locale, name, QStringLiteral("_"), folder))
                return true;
        }
    }
    return false;
}

bool StationApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    // The active window is the GUI's: a worker thread's events do not even ask for it.
    QWidget* parent = ErrorReport::onGuiThread() ? activeWindow() : nullptr;
    ErrorReport::guard(parent, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
