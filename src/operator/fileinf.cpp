#include "operator/fileinf.h"

#include <cstdio>

#include "console/kb.h"
#include "console/syswin.h"
#include "console/window.h"
#include "files/files.h"
#include "operator/dirwin.h"
#include "platform/cp866.h"

void FileScreen(WN_ts* wf, const FileZuv* pf) {
  if (!wf || !pf) return;
  WN_clear(wf);
  wn_draw_bord(4);
  WN_displ(wf);
  char t[128];
  std::snprintf(t, sizeof t, "Информация о файлах БРУМ-Э:         Открыто %02d файлов"_866, getCntOpenFile());
  WN_outtext(wf, t, 1, 1);
  WN_outtext(wf, "Файл                                Hnd Prc Opn Aсs Блк Err/Prc"_866, 1, 2);
  print_razd_0(wf, 3);
  if (!FilesZuv) return;
  const int rows = wf->dy >= 6 ? wf->dy - 5 : 0;
  int n = 0;
  for (const FileZuv* e = pf; e && n < rows; e = e->pntNext, ++n) {
    std::snprintf(t, sizeof t, "%-35.35s %03d %03d %03d 0x%X %03d 0x%X %03d", e->name, e->fd, int(e->numProc),
                  int(e->Count), unsigned(e->access), int(e->f_lock), unsigned(uint16_t(e->errNo)), int(e->nlErr));
    WN_outtext(wf, t, 1, 4 + n);
  }
  if (n > 0) WN_atrlin(wf, 1, 4, wf->dx - 2, 0x71);
}

namespace {

// The top entry one step along the chain; the head where the chain ends
// (or where the entry has gone from the registry since it was drawn).
const FileZuv* step(const FileZuv* top, bool forward) {
  for (const FileZuv* e = FilesZuv; e; e = e->pntNext)
    if (e == top) {
      const FileZuv* next = forward ? e->pntNext : e->pntPred;
      return next ? next : FilesZuv;
    }
  return FilesZuv;
}

}  // namespace

void FileInf() {
  WN_ts* w = wn[4];
  if (!w) return;
  const FileZuv* top = FilesZuv;
  // With no file open the chain has no head: the window still shows its
  // header with the count 00.
  static const FileZuv none{};
  auto draw = [&] { FileScreen(w, top ? top : &none); };
  draw();
  for (;;) {
    if (!dir_next_key()) break;
    if (stat_c_a()) continue;
    if (KB_COD == 27 || prow_c_a()) break;
    if (KB_COD != 0) continue;
    switch (KB_SCAN) {
      case 71: top = FilesZuv; break;                         // Home
      case 72: case 73: case 75: top = step(top, false); break;  // Up, PgUp, Left
      case 80: case 81: case 77: top = step(top, true); break;   // Down, PgDn, Right
      default: continue;
    }
    draw();
  }
  WN_clear(w);
  WN_undispl(w);
}
