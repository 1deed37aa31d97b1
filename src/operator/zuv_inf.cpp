// The centre information window (console window 0) and its command menu.
//
// Owns the watched position (cur_vob, cur_lin), the number entry, the
// switches P_DIAG, PR_SOUND_SW, and the configuration password, which lives
// only in memory and only as a hash. Sets PR_PEREX (the line the test
// terminal follows) to lines below QLINES, and Vob_wrn_WinINF.
// Called by the console dispatcher (zuv_fon) as window 0; the first call
// ends the start-up (START_ZUV). Runs in the console process and waits in
// the kernel, so the lines work meanwhile; returns on a window key, left in
// KB_SCAN. Refused keys sound the error tone; commands of rooms that are not
// built yet say that the function is not available.
#include "operator/zuv_inf.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "boards/vobcmd.h"
#include "config/linestate.h"
#include "config/saveconf.h"
#include "config/services.h"
#include "console/field.h"
#include "console/kb.h"
#include "console/menu.h"
#include "console/syswin.h"
#include "console/window.h"
#include "exchange/exchange.h"
#include "kernel/reset.h"
#include "kernel/timers.h"
#include "lines/prgrs.h"
#include "lines/rsl.h"
#include "messages/messages.h"
#include "operator/infoscreen.h"
#include "operator/operator.h"
#include "operator/setclock.h"
#include "platform/cp866.h"
#include "platform/password.h"
#include "platform/screen.h"
#include "run/clock.h"
#include "run/run.h"
#include "standby/standby.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/hardware.h"
#include "tables/linetrace.h"
#include "tables/names.h"
#include "tables/params.h"

int16_t cur_vob = 0;
int16_t cur_lin = 0;
logical P_DIAG = FALSE;
logical PR_SOUND_SW = TRUE;
logical isPassword = FALSE;

const char* const mNamesCmd[N_PARAMS_CMD] = {
    "F2 - запись текущей конфигуp на диск "_866,
    "F3 - вкл/выкл стpоки pаботы RS-232   "_866,
    "F4 - пеpевести ОП в PБ по приор обсл:"_866,
    "F5 - пеpевести ОП в БД по приор обсл:"_866,
    "F6 - пеpевести все ОП из АБ в PБ     "_866,
    "F7 - задание текущего уникальн номеpа"_866,
    "F8 - выдать статистику по всем лин.  "_866,
    "F9 - установка даты/времени          "_866,
    "F10- вкл/выкл звук                   "_866,
    "Установить пароль на модиф конфигур :"_866,
    "Снять пароль на модификацию конфигур "_866,
    "Пеpевести АБ в РБ по приоритету обсл:"_866,
    "Пеpевести АБ в БД по приоритету обсл:"_866,
    "Пеpевести МАГ в РБ по приор-ту  обсл:"_866,
    "Пеpевести МАГ в БД по приор-ту  обсл:"_866,
    "Пеpейти из РЕЗЕРВА в ОСНОВНОЙ режим  "_866,
};

void (*ZUV_INF_SHOWN)() = nullptr;

int isSetPassword() { return isPassword ? 1 : 0; }

