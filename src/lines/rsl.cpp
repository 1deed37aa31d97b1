// The line layer (see rsl.h).
#include "lines/rsl.h"

#include <cstdio>
#include <cstring>

#include "kernel/hooks.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/ring.h"
#include "lines/buffer.h"
#include "lines/mtk2.h"
#include "lines/prgrs.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/hardware.h"
#include "tables/linetrace.h"
#include "tables/params.h"
#include "tables/types.h"

namespace {

constexpr int MAX_SLOTS = RS_MAXLINES + 2;
S_TAB_L_F TAB_L_F_TAB[MAX_SLOTS];
SREGISTR REGISTR_TAB[MAX_SLOTS];
// Per slot: the ends of portions (and '{' events) sent to its line whose
// 252 has not come back yet, and whether its pending text still waits for
// them before its first portion goes. A text stopped with its portion on
// the board leaves that portion's mark to come: the next text starts on
// it, so that the mark is never taken as the end of a portion of the next.
int16_t MARKS_OUT[MAX_SLOTS];
bool WAITS_LINE[MAX_SLOTS];

constexpr uint8_t CODE_PORTION_END = 0x20;  // telegraph board: end of portion
constexpr uint8_t PRN_PORTION_END = 17;     // printer: the marked point of output
constexpr uint8_t COMP_PORTION_END = 0xF3;  // computer line

bool in_range(int line) { return line >= 0 && line < RS_QLINES && TAB_L_F; }

bool valid_slot(int line) { return PROC_CONT && line >= 0 && line < PROC_QLINE; }

void mark_sent(int line) {
  if (line >= 0 && line < MAX_SLOTS) ++MARKS_OUT[line];
}

// A 252 of the line has come: one mark fewer on its way.
void mark_back(int line) {
  if (line >= 0 && line < MAX_SLOTS && MARKS_OUT[line] > 0) --MARKS_OUT[line];
}

// The next portion of a pending text, once the line has answered every mark
// sent to it before; until then the text waits and the answer starts it.
const char* next_portion(int line, const char* text) {
  if (line >= 0 && line < MAX_SLOTS && MARKS_OUT[line] > 0) {
    WAITS_LINE[line] = true;
    return text;
  }
  if (line >= 0 && line < MAX_SLOTS) WAITS_LINE[line] = false;
  return put_rs_t_0_0_0(line, text);
}

bool can_send(int line) {
  return in_range(line) && TABLIN && line < QLINES_TOTAL && TABLIN[line].bod != 0;
}

// A byte of the line the test terminal measures, while its meter waits for
// the result byte or its ondulator captures: the board's answer, taken as
// it came. The driver's ready mark '{' is never one: it is the line's 252.
bool measured(const SIORS& ev) {
  return (IsMsr || IsStartOnd) && ev.line == PR_PEREX && ev.s != '{';
}

// Writes one logical line event into the input ring in the board's form.
int inject(int line, uint8_t code) {
  SIORS ev = make_siors(EV_LINE, uint16_t(line), code);
  if (!log_fiz(&ev)) return 0;
  return write_inp_rs(ev);
}

// The '{' that comes back as the line's 252 at once (an emulated line, an
// empty text, a stop on an emulated line).
void inject_ready(int line) {
  if (inject(line, '{')) mark_sent(line);
}

// Sends one character of a line as put_rs_s does after the monitor and the
// emulation check; ev is the line's physical event. Returns the number of
// bytes produced, -1 when the driver refused one.
int send_char(int line, int type, SIORS ev, uint8_t ch) {
  switch (type) {
    case 0: {
      // The register changes only with a character that went out whole: a
      // refused one leaves it, so that its next try carries its shift again.
      uint8_t codes[2], reg = REGISTR[line].registr_w;
      int n = ascii_mtk2(ch, codes, reg);
      for (int i = 0; i < n; ++i) {
        ev.s = codes[i];
        if (!rs_write(&ev)) return -1;
      }
      REGISTR[line].registr_w = reg;
      return n;
    }
    case 1: {
      SIORS lev = make_siors(EV_LINE, uint16_t(line), ch);
      if (special_cod(&lev)) return 0;
      ev.s = ch == '4' ? 0x97 : ch;
      return rs_write(&ev) ? 1 : -1;
    }
    case 2:
      ev.s = ch;
      return rs_write(&ev) ? 1 : -1;
  }
  return -1;
}

// A LAN line that is not emulated: its characters travel as they are, in
// LAN packets both ways, with no telegraph conversion and no board to
// answer the end of a portion; its ready mark is written as 252 itself.
// The LAN link's lines and the reserve line speak their own packets.
bool lan_carried(int line) {
  if (!isLANLine(line) || test_line_emul(line)) return false;
  const int t = TABLIN[line].type_line;
  return t != tln_LNI && t != tln_LNO && t != tln_RSV;
}

bool exchange_line(const DESLN& d) {
  return d.type_line == kk_MAG || d.type_line == kk_KMG || d.type_line == kk_AB ||
         d.type_line == kk_MTX;
}

void send_free_mark(int line) {
  const DESLN& d = TABLIN[line];
  if (exchange_line(d) && d.snp && !d.snp->pr_BSY) put_rs_byte(line, 'y');
}

}  // namespace

