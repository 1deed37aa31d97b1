// The commutation panel window (wnKmtx86, panel.h) in system window 2: a
// page of 64 pairs in 16 rows of 4 cells, the cursor cell highlighted; Ins
// adds a pair and Del removes the one under the cursor, each sent to the
// board at once; F2 writes the panel file, F5 prints it to a direction.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "boards/panel.h"
#include "console/field.h"
#include "console/kb.h"
#include "console/syswin.h"
#include "console/window.h"
#include "kernel/timers.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "tables/directions.h"
#include "tables/hardware.h"
#include "tables/params.h"

namespace {

constexpr int PAGE = 64, COLS = 4;
constexpr uint8_t SC_F5 = 63;
int beg_page = 0, cur_fld_scr = 0;

WN_ts* W() { return wn[2]; }
void refuse() { sound_start(SOUND_ERRS, 1); }
void say(const char* text) {
  refuse();
  t_ask(0, text);
}

int cursor(void) { return beg_page + cur_fld_scr; }

void cell(int board, int k, int attr) {
  const int i = beg_page + k;
  const int x = 3 + 19 * (k % COLS), y = 2 + k / COLS;
  if (i >= Q_KMT[board]) {
    WN_outtxt(W(), "                   ", x, y, 31);
    return;
  }
  const KMT_PAIR& p = S_KMT[board][i];
  char t[40];
  std::snprintf(t, sizeof t, "[%03d%s \x11-\x10 %03d%s]", p.line1, "л"_866, p.line2, "л"_866);
  // Byte by byte: the arrows 11h and 10h are glyphs here, not controls.
  for (int n = 0; t[n]; ++n) WN_writes(W(), x + n, y, uint8_t(t[n]), uint8_t(attr));
  WN_outtxt(W(), "    ", x + 15, y, 31);
}

void title(int board) {
  const S_VOB& v = VOB[board];
  char t[96];
  std::snprintf(t, sizeof t, "%s%02d/%04d-%04d%s %02d%s",
                " К О М М У Т А Ц И О Н Н А Я   П А Н Е Л Ь: "_866, board, v.nl, v.nl + v.kl, "л"_866,
                Q_KMT[board], "эл"_866);
  WN_outtext(W(), t, 5, 0);
}

void draw(int board) {
  wn_inf_clear();
  title(board);
  print_razd(W(), 1);
  for (int k = 0; k < PAGE; ++k) cell(board, k, k == cur_fld_scr ? 63 : 31);
  WN_outtext(W(), " F1 - help F2 - сохранить INS - добавить DEL - удалить"_866, 0, 18);
}

// Moves the cursor to pair i (clamped), turning the page when it leaves the
// one shown.
void go(int board, int i) {
  const int q = Q_KMT[board];
  if (q <= 0) return refuse();
  if (i < 0) i = 0;
  if (i >= q) i = q - 1;
  const int page = i / PAGE * PAGE;
  if (page != beg_page) {
    beg_page = page;
    cur_fld_scr = i - page;
    return draw(board);
  }
  cell(board, cur_fld_scr, 31);
  cur_fld_scr = i - page;
  cell(board, cur_fld_scr, 63);
}

// A line number typed at row y of the dialog: 1 and the line, 0 on Esc; a
// line off the board or connected already is refused and typed again.
int line_field(WN_ts* w, int board, int y, int* out) {
  const S_VOB& v = VOB[board];
  for (;;) {
    char b[4] = "";
    if (WN_inp_i(w, y, 9, 3, b, 31) != 0) return 0;
    const int n = std::atoi(b);
    if (n < v.nl || n >= v.nl + v.kl) {
      say("Неверный номер линии"_866);
    } else if (is_such_fld(board, n) || (y == 3 && n == out[-1])) {
      say("Линия уже скоммутирована"_866);
    } else {
      *out = n;
      return 1;
    }
  }
}

void insert(int board) {
  WN_ts* w = wn[7];
  WN_clear(w);
  wn_draw_bord(7);
  WN_displ(w);
  WN_outtext(w, "Ввод нового поля коммутации:"_866, 2, 1);
  WN_outtext(w, "Линия1:-1"_866, 2, 2);
  WN_outtext(w, "Линия2:-1"_866, 2, 3);
  int lines[2] = {-1, -1};
  const int ok = line_field(w, board, 2, &lines[0]) && line_field(w, board, 3, &lines[1]);
  WN_undispl(w);
  if (!ok) return;
  const int at = kmt_insert(board, lines[0], lines[1]);
  if (at == -2) return say("Нет дин памяти"_866);
  if (at < 0) return refuse();
  beg_page = at / PAGE * PAGE;
  cur_fld_scr = at - beg_page;
}

void del_pair(int board) {
  const int at = kmt_delete(board, cursor());
  if (at == -2) return say("Недостаточно дин памяти"_866);
  if (at < 0) return refuse();
  beg_page = at / PAGE * PAGE;
  cur_fld_scr = at - beg_page;
}

// F5: the panel as service telegrams to a direction typed in window 7.
void print(int board) {
  if (Q_KMT[board] <= 0 || !KMTHOOK.service_telegram) return refuse();
  WN_ts* w = wn[7];
  WN_clear(w);
  wn_draw_bord(7);
  WN_displ(w);
  WN_outtext(w, "Номер напpавления печати:"_866, 2, 1);
  char b[4] = "000";
  const int esc = WN_inp_i(w, 1, 28, 3, b, 31);
  WN_undispl(w);
  if (esc) return;
  const int target = std::atoi(b);
  if (target < 1 || target >= MAX_QNAPR || !TB_NAPR || !TB_NAPR[target]) return refuse();
  if (!kmt_print(board, KMTHOOK.service_telegram, target)) refuse();
}

}  // namespace

int16_t wnKmtx86(int board) {
  if (!isKmtx86(board)) return 0;
  beg_page = cur_fld_scr = 0;
  draw(board);
  for (;;) {
    uint16_t scan = 0, cod = 0;
    KB_wait_key(scan, cod);
    if (prow_c_a()) return 1;
    const int i = cursor();
    if (cod == 27) return 1;
    if (cod != 0) {
      refuse();
      continue;
    }
    switch (scan) {
      case SC_F1: break;
      case SC_F2: save_f_kmt(board); break;
      case SC_F5: print(board); break;
      case SC_INS: insert(board); draw(board); break;
      case SC_DEL: del_pair(board); draw(board); break;
      case SC_LEFT: go(board, i - 1); break;
      case SC_RIGHT: go(board, i + 1); break;
      case SC_UP: go(board, i - COLS); break;
      case SC_DOWN: go(board, i + COLS); break;
      case SC_PGUP: go(board, i - PAGE); break;
      case SC_PGDN: go(board, i + PAGE); break;
      case SC_HOME: go(board, 0); break;
      case SC_END: go(board, Q_KMT[board] - 1); break;
      default: refuse();
    }
  }
}
