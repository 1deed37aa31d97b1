// Common supervisor services (config/services.h): operating numbers, window
// rows, configuration-text entries, input fields, the disk table, the
// answer-back check, the unsaved-configuration marks, the redraw hooks, the
// current-archive counters and the tone sequences.
//
// Owned by the configuration room (directions). Owns SAVE_CNF, TR_SOOB_*,
// SOUND_*; reads F_A_ANSWER and CashAO (directions.cpp), Devices
// (params.cpp). Called by the windows, the line processes and the store. The
// input fields run in the console process (or poll during the start-up);
// read_chk_ao yields once before its disk access.
#include "config/services.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "config/desln.h"
#include "config/directions.h"
#include "operator/infoscreen.h"
#include "config/params.h"
#include "config/windows.h"
#include "console/kb.h"
#include "console/window.h"
#include "files/files.h"
#include "platform/cp866.h"
#include "protlog/protlog.h"
#include "standby/standby.h"
#include "store/store.h"
#include "super/fon.h"
#include "super/messages.h"

logical SAVE_CNF = FALSE;
uint32_t TR_SOOB_QUE = 0, TR_SOOB_MOD = 0, TR_SOOB_TRAN = 0, TR_SOOB_BAD = 0;

extern const SSOUND SOUND_ATT[] = {{4000, 1}, {0, 0}};
extern const SSOUND SOUND_REQUEST[] = {{6000, 0}, {1000, 0}, {800, 0}, {600, 0}, {400, 0}, {0, 0}};
extern const SSOUND SOUND_DEBUG[] = {{400, 0}, {600, 0}, {800, 0}, {1000, 0}, {6000, 0}, {0, 0}};
extern const SSOUND SOUND_SAVE[] = {{400, 0}, {600, 0}, {800, 0}, {1000, 0}, {6000, 0}, {0, 0}};
extern const SSOUND SOUND_SYMB[] = {{20, 0}, {0, 0}};
extern const SSOUND SOUND_ERRS[] = {{500, 2}, {0, 0}};
extern const SSOUND SOUND_ABEND[] = {{600, 1},  {800, 1}, {1000, 1}, {6000, 1}, {1000, 1}, {800, 1},
                                     {600, 1},  {800, 1}, {1000, 1}, {6000, 1}, {0, 0}};

// The conversion goes through the host's zone tables, so the seconds of the
// last date and time asked are kept: the clock moves once a second, the
// callers ask many times.
uint32_t zuv_now() {
  static ZDATE d{};
  static ZTIME t{};
  static uint32_t secs = 0;
  if (secs && d.da_year == TEK_DAT.da_year && d.da_mon == TEK_DAT.da_mon && d.da_day == TEK_DAT.da_day &&
      t.ti_hour == TEK_TIME.ti_hour && t.ti_min == TEK_TIME.ti_min && t.ti_sec == TEK_TIME.ti_sec)
    return secs;
  d = TEK_DAT;
  t = TEK_TIME;
  secs = ZUVdostounix(&TEK_DAT, &TEK_TIME);
  return secs;
}

// ---------------------------------------------------------------- lines and texts

// The operating number "ABCDEF/03": the direction's operating number (the
// characters before its terminator, at most six), "/" and the section. The
// text is cut at 9 characters so that a section of 100 or more cannot run
// past the caller's 10 bytes.
void form_kass_number(const DESLN* dln, char* buf) {
  if (!buf) return;
  buf[0] = 0;
  if (!dln || !dln->snp) return;
  int n = 0;
  for (const char* k = dln->snp->ikspl_num; n < 6 && k[n]; ++n) buf[n] = k[n];
  buf[n++] = '/';
  char num[8];
  std::snprintf(num, sizeof num, "%02u", unsigned(dln->num_sect));
  for (const char* d = num; *d && n < 9; ++d) buf[n++] = *d;
  buf[n] = 0;
}

void print_clear(WN_ts* w, int16_t row) {
  if (!w) return;
  for (int x = 1; x <= w->ex - w->sx - 1; ++x) WN_outchar(w, ' ', x, row);
}

static void razd(WN_ts* w, int16_t row, uint8_t left, uint8_t right) {
  if (!w) return;
  for (int x = 0; x <= w->ex - w->sx - 1; ++x) WN_outchar(w, 196, x, row);
  WN_outchar(w, left, 0, row);
  WN_outchar(w, right, w->ex - w->sx, row);
}

void print_razd_0(WN_ts* w, int16_t row) { razd(w, row, 195, 180); }
void print_razd(WN_ts* w, int16_t row) { razd(w, row, 199, 182); }