S_TAB_L_F* TAB_L_F = nullptr;
SREGISTR* REGISTR = nullptr;
SRS_ERROR RS_ERROR[RS_MAXDEV];
SINF_RS*& INFRS = INF_RS;
SPARRS*& PARRS = PAR_RS;
int16_t& Q_CHANEL = Q_REAL;
int16_t& Q_DEVICE = Q_DEV;

// --- start and mapping ---------------------------------------------------

int rs_start() {
  if (!prgrs_start(NAME_CONFRS)) return 0;
  dial_rs();
  std::memset(RS_ERROR, 0, sizeof RS_ERROR);
  for (int b = 0; b < Q_VOB; ++b) {
    VOB[b].diag = 0;
    VOB[b].label[0] = 0;
  }
  return 1;
}

int RSL_START(int count) {
  if (count < 0 || count > MAX_SLOTS) return 2;
  TAB_L_F = TAB_L_F_TAB;
  REGISTR = REGISTR_TAB;
  RS_QLINES = int16_t(count);
  for (int i = 0; i < MAX_SLOTS; ++i) TAB_L_F[i] = {-1, -1, -1};
  // Each board's channels from its first line on, the numbering of the
  // hardware file (board after board in the order the file lists them), so
  // that fiz_log, which counts from the same first line, maps every channel
  // back to the line that is sent on it, whatever the order of the boards.
  for (int b = 0; b < Q_VOB; ++b) {
    for (int j = 0; j < VOB[b].kl; ++j) {
      int k = VOB[b].nl + j;
      if (k >= 0 && k < count) TAB_L_F[k] = {int16_t(b), int16_t(j), int16_t(k / 16)};
    }
    if (VOB[b].type == 'I' && VOB[b].kl > 0 && b < RS_MAXDEV) INF_RS[b].type = 'I';
  }
  // The slots no board channel serves: the clock, the console, and lines of
  // a board given twice whose record the later line took over.
  for (int k = 0; k < count; ++k)
    if (TAB_L_F[k].nrs < 0) TAB_L_F[k] = {NRS_NONE, int16_t(k), int16_t(k / 16)};
  for (int i = 0; i < MAX_SLOTS; ++i) REGISTR[i] = {{0, 0}, REG_UNKNOWN, REG_UNKNOWN};
  std::memset(MARKS_OUT, 0, sizeof MARKS_OUT);
  std::memset(WAITS_LINE, 0, sizeof WAITS_LINE);
  return 0;
}

int dial_rs() {
  disprs_dial_rs();
  return 1;
}

int reinit_rs(int port) {
  disprs_reinit_rs(port);
  return 1;
}

int get_n_vob(int line, int* port, int* channel) {
  if (!in_range(line) || TAB_L_F[line].nrs < 0) return 0;
  *port = TAB_L_F[line].nrs;
  *channel = TAB_L_F[line].nl;
  return 1;
}

