// Stand-ins of the store room. send_yk is small enough to be whole here:
// it posts the command event to the line through the input ring.
#include "kernel/ring.h"
#include "kernel/siors.h"
#include "store/store.h"

__attribute__((weak)) int send_yk(int line, uint8_t code, int16_t a, int16_t b) {
  return write_inp_rs(make_siors(EV_CMD, uint16_t(line), code, 0, uint16_t(a), uint16_t(b)));
}

// No context file yet: the record is reported as not written.
__attribute__((weak)) int cont_flush_line_n(int) { return 0; }
