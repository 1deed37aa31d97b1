// Stand-ins of the line test terminal's marks (tables/linetrace.h) until the
// terminal is built: no line is watched or looped back, no take-over, no
// measurement and no recording runs. The lines window and the information
// window set PR_PEREX meanwhile.
#include "kernel/reset.h"
#include "tables/linetrace.h"

int16_t PR_PEREX = -1;
int16_t PR_SHLEIF = -1;
int16_t RG_PEREX_R = 0;
int16_t IsMsr = 0;
int16_t IsStartOnd = 0;

namespace {
void marks_reset() {
  PR_PEREX = PR_SHLEIF = -1;
  RG_PEREX_R = IsMsr = IsStartOnd = 0;
}
}  // namespace
RESET_ON(RESET_ROOMS, marks_reset);
