// Stand-ins of the delivery notices (exchange/exchange.h) until
// src/exchange/notices.cpp is built.
#include "exchange/exchange.h"

// No notices of delivery are sent.
void form_mess_YB_AT(const t_pascom*, const char*) {}
void at_message_YB(const char*, t_pascom*) {}
