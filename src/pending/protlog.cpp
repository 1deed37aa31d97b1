// Stand-ins of the protocol log until its room is built: there are no
// protocol files, so the start-up step has nothing to lay out and a line
// written to the log is reported as not written.
#include "protlog/protlog.h"

__attribute__((weak)) int prot_st() { return 0; }
__attribute__((weak)) int write_prot(const char* text, int16_t) { return text ? 0 : 1; }
__attribute__((weak)) int write_prot_time(int16_t) { return 0; }
__attribute__((weak)) int16_t GetNFProt(int16_t) { return 0; }
__attribute__((weak)) int write_prot_t_time(int16_t) { return 0; }
__attribute__((weak)) int prot_state(int16_t, int16_t, const char*) { return 0; }
