// Start of work of the boards (startwork.h). Reads the line table and the
// board table, sends the board commands (boards/vobcmd.h) and records the
// board's mode "2" in the port (rs_debug) and in VOB[].regim.
//
// Called by the start-up on the main machine (StartWork) and by the board
// service screens (StartWorkVOB). Every command gets four attempts, with a
// re-initialisation of the port after each failure in StartWork; exhausted
// attempts are reported with the numbered messages and the work goes on with
// the next line or board.
#include "boards/startwork.h"

#include <cstdint>

#include "boards/vobcmd.h"
#include "lines/prgrs.h"
#include "lines/rsl.h"
#include "messages/messages.h"
#include "tables/desln.h"
#include "tables/hardware.h"
#include "tables/parprot.h"


namespace {

constexpr int TRIES = 4;

// The speed code of a line: 64 marks a line that cannot be broken into.
int speed_code(int line) {
  int code = BAUDL(TABLIN[line].bod);
  if (!is_brk_line(line)) code += 64;
  return code;
}

// The sixteen protocol timings of a line, 0 when it has none.
int parprot_of(int line, uint8_t par[16]) {
  const PARPROT* p = TABLIN[line].pParProt;
  if (!p) return 0;
  const uint8_t v[16] = {p->bInt_Prpls,       p->bInt_Call,        p->bInt_MinGA,
                         p->bInt_MaxGA,       p->bInt_DfltGA,      p->bInt_Bfr_Nmb,
                         p->bInt_Befor_Nmb,   p->bInt_Impulse_Nmb, p->bInt_Impulse_Pause,
                         p->bInt_Serii,       p->bInt_RSerii,      p->bInt_MinBusy,
                         p->bInt_MaxBusy,     p->bInt_Break,       p->bData_Bits,
                         p->bStop_Bits};
  for (int i = 0; i < 16; ++i) par[i] = v[i];
  return 1;
}

bool commutation_board(int board) {
  uint8_t t = VOB[board].type;
  return t == 'K' || t == 0x8A;  // Latin K or Cyrillic К (CP866)
}

// Starts one board: four attempts of start work, a re-initialisation of the
// port after each failure.
int start_board(int board) {
  for (int a = 0; a < TRIES; ++a) {
    if (start_work(board)) {
      rs_debug('2', board);
      VOB[board].regim = '2';
      return 1;
    }
    reinit_rs(board);
  }
  return 0;
}

}  // namespace

int BAUDL(int speed) {
  switch (speed) {
    case 50: return 1;
    case 100: return 2;
    case 200: return 3;
    case 400: return 4;
    case 800: return 5;
    default: return 0;
  }
}

int LoadConfLinVob(int /*board*/, int port, int line) {
  int port2 = 0, channel = 0;
  if (line < 0 || line >= QLINES || !get_n_vob(line, &port2, &channel)) return 0;
  (void)port;
  int ok = 0;
  for (int a = 0; a < TRIES && !ok; ++a) ok = SetVel(port2, channel, speed_code(line));
  if (!ok) return 0;
  uint8_t par[16];
  if (!parprot_of(line, par)) return 1;
  ok = 0;
  for (int a = 0; a < TRIES && !ok; ++a) ok = LoadParProt(port2, channel, par);
  return ok;
}

int LoadConfVob(int board) {
  if (board < 0 || board >= Q_VOB) return 0;
  if (commutation_board(board) && !LoadSwBrdVob(board)) return 0;
  int programmed = 0;
  for (int line = 0; line < QLINES; ++line) {
    int port = 0, channel = 0;
    if (!get_n_vob(TABLIN[line].num_line, &port, &channel) || port != board) continue;
    if (LoadConfLinVob(board, port, line)) programmed = 1;
  }
  return programmed;
}

int StartWork() {
  int res = 1;
  // 1. Every line of a loaded board: its speed, then its protocol timings.
  for (int line = 0; line < QLINES; ++line) {
    int port = 0, channel = 0;
    if (!get_n_vob(line, &port, &channel) || port >= Q_VOB || VOB[port].regim != '1') continue;
    int ok = 0;
    for (int a = 0; a < TRIES && !ok; ++a) {
      ok = SetVel(port, channel, speed_code(line));
      if (!ok) reinit_rs(port);
    }
    if (!ok) {
      t_error(85, nullptr);
      res = 0;
      continue;
    }
    uint8_t par[16];
    if (!parprot_of(line, par)) continue;
    ok = 0;
    for (int a = 0; a < TRIES && !ok; ++a) {
      ok = LoadParProt(port, channel, par);
      if (!ok) reinit_rs(port);
    }
    if (!ok) {
      t_error(86, nullptr);
      res = 0;
    }
  }
  // 2. Every board: its commutation pairs, then start work.
  int nboards = Q_REAL < Q_VOB ? Q_REAL : Q_VOB;
  for (int board = 0; board < nboards; ++board) {
    if (commutation_board(board) && !LoadSwBrdVob(board)) res = 0;
    if (VOB[board].regim == '2' || VOB[board].regim == -1) continue;
    // Printer ports, boards of computer lines and ports the hardware file
    // does not name have no firmware to start.
    uint8_t t = VOB[board].type;
    if (t == 'P' || t == 'I' || t == 0) continue;
    if (!start_board(board)) t_error(87, nullptr);
  }
  return res;
}

int StartWorkVOB(int board) {
  if (board < 0 || board >= Q_REAL || board >= Q_VOB) return 0;
  if (get_who_vob(board) != '1') return 0;
  if (!LoadConfVob(board)) return 0;
  if (!start_board(board)) {
    t_error(84, nullptr);
    return 0;  // a board that did not start is not reported as started
  }
  LoadParLineVOB(board);
  return 1;
}
