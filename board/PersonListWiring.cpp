// Joins the person list window to the board: the count labels, the board's timer and connection.
#include "board/PersonListWiring.h"

#include "board/ListWindowWatch.h"
#include "board/Unit1.h"
#include "person_list/Unit2.h"

void PersonListWiring::attach(TForm1& board, TForm2& list)
{
    list.setDatabase(&board.state().database);
    QObject::connect(&list, &TForm2::manuallySignedIn, &board, &TForm1::noteManualSignIn);
    list.setWindowIcon(board.windowIcon());
    QObject::connect(&board, &TForm1::listRequested, &list, &TForm2::showList);
    QObject::connect(&list, &TForm2::boardTimerStop, &board, &TForm1::stopRefresh);
    QObject::connect(&list, &TForm2::boardTimerStart, &board, &TForm1::startRefresh);
    new ListWindowWatch(board, list);
}
