// The title bar and the information screen: the painters that the clock
// process, the store, the line-state setter and the information window call.
// The cells and panels drawn from figures that the title bar's room may not
// read (the line state, the store, hot standby) are lent from here to
// titlebar/cells.h (PANEL_HOOK), through which the rooms below call them.
//
// Owns SRED_M and the border texts of the windows 0 and 2. Reads the counters of the current archive, the disk
// table, the attention list and the figures of the store and the exchange;
// while one of those rooms is absent its panel keeps its place and shows
// dashes, never a figure. The panels are drawn, and their checks made, only
// while the information screen is up (P_VIZ set, NUMBER_WINDOW 0). Nothing
// fails: a missing window or line is skipped.
#include "operator/infoscreen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "archive/archive.h"
#include "config/linestate.h"
#include "config/services.h"
#include "console/syswin.h"
#include "console/window.h"
#include "exchange/exchange.h"
#include "files/files.h"
#include "kernel/hooks.h"
#include "kernel/reset.h"
#include "kernel/timers.h"
#include "messages/messages.h"
#include "operator/operator.h"
#include "platform/cp866.h"
#include "run/run.h"
#include "standby/standby.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"

int16_t SRED_M = 0;

const char* const BORDTM = "═║═║"_866;
const char* const CORTM = "╔╗╣╠"_866;
const char* const BORDTI = " ║═║"_866;
const char* const CORTI = "  ╝╚"_866;
const int16_t COLBT = 0x1F, COLCT = 0x1F;

namespace {

constexpr uint8_t ATTR_ALARM = 0x9E;

int win_attr(int i) { return wn[i] ? wn[i]->color : 0x1F; }

// Gives n cells of a window an attribute, the blink bit included (the
// library's attribute writer keeps the cells' own blink bit).
void mark(WN_ts* w, int x, int y, int n, int attr) {
  for (int k = 0; k < n; ++k) WN_outchar_c(w, uint8_t(WN_reads(w, x + k, y) & 0xFF), x + k, y, attr);
}

// "%03d" of a figure with a point before its last digit: 12 -> "01.2".
void with_point(int v, char* out) {
  char t[16];
  std::snprintf(t, sizeof t, "%03d", v);
  int n = int(std::strlen(t));
  std::memcpy(out, t, size_t(n - 1));
  out[n - 1] = '.';
  out[n] = t[n - 1];
  out[n + 1] = 0;
}

void share_text(int32_t v, char* out) {
  if (v < 0) std::snprintf(out, 12, "---");
  else std::snprintf(out, 12, "%03u", unsigned(v % 1000));
}

}  // namespace

int32_t tarx_share(uint32_t part, uint32_t total) {
  if (total == 0) return -1;
  if (part > total) part = total;
  return int32_t(uint64_t(part) * 100u / total);
}

// ---------------------------------------------------------------------------
// Title bar.

// The line cells that inf_proc redraws (config/linestate.h).
PANEL_HOOK(line_cell, inf_line_diag_l);

void inf_deb() {
  if (!P_VIZ || !wn[0]) return;
  if (DEBUG) WN_outtxt(wn[0], "D", 10, 1, 0x94);
  else WN_outtxt(wn[0], " ", 10, 1, 0x14);
  WN_outtxt(wn[0], " ", 11, 1, 0x14);
  if (SAVE_CNF) WN_outtxt(wn[0], "S", 12, 1, ATTR_ALARM);
  else WN_outtxt(wn[0], " ", 12, 1, 0x14);
}

namespace {

// The busy-alarm count (titlebar/cells.h: inf_BVS).
void busy_cell() {
  if (!wn[0]) return;
  if (N_STB_BVS > 0) {
    char t[12];
    std::snprintf(t, sizeof t, ":%03d", N_STB_BVS);
    WN_outtxt(wn[0], t, 44, 1, ATTR_ALARM);
    sound_start(SOUND_REQUEST, 1);
  } else {
    WN_outtext(wn[0], "    ", 44, 1);
  }
}

}  // namespace
PANEL_HOOK(busy, busy_cell);

namespace {

// The attention letters (titlebar/cells.h: inf_attention).
int attention_cells() {
  if (!wn[0]) return 0;
  // Letters in the order Р В К C: rockets, ВП, crypto, schemes.
  bool kind[4] = {};
  for (const S_ATTENTION* a = AT_QUE; a; a = a->next)
    switch (a->type_att) {
      case at_ROCKET: kind[0] = true; break;
      case at_BP: kind[1] = true; break;
      case at_KRIPT: kind[2] = true; break;
      case at_SX: kind[3] = true; break;
      default: break;
    }
  WN_outtext(wn[0], "Р В К C"_866, 15, 1);
  if (wasFileErr()) WN_outtxt(wn[0], "Ф"_866, 77, 1, ATTR_ALARM);
  bool any = false;
  static const int col[4] = {15, 17, 19, 21};
  for (int k = 0; k < 4; ++k)
    if (kind[k]) {
      mark(wn[0], col[k], 1, 1, ATTR_ALARM);
      any = true;
    }
  if (*KHOOK.macro_file > 0) {  // a macro file plays
    mark(wn[0], 77, 1, 1, ATTR_ALARM);
    any = true;
  }
  if (!any) return 0;
  sound_start(SOUND_ATT, 1);
  control_att();
  return 1;
}

}  // namespace
PANEL_HOOK(attention, attention_cells);