int log_fiz(SIORS* ev) {
  if (ev->sourc != EV_LINE) return 1;
  if (!in_range(ev->line)) return 0;
  const S_TAB_L_F& t = TAB_L_F[ev->line];
  if (t.nrs < 0) return 0;
  if (t.nrs == NRS_NONE) {
    ev->sourc = EV_NOBOARD;
    ev->line = uint16_t(t.nl);
  } else {
    ev->sourc = uint16_t(t.nrs);
    ev->line = uint16_t(t.nl);
  }
  return 1;
}

int fiz_log(SIORS* ev) {
  if (ev->sourc < Q_CHANEL && ev->sourc < Q_VOB) {
    const S_VOB& b = VOB[ev->sourc];
    if (ev->line >= b.kl) return 0;
    ev->line = uint16_t(b.nl + ev->line);
    ev->sourc = EV_LINE;
  } else if (ev->sourc == EV_NOBOARD) {
    ev->sourc = EV_LINE;
  }
  return 1;
}

int test_pr_op(int line) {
  if (!in_range(line)) return 3;
  int p = TAB_L_F[line].nrs;
  if (p < 0 || p >= Q_VOB) return 3;
  switch (VOB[p].type) {
    case 'T':
    case 'K':  // a telegraph board with a commutation panel
      return 0;
    case 'P':
      return 1;
    case 'I':
      return 2;
  }
  return 3;
}

int isLANLine(int line) {
  if (line < 0 || line >= QLINES_TOTAL || !TABLIN) return 0;
  const DESLN& d = TABLIN[line];
  if (!d.snp || d.snp->media != 1) return 0;
  return !d.loc_ln || static_cast<const loc_dsc*>(d.loc_ln)->NCBNum != 0;
}

int is_brk_line(int line) {
  if (line < 0 || line >= QLINES || !TABLIN) return 0;
  switch (TABLIN[line].type_line) {
    case tln_RKG: case tln_RKR: case tln_RT: case tln_RM: case tln_MT: case tln_OBT:
    case tln_IND: case tln_KCC: case tln_DSP: case tln_SBR: case kk_MAG: case kk_KMG:
    case kk_AB: case kk_MTX: case tln_PMO: case kk_PGA:
      return 1;
    default:
      return 0;
  }
}

// --- output --------------------------------------------------------------

int rs_write(SIORS* ev) {
  if (ev->sourc == LockVob) return 0;
  return disprs_zap_buf(ev->sourc, ev->line, ev->s);
}

int X_X_X_out_rs(SIORS* ev) { return rs_write(ev); }

int put_rs_s(int line, uint8_t ch) {
  if (!can_send(line)) return 0;
  SIORS ev = make_siors(EV_LINE, uint16_t(line), ch);
  perexwat_line(&ev, 'W');
  if (test_line_emul(line)) return 1;
  if (lan_carried(line)) return LINEHOOK.lan_send(line, &ch, 1);
  if (!log_fiz(&ev)) return 0;
  int type = test_pr_op(line);
  if (type == 3) return 0;
  return send_char(line, type, ev, ch) >= 0;
}

int put_rs_byte(int line, uint8_t byte) {
  if (!can_send(line)) return 0;
  SIORS ev = make_siors(EV_LINE, uint16_t(line), byte);
  if (!log_fiz(&ev)) return 0;
  return rs_write(&ev);
}

const char* put_rs_t_0_0_0(int line, const char* text) {
  if (!text || !can_send(line)) return text;
  SIORS ev = make_siors(EV_LINE, uint16_t(line), 0);
  if (!log_fiz(&ev)) return text;
  bool emul = test_line_emul(line) != 0;
  const bool lan = lan_carried(line);
  int type = test_pr_op(line);
  const char* p = text;
  int produced = 0;
  uint8_t packet[16];
  while (*p && produced < 16) {
    uint8_t ch = uint8_t(*p);
    SIORS mon = make_siors(EV_LINE, uint16_t(line), ch);
    perexwat_line(&mon, 'W');
    if (lan) {
      packet[produced++] = ch;
    } else if (!emul) {
      int n = type == 3 ? -1 : send_char(line, type, ev, ch);
      if (n < 0) return p;  // the driver refused: this character goes again
      produced += n;
    }
    ++p;
  }
  if (emul) {
    inject_ready(line);
    return p;
  }
  if (lan) {
    // The portion goes as one packet; refused, it stays unsent and unmarked.
    if (!LINEHOOK.lan_send(line, packet, produced)) return text;
    if (inject(line, CODE_READY)) mark_sent(line);
    return p;
  }
  ev.s = type == 0 ? CODE_PORTION_END : type == 1 ? PRN_PORTION_END : COMP_PORTION_END;
  if (rs_write(&ev)) mark_sent(line);
  return p;
}