namespace {

char ENTRY[4];          // the line number typed so far
std::string PASS_HASH;  // the configuration password as crypt writes it (never the keys)
bool leave_window = false;

const char* const NOT_YET = "Функция пока недоступна"_866;

void refuse() { sound_start(SOUND_ERRS, 1); }

WN_ts* W() { return wn[2]; }

// The last position of group g.
int last_of(int g) {
  if (QLINES_TOTAL == 0) return 0;
  return g >= (QLINES_TOTAL - 1) / 64 ? (QLINES_TOTAL - 1) % 64 : 63;
}

// Screen column of position i in a map row (window-relative).
int cell_col(int i) { return LINE_STR_S - 3 + i + i / 16; }

// The cell of board k on the map's bottom border, in the attribute the
// watchdog gave it.
void draw_board_cell(int k) {
  const int row = LINE_STR_L + 2 + LINE_Q;
  const uint8_t a = DIAG_VOB[k].attr;
  if (a == 0) WN_outchar_c(W(), 250, LINE_STR_S + 2 * k, row, 0x17);  // not reported
  else WN_outchar_c(W(), 254, LINE_STR_S + 2 * k, row, a);
}

void board_cells() {
  for (int k = 0; k < 8; ++k) draw_board_cell(k);
}

void counts() {
  WN_outtext(W(), "ПК  ПТ  ОВТ ИHД КСС ДИС СБР МАГ АБН КМГ МГА РЕЗ ОСТ"_866, 26, 0);
  int c[13] = {};
  for (int l = 0; TABLIN && l < QLINES; ++l) {
    const DESLN& d = TABLIN[l];
    bool at = d.snp && d.snp->net == net_AT;
    int k;
    switch (d.type_line) {
      case tln_RKG: case tln_RKR: case tln_RM: k = 0; break;
      case tln_ODP: k = at ? 8 : 0; break;
      case tln_RT: case tln_PT: k = 1; break;
      case tln_OBT: k = 2; break;
      case tln_IND: case tln_BIT: k = 3; break;
      case tln_KCC: k = 4; break;
      case tln_DSP: k = 5; break;
      case tln_SBR: k = 6; break;
      case tln_MAG: k = 7; break;
      case kk_AB: k = 8; break;
      case kk_KMG: k = 9; break;
      case kk_MAG: k = 10; break;
      case tln_RS: k = 11; break;
      default: k = 12; break;
    }
    ++c[k];
  }
  WN_printf(W(), 26, 1, 0, "%03d %03d %03d %03d %03d %03d %03d %03d %03d %03d %03d %03d %03d", c[0],
            c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11], c[12]);
}

void frame() {
  const int x0 = LINE_STR_S - 9, x1 = LINE_STR_S + 65;
  // Every row of the map has its frame row: the cells of all 576 places
  // are drawn, those beyond the table as empty places.
  const int rows = LINE_Q;
  int y = LINE_STR_L - 1;
  char line[96];
  auto border = [&](const char* l, const char* m, const char* r) {
    int n = 0;
    line[n++] = *l;
    for (int x = x0 + 1; x < x1; ++x) line[n++] = *m;
    line[n++] = *r;
    line[n] = 0;
    WN_outtext(W(), line, x0, y++);
  };
  border("┌"_866, "─"_866, "┐"_866);
  for (int k = 0; k < 2; ++k, ++y) {
    WN_outtext(W(), "│"_866, x0, y);
    WN_outtext(W(), "│"_866, x1, y);
  }
  for (int r = 0; r < rows; ++r, ++y) {
    WN_printf(W(), x0, y, 0, "│ %03d"_866, r * 64);
    WN_outtext(W(), "│"_866, x1, y);
  }
  border("└"_866, "─"_866, "┘"_866);
}

void clear_entry() { ENTRY[0] = 0; }

void watch(int line) {
  cur_vob = int16_t(line / 64);
  cur_lin = int16_t(line % 64);
  ln_vob();
}

void help_key() {
  P_VIZ = 0;
  WN_ts* w = wn[4];
  WN_clear(w);
  WN_displ(w);
  if (help(w, NAME_HELP ? NAME_HELP : "", "inf.hlp") < 0) {
    WN_undispl(w);
    t_error(0, "Нет файла помощи inf.hlp"_866);
  } else {
    WN_undispl(w);
  }
  P_VIZ = 1;
  zuv_screen();
}

void save_key() {
  if (isPassword) {
    refuse();
    t_error(0, "Уст защита по паролю"_866);
    return;
  }
  // The save's window covers this one: the window is not redrawn under it.
  P_VIZ = 0;
  save_conf();
  P_VIZ = 1;
  zuv_screen();
  inf_deb();
}

// The driver's own flag tells whether its line is on (the start-up may
// have switched it on).
void diag_key() {
  P_DIAG = PR_DIAG ? FALSE : TRUE;
  rs_inf(P_DIAG);
}

const t_tpln OP5[] = {tln_RT, tln_PT, tln_RKR, tln_RKG, tln_ODP};
const t_tpln OP6[] = {tln_RT, tln_PT, tln_RKR, tln_RKG, tln_ODP, tln_BIT};
const t_tpln OP_BA[] = {tln_RT, tln_RKR, tln_RKG, tln_ODP};
const t_tpln AB[] = {kk_KMG, kk_AB};

