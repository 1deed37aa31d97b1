// The board watchdog, the reserve's switch-over to the main role and the
// free-memory text (standby.h).
//
// The watchdog runs on every machine from the clock process once a second:
// it polls each board, counts the seconds since its last reply, drives the
// board's cell on the information window (working, suspect, failed in turn)
// and reports a board that stopped answering once: the protocol line, the
// alarm lines, its switched lines cleared and, on the reserve, the board
// marked not loaded. Replies reach it through ddiag_vob, lent to the line layer (LINEHOOK).
//
// The switch-over runs in the console process on the operator's command, on
// a reserve only: it first replays what the main journaled and the reserve
// has not taken yet, asks every board to take its orders from this machine
// (FF 2B 0E 00, answered '?'), asks the operator when a board does not
// confirm, returns the telegrams the main's lines had taken, clears
// isRESERV and restarts the line processes. There is no way back.
#include <cstdio>
#include <cstring>

#include "boards/vobcmd.h"
#include "boards/vobinf.h"
#include "config/linestate.h"
#include "config/services.h"
#include "console/syswin.h"
#include "console/window.h"
#include "kernel/reset.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "lines/prgrs.h"
#include "lines/rsl.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "platform/hostmem.h"
#include "protlog/protlog.h"
#include "run/run.h"
#include "standby/journal.h"
#include "standby/replay.h"
#include "standby/standby.h"
#include "store/route.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/hardware.h"
#include "tables/types.h"
#include "titlebar/cells.h"

SDIAG_VOB DIAG_VOB[8];

namespace {

int16_t g_reported[8];  // the board's failure has been reported

constexpr uint8_t A_WORKING = 0x1F, A_ABSENT = 0x19, A_SUSPECT = 0x14, A_FAILED = 0x1E;

void paint(int k, uint8_t attr) {
  DIAG_VOB[k].attr = attr;
  if (NUMBER_WINDOW == 0) board_cell(k);
}

bool working(int k) { return get_inf_zagr(k) == '2'; }

void set_loading(int k, int mode) {
  if (k < Q_VOB) VOB[k].regim = int16_t(mode);
  put_inf_zagr(k, mode);
}

// A board that stopped answering: told once until it answers again.
void report_failure(int k) {
  if (g_reported[k]) return;
  g_reported[k] = 1;
  char t[32];
  std::snprintf(t, sizeof t, " АВАРИЯ ФЕЖ %02d"_866, k);
  write_prot_t_time(-1);
  write_prot(t, -1);
  sendALARM();
  if (TABLIN && k < Q_VOB)
    for (int l = VOB[k].nl; l < VOB[k].nl + VOB[k].kl && l < QLINES; ++l)
      if (l >= 0 && T_SWITCH[l] >= 0) send_yk(l, 31, 246, 0);
  disprs_clear_commute(k);
  if (isRESERV) set_loading(k, '0');
}

}  // namespace

int standby_present() { return 1; }

namespace {
// The board service screens toggle the watchdog's check of a board.
int16_t* board_check_flag(int port) { return port >= 0 && port < 8 ? &DIAG_VOB[port].isChkVOB : nullptr; }
}  // namespace
LEND_HOOK(VOBINFHOOK, check_flag, board_check_flag);

void inf_vob_start() {
  for (int k = 0; k < 8; ++k) {
    DIAG_VOB[k].count = 0;
    DIAG_VOB[k].isChkVOB = TRUE;
    DIAG_VOB[k].sost = k < Q_CHANEL ? 0 : 10;
    DIAG_VOB[k].attr = k < Q_CHANEL ? A_WORKING : A_ABSENT;
    g_reported[k] = 0;
  }
}

void diag_vob_time() {
  for (int k = 0; k < Q_CHANEL && k < 8; ++k) {
    SDIAG_VOB& d = DIAG_VOB[k];
    if (d.isChkVOB) {
      if (working(k)) {
        put_op_vob(k, '/');
      } else {
        disprs_zap_buf(k, 0, 0xFF);
        disprs_zap_buf(k, 0, '/');
      }
    }
    if (++d.count == 15) {
      if (d.sost == 0) {
        g_reported[k] = 0;
        d.sost = 13;
        paint(k, A_FAILED);
        continue;
      }
      d.count = 0;
    }
    switch (d.sost) {
      case 0:
        g_reported[k] = 0;
        paint(k, A_WORKING);
        break;
      case 10:
        paint(k, A_ABSENT);
        break;
      case 13:
        paint(k, A_SUSPECT);
        d.sost = 14;
        break;
      case 14:
        report_failure(k);
        paint(k, A_FAILED);
        if (d.isChkVOB && (!Vob_wrn_WinINF || NUMBER_WINDOW == 0)) sound_start(SOUND_ERRS, 1);
        d.sost = 13;
        break;
      default:
        break;
    }
  }
}

