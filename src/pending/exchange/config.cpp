// Stand-in of the exchange configuration (exchange/exchange.h) until
// src/exchange/config.cpp reads it: the days of call records kept as the
// shipped configuration has them.
#include "exchange/exchange.h"

int16_t KKS_RAZM = 7;
