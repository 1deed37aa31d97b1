// Stand-in of the board service screens (boards/vobinf.h) until they are
// built.
#include "boards/vobinf.h"
#include "console/syswin.h"

// Console window 15: the key opens nothing.
void vob_inf_vob() { fon_no_window(); }