// --- pending texts of the processes ----------------------------------------

int put_rs_t(int line, const char* text) {
  if (!valid_slot(line)) return 0;
  SPROC& s = PROC_CONT[line];
  if (s.TEXT_PRINT) return 0;
  if (!text) return 1;
  if (*text == 0) {
    SIORS e = make_siors(EV_LINE, uint16_t(line), '{');
    log_fiz(&e);
    if (!write_inp_rs(e)) return 0;
    mark_sent(line);
    return 1;
  }
  s.TEXT_PRINT = text;
  s.TEXT_PRINT = next_portion(line, text);
  return 1;
}

int stop_rs_t(int line) {
  if (!valid_slot(line)) return 0;
  // A text stopped while it still waited for the line: the marks it waited
  // for are not coming (the board lost them), and the next text must not
  // wait for them as well.
  if (PROC_CONT[line].TEXT_PRINT && WAITS_LINE[line]) MARKS_OUT[line] = 0;
  WAITS_LINE[line] = false;
  if (test_line_emul(line))
    inject_ready(line);
  else
    put_rs_s(line, 222);
  PROC_CONT[line].TEXT_PRINT = nullptr;
  return 1;
}

int stop_rs_y(int line) {
  if (!valid_slot(line)) return 0;
  WAITS_LINE[line] = false;
  PROC_CONT[line].TEXT_PRINT = nullptr;
  return 1;
}

int empty(int line) {
  if (!valid_slot(line)) return 1;
  return PROC_CONT[line].TEXT_PRINT ? 0 : 1;
}

// --- signals of printers and computer lines ---------------------------------

int special_cod(SIORS* ev) {
  int line = ev->line;
  int type = test_pr_op(line);
  if (type != 1 && type != 2) return 0;
  bool err = get_state_pr(line) != 0;
  switch (ev->s) {
    case 245:
      inject(line, err ? 246 : 253);
      return 1;
    case 246:
      inject(line, 246);
      return 1;
    case 248:
    case 249:
    case 250:
      return 1;
    case 247: {
      if (type != 1) return 0;
      if (err) return 1;
      char ab[24];
      std::snprintf(ab, sizeof ab, "\n\rPRINTER %-8d\n\r", line);
      for (int i = 0; ab[i]; ++i) inject(line, uint8_t(ab[i]));
      return 1;
    }
  }
  return 0;
}

int put_rs_inp(SIORS ev) {
  int line = ev.line;
  if (!in_range(line)) return 0;
  if (ev.sourc == EV_TIMER) {
    // A timer event travels as the raw byte whose code it is.
    for (int raw = 0x20; raw < 0x80; ++raw)
      if (MTK_TAB.masys[raw - 0x20] == ev.s) {
        ev.s = uint8_t(raw);
        return write_inp_rs(ev);
      }
    return 0;
  }
  if (ev.sourc != EV_LINE) return write_inp_rs(ev);  // a command, as it came
  int type = test_pr_op(line);
  if (type == 1 && special_cod(&ev)) return 1;
  if (type == 3 && TAB_L_F[line].nrs != NRS_NONE) return 1;
  if (ev.s == CODE_ATTENTION && type != 1 && type != 2) {
    // The attention as the raw byte the attention filter knows; its extra
    // words (the mark 555 of routing) travel with it.
    SIORS raw = ev;
    raw.s = 'D';
    if (!log_fiz(&raw)) return 0;
    return write_inp_rs(raw);
  }
  // Anything else goes back already in CP866: it is not converted again, so
  // neither register of the line moves and the event keeps its extra words.
  ev.sourc = EV_CP866;
  return write_inp_rs(ev);
}

