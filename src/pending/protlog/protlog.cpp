// Stand-ins of the protocol log (protlog/protlog.h) until its room is
// built: there are no protocol files, so nothing is laid out or written.
#include "kernel/kernel.h"
#include "pending/trace.h"
#include "protlog/protlog.h"

// No files to lay out (0).
int prot_st() { return 0; }
// The line is not written (0; 1 for a null text, which has nothing to write).
int write_prot(const char* text, int16_t) {
  pending_seen({"write_prot", 0, 0, text});
  return text ? 0 : 1;
}
// Writes nothing (0).
int write_prot_time(int16_t) { return 0; }
// The line has no protocol file (0).
int16_t GetNFProt(int16_t) { return 0; }
// Writes nothing (0).
int write_prot_t_time(int16_t) {
  pending_seen({"write_prot_t_time"});
  return 0;
}
// Writes nothing (0).
int prot_state(int16_t line, int16_t state, const char* text) {
  pending_seen({"prot_state", line, state, text});
  return 0;
}
// The protocol printer line's body: the idle body.
void prot() { f_null(); }
