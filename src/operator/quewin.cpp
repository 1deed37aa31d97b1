// The queues window (console window 10, que_inf in operator.h): the
// telegrams the store holds for one direction, one queue and one priority,
// fifteen to a screen; a telegram's passport and text, the deletion of a
// service telegram, and the move of a telegram to another direction named
// by number or by a 6-digit index.
//
// Reads the store's catalogue, queue elements and passports; changes the
// store only through c_delete, que_copy_np and que_copy_np_ind, which
// journal for the reserve. Runs in the console process; the state but the
// list's position outlives the window.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/lineparam.h"
#include "console/field.h"
#include "console/kb.h"
#include "console/syswin.h"
#include "console/window.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/timers.h"
#include "messages/messages.h"
#include "operator/dirwin.h"
#include "operator/operator.h"
#include "platform/cp866.h"
#include "protlog/protlog.h"
#include "store/findwin.h"
#include "store/queues.h"
#include "store/search.h"
#include "store/store.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "telegram/passport.h"

namespace {

constexpr int ROWS = 15, FIRST_ROW = 4;
constexpr uint8_t SC_F3 = 61, SC_F4 = 62, SC_F5 = 63, SC_F6 = 64, SC_F8 = 66, SC_F9 = 67, SC_SHIFT_F9 = 92,
                  SC_CTRL_PGDN = 118, SC_CTRL_PGUP = 132;

int16_t NQUE = 0, NPRT = 0, TLINE = 0;
uint32_t T_NOM = 0;
uint32_t DISPL_QUE[ROWS];
t_pascom PSP{};

WN_ts* W() { return wn[2]; }
void refuse() { sound_start(SOUND_ERRS, 1); }
int list() { return NQUE * 5 + (NQUE == 2 ? 0 : NPRT); }
const SCAT* cat() { return cat_yk(START_QUE); }
uint32_t length() {
  const SCAT* c = cat();
  return c ? c->KCOMM[list()] : 0;
}
bool beyond() { return T_NOM + ROWS < length(); }

void corr_que() {
  for (uint32_t& s : DISPL_QUE) s = NO_SLOT;
  const SCAT* c = cat();
  if (!c) return;
  uint32_t s = c->COMM[list()], k = 0;
  for (; s != NO_SLOT && k < T_NOM && k < uint32_t(EMK_TARX); ++k) s = QUE[s].next;
  for (int r = 0; r < ROWS && s != NO_SLOT; ++r, s = QUE[s].next) DISPL_QUE[r] = s;
}

void date_of(uint32_t t, int* v) {
  ZDATE d{};
  ZTIME tm{};
  ZUVunixtodos(t, &d, &tm);
  v[0] = d.da_day, v[1] = d.da_mon, v[2] = d.da_year > 0 ? d.da_year % 100 : 0, v[3] = tm.ti_hour, v[4] = tm.ti_min;
}

void que_line(int r) {
  const int y = FIRST_ROW + r;
  WN_outtxt(W(), std::string(75, ' ').c_str(), 1, y, 31);
  const uint32_t slot = DISPL_QUE[r];
  t_pascom p{};
  if (slot == NO_SLOT || !que_yk(slot) || !pasp_read(&p, slot, F_PASP)) return;
  if (QUE[slot].pr_arx) WN_outtext(W(), "*", 1, y);
  WN_printf(W(), 2, y, 766, (unsigned long)(T_NOM + uint32_t(r)), (unsigned long)p.unic);
  int v[5];
  date_of(p.rc_time, v);
  WN_printf(W(), 17, y, 0, "%02d.%02d.%02d", v[0], v[1], v[2]);
  WN_printf(W(), 26, y, 0, "%02d:%02d", v[3], v[4]);
  if (p.tr_time == 0) {
    WN_outtext(W(), "Hет"_866, 33, y);
  } else {
    date_of(p.tr_time, v);
    WN_printf(W(), 33, y, 769, v[0], v[1], v[2]);
    WN_printf(W(), 42, y, 770, v[3], v[4]);
  }
  if (p.type == 1) WN_printf(W(), 48, y, 771, int(p.ln_tr));
  else WN_printf(W(), 48, y, 772, int(p.ln_rec), int(p.ln_tr));
  WN_printf(W(), 56, y, 773, int(p.ncom_rec), int(p.ncom_tr));
}

void draw() {
  wn_inf_clear();
  corr_que();
  WN_printf(W(), 10, 0, 774, int(START_QUE));
  const unsigned n = unsigned(length());
  if (START_QUE != 0) {
    if (NQUE == 0) {
      WN_printf(W(), 10, 1, 0, "Телеграммы в очереди   (%06u)"_866, n);
    } else {
      WN_outtxt(W(), NQUE == 1 ? "Телеграммы в обработке "_866 : "Обработанные телеграммы"_866, 10, 1,
                NQUE == 1 ? 30 : 18);
      WN_printf(W(), 33, 1, 0, "(%06u)", n);
    }
    WN_printf(W(), 50, 1, NQUE == 2 ? 780 : 781 + NPRT);
  } else {
    WN_printf(W(), 10, 1, NQUE == 0 ? 786 : 787);
  }
  WN_printf(W(), 1, 2, 788);
  print_razd(W(), 3);
  for (int r = 0; r < ROWS; ++r) que_line(r);
  WN_atrlin(W(), 2, FIRST_ROW + TLINE, 74, 112);
}

// A field of `len` characters at column x of row 1 of system window 6,
// starting with b, under a prompt: format `frm` at column 2, or (frm 0)
// `text` at column 3 (so that the field at 25 leaves it whole); false on
// Esc.
bool ask_field(int16_t frm, const char* text, int len, int x, char* b) {
  WN_ts* w = wn[6];
  WN_clear(w);
  wn_draw_bord(6);
  WN_displ(w);
  if (frm) WN_printf(w, 2, 1, frm);
  else WN_outtext(w, text, 3, 1);
  const int esc = WN_inp_i(w, 1, x, len, b, 31);
  WN_undispl(w);
  return esc == 0;
}
// A number of `len` digits asked under format frm; false on Esc.
bool ask_number(int16_t frm, int len, int x, long* out) {
  char b[12];
  std::memset(b, '0', size_t(len));
  b[len] = 0;
  if (!ask_field(frm, nullptr, len, x, b)) return false;
  *out = std::atol(b);
  return true;
}
void say(const char* text) {
  WN_ts* w = wn[6];
  t_ask_w(w, text);
}

// The slot under the cursor, or NO_SLOT; false (the window ends) for a
// row that holds none.
bool cursor_slot(uint32_t* slot) {
  *slot = DISPL_QUE[TLINE];
  return *slot != NO_SLOT && *slot < uint32_t(EMK_TARX);
}

void delete_tlg() {
  uint32_t slot = 0;
  if (!cursor_slot(&slot) || !pasp_read(&PSP, slot, F_PASP)) return;
  if (PSP.type == 0 && PSP.ctg != 5) return say("Удаление неслужебных тлг запрещено !"_866);
  if (!t_ask_w(wn[6], "Убpать телегpамму?"_866)) return;
  auto* p = static_cast<t_pascom*>(give_mem(sizeof(t_pascom), 173));
  if (!p) return;
  *p = PSP;
  if (!c_delete(p)) {
    free_mem(p, 173);  // a refused passport stays the caller's
    return;
  }
  write_prot_time(-1);
  char t[96];
  std::snprintf(t, sizeof t, " HАПPАВЛЕHИЕ %03d УHИЧТОЖЕHО СООБЩЕHИЕ %08ld\n\r"_866, int(START_QUE), long(PSP.unic));
  write_prot(t, -1);
}

void moved_protocol(int n) {
  char t[80];
  std::snprintf(t, sizeof t, "Тлг %08ld %c переведена на нап %03d\r\n"_866, long(PSP.unic), str_prior(PSP.prt), n);
  toProtocol(t);
}

void move_by_number() {
  uint32_t slot = 0;
  if (!cursor_slot(&slot) || !pasp_read(&PSP, slot, F_PASP)) return;
  long n = 0;
  if (!ask_number(793, 3, 25, &n)) return;
  if (n <= 0 || n == 999 || n >= MAX_QNAPR || !TB_NAPR || !TB_NAPR[n]) return;
  if (que_copy_np(int(n), 0, PSP.prt, slot, 0)) moved_protocol(int(n));
}

void move_by_index() {
  uint32_t slot = 0;
  if (!cursor_slot(&slot) || !pasp_read(&PSP, slot, F_PASP)) return;
  char b[12] = "000000 ";
  if (!ask_field(0, "Маpшpутный индекс   :"_866, 7, 25, b)) return;
  long ind = 0;
  if (std::sscanf(b, "%6ld", &ind) != 1 || ind < 1 || ind > 999999) return;
  const uint8_t l = uint8_t(b[6]);
  const t_net net = l == 'A' || l == 0x80 ? net_AT : net_KC;
  const int n = test_6index(int32_t(ind), net);
  if (n <= 0) return;
  if (!que_copy_np_ind(n, PSP.prt, slot, int32_t(ind), net)) return;
  moved_protocol(n);
  char t[96];
  std::snprintf(t, sizeof t, "Тлг. %08ld пеpеведена на нап %03d для %07.07s"_866, long(PSP.unic), n, b);
  say(t);
}

void show_tlg() {
  uint32_t slot = 0;
  if (!cursor_slot(&slot)) return;
  t_pascom p{};
  char* text = find_get_ta(&p, slot);
  if (!text) return;
  wn_inf_clear();
  que_pasp(W(), &p, 0);
  print_razd(W(), 7);
  WN_printf(W(), 40, 7, 789);
  dtext(W(), text, 8, 11);
  find_free_text(text);
}

// The next or the previous direction with telegrams in queue NQUE.
void next_direction(int step) {
  int n = START_QUE;
  for (int tries = 0; tries < MAX_QNAPR; ++tries) {
    n += step;
    if (n >= MAX_QNAPR) n = 1;
    if (n < 1) n = MAX_QNAPR - 1;
    const SCAT* c = TB_NAPR && TB_NAPR[n] ? cat_yk(n) : nullptr;
    if (!c) continue;
    for (int prt = 0; prt < (NQUE == 2 ? 1 : 5); ++prt)
      if (c->KCOMM[NQUE * 5 + prt]) {
        START_QUE = int16_t(n);
        NPRT = int16_t(prt);
        T_NOM = 0;
        TLINE = 0;
        return;
      }
  }
}

void quewin_reset() {
  NQUE = NPRT = TLINE = 0;
  T_NOM = 0;
}

}  // namespace
RESET_ON(RESET_ROOMS, quewin_reset);