void from_ba() {
  for (t_tpln t : OP_BA) rot_state(t, S_PB, S_BA);
  for (t_tpln t : OP_BA) rot_state(t, S_PB, S_PBR);
}

// A question of the window; P_VIZ is 0 while it is open.
int ask(int16_t n) {
  P_VIZ = 0;
  int r = t_ask(n, nullptr);
  P_VIZ = 1;
  return r;
}

// A command of a room not built yet; the line cells keep off the notice.
void not_yet() {
  const int16_t viz = P_VIZ;
  P_VIZ = 0;
  t_error(0, NOT_YET);
  P_VIZ = viz;
}

void unique_key() {
  if (!store_present()) {
    not_yet();
    return;
  }
  SetUnic(wn[6]);
}

void plus_key() {
  if (PR_PEREX < 0 || !TABLIN || PR_PEREX >= QLINES_TOTAL) return;
  const DESLN& d = TABLIN[PR_PEREX];
  if (d.state_line == S_RS) return;
  int n = d.next_ln_pr;
  if (n < 0 && d.snp) n = d.snp->line1;
  if (n < 0 || n >= QLINES) n = 0;
  watch(n);
}

bool is_exchange(int line) {
  if (!TABLIN || line < 0 || line >= QLINES) return false;
  t_tpln t = TABLIN[line].type_line;
  return t == kk_MAG || t == kk_KMG || t == kk_AB;
}

// Waits for the next key of the window; timer events of the console
// refresh the productivity. False when the program is ending.
bool next_key() {
  return wait_window_key([] {
    if (ACT_PROC.sourc == EV_TIMER && ACT_PROC.s == CODE_TIMER_L) {
      proiz_inf();
      timer_start_l(PROC_FON, COUNT_TIME_INF);
    }
  });
}

}  // namespace

namespace {
// Board k's cell while the information screen is up (titlebar/cells.h:
// board_cell).
void board_cell_shown(int k) {
  if (k >= 0 && k < 8 && inf_screen_up()) draw_board_cell(k);
}
}  // namespace
PANEL_HOOK(board, board_cell_shown);

const char* inf_entry() { return ENTRY; }

void ln_vob() {
  WN_ts* w = W();
  for (int k = 0; k < 4; ++k)
    WN_printf(w, LINE_STR_S - 3 + 17 * k, LINE_STR_L, 0, "%02d/%03d", k + 4 * cur_vob + 1,
              cur_vob * 64 + 16 * k);
  for (int i = 0; i < 64; ++i) WN_printf(w, cell_col(i), LINE_STR_L + 1, 0, "%01d", (cur_vob * 64 + i) % 10);
  const int line = cur_vob * 64 + cur_lin;
  WN_printf(w, 4, LINE_STR_L, 0, "%03d", line);
  // Line 0 shows its number only, never its type.
  if (TABLIN && line > 0 && line < QLINES && TABLIN[line].type_line >= 0 &&
      TABLIN[line].type_line < tln_NULL)
    WN_printf(w, 4, LINE_STR_L + 1, 0, "%.03s", yk_typ(TABLIN[line].type_line));
  else
    WN_outtext(w, "   ", 4, LINE_STR_L + 1);
  WN_cursor(w, cell_col(cur_lin), LINE_STR_L + 2 + cur_vob);  // on the watched cell
  if (line < QLINES) PR_PEREX = int16_t(line);
  inf_pereg_nl();
}

void inf_line_small() {
  for (int n = 0; n < LINE_Q * 64; ++n) {
    if (TABLIN && n < QLINES_TOTAL) {
      inf_line_diag_l(n);
    } else {
      WN_outchar_c(W(), 22, cell_col(n % 64), LINE_STR_L + 2 + n / 64, 25);
    }
  }
}

void inf_pereg_nl() {
  if (NUMBER_WINDOW != 0 || !P_VIZ) return;
  WN_outtext(W(), "                  ", 61, 17);
  const int line = PR_PEREX;
  if (!is_exchange(line)) return;
  int k = 0;
  for (const S_ATT_CKK* n = AT_CKK; n && k < QLINES - 1; n = n->next, ++k) {
    const S_KK_STAT* c = n->stat;
    if (!c) continue;
    if (c->line1 == line) {
      WN_printf(W(), 61, 17, 0, "%-9.9s\x10 %-7.7s", c->maynumber, c->nabor);
      return;
    }
    if (c->line2 == line) {
      WN_printf(W(), 61, 17, 0, "%-7.7s \x11%-9.9s", c->nabor, c->maynumber);
      return;
    }
  }
}

