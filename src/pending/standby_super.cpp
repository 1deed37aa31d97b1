// Stand-ins of hot standby for the start-up and the end: without that room
// the LAN cannot be started (reported as a failure, so -N stops the start-up
// with its message), no driver answers, nothing is journaled, and no memory
// figure is shown (the text is left empty rather than invented).
#include "standby/standby.h"

__attribute__((weak)) int StartLAN() { return 2; }
__attribute__((weak)) const uint8_t* GetDriverConf() { return nullptr; }
__attribute__((weak)) int SaveTmrForRsv(int) { return 0; }
__attribute__((weak)) void inf_mem_t(char* out) { out[0] = 0; }
