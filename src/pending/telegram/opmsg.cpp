// Stand-in of the operator messages (telegram/opmsg.h) until they are
// built: no counters are appended.
#include "telegram/opmsg.h"

void mess_count(int, char*) {}
void mess_stat(int, char*) {}