void zuv_screen() {
  WN_ts* w = W();
  WN_clear(w);
  wn_inf_clear();
  WN_printf(w, 4, 0, 0, "Количество линий %03d:"_866, QLINES);
  counts();
  frame();
  board_cells();
  inf_line_small();
  ln_vob();
  inf_attention();
  inf_deb();
  WN_outtext(w, "Пpоиз.:"_866, 4, 16);
  inf_mem();
  inf_tarx();
  proiz_inf();
  pereg_inf();
  inf_id();
  inf_disk();
  if (isRESERV) WN_printf(wn[0], 25, 1, 0, "РЕЗЕРВ-%03d v9.8"_866, ROUTE_LOC);
  else WN_printf(wn[0], 25, 1, 0, "%13.13s v9.8", ZUV_NAME);
}

void inf_digit(char digit) {
  size_t n = std::strlen(ENTRY);
  if (n >= 3) {
    clear_entry();
    n = 0;
  }
  ENTRY[n] = digit;
  ENTRY[n + 1] = 0;
  int v = std::atoi(ENTRY);
  if (v < QLINES) {
    watch(v);
    return;
  }
  ENTRY[0] = digit;
  ENTRY[1] = 0;
  v = digit - '0';
  if (v < QLINES) watch(v);
  else clear_entry();
}

void inf_move(uint16_t scan) {
  if (PR_PEREX < 0 &&
      (scan == SC_LEFT || scan == SC_RIGHT || scan == SC_UP || scan == SC_DOWN)) {
    PR_PEREX = 0;
    cur_vob = cur_lin = 0;
  }
  const int last = last_of(cur_vob);
  switch (scan) {
    // Only Home and End start the number entry afresh; after the other
    // movement keys a digit still extends the number typed so far.
    case SC_HOME: clear_entry(); cur_lin = 0; break;
    case SC_END: clear_entry(); cur_lin = int16_t(last); break;
    case SC_LEFT: cur_lin = int16_t(cur_lin == 0 ? last : cur_lin - 1); break;
    case SC_RIGHT: cur_lin = int16_t(cur_lin >= last ? 0 : cur_lin + 1); break;
    case SC_PGUP:
    case SC_PGDN: {
      int p = (cur_lin + (scan == SC_PGUP ? 64 - 16 : 16)) % 64;
      cur_lin = int16_t(p > last ? last : p);
      break;
    }
    case SC_UP: {
      int g = cur_vob - 1;
      if (cur_vob == 0) {
        g = QLINES_TOTAL / 64 < LINE_Q - 1 ? QLINES_TOTAL / 64 : LINE_Q - 1;
        if (g * 64 + cur_lin >= QLINES_TOTAL) g = QLINES_TOTAL / 64 - 1 < 0 ? 0 : QLINES_TOTAL / 64 - 1;
      }
      cur_vob = int16_t(g);
      break;
    }
    case SC_DOWN: {
      int g = cur_vob + 1;
      if (g >= LINE_Q || g * 64 >= QLINES_TOTAL || g * 64 + cur_lin >= QLINES_TOTAL) g = 0;
      cur_vob = int16_t(g);
      break;
    }
    default: return;
  }
  ln_vob();
}