void que_inf() {
  P_VIZ = 0;
  T_NOM = 0;
  TLINE = 0;
  if (START_QUE < 0 || START_QUE >= MAX_QNAPR) START_QUE = 0;
  if (START_QUE == 0 && NQUE == 2) NQUE = 0;
  draw();
  for (;;) {
    if (!dir_next_key()) return;
    if (stat_c_a()) continue;
    if (prow_c_a()) return;
    const uint16_t cod = KB_COD, scan = KB_SCAN;
    if (cod == 13) {
      show_tlg();
      if (prow_c_a()) return;  // the viewer was left by a window key
    } else if (cod == 9 || (cod == 0 && scan == SC_F2)) {
      NQUE = int16_t(NQUE + 1 > (START_QUE == 0 ? 1 : 2) ? 0 : NQUE + 1);
      if (NQUE == 2) NPRT = 0;
      T_NOM = 0;
      TLINE = 0;
    } else if (cod != 0) {
      refuse();
      continue;
    } else {
      uint32_t slot = 0;
      if ((scan == SC_F8 || scan == SC_F9 || scan == SC_SHIFT_F9) && !cursor_slot(&slot)) {
        // A row without a telegram ends the window; only window keys count.
        for (;;) {
          if (!dir_next_key()) return;
          if (!stat_c_a() && prow_c_a()) return;
        }
      }
      const bool nav = scan == SC_HOME || scan == SC_END || scan == SC_UP || scan == SC_DOWN ||
                       scan == SC_PGUP || scan == SC_PGDN || scan == SC_CTRL_PGDN || scan == SC_CTRL_PGUP;
      if (nav) rs_go();
      const uint32_t n = length();
      switch (scan) {
        case SC_F1: dir_help("que.hlp"); break;
        case SC_F3:
          if (START_QUE == 0) break;
          T_NOM = 0;
          TLINE = 0;
          if (NQUE < 2) NPRT = int16_t(NPRT >= 4 ? 0 : NPRT + 1);
          break;
        case SC_F4: {
          long at = 0;
          if (ask_number(790, 6, 25, &at) && at >= 0 && uint32_t(at) < n) {
            T_NOM = uint32_t(at);
            TLINE = 0;
          }
          break;
        }
        case SC_F5: {
          long u = 0;
          if (!ask_number(791, 8, 25, &u)) break;
          const SCAT* c = cat();
          uint32_t s = c ? c->COMM[list()] : NO_SLOT, k = 0;
          for (; s != NO_SLOT && k < n; ++k, s = QUE[s].next)
            if (QUE[s].unic == uint32_t(u)) {
              T_NOM = k;
              TLINE = 0;
              break;
            }
          break;
        }
        case SC_F6: {
          long d = 0;
          // A number below 1 names no direction and is not looked up.
          if (ask_number(792, 3, 33, &d) && d >= 1 && d < MAX_QNAPR && TB_NAPR && TB_NAPR[d]) START_QUE = int16_t(d);
          break;
        }
        case SC_F8: delete_tlg(); break;
        case SC_F9: move_by_number(); break;
        case SC_SHIFT_F9: move_by_index(); break;
        case SC_HOME: T_NOM = 0; break;
        case SC_END: T_NOM = n > ROWS - 1 ? n - (ROWS - 1) : 0; break;
        case SC_UP:
          if (TLINE > 0) --TLINE;
          else if (T_NOM > 0) --T_NOM;
          break;
        case SC_DOWN:
          if (TLINE < ROWS - 1) ++TLINE;
          else if (beyond()) ++T_NOM;
          break;
        case SC_PGUP: T_NOM = T_NOM > ROWS ? T_NOM - ROWS : 0; break;
        case SC_PGDN:
          if (beyond()) T_NOM = T_NOM + ROWS < n - (ROWS - 1) ? T_NOM + ROWS : n - (ROWS - 1);
          break;
        case SC_CTRL_PGDN: next_direction(1); break;
        case SC_CTRL_PGUP: next_direction(-1); break;
        default: refuse(); continue;
      }
    }
    draw();
  }
}
