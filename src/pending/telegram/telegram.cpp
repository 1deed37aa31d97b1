// Stand-ins of telegram processing (telegram/telegram.h) until its room is
// built.
#include "kernel/kernel.h"
#include "telegram/telegram.h"

// The body of operator and telegraph lines: the idle body.
void proc1() { f_null(); }

// No text scanning yet: every text has country 0.
int tx_give_country(const char*) { return 0; }
// No tariffs: nothing to finish.
void end_tarif_at(t_pascom*) {}