char* get_string_k(char* buf, int16_t len, int fd) {
  if (!buf || len < 1) return nullptr;
  for (;;) {
    if (ZUV_read_string(fd, buf, len) < 0) return nullptr;
    char* p = buf;
    for (int k = 0; *p == ' ' && k < len - 1; ++k) ++p;
    if (*p == 0 || *p == ';' || *p == '\n') continue;
    return p;
  }
}

void string_trunc(char* s) {
  if (!s) return;
  size_t n = std::strlen(s);
  while (n > 0 && s[n - 1] == ' ') --n;
  s[n] = 0;
}

// Today's weekday from the program's local date: days since 1 January 1970
// (a Thursday, weekday 3 counted from Monday) by the civil calendar.
int get_week_day() {
  int y = TEK_DAT.da_year, m = TEK_DAT.da_mon, d = TEK_DAT.da_day;
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long days = long(era) * 146097 + doe - 719468;
  return int(((days + 3) % 7 + 7) % 7);
}

int prow_type_rk(const DESLN* dln) {
  if (!dln) return 0;
  switch (dln->type_line) {
    case tln_RKG: case tln_RKR: case tln_RT: case tln_MT: case tln_OBT: case tln_IND:
    case tln_KCC: case tln_ODP: case tln_IBM: case tln_LNO: case tln_PT:
      return 1;
    default:
      return 0;
  }
}

int prow_count_null(const DESLN* dln) {
  if (!dln) return 0;
  return dln->type_line != tln_MAG && dln->type_line != tln_ODP && dln->type_line != tln_PT;
}

// ---------------------------------------------------------------- input fields

namespace {

constexpr uint16_t K_ENTER = 13, K_ESC = 27, K_BS = 8;

void refuse() { sound_start(SOUND_ERRS, 1); }

// The next key of the console; shift-state changes go to the key line.
void next_key(uint16_t& scan, uint16_t& cod) {
  for (;;) {
    KB_wait(scan, cod);
    if (scan == SC_SHIFT) {
      stat_c_a();
      continue;
    }
    return;
  }
}

void show_field(WN_ts* w, int y, int x, int len, const char* buf, int colour, bool stars) {
  for (int i = 0; i < len; ++i) WN_outchar_c(w, uint8_t(stars ? '*' : buf[i]), x + i, y, colour);
}

bool numeric_char(uint16_t c) {
  return (c >= '0' && c <= '9') || c == 'A' || c == 'K' || c == 128 || c == 129 || c == 138 ||
         c == 143;
}

// The common loop of the numeric and the text field.
int edit_field(WN_ts* w, int y, int x, int len, char* buf, int colour, bool text, bool stars) {
  if (!w || !buf || len < 1) return 1;
  int p = 0;
  for (;;) {
    show_field(w, y, x, len, buf, colour, stars);
    WN_cursor(w, x + p, y);
    uint16_t scan = 0, cod = 0;
    next_key(scan, cod);
    if (cod == K_ENTER || cod == K_ESC) {
      SW_cursor_del();
      if (cod == K_ESC) return 1;
      if (text) buf[len] = 0;
      return 0;
    }
    if (scan == SC_BS && cod == K_BS) {
      buf[p] = ' ';
      if (p > 0) {
        --p;
      } else if (!text) {
        SW_cursor_del();
        return 1;
      }
      continue;
    }
    if (cod != 0) {
      if (!text && !numeric_char(cod)) {
        refuse();
        continue;
      }
      buf[p] = char(cod);
      if (p < len - 1) ++p;
      continue;
    }
    if (scan == SC_F1) continue;
    if (scan == SC_LEFT) {
      if (p > 0) --p;
      continue;
    }
    if (scan == SC_RIGHT) {
      if (p < len - 1) ++p;
      continue;
    }
    refuse();
  }
}

}  // namespace

int WN_inp_i(WN_ts* w, int y, int x, int len, char* buf, int colour) {
  return edit_field(w, y, x, len, buf, colour, false, false);
}

int WN_inp_t(WN_ts* w, int y, int x, int len, char* buf, int colour, logical isPassword) {
  return edit_field(w, y, x, len, buf, colour, true, isPassword != 0);
}

