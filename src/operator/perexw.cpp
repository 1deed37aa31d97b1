// The line test terminal (console window 8, perexw in operator.h): one line
// of the centre watched character by character, in two panes (sent above,
// received below) or in one pane with the sent characters in inverse video,
// with a second line in a pane of its own; what the operator types goes to
// the line, its input may be taken away from its process, the line may be
// made to play its far end itself (emulation), its current switched on and
// off, and the measuring modes (operator/perexw.h) started on it.
//
// Owns the marks the lower floors read (tables/linetrace.h: PR_PEREX,
// PR_SHLEIF, RG_PEREX_R, IsMsr, IsStartOnd) and the terminal's modes
// (operator/perexw.h); all outlive the window, so it reopens on the same
// line and modes, and emulation and take-over stay in force after it is
// left (the two warnings say so). The line monitor (perex_line) is lent to
// the line-event hook, which calls it for every event while window 8 is the
// one open; it runs in whichever process the event passes and only writes
// into the panes and the measuring marks.
#include "operator/perexw.h"

#include <cstdio>
#include <cstring>

#include "config/lines.h"
#include "console/glyphs.h"
#include "console/kb.h"
#include "console/menu.h"
#include "console/syswin.h"
#include "console/window.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "lines/mtk2.h"
#include "lines/rsl.h"
#include "messages/messages.h"
#include "office/si.h"
#include "operator/operator.h"
#include "platform/cp866.h"
#include "run/run.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/linetrace.h"
#include "tables/names.h"
#include "titlebar/cells.h"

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

