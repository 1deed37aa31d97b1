// Stand-ins of the configuration windows not built yet (config/windows.h):
// nothing is drawn, and the directions window shows no rows.
#include "config/windows.h"

__attribute__((weak)) int16_t KOL_LINE = 16;
__attribute__((weak)) int16_t NL_LINE = 3;
__attribute__((weak)) int16_t DISPL_SCREEN[25] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
__attribute__((weak)) void line_displ_x() {}
__attribute__((weak)) void line_displ_count_x() {}
__attribute__((weak)) void line_displ_auto_x() {}
__attribute__((weak)) void napr_line(int, int) {}
__attribute__((weak)) void pbk_screen() {}
