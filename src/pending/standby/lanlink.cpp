// Stand-ins of the LAN telegram link (standby/standby.h), the part of the
// standby room not built yet (it will live in standby/lanlink.cpp): its two
// lines run the idle body.
#include "kernel/kernel.h"
#include "standby/standby.h"

// Process bodies of the LAN link's lines: the idle body.
void BrumLANInp() { f_null(); }
void BrumLANOut() { f_null(); }