// --- receive -------------------------------------------------------------

namespace {

// A line event of a logical line: converted with the line's register
// (telegraph lines and lines without a board), shown to the line monitor,
// kept from its process while the test terminal takes the line over. A
// byte that a measurement takes is the board's answer to the terminal, not
// traffic of the line: the terminal sees it, the line's process does not.
int line_event(SIORS* ev) {
  int op = test_pr_op(ev->line);
  const bool answer = (op == 0 || op == 3) && measured(*ev);
  if ((op == 0 || op == 3) && !lan_carried(ev->line)) {
    if (rs_perk(ev) == 0) return 0;
  }
  if (ev->s == CODE_READY) mark_back(ev->line);
  perexwat_line(ev, 'R');
  if (answer) return 0;
  if (RG_PEREX_R == 1 && ev->line == PR_PEREX) return 0;
  return 1;
}

// Board input in the board's form {port, channel}: a board service event
// for the console, or a line event of the board's line.
[[gnu::noinline]] int board_event(SIORS* ev) {
  uint8_t kind = ev->sourc;
  if (kind >= Q_REAL || kind >= Q_VOB) return 0;  // no such port
  const S_VOB& b = VOB[kind];
  int chan = ev->line;
  if (b.type != 'P' && b.type != 'I') {
    int l = b.nl + chan;
    bool service = false;
    bool to_line = false;
    if (chan >= b.kl || !test_line_emul(l)) {
      if (chan < b.kl && l < QLINES && isLANLine(l)) {
        to_line = true;
      } else {
        int z = get_inf_zagr(kind);
        if (z == '0' || z == '1') service = true;
      }
    }
    if (!to_line && chan == 127 && ev->s >= 0x2E && ev->s <= 0x3F) service = true;
    if (service) {
      get_rs_vob(ev);
      LINEHOOK.board_diag(ev);
      return 1;
    }
  }
  if (!fiz_log(ev) || ev->sourc != EV_LINE) return 0;  // a channel beyond the board's lines
  return line_event(ev);
}

// A timer event's raw byte becomes its system code.
[[gnu::noinline]] int timer_event(SIORS* ev) {
  uint8_t reg = REG_UNKNOWN;
  ev->s = mtk2_ascii(ev->s, reg);
  if (ev->s == 0) return 0;
  perexwat_line(ev, 'R');
  return 1;
}

}  // namespace

int rs_read(SIORS* ev) {
  if (disprs_take_ready(ev)) return 1;
  if (!ring_take(ev)) return 0;
  disprs_rts_control(Q_READ_S);
  if (PR_DIAG) diag_counters();
  return 1;
}

int X_X_X_inp_rs(SIORS* ev) { return rs_read(ev); }

int get_rs(SIORS* ev) {
  for (;;) {
    WORK_ZUV = FALSE;
    if (!rs_read(ev)) return 0;
    if (RS_ECHO) {
      char n[8];
      std::snprintf(n, sizeof n, "%3d", ev->s);
      write_str(24, 70, n, 0x87);
    }
    RS_ECHO = ev->sourc < 0x30 && ev->line == 127 && ev->s == '5';
    if (!rs_translate(ev)) continue;
    WORK_ZUV = TRUE;
    return 1;
  }
}

int rs_translate(SIORS* ev) {
  switch (ev->sourc) {
    case EV_LINE:
      return line_event(ev);
    case EV_NOBOARD:
      ev->sourc = EV_LINE;
      return line_event(ev);
    case EV_TIMER:
      return timer_event(ev);
    case EV_CP866:
      ev->sourc = EV_LINE;
      return 1;
    default:
      return ev->sourc < 0x30 ? board_event(ev) : 1;  // other kinds pass unchanged
  }
}

