// Stand-in of the journal of transmitted telegrams (telegram/opout.h) until
// the output to operator lines is built: no journal line is written.
#include "telegram/opout.h"

void out_jour_owt(const t_pascom*) {}
