// Stand-in of the trunks between centres (trunk/trunk.h) until its room is
// built.
#include "kernel/kernel.h"
#include "trunk/trunk.h"

// The trunk body: the idle body.
void proc4() { f_null(); }
