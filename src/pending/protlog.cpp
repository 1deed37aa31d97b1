// Stand-ins of the protocol log (protlog/protlog.h) until its room is
// built: there are no protocol files, so nothing is laid out or written.
#include "kernel/kernel.h"
#include "protlog/protlog.h"

// No files to lay out (0).
__attribute__((weak)) int prot_st() { return 0; }
// The line is not written (0; 1 for a null text, which has nothing to write).
__attribute__((weak)) int write_prot(const char* text, int16_t) { return text ? 0 : 1; }
// Writes nothing (0).
__attribute__((weak)) int write_prot_time(int16_t) { return 0; }
// The line has no protocol file (0).
__attribute__((weak)) int16_t GetNFProt(int16_t) { return 0; }
// Writes nothing (0).
__attribute__((weak)) int write_prot_t_time(int16_t) { return 0; }
// Writes nothing (0).
__attribute__((weak)) int prot_state(int16_t, int16_t, const char*) { return 0; }
// The protocol printer line's body: the idle body.
__attribute__((weak)) void prot() { f_null(); }
