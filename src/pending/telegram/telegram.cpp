// Stand-ins of telegram processing (telegram/telegram.h) until its room is
// built.
#include "kernel/kernel.h"
#include "telegram/telegram.h"

// No tariffs: nothing to finish.
void end_tarif_at(t_pascom*) {}