namespace {

// The panes and the header: rows of the single pane, column and row of the
// header.
constexpr int ED_QLINE = 10, NS_LINE = 10, NL_LINE = 0;
constexpr int SEP_COL = 63, HELP_COL = 65;
constexpr uint8_t PANE_ATTR = 0x1F, MARKED = 0x1E;

// The keys of the window (BIOS scan codes).
enum : uint8_t {
  K_F1 = 59, K_F2, K_F3, K_F4, K_F5, K_F6, K_F7, K_F8, K_F9, K_F10,
  K_HOME = 71, K_UP = 72, K_PGUP = 73, K_GRAY_PLUS = 78, K_RIGHT = 77, K_END = 79, K_DOWN = 80,
  K_PGDN = 81, K_INS = 82, K_DEL = 83,
  K_CTRL_F8 = 101, K_CTRL_F9 = 102, K_ALT_F9 = 112, K_ALT_F10 = 113,
  K_ALT_1 = 120, K_ALT_0 = 129, K_CTRL_INS = 146,
};

// The codes the keys send.
enum : uint8_t {
  C_DIGIT0 = 16, C_SHL_ON = 216, C_SHL_OFF = 177, C_TRS = 196, C_GA = 207, C_CALL = 245,
  C_CLEAR = 246, C_WRU = 247, C_FIG = 248, C_LAT = 249, C_RUS = 250, C_GMSR = 186,
};

// The board's command bytes that switch a line's emulation on and off.
constexpr uint8_t EMUL_ON = 'J', EMUL_OFF = 0x27;

const char* const TAKEN = "Инфоpмация с линии не обpабатывается"_866;
const char* const TYPED = "Инфоpмация с клавиатуpы выд. в линию   "_866;
const char* const EMUL = "Эмуляция телетайпа "_866;
const char* const CURRENT_KEY = "F10 - Контроль"_866;
const char* const LEFT_OUT = "Линия осталась в нерабочем состоянии !"_866;
const char* const CHANGED = "Линия осталась в НЕрабочем состоянии !"_866;
const char* const BLANKS19 = "                   ";

int16_t START_PRX = 0;
DESLN* DLN = nullptr;
SEDIT_SCREEN* T_TE_W = nullptr;  // sent characters
SEDIT_SCREEN* T_TE_R = nullptr;  // received characters; T_TE_W itself in one-pane mode
SEDIT_SCREEN* T_TE_1 = nullptr;  // the second line

WN_ts* W() { return wn[2]; }
void refuse() { sound_start(SOUND_ERRS, 1); }
bool line_ok(int line) { return TABLIN && line >= 0 && line < QLINES; }
void refresh_dln() { DLN = line_ok(PR_PEREX) ? &TABLIN[PR_PEREX] : nullptr; }
bool emulated() { return DLN && DLN->p_emulat; }

// --- the panes

void panes_hide() {
  edit_undispl(T_TE_1);
  if (T_TE_R != T_TE_W) edit_undispl(T_TE_R);
  edit_undispl(T_TE_W);
}

void panes_show() {
  edit_displ(T_TE_W);
  if (T_TE_R != T_TE_W) edit_displ(T_TE_R);
  if (PR_PEREX1 >= 0) edit_displ(T_TE_1);
}

void perexw_end() {
  panes_hide();
  if (T_TE_R != T_TE_W) edit_end(T_TE_R);
  edit_end(T_TE_W);
  edit_end(T_TE_1);
  T_TE_W = T_TE_R = T_TE_1 = nullptr;
  START_PRX = 0;
}

// Builds the panes for the mode of T_SCREEN; 0 when one cannot be had.
int perexw_start() {
  WN_ts* w = W();
  if (!w) return 0;
  const int x = w->sx, y = w->sy;
  if (T_SCREEN) {
    T_TE_W = edit_start(y + 2, x + 2, y + 6, x + 61, PANE_ATTR);
    T_TE_R = edit_start(y + 8, x + 2, y + 13, x + 61, PANE_ATTR);
  } else {
    T_TE_W = T_TE_R = edit_start(y + 2, x + 2, y + 1 + ED_QLINE, x + 61, PANE_ATTR);
  }
  T_TE_1 = edit_start(y + 15, x + 2, y + 18, x + 61, PANE_ATTR);
  if (!T_TE_W || !T_TE_R || !T_TE_1) {
    perexw_end();
    return 0;
  }
  START_PRX = 1;
  return 1;
}

// F8 and the modes that change the panes: freed and built again.
bool panes_rebuild() {
  perexw_end();
  return perexw_start() != 0;
}

// --- the screen

void blank_row(int row) { WN_outtext(W(), "                                                              ", 1, row); }

void inf_line() {
  WN_ts* w = W();
  blank_row(NL_LINE);
  if (!DLN) {
    WN_printf(w, 5, NL_LINE, 121);
    perexw_state();
    return;
  }
  const int col = NS_LINE + int(std::strlen(make_frm(120)));
  WN_printf(w, NS_LINE, NL_LINE, 120);
  const DESLN& d = *DLN;
  const char* type = yk_typ(d.type_line);
  char t[96];
  if (!d.snp) {
    std::snprintf(t, sizeof t, "%03d/%03d %.5s", PR_PEREX, d.bod, type);
  } else if (d.snp->net == net_KC) {
    std::snprintf(t, sizeof t, "%03d/%03d %.6s/%02d %.5s %.15s", PR_PEREX, d.bod, d.snp->ikspl_num, d.num_sect, type,
                  d.snp->adr);
  } else {
    const char kind = d.type_trans == 2 ? "В"_866[0] : d.type_trans == 1 ? "И"_866[0] : "С"_866[0];
    std::snprintf(t, sizeof t, "%03d/%03d %.6s/%02d %c %.5s %.15s", PR_PEREX, d.bod, d.snp->ikspl_num, d.num_sect,
                  kind, type, d.snp->adr);
  }
  t[SEP_COL - 1 - col > 0 ? SEP_COL - 1 - col : 0] = 0;
  WN_outtext(w, t, col, NL_LINE);
  perexw_state();
}

void inf_reg() {
  if (PR_PEREX1 != -1) return;
  WN_ts* w = W();
  for (int row = 15; row <= 18; ++row) blank_row(row);
  if (RG_PEREX_R == 1) WN_outtxt(w, TAKEN, 2, 15, MARKED);
  else WN_printf(w, 2, 15, 111);
  if (RG_PEREX_W == 0) WN_outtxt(w, TYPED, 2, 16, MARKED);
  else WN_printf(w, 2, 16, 112);
  WN_printf(w, 2, 17, PROT_ALL == 1 ? 113 : 114);
  if (PROT_SYS == 1) WN_printf(w, 40, 17, 115);
  else WN_printf(w, 40, 17, 116, BLANKS19);
  if (emulated()) WN_outtxt(w, EMUL, 40, 18, MARKED);
  else WN_printf(w, 40, 18, 119);
}

void draw_frame() {
  WN_ts* w = W();
  const int last = w->dy - 1;
  WN_printf(w, 0, 1, 147);
  WN_printf(w, 0, 14, 148);
  if (T_SCREEN) WN_printf(w, 1, 7, 149);
  for (int y = 1; y < last; ++y) WN_printf(w, SEP_COL, y, 126);
  WN_outchar(w, 0xCC, 0, 1);
  WN_outchar(w, 0xCC, 0, 14);
  WN_outchar(w, 0xD1, SEP_COL, 0);
  WN_outtext(w, "╧"_866, SEP_COL, last);
  for (int k = 0; k <= 10; ++k) WN_printf(w, HELP_COL, 1 + k, 127 + k);
  for (int k = 0; k <= 4; ++k) WN_printf(w, HELP_COL, 12 + k, 139 + k);
  WN_outtext(w, CURRENT_KEY, HELP_COL, 17);
  WN_printf(w, HELP_COL, 18, 145);
  if (PR_PEREX1 >= 0) WN_printf(w, 3, 14, 150, int(PR_PEREX1));
}

// --- the questions

// A question or the password with the line display suspended; the event
// and the key that led to it are kept, so that the key is then handled.
int ask(const char* text) {
  const SIORS ev = ACT_PROC;
  const uint16_t scan = KB_SCAN, cod = KB_COD;
  const int16_t viz = P_VIZ;
  P_VIZ = 0;
  const int answer = t_ask(0, text);
  P_VIZ = viz;
  ACT_PROC = ev;
  KB_SCAN = scan;
  KB_COD = cod;
  return answer;
}

bool password() {
  const int16_t viz = P_VIZ;
  P_VIZ = 0;
  const bool ok = t_sys_par(0) != 0;
  P_VIZ = viz;
  return ok;
}

// Emulated lines of these types answer for themselves.
bool answers_itself(const DESLN& d) {
  return d.type_line == tln_AKC || d.type_line == tln_ASY || d.type_line == tln_FIL;
}

void CheckOutLinePerexw() {
  if (!DLN) return;
  if (RG_PEREX_R == 1 || (DLN->p_emulat && !answers_itself(*DLN))) ask(LEFT_OUT);
}

void CheckEmulLinePerexw() {
  if (DLN && DLN->p_emulat && !answers_itself(*DLN)) ask(CHANGED);
}

// --- what the keys do

void send(uint8_t code) {
  if (PR_PEREX >= 0) put_perexw(PR_PEREX, code);
}

// A line-selection key: the new line is greeted with 196 and its sent pane
// starts empty.
void choose(int line) {
  CheckEmulLinePerexw();
  if (line_ok(line)) PR_PEREX = int16_t(line);
  refresh_dln();
  send(C_TRS);
  edit_clear(T_TE_W);
  inf_line();
  inf_reg();
}

// The next line of the watched line's direction (Right): the line itself
// while its state is 0.
int next_of_direction() {
  if (!DLN || DLN->state_line == 0) return PR_PEREX;
  int n = DLN->next_ln_pr;
  if (n < 0 && DLN->snp) n = DLN->snp->line1;
  return n < 0 || n >= QLINES ? 0 : n;
}

void emulation() {
  if (!DLN) return;
  const int line = PR_PEREX;
  const bool on = !DLN->p_emulat;
  if (on && !password()) return;
  if (on) DLN->p_emulat = 1;
  if (TAB_L_F && line < RS_QLINES && TAB_L_F[line].nrs >= 0 && TAB_L_F[line].nrs != NRS_NONE) {
    SIORS ev = make_siors(EV_LINE, uint16_t(line), on ? EMUL_ON : EMUL_OFF);
    if (log_fiz(&ev)) X_X_X_out_rs(&ev);
  }
  if (!on) DLN->p_emulat = 0;
  edit_clear(T_TE_W);
  inf_line();
  inf_reg();
}

void line_current() {
  if (!DLN || emulated()) return;
  if (PR_SHLEIF == PR_PEREX) {
    send(C_SHL_OFF);
    PR_SHLEIF = -1;
  } else {
    send(C_SHL_ON);
    PR_SHLEIF = PR_PEREX;
  }
  perexw_state();
}

// Ctrl-F8 on an office line: into the test state and back.
void office_test() {
  if (!DLN || DLN->type_line != tln_ODP || DLN->bod == 0 || emulated()) return;
  const t_stln st = DLN->state_line;
  if (st == S_BP1 || st == S_BP2 || st == S_BP12) return;
  if (st == S_BPLT) {
    send_yk(PR_PEREX, 4, 4, 0);
    RG_PEREX_W = 1;
    inf_reg();
    return;
  }
  send_yk(PR_PEREX, 4, S_BPLT, 0);
  RG_PEREX_W = 0;
  RG_PEREX_R = 0;
  T_SCREEN = 0;
  if (panes_rebuild()) perexw_screen();
}

// A typed character: into the line (RG_PEREX_W 0), or a digit of the line
// number.
void typed(uint8_t c) {
  if (RG_PEREX_W == 0) {
    switch (c) {
      case '!': send(C_RUS); return;
      case '$': send(C_LAT); return;
      case '&': if (PR_PEREX >= 0) put_perex_auto(PR_PEREX); return;
      default: perexw_line_key(0, c); return;
    }
  }
  if (c < '0' || c > '9') return;
  const int d = c - '0';
  int line = (PR_PEREX < 0 ? 0 : PR_PEREX) * 10 + d;
  if (line >= QLINES) line = d;
  // A centre of fewer than ten lines: a digit that is itself no line is
  // refused and the line stays.
  if (line >= QLINES) {
    refuse();
    return;
  }
  choose(line);
}

// A measuring mode on the watched line; false when it ended on a window key.
bool measure(void (*mode)()) {
  if (!DLN || emulated()) return true;
  PR_PEREX1 = -1;
  mode();
  refresh_dln();
  if (prow_c_a()) return false;
  perexw_screen();
  return true;
}

// A key of the window; false when it was a window key left by a mode.
bool key(uint16_t scan, uint16_t cod) {
  if (cod != 0 && scan != K_GRAY_PLUS) {
    typed(uint8_t(cod));
    return true;
  }
  if (perexw_line_key(scan, cod)) return true;
  switch (scan) {
    case K_F1: send(C_CALL); break;
    case K_F2: send(C_CLEAR); break;
    case K_F3:
      if (RG_PEREX_R == 1) RG_PEREX_R = 0;
      else if (password()) RG_PEREX_R = 1;
      inf_reg();
      break;
    case K_F4:
      if (RG_PEREX_W == 0) RG_PEREX_W = 1;
      else if (password()) RG_PEREX_W = 0;
      inf_reg();
      break;
    case K_F5: emulation(); break;
    case K_F6: PROT_ALL = int16_t(!PROT_ALL); inf_reg(); break;
    case K_F7: PROT_SYS = int16_t(!PROT_SYS); inf_reg(); break;
    case K_F8:
      T_SCREEN = int16_t(!T_SCREEN);
      if (!panes_rebuild()) return false;
      perexw_screen();
      break;
    case K_F9: return measure(MsrErr);
    case K_CTRL_F9: return measure(GenErr);
    case K_ALT_F9:
      if (!DLN || emulated()) break;
      PR_PEREX1 = -1;
      T_SCREEN = 0;
      if (!panes_rebuild()) return false;
      perexw_screen();
      return measure(Ondul);
    case K_F10: line_current(); break;
    case K_ALT_F10:
      if (DLN) view_state_odp(PR_PEREX);
      return !prow_c_a();
    case K_CTRL_F8: office_test(); break;
    case K_CTRL_INS: send(C_GA); break;
    case K_GRAY_PLUS:
      if (RG_PEREX_W == 0 && DLN && !emulated())
        for (uint8_t b : {0, 4, 5}) put_rs_byte(PR_PEREX, b);
      break;
    case K_INS:
      if (!DLN) break;
      PR_PEREX1 = PR_PEREX;
      perexw_screen();
      break;
    case K_DEL: PR_PEREX1 = -1; perexw_screen(); break;
    case K_HOME: choose(0); break;
    case K_END: choose(QLINES - 1); break;
    case K_DOWN: choose(PR_PEREX + 1 >= QLINES ? 0 : PR_PEREX + 1); break;
    case K_UP: choose(PR_PEREX <= 0 ? QLINES - 1 : PR_PEREX - 1); break;
    case K_PGDN: choose(PR_PEREX + 16 >= QLINES ? 0 : PR_PEREX + 16); break;
    case K_PGUP: choose(PR_PEREX < 0 ? QLINES - 16 : PR_PEREX - 16 < 0 ? QLINES - 1 : PR_PEREX - 16); break;
    case K_RIGHT: choose(next_of_direction()); break;
    default: break;
  }
  return true;
}

// Leaving on a window key: the current goes off, the warnings, the panes
// hidden.
void leave() {
  if (PR_SHLEIF >= 0) {
    put_perexw(PR_SHLEIF, C_SHL_OFF);
    PR_SHLEIF = -1;
  }
  send(C_SHL_OFF);
  CheckOutLinePerexw();
  panes_hide();
}

// --- the traffic display

struct Tag {
  uint8_t code;
  const char* text;
  bool always;
};
const Tag TAGS[] = {
    {14, "<S>", false},       {15, "<1>", false},       {96, "<OF_R>", false},    {124, "<PLS>", false},
    {125, "<MNS>", false},    {176, "<SHL>", false},    {177, "<ESHL>", false},   {180, "<OND>", false},
    {181, "<BOND>", false},   {184, "<BMSR>", false},   {185, "<BMSR>", false},   {186, "<GMSR>", false},
    {188, "<LGEN>", false},   {194, "<LGEN>", false},   {190, "<10%>", false},    {191, "<20%>", false},
    {192, "<30%>", false},    {193, "<40%>", false},    {196, "<TRS>", false},    {203, "", true},
    {204, "<ATT>", false},    {206, "<SE>", false},     {207, "GA->", true},      {208, "\n\rDF", true},
    {253, "\n\rDF", true},    {210, "<TONE>", false},   {216, "<PWR>", false},    {217, "<BSY>", false},
    {218, "<ER_S>", false},   {219, "<ER_R>", false},   {220, "<OF_S>", false},   {221, "<L_ON>", false},
    {222, "<CLR>", false},    {223, "<IE>", false},     {240, "<TL>", false},     {244, "<FP>", true},
    {245, "\n\r<ВЫЗОВ>"_866, true}, {246, "\n\r<ОТБОЙ>"_866, true}, {247, "#", true}, {251, "<T>", false},
    {252, "<FP>", false},     {254, "\n\r<ERR P>", true}, {255, "\n\rGA", true},
};

const Tag* tag_of(uint8_t code) {
  for (const Tag& t : TAGS)
    if (t.code == code) return &t;
  return nullptr;
}

void put(SEDIT_SCREEN* e, uint8_t ch, bool inverse) {
  if (inverse) edit_write_char_i(e, ch);
  else edit_write_char(e, ch);
}

void perex_line(SIORS* ev, char dir) {
  if (!ev || !DLN || !START_PRX) return;
  const int line = ev->line;
  if (line != PR_PEREX && line != PR_PEREX1) return;
  const bool sent = dir == 'W';
  SEDIT_SCREEN* e = line == PR_PEREX1 && line != PR_PEREX ? T_TE_1 : sent ? T_TE_W : T_TE_R;
  if (!e) return;
  const uint8_t code = ev->s;
  const bool watched_rx = !sent && line == PR_PEREX && ev->sourc == EV_LINE;
  if (watched_rx && IsStartOnd) {
    Ond_char(code);
    return;
  }
  if (watched_rx && IsMsr) {
    Msr_result(code);
    return;
  }
  const bool inverse = sent && T_SCREEN == 0;
  if (ev->err != 0) {
    put(e, 0x15, inverse);
  } else if (code >= 16 && code <= 25) {
    edit_write_char_blink(e, uint8_t('0' + code - 16));
  } else if (const Tag* t = tag_of(code)) {
    if (t->always || PROT_SYS == 1)
      for (const char* c = t->text; *c; ++c) put(e, uint8_t(*c), inverse);
  } else if (PROT_ALL == 0) {
    if (code == '\r' || code == '\n' || valid_ascii(code)) put(e, code == '\r' || code == '\n' ? code : ascii_screen(code), inverse);
  } else {
    if (test_pr_op(line) == 0 && REGISTR) {
      uint8_t& reg = sent ? REGISTR[line].registr_w : REGISTR[line].registr_r;
      if (const uint8_t m = get_new_REG(line, code, reg)) put(e, ascii_displ_mtk(m), inverse);
    }
    put(e, code == ' ' ? 0x1A : ascii_displ_mtk(code), inverse);
  }
  if (watched_rx && code == C_GMSR) IsMsr = 1;
  else if (watched_rx && IsStartMsr) Msr_count();
}

void perexw_reset() {
  PR_PEREX = PR_SHLEIF = PR_PEREX1 = -1;
  RG_PEREX_R = IsMsr = IsStartOnd = 0;
  RG_PEREX_W = 1;
  PROT_ALL = PROT_SYS = 0;
  T_SCREEN = 1;
  DLN = nullptr;
  // The panes' memory goes with the kernel's pool, reset after this room.
  T_TE_W = T_TE_R = T_TE_1 = nullptr;
  START_PRX = 0;
}

}  // namespace

