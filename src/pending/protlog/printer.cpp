// Stand-ins of the protocol printer line (protlog/protlog.h) until it is
// built: the line stays idle, nothing is printed.
#include "kernel/kernel.h"
#include "protlog/protlog.h"

// Prints nothing (0).
int put_txt(const char*) { return 0; }
// The protocol printer line's body: the idle body.
void prot() { f_null(); }
