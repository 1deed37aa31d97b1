// The per-line buffer file (see buffer.h): preparing the file at start-up,
// resetting a line's windows, and the byte-at-a-time reads and writes that
// move a window only when the position leaves it.
//
// Owns the buffer file (NAME_BUF, handle FBUF, QLINES x 10,240 bytes) and
// the windows' logic; the windows themselves live in each line's local data.
// Called by the start-up (bufer_start), the kernel's init_loc_nul (through
// its loc_taken hook) and the line processes. Bad arguments write a debug entry
// with the function's code character and fail with 0.
//
// A window never reaches past the end of its own area: near the end of an
// area it covers only the bytes left there, so neither the next area nor the
// next line is read or written back. A window is loaded on its first use,
// so a read of a position never written returns what the file holds there
// and a write-back never puts zeros over bytes that were not written. A load
// or write-back that fails fails the call and leaves the window as it was.
#include "lines/buffer.h"

#include <cstring>

#include "files/files.h"
#include "kernel/hooks.h"
#include "kernel/reset.h"
#include "messages/messages.h"
#include "tables/desln.h"

int FBUF = -1;

namespace {

// A window's first byte offset before its first load: outside every area
// position, so the first access loads it.
constexpr uint16_t kNoWindow = BUF_AREA;

S_BUFLIN* window(int line, int area, char code) {
  if (line < 0 || line >= int(QLINES) || area < 0 || area > 1 || !TABLIN) {
    debug_prot(int16_t(code), int(P_LINE));
    return nullptr;
  }
  auto* d = static_cast<loc_dsc*>(TABLIN[line].loc_ln);
  return d ? &d->buffers[area] : nullptr;
}

int win_len(const S_BUFLIN* w) { return BUF_AREA - w->kyr_buf < BUF_WIN ? BUF_AREA - w->kyr_buf : BUF_WIN; }

// Moves the window to start at pos: writes back what it holds, loads the
// bytes from pos. 0 (and the window unchanged) when the file fails.
int move_window(S_BUFLIN* w, uint16_t pos, char code) {
  if (w->pr_red && w->kyr_buf < BUF_AREA) {
    int n = win_len(w);
    if (ZUV_lseek(FBUF, int32_t(w->point_file + w->kyr_buf), 0) < 0 || ZUV_write(FBUF, w->buf_lin, uint16_t(n)) != n) {
      debug_prot(int16_t(code), int(P_LINE));
      return 0;
    }
    w->pr_red = FALSE;
  }
  uint8_t fresh[BUF_WIN] = {};
  int n = BUF_AREA - pos < BUF_WIN ? BUF_AREA - pos : BUF_WIN;
  if (ZUV_lseek(FBUF, int32_t(w->point_file + pos), 0) < 0 || ZUV_read(FBUF, fresh, uint16_t(n)) < 0) {
    debug_prot(int16_t(code), int(P_LINE));
    return 0;
  }
  std::memcpy(w->buf_lin, fresh, sizeof fresh);  // bytes past the end of the file read as 0
  w->kyr_buf = pos;
  return 1;
}

bool in_window(const S_BUFLIN* w, int pos) { return w->kyr_buf <= pos && pos < w->kyr_buf + win_len(w); }

}  // namespace

int bufer_start(const char* name) {
  if (!name) return 1;
  if (FBUF >= 0) {
    ZUV_close(FBUF);
    FBUF = -1;
  }
  int fd = ZUV_open(name, F_RDWR);
  if (fd < 0) fd = ZUV_creat(name, 0);
  if (fd < 0) return 1;
  int32_t want = int32_t(QLINES) * BUF_LINE;
  if (ZUV_lseek(fd, 0, 2) != want) {
    ZUV_close(fd);
    ZUV_remove(name);
    fd = ZUV_creat(name, 0);
    if (fd < 0) return 2;
    if (ZUV_chsize(fd, want) != 0) {
      ZUV_close(fd);
      return 2;
    }
  }
  if (ZUV_lseek(fd, 0, 0) != 0) {
    ZUV_close(fd);
    return 2;
  }
  FBUF = fd;
  return 0;
}

int InitLocBuffers(int line, S_BUFLIN* windows) {
  if (line < 0 || line >= int(QLINES) || !windows) return 0;
  for (int a = 0; a < 2; ++a) {
    S_BUFLIN& w = windows[a];
    std::memset(&w, 0, sizeof w);
    w.point_file = uint32_t(line) * BUF_LINE + uint32_t(a) * BUF_AREA;
    w.kyr_buf = kNoWindow;
  }
  return 1;
}

// A process's local block (kernel init_loc_nul): the line table keeps it,
// and a line's two windows are set up in its head.
namespace {
void loc_taken(int line, void* loc) {
  if (TABLIN && line >= 0 && line < QLINES_TOTAL) TABLIN[line].loc_ln = loc;
  InitLocBuffers(line, static_cast<S_BUFLIN*>(loc));
}
}  // namespace
KERNEL_HOOK(loc_taken, loc_taken);

int buf_read(int line, int area, uint8_t* c) {
  S_BUFLIN* w = c ? window(line, area, '/') : (debug_prot(int16_t('/'), int(P_LINE)), nullptr);
  if (!w || w->kyr >= BUF_AREA) return 0;
  if (!in_window(w, w->kyr) && !move_window(w, w->kyr, '0')) return 0;
  *c = w->buf_lin[w->kyr - w->kyr_buf];
  ++w->kyr;
  return 1;
}

int buf_write(int line, int area, uint8_t c) {
  S_BUFLIN* w = window(line, area, '1');
  if (!w || w->kyw >= BUF_AREA) return 0;
  if (!in_window(w, w->kyw) && !move_window(w, w->kyw, '2')) return 0;
  w->buf_lin[w->kyw - w->kyr_buf] = c;
  w->pr_red = TRUE;
  ++w->kyw;
  return 1;
}

int buf_back(int line, int area) {
  S_BUFLIN* w = window(line, area, '3');
  if (!w || w->kyr == 0) return 0;
  --w->kyr;
  return 1;
}

int buf_kyr(int line, int area, int pos) {
  S_BUFLIN* w = window(line, area, '4');
  if (!w) return 0;
  if (pos < 0 || pos >= BUF_AREA) {
    debug_prot(int16_t('4'), int(P_LINE));
    return 0;
  }
  w->kyr = uint16_t(pos);
  return 1;
}

int buf_kyw(int line, int area, int pos) {
  S_BUFLIN* w = window(line, area, '5');
  if (!w) return 0;
  if (pos < 0 || pos >= BUF_AREA) {
    debug_prot(int16_t('5'), int(P_LINE));
    return 0;
  }
  w->kyw = uint16_t(pos);
  return 1;
}

int buf_get_kyr(int line, int area) {
  S_BUFLIN* w = window(line, area, '6');
  return w ? w->kyr : 0;
}

int buf_get_kyw(int line, int area) {
  S_BUFLIN* w = window(line, area, '7');
  return w ? w->kyw : 0;
}

namespace {
void buffer_reset() { FBUF = -1; }  // the file layer has closed it
}  // namespace
RESET_ON(RESET_LINES, buffer_reset);
