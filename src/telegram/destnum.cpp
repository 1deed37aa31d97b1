// Destination number and sender data of telegrams (see destnum.h).
#include "telegram/destnum.h"

int is_advance(int kassa) { return kassa == 3 ? 1 : 0; }
