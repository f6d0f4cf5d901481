// Joins the person list window to the board: the count labels, the board's timer and its session.
#pragma once

class TForm1;
class TForm2;

class PersonListWiring
{
public:
    // The board opens its lists in the window; the window stops the board's timer while it
    // is active and starts it otherwise; a manual sign-in the window asks for goes to the
    // board's session, which writes it, marks it on the absent list and hands the outcome back. The
    // list window leaving the screen without being closed is logged (station.listwindow).
    static void attach(TForm1& board, TForm2& list);
};