void zuv_inf() {
  if (PR_PEREX >= 0) {
    cur_vob = int16_t(PR_PEREX / 64);
    cur_lin = int16_t(PR_PEREX % 64);
  } else {
    cur_vob = cur_lin = 0;
  }
  clear_entry();
  P_VIZ = 1;
  zuv_screen();
  if (START_ZUV) {
    START_ZUV = 0;
    if (ZUV_INF_SHOWN) ZUV_INF_SHOWN();
  }
  timer_start_l(PROC_FON, COUNT_TIME_INF);
  for (;;) {
    if (!next_key()) return;
    if (stat_c_a()) continue;
    if (prow_c_a()) break;
    const uint16_t cod = KB_COD, scan = KB_SCAN;
    if (cod != 0) {
      if (cod == 9) {  // Tab
        TYPE_INF_SCREEN = TYPE_INF_SCREEN ? 0 : 1;
        inf_line_small();
      } else if (cod == 'T') {
        P_VIZ = 0;
        int ok = t_sys_par(0);
        P_VIZ = 1;
        if (ok) rot_state_test();
      } else if (cod == '+') {
        plus_key();
      } else if (cod == 'M') {
        Vob_wrn_WinINF = Vob_wrn_WinINF ? FALSE : TRUE;
      } else if (cod == 13) {
        menuInf();
        if (leave_window) break;
      } else {
        if (cod >= '0' && cod <= '9') inf_digit(char(cod));
        put_op_vob(0, 0x35);
        refuse();
      }
      continue;
    }
    switch (scan) {
      case SC_F1: help_key(); break;
      case SC_F1 + 1: if (ask(507)) save_key(); break;
      case SC_F1 + 2: diag_key(); break;
      case SC_F1 + 3:
        if (ask(697)) for (t_tpln t : OP5) rot_state_2(t, S_PB, 0);
        break;
      case SC_F1 + 4:
        if (ask(698)) for (t_tpln t : OP5) rot_state_1(t, 0);
        break;
      case SC_F1 + 5: if (ask(699)) from_ba(); break;
      case SC_F1 + 6: unique_key(); break;
      case SC_F1 + 7: not_yet(); break;  // the statistics of all lines
      case SC_F1 + 8:
        P_VIZ = 0;
        zd_data();
        P_VIZ = 1;
        break;
      case SC_F10: PR_SOUND_SW = PR_SOUND_SW ? FALSE : TRUE; break;
      case SC_HOME: case SC_END: case SC_LEFT: case SC_RIGHT:
      case SC_PGUP: case SC_PGDN: case SC_UP: case SC_DOWN:
        inf_move(scan);
        break;
      default:
        put_op_vob(0, 0x35);
        refuse();
        break;
    }
    if (prow_c_a()) break;  // a window key ended a dialogue (the date editor)
  }
  leave_window = false;
  SW_cursor_del();
}

// ---------------------------------------------------------------------------
// Group state commands.

namespace {

bool prio_match(const DESLN& d, int prio) { return prio == 0 || prio == d.cat_serv_line; }

void after_line() {
  if (!START_ZUV) rs_go();
}

}  // namespace

void rot_state_2(int type, int state, int prio) {
  for (int l = 0; TABLIN && l < QLINES; ++l) {
    const DESLN& d = TABLIN[l];
    if (d.type_line != type) continue;
    if (type != tln_ODP) {
      if (prio_match(d, prio)) send_yk(l, 4, int16_t(state), 0);
    } else if (state == S_PB && d.state_line == S_BD) {
      if (prio == 0) send_yk(l, 4, S_BA, 0);
      else if (prio == d.cat_serv_line) send_yk(l, 4, S_PB, 0);
    }
    after_line();
  }
}

void rot_state_1(int type, int prio) {
  for (int l = 0; TABLIN && l < QLINES; ++l) {
    const DESLN& d = TABLIN[l];
    if (d.type_line != type) continue;
    if (prio_match(d, prio) && !(type == tln_ODP && d.state_line == S_BT)) {
      send_yk(l, 4, S_BD, 0);
      if (d.bod != 0 && type != tln_MAG) put_rs_s(l, 213);
    }
    after_line();
  }
}

void rot_state(int type, int state, int from) {
  for (int l = 0; TABLIN && l < QLINES; ++l) {
    const DESLN& d = TABLIN[l];
    if (d.type_line != type) continue;
    if (d.state_line == from) send_yk(l, 4, int16_t(state), 0);
    after_line();
  }
}

void rot_state_test() {
  for (int l = 0; TABLIN && l < QLINES; ++l) {
    const DESLN& d = TABLIN[l];
    if (d.state_line == S_PB && d.type_trans != t_inp) send_yk(l, 4, S_CB, 0);
  }
}

// ---------------------------------------------------------------------------
// Dialogues.