int WN_inp_tmpl(WN_ts* w, int y, int x, int n, const char* const* items, int colour) {
  if (!w || !items || n < 1) return -1;
  int k = 0;
  for (;;) {
    const char* t = items[k] ? items[k] : "";
    WN_outtxt(w, t, x, y, colour);
    uint8_t mark = (k == 0) ? 0x19 : (k == n - 1) ? 0x18 : 0x12;
    WN_outchar_c(w, mark, x + int(std::strlen(t)), y, colour);
    WN_cursor(w, x, y);
    uint16_t scan = 0, cod = 0;
    next_key(scan, cod);
    if (cod == K_ENTER || cod == K_ESC) {
      SW_cursor_del();
      return cod == K_ENTER ? k : -1;
    }
    if (cod != 0) continue;
    if (scan == SC_UP || scan == SC_LEFT)
      k = k == 0 ? n - 1 : k - 1;
    else if (scan == SC_DOWN || scan == SC_RIGHT)
      k = k == n - 1 ? 0 : k + 1;
    else if (scan != SC_F1)
      refuse();
  }
}

// ---------------------------------------------------------------- disk table

int test_wint(int16_t number) {
  for (const HardDrv& d : Devices) {
    if (d.D_NUMBER == 0) break;
    if (d.D_NUMBER == number) return d.PR_WINT;
  }
  return 0;
}

char get_name_disc(int16_t number) {
  for (const HardDrv& d : Devices) {
    if (d.D_NUMBER == 0) break;
    if (d.D_NUMBER == number) return d.NAME_DRIVE;
  }
  return 'X';
}

int16_t get_number_disc(char letter) {
  for (const HardDrv& d : Devices) {
    if (d.NAME_DRIVE == ' ') break;
    if (d.NAME_DRIVE == letter) return d.D_NUMBER;
  }
  return 0;
}

int is_LAN_disc(char letter) {
  for (const HardDrv& d : Devices)
    if (d.NAME_DRIVE == letter) return d.isLanDrv;
  return 0;
}

char input_disc_name() {
  WN_ts* w = wn[6];
  WN_clear(w);
  WN_displ(w);
  WN_printf(w, 6, 1, 347);
  char buf[2] = {' ', 0};
  if (WN_inp_t(w, 1, 18, 1, buf, 0x1F, FALSE) == 1) {
    WN_undispl(w);
    return 0;
  }
  char c = char(std::toupper(uint8_t(buf[0])));
  if (get_number_disc(c) < 1) {
    refuse();
    t_ask(512, nullptr);
  }
  WN_undispl(w);
  return c;
}

// ---------------------------------------------------------------- answer-back

int read_chk_ao(int16_t nl, char* ao) {
  if (!ao) return 0;
  ao[0] = 0;
  uint32_t now = zuv_now();
  for (CASH_AO& c : CashAO)
    if (c.nl == nl) {
      std::memcpy(ao, c.AO, 20);
      ao[20] = 0;
      c.tm = now;
      return 1;
    }
  int pick = -1;
  for (int i = 0; i < Q_CASH_AO && pick < 0; ++i)
    if (CashAO[i].nl == -1) pick = i;
  if (pick < 0) {
    uint32_t oldest = 0;
    for (int i = 0; i < Q_CASH_AO; ++i) {
      uint32_t age = now - CashAO[i].tm;
      if (now >= CashAO[i].tm && age > oldest) {
        oldest = age;
        pick = i;
      }
    }
  }
  if (pick < 0) pick = 0;
  if (!START_ZUV) rs_go();
  CASH_AO& c = CashAO[pick];
  // The entry is taken only once its read has succeeded.
  char tmp[21];
  if (ZUV_lseek(F_A_ANSWER, int32_t(nl) * A_ANSWER_REC, SEEK_SET) < 0) return 0;
  if (ZUV_read(F_A_ANSWER, tmp, uint16_t(A_ANSWER_REC)) != A_ANSWER_REC) return 0;
  std::memcpy(c.AO, tmp, 20);
  c.AO[20] = 0;
  c.nl = nl;
  c.tm = zuv_now();
  std::memcpy(ao, c.AO, 21);
  return 1;
}

// The received text agrees when every one of its first 20 characters equals
// the configured one or stands against a '.'; a received text shorter than
// the configured answer-back agrees when it matches its beginning.
int check_ao(int16_t nl, const char* ao) {
  if (!ao || !ao[0]) return 0;
  char conf[21];
  if (!read_chk_ao(nl, conf)) return 0;
  for (int i = 0; i < 20 && ao[i]; ++i) {
    if (conf[i] == '.') continue;
    if (conf[i] != ao[i]) return 0;
  }
  return 1;
}

// ---------------------------------------------------------------- configuration marks

void start_conf() {
  if (SAVE_CNF) return;
  SAVE_CNF = TRUE;
  write_prot("\n\r ------  НАЧАЛО ИЗМЕНЕНИЯ КОНФИГУРАЦИИ  ------"_866, -1);
  if (wn[0]) WN_outchar_c(wn[0], 'S', 12, 1, 0x94);
  sound_start(SOUND_SAVE, 1);
}

