// Stand-ins of the line trace and the line-event hook (tables/linetrace.h)
// until they are built: no trace file, no line monitor, no emulated line;
// the test terminal's marks say that no line is watched and no measurement
// runs.
#include "tables/linetrace.h"

#include "kernel/reset.h"

// No line watched or looped back (-1).
int16_t PR_PEREX = -1;
int16_t PR_SHLEIF = -1;
// No take-over, no measurement, no recording (0).
int16_t RG_PEREX_R = 0;
int16_t IsMsr = 0;
int16_t IsStartOnd = 0;

// No line trace, no line monitor: the hook does nothing.
void perexwat_line(SIORS*, char) {}
// No line is emulated.
int test_line_emul(int) { return 0; }

namespace {
void marks_reset() {
  PR_PEREX = PR_SHLEIF = -1;
  RG_PEREX_R = IsMsr = IsStartOnd = 0;
}
}  // namespace
RESET_ON(RESET_CONFIG, marks_reset);
