// The application object: system-language Qt texts and the last net for escaping errors.
#pragma once

#include <QApplication>
#include <QLocale>
#include <QStringList>

class QTranslator;

class StationApplication : public QApplication
{
    Q_OBJECT

public:
    StationApplication(int& argc, char** argv);

    // The program's name, display name, version and maker, for the application object and,
    // before one exists, for the help and version texts.
    static void setIdentity();

    // Loads Qt's own translations for the system locale, so its buttons speak that language:
    // from Qt's translations folder, else from "translations" beside the program.
    void loadTranslations();

    // Loads into translator Qt's catalogue for locale: qt_<language>.qm from the first of
    // folders that has one, else qtbase_<language>.qm likewise. False when none is found.
    static bool loadQtTranslation(
        QTranslator* translator, const QLocale& locale, const QStringList& folders);

    // An error that escapes any event handling goes to the error report (a box on the GUI
    // thread, a log line on any other); the program goes on.
    bool notify(QObject* receiver, QEvent* event) override;
};
