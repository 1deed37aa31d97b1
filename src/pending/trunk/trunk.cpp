// Stand-in of the trunks between centres (trunk/trunk.h) until its room is
// built.
#include "kernel/kernel.h"
#include "trunk/trunk.h"

// The trunk body: the idle body.
void proc4() { f_null(); }
// The trunk line is absent: nothing of it to serve (2), no direction states
// and no journal texts (null).
int f0_comm_sys4() { return 2; }
int f0_state_end(int) { return 2; }
char* f0_diag_canal(const t_pascom*) { return nullptr; }
char* form_jour(const t_pascom*, int) { return nullptr; }
