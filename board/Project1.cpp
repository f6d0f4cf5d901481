// The program: the board and the hidden person list window in one process.
#include "StationApplication.h"
#include "Unit1.h"
#include "Unit2.h"

int main(int argc, char* argv[])
{
    StationApplication app(argc, argv);
    app.loadTranslations();

    TForm1 form1;
    TForm2 form2(&form1);
    form1.setPersonList(&form2);
    QObject::connect(&form2, &TForm2::boardTimerStop, &form1.Timer1, &QTimer::stop);
    QObject::connect(&form2, &TForm2::boardTimerStart, &form1.Timer1, qOverload<>(&QTimer::start));
    form1.showFullScreen();
    return app.exec();
}
