// The title bar's cells (see cells.h): the running process, the last file
// handle, the work indicator and the watched line's state, and the calls
// through which the operator's information screen paints the cells and
// panels drawn from the figures of the rooms above.
//
// Owns P_WORK, LINE_PRED, Vob_wrn_WinINF and PANELHOOK. Nothing fails: a
// missing window, line or lent painter is skipped.
#include "titlebar/cells.h"

#include <cstdio>

#include "console/syswin.h"
#include "console/window.h"
#include "files/files.h"
#include "kernel/hooks.h"
#include "kernel/reset.h"
#include "platform/cp866.h"
#include "platform/screen.h"
#include "tables/desln.h"
#include "tables/linetrace.h"
#include "tables/names.h"

int16_t P_WORK = 0;
int16_t LINE_PRED = 0;
logical Vob_wrn_WinINF = FALSE;

namespace {
void no_line_cell(int) {}
}  // namespace

PanelHooks PANELHOOK = {no_line_cell, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

namespace {

int16_t titleShown = -1;  // process number in the title now; -1 after a clear

int win_attr(int i) { return wn[i] ? wn[i]->color : 0x1F; }

}  // namespace

int inf_screen_up() { return P_VIZ && NUMBER_WINDOW == 0; }

// ---------------------------------------------------------------------------
// Title bar.

void inf_proc() {
  if (wn[0] && titleShown != int16_t(P_LINE)) {
    char t[12];
    std::snprintf(t, sizeof t, "%s%03d", "ПР.="_866, P_LINE);
    WN_outtext(wn[0], t, 1, 1);
    titleShown = int16_t(P_LINE);
  }
  if (!inf_screen_up() || !TABLIN) return;
  // Also when the same process runs again: its own state change may have
  // repainted its cell in the meantime.
  if (LINE_PRED >= 0 && LINE_PRED < QLINES_TOTAL) PANELHOOK.line_cell(LINE_PRED);
  // The clock's and the console's slots own cells too ('T', 'F').
  if (P_LINE < QLINES_TOTAL && TABLIN[P_LINE].diag) TABLIN[P_LINE].diag[1] = 0x14;
  LINE_PRED = int16_t(P_LINE);
}

KERNEL_HOOK(resumed, inf_proc);

void inf_proc_clear() { titleShown = -1; }

void inf_file(int fd) {
  if (fd <= 0 || START_ZUV || !wn[0]) return;
  WN_printf(wn[0], 45, 1, 0, "%02d", fd);
}

FILES_HOOK(opened, inf_file);

void inf_BVS() {
  if (PANELHOOK.busy) PANELHOOK.busy();
}

void viz_work() {
  // Only on the first window's own view: a window over it (its help, a
  // question, the date editor) keeps its cells.
  if (NUMBER_WINDOW != 0 || !P_VIZ) return;
  P_WORK = P_WORK ? 0 : 1;
  for (int r = 5; r <= 17; ++r) {
    plat::Cell& c = plat::screen_cell(r, 77);
    c.ch = P_WORK ? 222 : ' ';
    c.attr = P_WORK ? 0x1E : 0x11;
  }
}

int inf_attention() { return PANELHOOK.attention ? PANELHOOK.attention() : 0; }

// The watched line's state belongs to the line-monitor window (window 8):
// drawn only while it is the open one, so that it never writes over the
// header of the information window on the same row.
void perexw_state() {
  if (NUMBER_WINDOW != 8) return;
  const int row = 3;  // row 0 of window 2
  const uint8_t attr = uint8_t(win_attr(2));
  if (PR_PEREX < 0 || !TABLIN || PR_PEREX >= QLINES_TOTAL) {
    for (int k = 0; k < 8; ++k) plat::screen_cell(row, 55 + k).ch = ' ';
    return;
  }
  const char* name = yk_stat(TABLIN[PR_PEREX].state_line);
  for (int k = 0; k < 4; ++k) plat::screen_cell(row, 55 + k).ch = uint8_t(name[k] ? name[k] : ' ');
  const bool loop = PR_PEREX == PR_SHLEIF;
  const char* t = loop ? "/Ток"_866 : "    ";
  for (int k = 0; k < 4; ++k) {
    plat::Cell& c = plat::screen_cell(row, 59 + k);
    c.ch = uint8_t(t[k]);
    c.attr = uint8_t(loop ? (attr | 0x80) : attr);
  }
}

void board_cell(int k) {
  if (PANELHOOK.board) PANELHOOK.board(k);
}

// ---------------------------------------------------------------------------
// Panels of the information screen.

void inf_tarx() {
  if (PANELHOOK.tarx) PANELHOOK.tarx();
}

void inf_disk() {
  if (PANELHOOK.disk) PANELHOOK.disk();
}

void inf_id() {
  if (PANELHOOK.id) PANELHOOK.id();
}

void gl_n_screen(int scr, int first) {
  if (PANELHOOK.overview) PANELHOOK.overview(scr, first);
}

// The reset: nothing shown yet.
namespace {
void cells_reset() {
  P_WORK = 0;
  LINE_PRED = 0;
  Vob_wrn_WinINF = FALSE;
  titleShown = -1;
}
}  // namespace
RESET_ON(RESET_ROOMS, cells_reset);
