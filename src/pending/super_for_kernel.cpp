// Weak stand-ins for what the kernel calls of the super room (see
// kernel/needs_super.h and super/messages.h, super/start.h): no macro file
// plays; reports go to stderr; F_END leaves the kernel.
#include <cstdio>
#include <cstdlib>

#include "kernel/kernel.h"
#include "kernel/needs_super.h"
#include "super/messages.h"
#include "super/start.h"

__attribute__((weak)) int16_t F_MACRO = 0;
__attribute__((weak)) int MACRO_read() { return 0; }
__attribute__((weak)) void timer_macro_file() {}
__attribute__((weak)) void macro_file_close() { F_MACRO = 0; }
__attribute__((weak)) void SaveSecEvent() {}
__attribute__((weak)) void debug_prot(int16_t nmb, int proc, const char*) {
  std::fprintf(stderr, "debug report %d of process %d\n", nmb, proc);
}
__attribute__((weak)) int t_error(int16_t nmb, const char*) {
  std::fprintf(stderr, "error message %d\n", nmb);
  return 27;
}
__attribute__((weak)) void F_END() {
  proc_exit_to_main();
  std::_Exit(1);  // no process was running: nothing to return to
}
