// Stand-ins of the title bar painters: nothing is painted until they exist.
#include "config/needs_infoscr.h"

__attribute__((weak)) void inf_BVS() {}
__attribute__((weak)) void perexw_state() {}
