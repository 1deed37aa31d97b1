// Stand-in of the reception of telegrams typed by exchange subscribers
// (exchange/line.h) until src/exchange/gettel.cpp is built: nothing is
// taken, the centre ends the call.
#include "exchange/line.h"

t_sys_sig ckk_get_tel() { return s_BRK_OUT; }
