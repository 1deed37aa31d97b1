// The console's system windows: their places, colours and borders, the
// window selected and its item of the key line, the mark of the line
// information view, and the tests of the hot keys that every window makes.
#include "console/syswin.h"

#include "console/kb.h"
#include "console/window.h"
#include "kernel/reset.h"
#include "platform/cp866.h"
#include "platform/keyboard.h"

WN_ts* wn[8];
int16_t NUMBER_WINDOW = 0;
int16_t nd = 0;
int16_t P_VIZ = 0;
int16_t KB_read_macro = 0;
int16_t KB_read_shift = 0;
SysWinHooks SYSWIN{};

namespace {

// The system windows: first and last column, first and last row, character
// colour, background colour.
const int16_t dwn[8][6] = {
    {0, 79, 0, 2, 15, 1},    // 0 title
    {0, 79, 23, 23, 0, 7},   // 1 key line
    {0, 79, 3, 22, 15, 1},   // 2 main area
    {10, 70, 10, 14, 15, 4}, // 3 errors and questions
    {2, 77, 5, 20, 15, 3},   // 4 file window, debug window
    {16, 65, 2, 23, 15, 3},  // 5
    {15, 65, 10, 12, 15, 3}, // 6
    {15, 65, 7, 15, 15, 3},  // 7 macro window
};

// Border of each window: line characters (top, right, bottom, left),
// corners (top-left, top-right, bottom-right, bottom-left), attribute.
struct Bord {
  const char* lines;
  const char* corners;
  int attr;
};
const Bord bord[8] = {
    {"═║═║"_866, "╔╗╣╠"_866, 0x1F},
    {nullptr, nullptr, 0},
    {" ║═║"_866, "  ╝╚"_866, 0x1F},
    {"═║═║"_866, "╔╗╝╚"_866, 0x4F},
    {"─│─│"_866, "┌┐┘└"_866, 0x3F},
    {"═║═║"_866, "╔╗╝╚"_866, 0x3F},
    {"═║═║"_866, "╔╗╝╚"_866, 0x3F},
    {"═║═║"_866, "╔╗╝╚"_866, 0x3F},
};

constexpr uint8_t kEitherShift = plat::kShiftLeft | plat::kShiftRight;

// 1 when neither Shift key is held now.
int bios_shift_not() { return (plat::key_shift_state() & kEitherShift) == 0; }

void key_line(SysKeyLine which) {
  if (SYSWIN.key_line) SYSWIN.key_line(which);
}

}  // namespace

int wn_dx(int i) { return dwn[i][1] - dwn[i][0] + 1; }
int wn_dy(int i) { return dwn[i][3] - dwn[i][2] + 1; }

void wn_create_all() {
  for (int i = 0; i < 8; ++i)
    wn[i] = WN_create(dwn[i][0], dwn[i][1], dwn[i][2], dwn[i][3], dwn[i][4], dwn[i][5]);
}

void wn_draw_bord(int i) {
  if (bord[i].lines) WN_bord(wn[i], bord[i].lines, bord[i].corners, bord[i].attr, bord[i].attr);
}

void wn_mark_item(int attr) { WN_atrlin(wn[1], nd * 10, 0, 10, attr); }

void fon_no_window() {
  if (SYSWIN.no_window) SYSWIN.no_window();
}

void disp_dir_n() { key_line(SysKeyLine::none); }
void disp_dir() { key_line(SysKeyLine::ctrl); }
void disp_dir_shift() { key_line(SysKeyLine::ctrl_shift); }
void disp_dir_alt() { key_line(SysKeyLine::alt); }
void disp_dir_alt_shift() { key_line(SysKeyLine::alt_shift); }

void wn_inf_clear() {
  WN_clear(wn[2]);
  wn_draw_bord(2);
  wn_draw_bord(0);
}

int prow_c_a() {
  return KB_COD == 0 &&
         ((KB_SCAN >= 94 && KB_SCAN <= 100) || KB_SCAN == 103 || (KB_SCAN >= 104 && KB_SCAN <= 111));
}

int KB_shift_not() {
  if (KB_read_macro) {
    // A key played from a macro file: the Shift recorded with it counts.
    const int held = (KB_read_shift & kEitherShift) != 0;
    KB_read_macro = 0;
    KB_read_shift = 0;
    return !held;
  }
  return bios_shift_not();
}

int stat_c_a() {
  if (KB_SCAN != 255) return 0;
  if (KB_COD & plat::kShiftAlt) {
    if (bios_shift_not()) disp_dir_alt();
    else disp_dir_alt_shift();
  } else if (KB_COD & plat::kShiftCtrl) {
    if (bios_shift_not()) disp_dir();
    else disp_dir_shift();
    wn_mark_item(0x1F);
  } else {
    disp_dir_n();
  }
  return 1;
}

// The reset: no system windows (the console frees them), no window
// selected, no played Shift.
namespace {
void system_windows_reset() {
  for (WN_ts*& w : wn) w = nullptr;
  NUMBER_WINDOW = 0;
  nd = 0;
  P_VIZ = 0;
  KB_read_macro = KB_read_shift = 0;
}
}  // namespace
RESET_ON(RESET_CONSOLE, system_windows_reset);
