// Joins the person list window to the board: the count labels and the board's session.
#pragma once

class TForm1;
class TForm2;

class PersonListWiring
{
public:
    // The board opens its lists in the window, each from its view in the board's state as
    // BoardLists says (held or bound, with or without its buttons); the board's timer runs
    // whatever the window does; a manual sign-in the window asks for goes to the board's
    // session, which writes it, marks it on the absent list and hands the outcome back; each
    // tally's department figures go to the window, whose expected list offers them. The
    // list window leaving the screen without being closed is logged (station.listwindow).
    // The window opens on the operator's screen, else over the board's lists in the board's
    // type, and follows the screens while open (ListWindowPlacer).
    static void attach(TForm1& board, TForm2& list);
};