void CheckABENDinRSV() {
  if (!isRESERV || !isUnderLAN) return;
  for (int k = 0; k < Q_DEVICES && Devices[k].NAME_DRIVE != ' ' && Devices[k].NAME_DRIVE; ++k) {
    const HardDrv& d = Devices[k];
    if (d.PR_WINT && d.isLanDrv && d.free == 0) {
      sound_start(SOUND_ABEND, 1);
      return;
    }
  }
}

void displ_rescreen() {
  if (!wn[0]) return;
  WN_clear(wn[0]);
  inf_proc_clear();
  WN_bord(wn[0], BORDTM, CORTM, COLBT, COLCT);
  WN_bord(wn[2], BORDTI, CORTI, COLBT, COLCT);
  WN_outtext(wn[0], ZUV_NAME, 25, 1);
  disp_dir_n();
  SW_cursor_del();
}

// ---------------------------------------------------------------------------
// Information screen panels.

namespace {

// The current archive's panel (titlebar/cells.h: inf_tarx).
void tarx_panel() {
  if (!inf_screen_up() || !wn[2]) return;
  WN_ts* w = wn[2];
  const bool have = store_present() != 0;
  if (have) {
    int32_t q0 = 0, q1 = 0, sbr = 0;
    for (int p = 0; p < 5; ++p) {
      if (STB_IND) {
        q0 += c_give_comm(STB_IND->num, 0, p);
        q1 += c_give_comm(STB_IND->num, 1, p);
      }
      if (STB_SBR) sbr += c_give_comm(STB_SBR->num, 0, p);
    }
    WN_printf(w, 4, 15, 334, long(q0), long(q1));
    if (q0) mark(w, 12, 15, 5, ATTR_ALARM);
    if (q1) mark(w, 22, 15, 5, ATTR_ALARM);
    WN_outtext(w, "Тек Архив   :Всего  В оч. Мод.  Обраб Сброс Дарх"_866, 30, 15);
    WN_printf(w, 30, 16, 0, "%06lu      :%05lu  %05lu %05lu %05lu %05lu %05lu"_866,
              (unsigned long)EMK_TARX, (unsigned long)inf_tarx_qs(), (unsigned long)TR_SOOB_QUE,
              (unsigned long)TR_SOOB_MOD, (unsigned long)TR_SOOB_TRAN, (unsigned long)sbr,
              (unsigned long)TR_SOOB_ARX);
    if (sbr) mark(w, 68, 16, 5, ATTR_ALARM);
    if (TR_SOOB_QUE) mark(w, 50, 16, 5, ATTR_ALARM);
  } else {
    WN_outtext(w, "Очередь:----- Мод:-----"_866, 4, 15);
    WN_outtext(w, "Тек Архив   :Всего  В оч. Мод.  Обраб Сброс Дарх"_866, 30, 15);
    WN_printf(w, 30, 16, 0, "%06lu      :-----  ----- ----- ----- ----- -----",
              (unsigned long)(EMK_TARX > 0 ? EMK_TARX : 0));
  }
  // Free shares: a total of 0 (no archive, no text blocks) gives no figure
  // and counts as no shortage.
  uint32_t emk = EMK_TARX > 0 ? uint32_t(EMK_TARX) : 0;
  uint32_t qs = inf_tarx_qs();
  int32_t pasp = tarx_share(emk > qs ? emk - qs : 0, emk);
  uint32_t fr = inf_free(), zn = inf_zan();
  int32_t text = zn + fr < fr ? tarx_share(fr / 2, (zn + fr) / 2) : tarx_share(fr, zn + fr);
  if (!have) pasp = text = -1;
  char a[12], b[12], row[64];
  share_text(pasp, a);
  share_text(text, b);
  wn_sprintf(row, sizeof row, "Свободно:пасп.-%s%% текст-%s%%"_866, a, b);
  const bool short_pasp = pasp >= 0 && pasp < TARX_MIN;
  const bool short_text = text >= 0 && text < TARX_MIN;
  if (!short_pasp && !short_text) {
    IS_BD_ARX = FALSE;
    WN_outtext(w, row, 30, 17);
    return;
  }
  if (!IS_BD_ARX) {
    static const t_tpln types[] = {tln_MAG, tln_LNO, tln_LNI, tln_RKG, tln_ODP, tln_RKR};
    order_bd(types, 6);
    IS_BD_ARX = TRUE;
  }
  WN_outtxt(w, row, 30, 17, ATTR_ALARM);
  sound_start(SOUND_ERRS, 1);
}

}  // namespace
PANEL_HOOK(tarx, tarx_panel);