int rs_perk(SIORS* ev) {
  int line = ev->line;
  if (!in_range(line)) return 0;
  SREGISTR& r = REGISTR[line];
  r.ps[0] = r.ps[1];
  if (measured(*ev)) return 1;
  // Who-are-you (247) comes from the figures table itself: the code of 'D'
  // is read as 'D' only in the Latin register, which the figures shift
  // (0xF8) just before it has left.
  uint8_t c = mtk2_ascii(ev->s, r.registr_r);
  if (!c) return 0;
  r.ps[1] = c;
  ev->s = c;
  return c;
}

// --- what the kernel asks of the line layer (kernel/hooks.h) ---------------

namespace {

// The logical line of an event in the board's form; -1 when none.
int line_of(SIORS ev) {
  return fiz_log(&ev) && ev.sourc == EV_LINE ? ev.line : -1;
}


// Printer and computer lines are not converted: their resume code is 203 itself.
uint8_t resume_code(int line) {
  int op = test_pr_op(line);
  return op == 1 || op == 2 ? uint8_t(CODE_RESUME) : uint8_t('C');
}

void idle_start(int line) {
  if (line < QLINES) put_rs_s(line, 246);
}

}  // namespace

KERNEL_HOOK(ring_event, get_rs);
KERNEL_HOOK(line_of, line_of);
// The ring refuses the writes of the line a measurement watches.
[[maybe_unused]] static const bool measured = [] {
  KHOOK.measuring[0] = &IsMsr;
  KHOOK.measuring[1] = &IsStartOnd;
  KHOOK.measured_line = &PR_PEREX;
  return true;
}();
KERNEL_HOOK(resume_code, resume_code);
KERNEL_HOOK(portion, next_portion);
KERNEL_HOOK(idle_start, idle_start);

// --- board set-up --------------------------------------------------------

void LoadParLine() {
  proc_pause(500);
  if (!TABLIN) return;
  for (int l = 0; l < QLINES; ++l) send_free_mark(l);
}

void LoadParLineVOB(int board) {
  if (board < 0 || board >= Q_CHANEL || board >= Q_VOB || !TABLIN) return;
  proc_pause(500);
  for (int l = VOB[board].nl; l < VOB[board].nl + VOB[board].kl && l < QLINES; ++l)
    send_free_mark(l);
}

void LoadPrNoBsyLineVOB(int direction) {
  if (!TB_NAPR || direction < 0 || direction >= MAX_QNAPR || !TABLIN) return;
  const STB_ROUTE* r = TB_NAPR[direction];
  if (!r || r->pr_BSY) return;
  int l = r->line1;
  for (int k = 0; k < r->kline && l >= 0 && l < QLINES_TOTAL; ++k, l = TABLIN[l].next_ln_pr)
    put_rs_byte(l, 'y');
}

// --- commutation ---------------------------------------------------------

int set_commut(int line1, int line2) {
  int p1, c1, p2, c2;
  if (!get_n_vob(line1, &p1, &c1) || !get_n_vob(line2, &p2, &c2)) return 0;
  if (!disprs_set_commute(p1, c1, p2, c2)) return 0;
  if (TABLIN && line1 < QLINES_TOTAL) TABLIN[line1].t_switch = 1;
  return 1;
}

int break_commut(int line) {
  int p, c;
  if (!get_n_vob(line, &p, &c)) return 0;
  if (TABLIN && line < QLINES_TOTAL) TABLIN[line].t_switch = 0;
  disprs_break_commute(p, c);
  return 1;
}

void clear_commut(int port) { disprs_clear_commute(port); }

int get_state_pr(int line) {
  if (test_pr_op(line) != 1) return 0;
  return disprs_printer_error(TAB_L_F[line].nrs);
}

// The reset: no mapping, no registers, no errors counted.
namespace {
void line_layer_reset() {
  TAB_L_F = nullptr;
  REGISTR = nullptr;
  RS_QLINES = 0;
  std::memset(RS_ERROR, 0, sizeof RS_ERROR);
  std::memset(MARKS_OUT, 0, sizeof MARKS_OUT);
  std::memset(WAITS_LINE, 0, sizeof WAITS_LINE);
}
}  // namespace
RESET_ON(RESET_LINES, line_layer_reset);
