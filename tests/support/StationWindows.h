// The board and its person list window for tests, joined as the program joins them.
#pragma once

#include "board/PersonListWiring.h"
#include "board/Unit1.h"
#include "person_list/Unit2.h"

struct Station
{
    TForm1 board;
    TForm2 list { &board };
    Station() { PersonListWiring::attach(board, list); }
};