void inf_mem() {
  if (!inf_screen_up() || !wn[2]) return;
  char text[24] = {};
  inf_mem_t(text);
  text[sizeof text - 1] = 0;
  // The digits among the first 20 characters, joined, are the bytes free.
  uint64_t bytes = 0;
  bool digits = false;
  for (int k = 0; k < 20 && text[k]; ++k)
    if (text[k] >= '0' && text[k] <= '9') {
      bytes = bytes * 10 + uint64_t(text[k] - '0');
      digits = true;
    }
  // Without a figure there is nothing to judge: no order, no alarm.
  if (digits && bytes < uint64_t(DMEM_MIN > 0 ? DMEM_MIN : 0) * 1024u) {
    if (!IS_BD_MEM) {
      static const t_tpln types[] = {tln_MAG, tln_RKG, tln_ODP, tln_RKR};
      order_bd(types, 4);
      IS_BD_MEM = TRUE;
    }
    char row[40];
    wn_sprintf(row, sizeof row, "Св. память: %s"_866, text);
    WN_outtxt(wn[2], row, 4, 17, ATTR_ALARM);
    sound_start(SOUND_ERRS, 1);
    return;
  }
  IS_BD_MEM = FALSE;
  WN_printf(wn[2], 4, 17, 332, digits ? text : "--------");
}

namespace {

// The drives' panel (titlebar/cells.h: inf_disk).
void disk_panel() {
  if (!inf_screen_up() || !wn[2]) return;
  int x = 30;
  for (int k = 0; k < 14; ++k) {
    HardDrv& d = Devices[k];
    if (d.NAME_DRIVE == ' ' || d.NAME_DRIVE == 0) break;
    if (!d.PR_WINT || (d.isLanDrv && !(isRESERV && isUnderLAN))) continue;
    if (!START_ZUV) {
      rs_go();
      if (!inf_screen_up()) return;  // a window opened meanwhile
    }
    char t[4] = {d.NAME_DRIVE, ':', 0, 0};
    WN_outtxt(wn[2], t, x, 18, d.isLanDrv ? 0x12 : win_attr(2));
    int64_t space = get_disc_space(d.D_NUMBER);
    int64_t kb = space > 0 ? space / 1000 : 0;
    if (kb > INT32_MAX) kb = INT32_MAX;
    d.free = int32_t(kb);
    long m = long(d.free / 1000), r = long(d.free % 1000);
    if (d.free >= 1024) {
      // Host disks are far larger than the panel's eight places: the
      // figure stops at 999.999 (at least that much).
      if (m > 999) m = 999, r = 999;
      WN_printf(wn[2], x + 2, 18, 841, m, r);
    } else {
      char v[16];
      std::snprintf(v, sizeof v, "%03ld.%03ld", m, r);
      WN_outtxt(wn[2], v, x + 2, 18, ATTR_ALARM);
      sound_start(SOUND_DEBUG, 1);
    }
    x += 10;
  }
}

}  // namespace
PANEL_HOOK(disk, disk_panel);

void proiz_inf() {
  const int16_t v = store_present() ? SRED : 0;
  if (v > SRED_M) SRED_M = v;
  SRED = 0;
  if (!inf_screen_up() || !wn[2]) return;
  if (!store_present()) {
    WN_outtext(wn[2], "--.-  --.-", 12, 16);
    return;
  }
  char t[16];
  with_point(v, t);
  WN_outtext(wn[2], t, 12, 16);
  with_point(SRED_M, t);
  WN_outtext(wn[2], t, 18, 16);
}

void pereg_inf() {
  if (!inf_screen_up() || !wn[2]) return;
  if (!exchange_present()) {
    WN_outtext(wn[2], " :---", 22, 16);
    return;
  }
  WN_printf(wn[2], 22, 16, 0, " :%03d", N_PEREG);
}

namespace {

// The unique numbers' panel (titlebar/cells.h: inf_id).
void id_panel() {
  if (!inf_screen_up() || !wn[2]) return;
  if (!store_present()) {
    WN_outtext(wn[2], "Ун:--------  ------"_866, 4, 18);
    return;
  }
  WN_printf(wn[2], 4, 18, 0, "Ун:%08ld  %06ld"_866, long(UNIC_COMM), long(UNIC_SERV));
}

}  // namespace
PANEL_HOOK(id, id_panel);

// The reset: no shortage ordered.
namespace {
void info_screen_reset() {
  IS_BD_MEM = IS_BD_ARX = FALSE;
  SRED_M = 0;
}
}  // namespace
RESET_ON(RESET_ROOMS, info_screen_reset);
