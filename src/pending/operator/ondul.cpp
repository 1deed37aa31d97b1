// Stand-ins of the ondulator (operator/perexw.h) until it is built: the mode
// does not start and a captured character is dropped.
#include "operator/perexw.h"

void Ondul() {}
void Ond_char(uint8_t) {}
