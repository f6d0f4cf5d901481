// The application object: system-language Qt texts and the last net for escaping errors.
#pragma once

#include <QApplication>

class StationApplication : public QApplication
{
    Q_OBJECT

public:
    StationApplication(int& argc, char** argv);

    // Loads Qt's own translations for the system locale, so its buttons speak that language.
    void loadTranslations();

    // An error that escapes any event handling goes to the error report; the program goes on.
    bool notify(QObject* receiver, QEvent* event) override;
};
