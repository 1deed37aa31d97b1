// The board service screens: the port list, stopping one board and the
// memory screen. Everything works on the selected port through the board
// commands; the other boards go on working.
#include "boards/vobinf.h"

#include <cstdio>
#include <cstring>

#include "boards/panel.h"
#include "boards/startwork.h"
#include "boards/vobcmd.h"
#include "boards/vobload.h"
#include "console/kb.h"
#include "console/syswin.h"
#include "console/window.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "lines/prgrs.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "run/run.h"
#include "tables/hardware.h"
#include "tables/params.h"

namespace {

int16_t T_CHAN = 0;                // selected port
uint16_t SEGMENT = 0x1060, ADRESS = 0x100;  // start of the memory dump
constexpr int LIST_ROW = 3, DUMP_ROWS = 16;

WN_ts* W() { return wn[2]; }
void alarm() { sound_start(SOUND_ERRS, 1); }

// The blinking error field of the window, cleared at the next key.
void err(const char* text) {
  WN_printf(W(), 2, wn_dy(2) - 3, 0, "%-60.60s", text);
  WN_atrlin(W(), 2, wn_dy(2) - 3, 60, 0xCF);
  alarm();
}

bool board_port(int p) { return INF_RS && p >= 0 && p < Q_REAL && INF_RS[p].type != 'P'; }

const char* mode_text(int p) {
  static const std::string t[4] = {"Загp"_866, "Кмнд"_866, "Pаб "_866, "Hет "_866};
  static const std::string r[4] = {"Рз/З"_866, "Рз/К"_866, "Рз/Р"_866, "Рз/?"_866};
  const int m = VOB[p].regim;
  const int k = m == '0' ? 0 : m == '1' ? 1 : m == '2' ? 2 : 3;
  return (isRESERV ? r : t)[k].c_str();
}

void row(int p, int y) {
  const SINF_RS& s = INF_RS[p];
  const SPARRS* d = s.sp;
  const S_VOB& v = VOB[p];
  const unsigned adr = d ? d->ADRESS : 0, irq = d ? unsigned(d->IRQ) : 0;
  const unsigned long baud = d ? d->BAUD : 0;
  const int bd = d ? d->BITD : 0, bs = d ? d->BITS : 0;
  const char par = d ? d->PARITY : ' ';
  if (v.regim == -1)
    WN_printf_fast(W(), 2, y, "%02d %03d %c/%02d %03X %02d %06lu %01d %01d %c %-23.23s %-.8s%-.4s", p, s.N_LINE,
                   s.type, s.chanel, adr, irq, baud, bd, bs, par, mode_text(p), v.name, v.ext);
  else
    WN_printf_fast(W(), 2, y, "%02d %03d %c/%02d %03X %02d %06lu %01d %01d %c %-.4s  %-23.23s %-.8s%-.4s", p,
                   s.N_LINE, s.type, s.chanel, adr, irq, baud, bd, bs, par, mode_text(p), v.label, v.name, v.ext);
}

void list() {
  WN_ts* w = W();
  WN_clear(w);
  wn_inf_clear();
  WN_printf(w, 2, 0, 0, "Платы ФЕЖ: сервис, порт %02d"_866, T_CHAN);
  WN_printf(w, 2, LIST_ROW - 1, 0, "%s",
            "  N  Лин T K  ADR IQ BAUD   D S P Pежим   Метка                 Программа"_866);
  for (int p = 0; p < Q_REAL && LIST_ROW + p < wn_dy(2) - 4; ++p) {
    row(p, LIST_ROW + p);
    if (p == T_CHAN) WN_atrlin(w, 1, LIST_ROW + p, 74, 0x70);
  }
  WN_printf(w, 2, wn_dy(2) - 2, 0, "%s", "F1-опрос F2-память F5-стоп F6-пуск Up/Down-порт Esc-выход"_866);
}

// The next key: first the one typed while a board's reply was awaited.
void key() {
  if (PR_KLAV) {
    PR_KLAV = FALSE;
    KB_SCAN = KLAV.p.inf[0];
    KB_COD = KLAV.s;
    return;
  }
  KB_wait(KB_SCAN, KB_COD);
}

bool window_key() {
  if (prow_c_a()) return true;
  return KB_SCAN == SC_ESC;
}

int hex_digit(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Up to `digits` hex digits typed after the prompt on row 1; Enter accepts
// them (false on Esc, the end of the program or no digit).
bool hex_entry(const char* prompt, int digits, unsigned& value) {
  WN_printf_fast(W(), 2, 1, "%-30.30s", prompt);
  const int at = 2 + int(std::strlen(prompt));
  unsigned v = 0;
  int n = 0;
  for (;;) {
    key();
    if (zuv_end_requested() || KB_SCAN == SC_ESC) return false;
    const int d = hex_digit(KB_COD & 0xFF);
    if (d >= 0 && n < digits) {
      v = v * 16 + unsigned(d);
      WN_outchar(W(), uint8_t(KB_COD), at + n, 1);
      ++n;
    } else if (KB_SCAN == SC_ENTER && n > 0) {
      value = v;
      return true;
    } else {
      alarm();
    }
  }
}

// Reads `n` bytes of board memory from SEGMENT:off (n <= 127).
bool read_mem(int port, uint16_t off, uint8_t* out, int n) {
  return set_segment(port, SEGMENT) && set_adress(port, off) && get_mem(port, n, out);
}

// The memory screen: a dump of 16 rows of 16 bytes from SEGMENT:ADRESS,
// read from the board two rows at a time; D patches the byte under the
// cursor and reads it back.
void memory_screen(int port) {
  WN_ts* w = W();
  bool ascii = false;
  int cur = 0;  // cursor: byte 0-255 of the dump
  for (;;) {
    WN_clear(w);
    wn_inf_clear();
    WN_printf(w, 2, 0, 0, "Память платы ФЕЖ порта %02d, сегмент %04X"_866, port, unsigned(SEGMENT));
    bool ok = true;
    for (int r = 0; r < DUMP_ROWS && ok; r += 2) {
      uint8_t b[32];
      const uint16_t off = uint16_t(ADRESS + r * 16);
      if (!(ok = read_mem(port, off, b, 32))) break;
      for (int h = 0; h < 2; ++h) {
        WN_printf_fast(w, 2, 2 + r + h, "%04X", unsigned(uint16_t(off + h * 16)));
        for (int k = 0; k < 16; ++k) {
          const uint8_t c = b[h * 16 + k];
          if (ascii)
            WN_printf_fast(w, 8 + k * 3, 2 + r + h, " %c ", c >= 0x20 ? c : '.');
          else
            WN_printf_fast(w, 8 + k * 3, 2 + r + h, "%02X ", unsigned(c));
        }
      }
    }
    WN_printf_fast(w, 50, 0, "Адрес %04X:%04X %s"_866, unsigned(SEGMENT), unsigned(uint16_t(ADRESS + cur)),
                   ascii ? "Ascii" : "Hex  ");
    WN_printf(w, 2, wn_dy(2) - 2, 0, "%s", "A-ascii H-hex D-правка O-смещение S-сегмент Home-начало Esc-выход"_866);
    WN_atrlin(w, 8 + cur % 16 * 3, 2 + cur / 16, 2, 0x70);
    if (!ok) err("Ошибка чтения памяти платы"_866);
    key();
    if (zuv_end_requested() || window_key()) return;
    if (stat_c_a()) continue;
    const int c = KB_COD & 0xFF;
    if (c == 'A' || c == 'a') ascii = true;
    else if (c == 'H' || c == 'h') ascii = false;
    else if (KB_COD == 0 && KB_SCAN == SC_HOME) { ADRESS = 0; cur = 0; }
    else if (KB_COD == 0 && KB_SCAN == SC_RIGHT) cur = (cur + 1) & 0xFF;
    else if (KB_COD == 0 && KB_SCAN == SC_LEFT) cur = (cur + 255) & 0xFF;
    else if (KB_COD == 0 && KB_SCAN == SC_DOWN) {
      if (cur + 16 < 256) cur += 16; else ADRESS = uint16_t(ADRESS + 16);
    } else if (KB_COD == 0 && KB_SCAN == SC_UP) {
      if (cur >= 16) cur -= 16; else ADRESS = uint16_t(ADRESS - 16);
    } else if (KB_COD == 0 && KB_SCAN == SC_PGDN) ADRESS = uint16_t(ADRESS + 256);
    else if (KB_COD == 0 && KB_SCAN == SC_PGUP) ADRESS = uint16_t(ADRESS - 256);
    else if (c == 'D' || c == 'd') {
      if (ascii) { err("Правка только в шестнадцатеричном виде"_866); key(); continue; }
      // Two hex digits, then Enter writes the byte and reads it back.
      unsigned v = 0;
      if (!hex_entry("Новое значение: "_866, 2, v)) continue;
      const uint16_t at = uint16_t(ADRESS + cur);
      const uint8_t b = uint8_t(v);
      uint8_t back = 0;
      if (!set_segment(port, SEGMENT) || !set_adress(port, at) || !put_mem(port, 1, &b)) {
        err("Ошибка записи в память платы"_866);
        key();
      } else if (!read_mem(port, at, &back, 1) || back != b) {
        err("Ошибка контроля записи в память платы"_866);
        key();
      }
    } else if (c == 'O' || c == 'o' || c == 'S' || c == 's') {
      const bool seg = c == 'S' || c == 's';
      unsigned v = 0;
      if (hex_entry(seg ? "Сегмент: "_866 : "Смещение: "_866, 4, v)) {
        (seg ? SEGMENT : ADRESS) = uint16_t(v);
        if (!seg) cur = 0;
      }
    } else alarm();
  }
}

// Writes the board's firmware file at the load address (a refused block is
// tried again, four times in all) and starts it; false after saying why.
bool load_and_go(int port) {
  char path[81] = {};
  if (!NAME_LOADER || !getLoaderNameVOB(NAME_LOADER, port, path)) {
    err("Ошибка откpытия файла"_866);
    return false;
  }
  int16_t w = 3;
  for (int k = 0; k < 4 && w == 3; ++k) w = w_file_z(path, port, VOB_LOAD_SEG, VOB_LOAD_OFF);
  if (w != 0) {
    err(w == 1 ? "Ошибка откpытия файла"_866 : "Ошибка загpузки"_866);
    return false;
  }
  if (!test_go(port, VOB_LOAD_SEG, VOB_LOAD_OFF)) {
    err("Ошибка запуска"_866);
    return false;
  }
  return true;
}

// F6: a board in its loader starts the image at the load address, then a
// loaded board starts its work (its lines programmed first). The loader
// keeps no image once the board has been stopped into it: then the board's
// firmware file is written again first.
void start(int port) {
  int m = get_who_vob(port);
  if (m == '0') {
    if (!test_go(port, VOB_LOAD_SEG, VOB_LOAD_OFF) && !load_and_go(port)) {
      key();
      return;
    }
    m = get_who_vob(port);
  }
  if (m == '1' && !StartWorkVOB(port)) {
    err("Плата ФЕЖ не запускается в работу"_866);
    key();
  }
}

}  // namespace

void test_rs(int port) {
  if (!board_port(port)) return;
  const int m = get_who_vob(port);
  VOB[port].regim = int16_t(m == '0' || m == '1' || m == '2' ? m : -1);
  char l[40] = {};
  if (!get_label(port, l)) {
    VOB[port].regim = -1;
    return;
  }
  std::snprintf(VOB[port].label, sizeof VOB[port].label, "%.31s", l);
}

int16_t set_regim(int port, int target) {
  if (target != '0' || !board_port(port)) return 0;
  for (int tries = 0; tries < 4; ++tries) {
    const int m = get_who_vob(port);
    if (m == '0') return 1;
    if (m == '1') {
      get_stop(port);
      continue;
    }
    // A working board carries its lines: it stops only when the operator
    // says so.
    if (m == '2') {
      if (!t_ask_f(0, "Плата ФЕЖ работает. Остановить ее линии? (Y/N)"_866)) continue;
      get_stop(port);
    }
  }
  err("Плата ФЕЖ не переходит в нужный режим"_866);
  return 0;
}

void vob_inf_vob() {
  if (T_CHAN >= Q_REAL) T_CHAN = 0;
  for (int p = 0; p < Q_REAL; ++p) test_rs(p);
  for (;;) {
    if (zuv_end_requested()) return;
    list();
    key();
    if (zuv_end_requested() || window_key()) return;
    if (stat_c_a()) continue;
    // Enter on a board of kind 'K' opens its commutation panel; on any other
    // board it does nothing.
    if ((KB_COD & 0xFF) == 13) {
      if (isKmtx86(T_CHAN)) {
        wnKmtx86(T_CHAN);
        if (zuv_end_requested() || prow_c_a()) return;
      }
      continue;
    }
    if (KB_COD != 0) {
      alarm();
      continue;
    }
    switch (KB_SCAN) {
      case SC_UP: if (T_CHAN > 0) --T_CHAN; break;
      case SC_DOWN: if (T_CHAN + 1 < Q_REAL) ++T_CHAN; break;
      case SC_F1: test_rs(T_CHAN); break;
      case SC_F2:
        if (set_regim(T_CHAN, '0')) {
          memory_screen(T_CHAN);
          if (zuv_end_requested() || prow_c_a()) return;
        } else {
          key();
        }
        test_rs(T_CHAN);
        break;
      case SC_F1 + 4:  // F5: stop the board
        if (!set_regim(T_CHAN, '0')) key();
        test_rs(T_CHAN);
        break;
      case SC_F1 + 5:  // F6: start the board
        start(T_CHAN);
        test_rs(T_CHAN);
        break;
      default: alarm();
    }
  }
}
