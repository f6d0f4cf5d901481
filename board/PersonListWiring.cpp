// Joins the person list window to the board: the count labels, the board's timer and its session.
#include "board/PersonListWiring.h"

#include "board/ListWindowWatch.h"
#include "board/Unit1.h"
#include "person_list/Unit2.h"

void PersonListWiring::attach(TForm1& board, TForm2& list)
{
    BoardSession& session = board.session();
    QObject::connect(
        &list, &TForm2::manualSignInRequested, &session, &BoardSession::requestManualSignIn);
    QObject::connect(
        &session, &BoardSession::manualSignInFinished, &list, &TForm2::manualSignInFinished);
    list.setWindowIcon(board.windowIcon());
    QObject::connect(&board, &TForm1::listRequested, &list, &TForm2::showList);
    QObject::connect(&list, &TForm2::boardTimerStop, &board, &TForm1::stopRefresh);
    QObject::connect(&list, &TForm2::boardTimerStart, &board, &TForm1::startRefresh);
    new ListWindowWatch(board, list);
}
