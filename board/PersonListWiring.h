// Joins the person list window to the board: the count labels, the board's timer and connection.
#pragma once

class TForm1;
class TForm2;

class PersonListWiring
{
public:
    // The board opens its lists in the window; the window stops the board's timer while it
    // is active and starts it otherwise; manual sign-ins go through the board's database and are
    // marked on its absent list. The list window leaving the screen without being closed is
    // logged (station.listwindow).
    static void attach(TForm1& board, TForm2& list);
};
