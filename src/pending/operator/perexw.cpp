// Stand-ins of the line test terminal's marks (tables/linetrace.h) and state
// (operator/perexw.h) until the terminal is built: no line is watched or
// looped back, no take-over, no measurement and no recording runs, and there
// is no screen to redraw. The lines window and the information window set
// PR_PEREX meanwhile.
#include "kernel/reset.h"
#include "operator/perexw.h"
#include "tables/linetrace.h"

int16_t PR_PEREX = -1;
int16_t PR_SHLEIF = -1;
int16_t RG_PEREX_R = 0;
int16_t IsMsr = 0;
int16_t IsStartOnd = 0;
int16_t PR_PEREX1 = -1;
int16_t RG_PEREX_W = 1;
int16_t PROT_ALL = 0;
int16_t PROT_SYS = 0;
int16_t T_SCREEN = 1;

void perexw_screen() {}
void perexw_hide_sent() {}

namespace {
void marks_reset() {
  PR_PEREX = PR_SHLEIF = -1;
  RG_PEREX_R = IsMsr = IsStartOnd = 0;
}
}  // namespace
RESET_ON(RESET_ROOMS, marks_reset);