void SetUnic(WN_ts* w) {
  P_VIZ = 0;
  WN_clear(w);
  WN_displ(w);
  WN_printf(w, 6, 1, 0, "%s", make_msg(305));
  char buf[12];
  std::memset(buf, ' ', 8);
  buf[8] = 0;
  if (WN_inp_i(w, 1, 23, 8, buf, 31) == 0) {
    buf[8] = 0;
    long v = 0;
    if (std::sscanf(buf, "%8ld", &v) != 1) v = 0;
    bool take = true;
    if (v < 1 || v > 99999999) {
      // Zero or a negative number would hand out numbers that clash: it is
      // taken only when the operator confirms it.
      refuse();
      take = t_ask(508, nullptr) == 1;
    }
    if (take) {
      UNIC_COMM = uint32_t(v < 0 ? 0 : v);
      cont_flush_id();
    }
  }
  WN_undispl(w);
  P_VIZ = 1;
  inf_id();
}

int GetPriorSrv(SDEFMENU* m) {
  char buf[4] = {' ', ' ', 0, 0};
  if (WN_inp_i(m->window, m->TLINE, m->NX + 40, 2, buf, m->COLOR_F * 16 + m->COLOR_S) != 0) return -1;
  buf[2] = 0;
  int v = -1;
  if (std::sscanf(buf, "%d", &v) != 1 || v < 0 || v > 9) {
    refuse();
    return 0;
  }
  return v;
}

namespace {

// The typed password without trailing blanks; its length.
// The six places of the password at column 40 of the menu line, echoed as
// stars or (echo clear) not at all.
int password_field(SDEFMENU* m, char* buf, bool echo) {
  std::memset(buf, ' ', 6);
  buf[6] = 0;
  const int colour = m->COLOR_F * 16 + m->COLOR_S;
  int r = echo ? WN_inp_t(m->window, m->TLINE, m->NX + 40, 6, buf, colour, TRUE)
               : WN_inp_hidden(m->window, m->TLINE, m->NX + 40, 6, buf, colour);
  if (r != 0) return -1;
  buf[6] = 0;
  int n = 6;
  while (n > 0 && buf[n - 1] == ' ') --n;
  buf[n] = 0;
  return n;
}

}  // namespace

void SetPassword(SDEFMENU* m) {
  if (isPassword) return;
  char buf[8];
  int n = password_field(m, buf, true);
  if (n < 0) return;
  if (n != 6) {
    refuse();
    t_error(0, "Ошибка ввода пароля"_866);
  } else if ((PASS_HASH = plat::password_setting(buf)).empty()) {
    refuse();  // the system could not hash it: no password is set
    t_error(0, "Ошибка ввода пароля"_866);
  } else {
    isPassword = TRUE;
  }
  std::memset(buf, 0, sizeof buf);
}

void DelPassword(SDEFMENU* m) {
  if (!isPassword) return;
  char buf[8];
  int n = password_field(m, buf, false);
  if (n < 0) return;
  if (n == 6 && plat::password_matches(buf, PASS_HASH)) {
    isPassword = FALSE;
    PASS_HASH.clear();
  } else {
    refuse();
    t_error(0, "Ошибка в пароле"_866);
  }
  std::memset(buf, 0, sizeof buf);
}

// ---------------------------------------------------------------------------
// Command menu.

void curCmd(SDEFMENU* m, int16_t item) {
  if (item < 0 || item >= N_PARAMS_CMD) return;
  const int row = m->NLINE + (item - m->tek_line);
  WN_printf(m->window, m->NX, row, 0, "%s", mNamesCmd[item]);
  if (item == 9) WN_outtext(m->window, isPassword ? "******" : "      ", m->NX + 40, row);
}

void scrCmd(SDEFMENU* m) {
  for (int k = 0; k < m->QWLINE && m->tek_line + k < m->total_line; ++k)
    curCmd(m, int16_t(m->tek_line + k));
  uint8_t mark = m->tek_line == 0 ? 0x19 : (m->tek_line + m->QWLINE < m->total_line ? 0x12 : 0x18);
  WN_outchar(m->window, mark, 2, m->KLINE + 1);
}