int perexw_line_key(uint16_t scan, uint16_t cod) {
  if (cod == 0) {
    if (scan < K_ALT_1 || scan > K_ALT_0) return 0;
    send(uint8_t(scan == K_ALT_0 ? C_DIGIT0 : C_DIGIT0 + 1 + (scan - K_ALT_1)));
    return 1;
  }
  if (RG_PEREX_W != 0) return 1;
  const uint8_t c = uint8_t(cod);
  if (c == '#') {
    send(C_FIG);
    send(C_WRU);
  } else if (c == 0x40) {
    send(C_FIG);
  } else if (valid_ascii(c) || c == '\r' || c == '\n') {
    send(c);
  }
  return 1;
}
TRACE_HOOK(monitor, perex_line);
RESET_ON(RESET_ROOMS, perexw_reset);

void perexw_screen() {
  WN_ts* w = W();
  if (!w) return;
  panes_hide();
  wn_inf_clear();
  draw_frame();
  inf_line();
  inf_reg();
  panes_show();
}

void perexw_hide_sent() { edit_undispl(T_TE_W); }

void perexw() {
  if (!W()) return;
  if (!START_PRX && !perexw_start()) return;
  P_VIZ = 1;
  if (!line_ok(PR_PEREX)) PR_PEREX = line_ok(0) ? 0 : -1;
  PR_PEREX1 = -1;
  refresh_dln();
  perexw_screen();
  for (;;) {
    if (PR_SHLEIF >= 0 && PR_SHLEIF != PR_PEREX) {
      put_perexw(PR_SHLEIF, C_SHL_OFF);
      PR_SHLEIF = -1;
    }
    if (!wait_window_key()) {
      panes_hide();
      return;
    }
    refresh_dln();
    const uint16_t scan = KB_SCAN, cod = KB_COD;
    if (scan != K_CTRL_F8 && stat_c_a()) continue;
    if (prow_c_a()) {
      leave();
      return;
    }
    if (!key(scan, cod)) {
      leave();
      return;
    }
  }
}
