// Joins the person list window to the board: the count labels, the board's timer and connection.
#include "PersonListWiring.h"

#include "Unit1.h"
#include "Unit2.h"

void PersonListWiring::attach(TForm1& board, TForm2& list)
{
    board.setPersonList(&list);
    list.setConnection(&board.Rs1);
    QObject::connect(&list, &TForm2::boardTimerStop, &board.Timer1, &QTimer::stop);
    QObject::connect(&list, &TForm2::boardTimerStart, &board.Timer1, qOverload<>(&QTimer::start));
}