void exeCmd(SDEFMENU* m) {
  const int item = menu_item(m);
  int p;
  switch (item) {
    case 0: save_key(); break;
    case 1: diag_key(); break;
    case 2:
      if ((p = GetPriorSrv(m)) >= 0) for (t_tpln t : OP6) rot_state_2(t, S_PB, p);
      break;
    case 3:
      if ((p = GetPriorSrv(m)) >= 0) for (t_tpln t : OP6) rot_state_1(t, p);
      break;
    case 4: from_ba(); break;
    case 5: unique_key(); break;
    case 6: not_yet(); break;
    case 7: zd_data(); break;
    case 8: PR_SOUND_SW = PR_SOUND_SW ? FALSE : TRUE; break;
    case 9: SetPassword(m); break;
    case 10: DelPassword(m); break;
    case 11:
      if ((p = GetPriorSrv(m)) >= 0) for (t_tpln t : AB) rot_state_2(t, S_PB, p);
      break;
    case 12:
      if ((p = GetPriorSrv(m)) >= 0) for (t_tpln t : AB) rot_state_1(t, p);
      break;
    case 13:
      if ((p = GetPriorSrv(m)) >= 0) rot_state_2(tln_MAG, S_PB, p);
      break;
    case 14:
      if ((p = GetPriorSrv(m)) >= 0) rot_state_1(tln_MAG, p);
      break;
    case 15:
      // Only a reserve takes the main role, and behind the console password.
      if (!isRESERV) {
        refuse();
      } else if (t_ask(0, "Перейти из режима РЕЗЕРВ в ОСНОВНОЙ ?"_866) == 1 && t_sys_par(0)) {
        if (standby_present()) StartMainModeFromReserv();
        else t_error(0, NOT_YET);
      }
      break;
    default: break;
  }
  curCmd(m, int16_t(item));
  menu_kyrs_y(m);
}

void InitMenuCmd(SDEFMENU* m) {
  *m = SDEFMENU{};
  m->window = wn[5];
  m->NLINE = 1;
  m->KLINE = int16_t(m->NLINE + N_PARAMS_CMD - 1);
  if (m->KLINE > wn_dy(5) - 3) m->KLINE = int16_t(wn_dy(5) - 3);
  m->NX = 2;
  m->KX = int16_t(wn_dx(5) - 3);
  m->COLOR_F = 3;
  m->COLOR_S = 15;
  m->COLOR_F_I = 0;
  m->COLOR_S_I = 7;
  m->fun_red = exeCmd;
  m->fun_screen = scrCmd;
  m->fun_line_screen = curCmd;
  m->tek_line = 0;
  m->total_line = N_PARAMS_CMD;
  menu_start(m);
}

void ExeCmds(SDEFMENU* m) {
  m->fun_screen(m);
  menu_kyrs_y(m);
  for (;;) {
    uint16_t scan = 0, cod = 0;
    KB_wait(scan, cod);
    KB_SCAN = scan;
    KB_COD = cod;
    if (zuv_end_requested()) return;
    if (stat_c_a()) continue;
    if (prow_c_a()) {
      leave_window = true;
      return;
    }
    if (cod == 27) return;
    if (cod == 13) {
      m->fun_red(m);
      if (prow_c_a()) {  // the date editor ended on a window key
        leave_window = true;
        return;
      }
      continue;
    }
    if (cod != 0) {
      refuse();
      continue;
    }
    if (!menu_move(m, scan)) refuse();
    scrCmd(m);
    menu_kyrs_y(m);
  }
}

void menuInf() {
  P_VIZ = 0;
  WN_ts* w = wn[5];
  const int16_t colour = w->color;
  w->color = 63;
  WN_clear(w);
  WN_bord(w, "═║═║"_866, "╔╗╝╚"_866, 0x3F, 0x3F);
  WN_displ(w);
  SDEFMENU m;
  InitMenuCmd(&m);
  ExeCmds(&m);
  WN_undispl(w);
  w->color = colour;
  P_VIZ = 1;
}

// The reset: the first group watched, sound on, no password.
namespace {
void info_window_reset() {
  cur_vob = cur_lin = 0;
  P_DIAG = FALSE;
  PR_SOUND_SW = TRUE;
  isPassword = FALSE;
  ENTRY[0] = 0;
  PASS_HASH.clear();
  leave_window = false;
}
}  // namespace
RESET_ON(RESET_ROOMS, info_window_reset);
