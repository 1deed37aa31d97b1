// Stand-in of the lists of accepted telegrams (telegram/lists.h) until they
// are built: there is no list to close.
#include "telegram/lists.h"

void close_list(int) {}
