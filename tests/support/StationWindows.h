// The board and its person list window for tests, joined as the program joins them; the board's
// clock held inside the window of the meeting it shows (BoardDriver::holdInsideWindow).
#pragma once

#include "board/PersonListWiring.h"
#include "board/Unit1.h"
#include "person_list/Unit2.h"
#include "tests/support/BoardDriver.h"

struct Station
{
    TForm1 board;
    TForm2 list { &board };
    Station()
    {
        PersonListWiring::attach(board, list);
        BoardDriver::holdInsideWindow(board);
    }
};
