// Firmware loading (vobload.h). Owns nothing lasting: the board's mode is
// kept in the port (ZAGR) and in the board record (VOB[].regim); LockVob and
// enableWriteToBufRead are held only while a file is written.
//
// Called by the start-up (vob_auto, main machine only) and the board service
// screens (w_file_z). A board that cannot be loaded is marked -1 and shown
// with its two-letter error text; loading goes on with the next board.
#include "boards/vobload.h"

#include <cstdio>
#include <cstring>

#include "boards/vobcmd.h"
#include "console/syswin.h"
#include "console/window.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/ring.h"
#include "lines/prgrs.h"
#include "lines/rsl.h"
#include "platform/cp866.h"
#include "tables/hardware.h"
#include "tables/params.h"

namespace {

constexpr uint8_t CELL_ATTR = 0x70;  // black on light grey

void draw(int row, int col, const char* text) {
  WN_ts* w = wn[4];
  if (w) WN_outtxt(w, text, col, row, CELL_ATTR);
}

// Ends a board with its error text: the label, the text 3 columns right.
void fail_board(int port, int row, int col, const char* label, const char* text) {
  draw(row, col, label);
  draw(row, col + 3, text);
  VOB[port].regim = -1;
}

// The boards the port file describes (none before it is read).
int board_ports() { return INF_RS ? Q_REAL : 0; }

// Splits a DOS path: the file name (at most 8) and extension with its dot
// (at most 4); false when either is missing.
bool split_name(const char* path, char* name, char* ext) {
  const char* base = path;
  for (const char* s = path; *s; ++s)
    if (*s == '\\' || *s == '/' || *s == ':') base = s + 1;
  const char* dot = strrchr(base, '.');
  if (!dot || dot == base || dot[1] == 0) return false;
  size_t n = size_t(dot - base);
  if (n > 8) n = 8;
  memcpy(name, base, n);
  name[n] = 0;
  size_t e = strlen(dot);
  if (e > 4) e = 4;
  memcpy(ext, dot, e);
  ext[e] = 0;
  return true;
}

}  // namespace

int setLoaderNameVOB(const char* path, int board) {
  if (board < 0 || board >= board_ports() || board >= Q_VOB || !path) return 0;
  char name[9], ext[5];
  if (!split_name(path, name, ext)) return 0;
  memcpy(VOB[board].name, name, sizeof name);
  memcpy(VOB[board].ext, ext, sizeof ext);
  return 1;
}

int getLoaderNameVOB(const char* tmpl, int board, char* out) {
  if (board < 0 || board >= board_ports() || board >= Q_VOB) return 0;
  size_t dir = 0;
  if (tmpl)
    for (size_t i = 0; tmpl[i]; ++i)
      if (tmpl[i] == '\\' || tmpl[i] == '/' || tmpl[i] == ':') dir = i + 1;
  // out holds a DOS path: at most 80 characters.
  snprintf(out, 81, "%.*s%s%s", int(dir), tmpl ? tmpl : "", VOB[board].name, VOB[board].ext);
  return 1;
}

int16_t w_file_z(const char* path, int port, uint16_t seg, uint16_t off) {
  int fd = ZUV_open(path, F_RDONLY);
  if (fd < 0) {
    LockVob = -1;
    return 1;
  }
  // The kernel serves what waits once before the first block, in the
  // start-up too (where the yield finds nothing to do).
  enableWriteToBufRead = TRUE;
  rs_go();
  enableWriteToBufRead = FALSE;
  LockVob = int16_t(port);
  int16_t res = 0;
  if (!set_segment(port, seg)) {
    res = 3;
  } else {
    uint8_t buf[VOB_BLOCK];
    uint32_t adr = off;
    for (int blocks = 1;; ++blocks) {
      // A short last block goes out whole, its tail zero rather than the
      // bytes of the block before.
      std::memset(buf, 0, sizeof buf);
      int n = ZUV_read(fd, buf, VOB_BLOCK);
      if (n == 0) break;
      if (n < 0) {  // a read error is not the end of the file
        res = 1;
        break;
      }
      if (adr + VOB_BLOCK > 0x10000u || !set_adress(port, uint16_t(adr)) ||
          !put_mem(port, VOB_BLOCK, buf)) {
        res = 3;  // an image that would wrap in its segment is refused too
        break;
      }
      adr += VOB_BLOCK;
      if (!START_ZUV && blocks % 10 == 0) {
        enableWriteToBufRead = TRUE;
        rs_go();
        enableWriteToBufRead = FALSE;
      }
    }
  }
  ZUV_close(fd);
  LockVob = -1;
  enableWriteToBufRead = TRUE;
  return res;
}

int16_t vob_auto(int16_t* row, int column) {
  rs_inf(1);
  int r = *row + 1;
  int col = column;
  int dev = (Q_REAL > 0 && INF_RS) ? INF_RS[0].device : 0;
  for (int port = 0; port < Q_REAL; ++port) {
    uint8_t kind = VOB[port].type;
    if (kind == 'P') {
      put_inf_zagr(port, '0');
      continue;
    }
    if (kind == 'I') {
      put_inf_zagr(port, '2');
      continue;
    }
    char label[8], ok[24];
    std::snprintf(label, sizeof label, "%02d:", port);
    std::snprintf(ok, sizeof ok, "%02d линий"_866, VOB[port].kl);
    int tries = 0;
    if (INF_RS[port].device != dev) {
      ++r;
      col = column;
      dev = INF_RS[port].device;
    }
    for (;;) {
      int m = get_who_vob(port);
      if (m == '0') {
        draw(r, col, label);
        put_inf_zagr(port, '0');
        VOB[port].regim = '0';
        int written = 0;
        const char* err = nullptr;
        for (int a = 0; a < VOB_TRIES && !written && !err; ++a) {
          char path[260];
          if (!NAME_LOADER || !getLoaderNameVOB(NAME_LOADER, port, path)) {
            err = "Оф"_866;
            break;
          }
          int16_t w = w_file_z(path, port, VOB_LOAD_SEG, VOB_LOAD_OFF);
          if (w == 0)
            written = 1;
          else if (w == 1)
            err = "Оф"_866;
        }
        if (!written && !err) err = "Ош"_866;
        if (err) {
          fail_board(port, r, col, label, err);
          break;
        }
        proc_pause(500);
        int started = 0;
        for (int a = 0; a < VOB_TRIES && !started; ++a)
          started = test_go(port, VOB_LOAD_SEG, VOB_LOAD_OFF);
        if (!started) {
          fail_board(port, r, col, label, "Оз"_866);
          break;
        }
        put_inf_zagr(port, '1');
        draw(r, col, label);
        draw(r, col + 3, ok);
        VOB[port].regim = '1';
        break;
      }
      // Anything but the resident loader: stop the firmware and ask again;
      // one counter for the board, whatever it answers.
      if (m == '1' || m == '2') {
        VOB[port].regim = int16_t(m);
        put_inf_zagr(port, m);
        get_stop(port);
      }
      if (++tries >= VOB_TRIES) {
        fail_board(port, r, col, label, "Оз"_866);
        break;
      }
      proc_pause(500);
      if (m != '1') reinit_rs(port);
    }
    col += 8;
  }
  *row = int16_t(r);
  return 1;
}
