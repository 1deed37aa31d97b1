// Stand-in of the number input (exchange/line.h) until
// src/exchange/number.cpp is built: no number is taken, so every answered
// call is cleared.
#include "exchange/line.h"

logical input_number(t_locln_ab*) { return FALSE; }
