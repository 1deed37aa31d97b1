// Stand-ins of the connection through the exchange (exchange/line.h) until
// src/exchange/connect.cpp is built: nothing is connected (no circuit).
#include "exchange/line.h"

t_sys_sig ckk_call(t_locln_ab*) { return s_NC; }
t_sys_sig proc_abat_inp() { return s_NC; }
