// The hardware file (vob_st): which port carries which kind of multiport
// board, on which network, with which firmware; the board table VOB; the
// numbering of all board lines and the allocation of the line table with its
// day-counter and answer-back blocks; the firmware names of the boards.
//
// Owns VOB, QLINES, QLINES_DOP, QLINES_TOTAL and TABLIN. Called once by the
// start-up after the ports are programmed (the port count and each port's
// line count come from the driver, lines/prgrs.h). vob_st returns 0, or 1
// (file), 2 (bad board number or kind, no lines), 3 (memory); the caller
// ends the program. Memory taken before a failure is kept.
#include "config/hardware.h"
#include "tables/hardware.h"

#include <cstdio>
#include <cstring>

#include "boards/panel.h"
#include "boards/vobload.h"
#include "config/params.h"
#include "files/files.h"
#include "kernel/reset.h"
#include "lines/prgrs.h"
#include "platform/screen.h"
#include "run/run.h"
#include "tables/desln.h"
#include "tables/params.h"
#include "tables/statrec.h"

namespace {
constexpr int CONF_LINE_MAX = 79;
constexpr int16_t ID_TABLIN = 186, ID_STAT = 187, ID_ANS = 188;

int ports() { return INF_RS ? Q_REAL : 0; }
int port_lines(int port) {
  if (!INF_RS || port < 0 || port >= Q_REAL) return 0;
  return INF_RS[port].K_LINE > 0 ? INF_RS[port].K_LINE : 0;
}

}  // namespace

uint8_t* line_cell(int line) {
  // System window 2 begins on screen row 3 at column 0; the map starts five
  // rows lower and eight columns in: 64 lines a row, a blank after each 16.
  // It holds 576 lines in 9 rows; a line beyond them has no cell (the panels
  // and the frame below the map are not its cells).
  if (line < 0 || line >= MAP_LINES) return nullptr;
  int row = 3 + 5 + line / 64;
  int in = line % 64;
  int col = 8 + in + in / 16;
  return &plat::screen_cell(row, col).ch;
}

int vob_st() {
  int fd = ZUV_open(NAME_HARD, 1);
  if (fd < 0) return 1;
  ZUV_rewind(fd);
  for (int k = 0; k < Q_VOB; ++k) {
    VOB[k] = S_VOB{};
    VOB[k].net = RS_NET;
    setLoaderNameVOB(NAME_LOADER, k);
  }
  QLINES = 0;
  char line[CONF_LINE_MAX + 1];
  int rc = 0;
  while (conf_read_line(fd, line, CONF_LINE_MAX) >= 0) {
    if (conf_is_comment(line)) continue;
    file_win_write(line);
    int board = -1;
    if (sscanf(line, "%2d", &board) != 1 || board < 0 || board >= ports() || board >= Q_VOB) {
      rc = 2;
      break;
    }
    size_t len = strlen(line);
    char kind = len > 3 ? line[3] : 0;
    if (kind != 'I' && kind != 'T' && kind != 'P' && kind != 'K') {
      rc = 2;
      break;
    }
    S_VOB& v = VOB[board];
    v.type = uint8_t(kind);
    v.nl = int16_t(QLINES);
    v.kl = int16_t(port_lines(board));
    QLINES = uint16_t(QLINES + v.kl);
    const char* net = len > 5 ? line + 5 : "";
    if (!strncmp(net, "ZUV", 3)) v.net = ZUV_NET;
    else if (!strncmp(net, "ATN", 3)) v.net = AT_NET;
    else if (!strncmp(net, "TXN", 3)) v.net = TX_NET;
    if (len >= 5 + 6) setLoaderNameVOB(line + 9, board);
    if (kind == 'K') read_f_kmt(board);
  }
  ZUV_close(fd);
  if (rc) return rc;
  if (QLINES == 0) return 2;

  QLINES_TOTAL = uint16_t(QLINES + QLINES_DOP);
  TABLIN = static_cast<DESLN*>(give_mem(uint32_t(sizeof(DESLN)) * QLINES_TOTAL, ID_TABLIN));
  if (!TABLIN) return 3;
  auto* stat = static_cast<t_stat_bd*>(give_mem(uint32_t(sizeof(t_stat_bd)) * QLINES_TOTAL, ID_STAT));
  if (!stat) return 3;
  auto* ans = static_cast<char*>(give_mem(21u * QLINES_TOTAL, ID_ANS));
  if (!ans) return 3;
  for (int n = 0; n < QLINES_TOTAL; ++n) {
    DESLN& d = TABLIN[n];
    d.loc_ln = nullptr;
    clear_desc_line(n);
    d.diag = line_cell(n);
    d.stat_ln = &stat[n];
    d.auto_ans = &ans[21 * n];
    memset(d.auto_ans, '&', 20);
    d.auto_ans[20] = 0;
  }
  return 0;
}

// The reset: no boards, no lines (the table was a pool block, which the
// kernel releases).
namespace {
void hardware_reset() {
  for (S_VOB& v : VOB) v = S_VOB{};
  QLINES = 0;
  QLINES_DOP = 2;
  QLINES_TOTAL = 0;
  TABLIN = nullptr;
}
}  // namespace
RESET_ON(RESET_CONFIG, hardware_reset);
