// Weak stand-ins for the line-layer functions that the board rooms call; the
// line layer's real definitions override them. Each does what the line
// layer's own does, from the board table, or nothing where that is safe.
#include "boards/needs_lines.h"
#include "config/desln.h"
#include "config/hardware.h"
#include "config/types.h"
#include "lines/prgrs.h"

// The boards' lines are numbered consecutively in board order.
__attribute__((weak)) int get_n_vob(int line, int* port, int* channel) {
  if (line < 0 || line >= QLINES) return 0;
  for (int b = 0; b < Q_VOB; ++b) {
    if (VOB[b].kl > 0 && line >= VOB[b].nl && line < VOB[b].nl + VOB[b].kl) {
      *port = b;
      *channel = line - VOB[b].nl;
      return 1;
    }
  }
  return 0;
}

__attribute__((weak)) int is_brk_line(int line) {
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

__attribute__((weak)) int reinit_rs(int port) {
  disprs_reinit_rs(port);
  return 1;
}

// No line parameters are sent until the line layer has its own.
__attribute__((weak)) void LoadParLineVOB(int) {}
