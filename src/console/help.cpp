// The help viewer `help` (declared in menu.h): shows an indexed help file in
// a window and lets the operator scroll it with Up and Down.
//
// Help file: byte 0 the number of lines (byte 1 unused), then one 4-byte
// little-endian offset per line counted from the end of that table (low
// three bytes used), then the lines, each ended by CR LF, at most 80
// characters. tools/mkhelp.cpp writes such files.
//
// The file is opened read-only through the file layer: the viewer never
// writes, and a help file on a drive that refuses writes still opens.
// Damaged offsets or a short file show empty lines, never stray memory.
#include <cstring>

#include "console/kb.h"
#include "console/menu.h"
#include "console/syswin.h"
#include "files/files.h"
#include "kernel/timers.h"
#include "platform/cp866.h"

namespace {

struct HelpFile {
  int fd = -1;
  int count = 0;
  uint8_t table[255 * 4] = {};

  // Line i, CR and LF removed, cut to width.
  void line(int i, int width, char* out) const {
    out[0] = 0;
    if (i < 0 || i >= count || width <= 0) return;
    uint32_t off = uint32_t(table[i * 4]) | uint32_t(table[i * 4 + 1]) << 8 | uint32_t(table[i * 4 + 2]) << 16;
    int32_t pos = int32_t(2 + 4 * count + off);
    if (ZUV_lseek(fd, pos, 0) != pos) return;
    char buf[84];
    int n = ZUV_read(fd, buf, 82);
    if (n <= 0) return;
    int k = 0;
    while (k < n && k < width && buf[k] != '\r' && buf[k] != '\n') {
      out[k] = buf[k];
      ++k;
    }
    out[k] = 0;
  }
};

}  // namespace

int help(WN_ts* w, const char* dir, const char* name) {
  if (!w || w->sign != WN_SIGN || !name) return -1;
  char path[96];
  const char* d = dir ? dir : "";
  size_t dl = std::strlen(d);
  const char* sep = (dl && d[dl - 1] != '\\' && d[dl - 1] != '/' && d[dl - 1] != ':') ? "\\" : "";
  if (std::snprintf(path, sizeof path, "%s%s%s", d, sep, name) >= int(sizeof path)) return -1;
  HelpFile hf;
  hf.fd = ZUV_open(path, F_RDONLY);
  if (hf.fd < 0) return -1;
  uint8_t head[2] = {0, 0};
  if (ZUV_read(hf.fd, head, 2) == 2) {
    hf.count = head[0];
    int got = ZUV_read(hf.fd, hf.table, uint16_t(hf.count * 4));
    if (got < hf.count * 4) hf.count = got > 0 ? got / 4 : 0;
  }
  const int rows = w->ey - w->sy - 1;  // interior rows
  const int cols = w->ex - w->sx - 1;  // interior columns
  const int text_rows = rows - 2 > 0 ? rows - 2 : 0;
  int top = 0;
  auto draw = [&] {
    WN_clear(w);
    WN_bord(w, "─│─│"_866, "┌┐┘└"_866, w->color, w->color);
    char text[84];
    for (int i = 0; i < text_rows; ++i) {
      hf.line(top + i, cols < 80 ? cols : 80, text);
      WN_outtext(w, text, 1, 1 + i);
    }
    if (rows >= 2) {
      print_razd_0(w, int16_t(rows - 1));
      WN_printf(w, 2, rows, 851);
    }
  };
  draw();
  WN_displ(w);
  P_VIZ = 0;
  for (;;) {
    uint16_t scan, cod;
    KB_wait_key(scan, cod);
    if (scan == SC_ESC) break;
    if (scan == SC_UP && cod == 0) {
      if (top > 0) {
        --top;
        draw();
      }
    } else if (scan == SC_DOWN && cod == 0) {
      if (top + text_rows < hf.count) {
        ++top;
        draw();
      }
    } else {
      sound_start(SOUND_ERRS, 1);
    }
  }
  ZUV_close(hf.fd);
  WN_undispl(w);
  P_VIZ = 1;
  return 0;
}