void end_conf() {
  if (!SAVE_CNF) return;
  SAVE_CNF = FALSE;
  write_prot("\n\r ------  ЗАПИСЬ ИЗМЕНЕННОЙ КОНФИГУРАЦИИ ------"_866, -1);
  if (wn[0]) WN_outchar_c(wn[0], ' ', 12, 1, 0x14);
}

// ---------------------------------------------------------------- redraw hooks

void line_displ() {
  if (P_VIZ && NUMBER_WINDOW == 2) line_displ_x();
}
void line_displ_count() {
  if (P_VIZ && NUMBER_WINDOW == 2) line_displ_count_x();
}
void line_displ_auto() {
  if (P_VIZ && NUMBER_WINDOW == 2) line_displ_auto_x();
}
void control_rkn() {
  if (P_VIZ) line_displ();
}
void control_auto() {
  if (P_VIZ) line_displ_auto();
}
void control_att() {
  if (P_VIZ && NUMBER_WINDOW == 11) pbk_screen();
}
void napr_line_dd(int np) {
  if (!P_VIZ || NUMBER_WINDOW != 3 || np == -1) return;
  for (int i = 0; i < KOL_LINE && i < 25; ++i)
    if (DISPL_SCREEN[i] == np) {
      napr_line(np, i + NL_LINE);
      return;
    }
}

// ---------------------------------------------------------------- current archive

static uint32_t* tarx_counter(int np, int que) {
  if (np != 0) {
    if (que == 0) return &TR_SOOB_QUE;
    if (que == 1) return &TR_SOOB_MOD;
    if (que == 2) return &TR_SOOB_TRAN;
    return nullptr;
  }
  return que == 1 ? &TR_SOOB_BAD : nullptr;
}

void tarx_corr_inc(int np, int que) {
  if (uint32_t* c = tarx_counter(np, que)) ++*c;
  tarx_protect();
  inf_tarx();
}

void tarx_corr_dec(int np, int que) {
  if (uint32_t* c = tarx_counter(np, que))
    if (*c > 0) --*c;
  tarx_protect();
  inf_tarx();
}

uint32_t inf_tarx_qs() { return TR_SOOB_QUE + TR_SOOB_MOD + TR_SOOB_TRAN + TR_SOOB_BAD; }

// ---------------------------------------------------------------- protections

// Orders every configured line of the given types into S_BD.
static void order_bd(const t_tpln* types, int n) {
  for (int line = 0; line < QLINES; ++line)
    for (int i = 0; i < n; ++i)
      if (TABLIN[line].type_line == types[i]) {
        send_yk(line, 4, S_BD, 0);
        break;
      }
}

int tarx_protect() {
  if (EMK_TARX <= 0 || !TABLIN) return 1;
  const uint32_t emk = uint32_t(EMK_TARX), held = inf_tarx_qs();
  const uint32_t pasp = held >= emk ? 0 : (emk - held) * 100u / emk;
  const uint32_t fr = inf_free(), za = inf_zan();
  const uint32_t text = fr + za ? uint32_t(uint64_t(fr) * 100u / (uint64_t(fr) + za)) : 100u;
  const uint32_t lim = TARX_MIN > 0 ? uint32_t(TARX_MIN) : 0;
  if (pasp >= lim && text >= lim) {
    IS_BD_ARX = FALSE;
    return 1;
  }
  if (!IS_BD_ARX) {
    static const t_tpln types[] = {tln_MAG, tln_LNO, tln_LNI, tln_RKG, tln_ODP, tln_RKR};
    order_bd(types, 6);
    IS_BD_ARX = TRUE;
    sound_start(SOUND_ERRS, 1);
  }
  return 0;
}

int mem_protect() {
  char text[32] = "";
  inf_mem_t(text);
  return mem_judge(text);
}

int mem_judge(const char* text) {
  if (!TABLIN || !text) return 1;
  uint64_t bytes = 0;
  bool any = false;
  for (int i = 0; i < 20 && text[i]; ++i)
    if (std::isdigit(uint8_t(text[i]))) {
      bytes = bytes * 10 + uint64_t(text[i] - '0');
      any = true;
    }
  if (!any) return 1;  // the size cannot be told: no verdict
  if (bytes >= uint64_t(DMEM_MIN > 0 ? DMEM_MIN : 0) * 1024u) {
    IS_BD_MEM = FALSE;
    return 1;
  }
  if (!IS_BD_MEM) {
    static const t_tpln types[] = {tln_MAG, tln_RKG, tln_ODP, tln_RKR};
    order_bd(types, 4);
    IS_BD_MEM = TRUE;
    sound_start(SOUND_ERRS, 1);
  }
  return 0;
}