int ddiag_vob(SIORS* ev) {
  const int k = ev->p.inf[0];
  if (k < 0 || k >= 8) return 0;
  SDIAG_VOB& d = DIAG_VOB[k];
  const int z = get_inf_zagr(k);
  if (z == '0' || z == '1') {
    if (d.sost == 0) {
      d.sost = 13;
      paint(k, A_FAILED);
    }
  } else {
    d.sost = 0;
    paint(k, A_WORKING);
    if (isRESERV && ev->s == '2') set_loading(k, '2');
  }
  d.count = 0;
  return 1;
}

void vob_watch_clear(int port) {
  if (port >= 0 && port < 8) DIAG_VOB[port].count = 0;
}
LINE_HOOK(board_diag, ddiag_vob);
LINE_HOOK(board_watch_clear, vob_watch_clear);

// --- the switch-over ---------------------------------------------------------

void put_rs_long_cmd(int board, const uint8_t* bytes, int n) {
  for (int i = 0; i < n; ++i) put_op_vob(board, bytes[i]);
}

int wait_answer(int board) {
  // The first reply for the console decides; the watchdog's poll replies
  // (the board's mode) are not replies to the question.
  for (int i = 0; i < 100; ++i) {
    if (!r_inp(board)) return 0;
    const uint8_t c = ACT_PROC.s;
    if (c == '0' || c == '1' || c == '2') continue;
    return c == '?' ? 1 : 0;
  }
  return 0;
}

void StartMainModeFromReserv() {
  if (!isRESERV) return;
  // What the main journaled and the reserve has not yet taken is taken now.
  for (int n = 0; n < int(EVNT_SLOTS) && !RSV_MAIN_RESTARTED && RsvGetNxtEvent(); ++n) {
  }
  static const uint8_t TAKE[4] = {0xFF, 0x2B, 0x0E, 0x00};
  bool all = true;
  for (int k = 0; k < Q_CHANEL; ++k) {
    put_rs_long_cmd(k, TAKE, 4);
    if (!wait_answer(k)) {
      all = false;
      put_op_vob(k, '.');
    }
  }
  if (!all && t_ask(0, "Не все ФЕЖ под контролем Резерва! Переходим в Осн Режим?"_866) != 1) return;
  RsvBackAllTlg();
  isRESERV = 0;
  const int16_t save = enableWriteToBufRead;
  enableWriteToBufRead = TRUE;
  for (int l = 0; TABLIN && l < QLINES; ++l) {
    const t_tpln t = TABLIN[l].type_line;
    if (t == tln_RS) continue;
    if (t == tln_ARX || t == tln_RSV) {
      send_yk(l, 4, S_BD, 0);
    } else {
      send_yk(l, 35, 0, 0);
      send_yk(l, 34, 0, 0);
    }
  }
  enableWriteToBufRead = save;
  if (wn[0]) {
    WN_outtxt(wn[0], "          ", 25, 1, 0x9E);
    WN_outtxt(wn[0], ZUV_NAME, 25, 1, 0x9E);
  }
  write_prot_t_time(-1);
  write_prot("ПЕРЕХОД НА РЕЗЕРВНЫЙ ЗУВ"_866, -1);
}

// --- free memory -------------------------------------------------------------

void mem_text(int64_t bytes, char* out) {
  // The most that 13 characters hold: 9.999.999.999.
  uint64_t v = bytes < 0 ? 0 : uint64_t(bytes) > 9999999999ull ? 9999999999ull : uint64_t(bytes);
  char digits[16];
  const int n = std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(v));
  int o = 0;
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out[o++] = '.';
    out[o++] = digits[i];
  }
  out[o] = 0;
}

// The start-up row leaves the figure nine columns before the step's
// information: a host's gigabytes are shown as the most that fits there, and
// never overrun it (nor look short of memory).
constexpr int64_t MEM_FIELD_MAX = 9999999;

void inf_mem_t(char* out) {
  const int64_t bytes = plat::host_free_memory();
  if (bytes < 0) {
    t_error(88, nullptr);
    F_END();
  }
  mem_text(bytes < MEM_FIELD_MAX ? bytes : MEM_FIELD_MAX, out);
}

namespace {
void watchdog_reset() {
  for (SDIAG_VOB& d : DIAG_VOB) d = SDIAG_VOB{};
  for (int16_t& r : g_reported) r = 0;
  plat::host_free_memory_real();
}
}  // namespace
RESET_ON(RESET_ROOMS, watchdog_reset);
