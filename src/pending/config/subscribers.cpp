// Stand-in of the subscribers of the circuit exchange (config/subscribers.h)
// until they are built.
#include "config/subscribers.h"

// Loads no subscribers (the result is not checked).
int abon_st() { return 0; }
// No subscriber table is held, so the file stays as it is (1).
int save_abon() { return 1; }
// No subscriber is listed.
t_abon_type get_abon_type(int32_t) { return anull; }
