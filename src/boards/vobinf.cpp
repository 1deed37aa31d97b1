// The board service screens: the port list, the mode changes of one board,
// the memory screen, the firmware file screen, the register test, the
// configuration load and the port's re-initialisation, and the throughput
// test. Everything works on the selected port through the board commands;
// the other boards go on working, except during the throughput test, which
// holds the whole centre (no process runs) until Esc, and so asks first
// while a board works.
#include "boards/vobinf.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "boards/panel.h"
#include "boards/startwork.h"
#include "boards/vobcmd.h"
#include "boards/vobload.h"
#include "console/kb.h"
#include "console/syswin.h"
#include "console/window.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "lines/prgrs.h"
#include "lines/rsl.h"
#include "messages/messages.h"
#include "platform/clock.h"
#include "platform/cp866.h"
#include "platform/pump.h"
#include "run/run.h"
#include "tables/hardware.h"
#include "tables/params.h"

namespace {

int16_t T_CHAN = 0;                // selected port
int16_t T_CHANEL = 0;              // the first port the list shows
uint16_t SEGMENT = 0x1060, ADRESS = 0x100;  // start of the memory dump
constexpr int LIST_ROW = 3, DUMP_ROWS = 16;

WN_ts* W() { return wn[2]; }
void alarm() { sound_start(SOUND_ERRS, 1); }

// The blinking error field of the window, cleared at the next key.
void err(const char* text) {
  WN_printf(W(), 2, wn_dy(2) - 3, 0, "%-74.74s", text);
  WN_atrlin(W(), 2, wn_dy(2) - 3, 74, 0xCF);
  alarm();
}

bool board_port(int p) { return INF_RS && p >= 0 && p < Q_REAL && INF_RS[p].type != 'P'; }

// The board's check flag (the watchdog polls the board while it is set);
// set when nobody keeps one.
bool checked(int p) {
  const int16_t* f = VOBINFHOOK.check_flag ? VOBINFHOOK.check_flag(p) : nullptr;
  return !f || *f;
}

const char* mode_text(int p) {
  static const std::string t[4] = {"Загp"_866, "Кмнд"_866, "Pаб "_866, "Hет "_866};
  static const std::string u[4] = {"√Загp"_866, "√Кмнд"_866, "√Pаб "_866, "√Hет "_866};
  static const std::string r[4] = {"Рз/З"_866, "Рз/К"_866, "Рз/Р"_866, "Рз/?"_866};
  static const std::string r_off = "Рз/√"_866;
  const int m = VOB[p].regim;
  const int k = m == '0' ? 0 : m == '1' ? 1 : m == '2' ? 2 : 3;
  if (isRESERV) return checked(p) ? r[k].c_str() : r_off.c_str();
  return (checked(p) ? t : u)[k].c_str();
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
    WN_printf_fast(W(), 2, y, "%02d %03d %c/%02d %03X %02d %06lu %01d %01d %c %-6.6s%-23.23s %-.8s%-.4s", p,
                   s.N_LINE, s.type, s.chanel, adr, irq, baud, bd, bs, par, mode_text(p), v.label, v.name, v.ext);
}

// Rows of ports one page of the list shows (a row is kept for the LAN's).
int page_rows() { return std::max(1, wn_dy(2) - 4 - LIST_ROW); }

// Keeps the selected port on the page shown.
void follow() {
  const int n = page_rows();
  if (T_CHAN < T_CHANEL) T_CHANEL = T_CHAN;
  if (T_CHAN >= T_CHANEL + n) T_CHANEL = int16_t(T_CHAN - n + 1);
}

void list() {
  WN_ts* w = W();
  WN_clear(w);
  wn_inf_clear();
  follow();
  WN_printf(w, 2, 0, 0, "Платы ФЕЖ: сервис, порт %02d"_866, T_CHAN);
  WN_printf(w, 2, LIST_ROW - 1, 0, "%s",
            "  N  Лин T K  ADR IQ BAUD   D S P Pежим   Метка                 Программа"_866);
  int y = LIST_ROW;
  for (int p = T_CHANEL; p < Q_REAL && y < LIST_ROW + page_rows(); ++p, ++y) {
    row(p, y);
    if (p == T_CHAN) WN_atrlin(w, 1, y, 74, 0x70);
  }
  // Under the LAN driver: its nodes.
  char nodes[8][8] = {};
  const int q = VOBINFHOOK.lan_nodes ? VOBINFHOOK.lan_nodes(nodes, 8) : 0;
  if (q > 0) {
    WN_printf_fast(w, 2, y, "LAN:");
    for (int k = 0; k < q; ++k) WN_printf_fast(w, 7 + 7 * k, y, "%.6s", nodes[k]);
  }
  // The first key row is also the error field: an error shows over it
  // until the next key.
  WN_printf(w, 2, wn_dy(2) - 3, 0, "%s", "F1-опрос F2-память F3-файлы F4-регистры F5-стоп F6-пуск F7-ReinitRS"_866);
  WN_printf(w, 2, wn_dy(2) - 2, 0, "%s", "F8-конфиг F9-тест Ins/Del-контроль PgUp/PgDn-лист Up/Down-порт Esc-выход"_866);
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
    enableWriteToBufRead = FALSE;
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


// --- the firmware file screen -----------------------------------------------

struct FwFile {
  std::string name;
  int32_t size;
};

// The firmware images in the directory the boards' firmware is taken from
// (the loader's path of the file list), "*.COM" and "*.BIN", by name.
std::vector<FwFile> firmware_files(std::string& dir) {
  dir.clear();
  if (NAME_LOADER) {
    const char* t = NAME_LOADER;
    size_t cut = 0;
    for (size_t k = 0; t[k]; ++k)
      if (t[k] == '\\' || t[k] == '/' || t[k] == ':') cut = k + 1;
    dir.assign(t, cut);
  }
  std::vector<FwFile> v;
  for (const char* ext : {"*.COM", "*.BIN"}) {
    ffblk b{};
    for (int r = ZUV_findfirst((dir + ext).c_str(), &b, 0); r == 0; r = ZUV_findnext(&b))
      v.push_back({b.ff_name, b.ff_fsize});
  }
  std::sort(v.begin(), v.end(), [](const FwFile& a, const FwFile& b) { return a.name < b.name; });
  return v;
}

// F1 of the file screen: the loaded image is started, then the board's work.
void fw_start(int port) {
  bool went = false, worked = false;
  int loader = 0, loaded = 0, none = 0;
  for (;;) {
    const int m = get_who_vob(port);
    if (m == '0') {
      if (++loader > 4) return;
      if (!went) {
        went = true;
        if (!test_go(port, VOB_LOAD_SEG, VOB_LOAD_OFF)) {
          err("Ошибка запуска загруженной программы"_866);
          key();  // the error stays until the next key
          return;
        }
      }
    } else if (m == '1') {
      if (++loaded > 6) return;
      if (!worked) {
        worked = true;
        if (!StartWorkVOB(port)) {
          err("Плата ФЕЖ не запускается в работу"_866);
          key();
          return;
        }
      }
    } else if (m == '2') {
      return;
    } else if (++none >= 4) {
      return;
    }
  }
}

void firmware_screen(int port) {
  WN_ts* w = W();
  std::string dir;
  std::vector<FwFile> files = firmware_files(dir);
  int cur = 0, top = 0;
  const int rows = std::max(1, wn_dy(2) - 6);
  for (;;) {
    enableWriteToBufRead = TRUE;
    WN_clear(w);
    wn_inf_clear();
    WN_printf(w, 2, 0, 0, "Файлы программ плат ФЕЖ, порт %02d"_866, port);
    if (cur < top) top = cur;
    if (cur >= top + rows) top = cur - rows + 1;
    for (int k = top; k < int(files.size()) && k < top + rows; ++k) {
      WN_printf_fast(w, 2, 2 + k - top, "%-12.12s %09u", files[size_t(k)].name.c_str(),
                     unsigned(files[size_t(k)].size));
      if (k == cur) WN_atrlin(w, 1, 2 + k - top, 24, 0x70);
    }
    WN_printf(w, 2, wn_dy(2) - 2, 0, "%s", "Enter-загрузить F1-пуск Up/F2,Down-файл Esc-выход"_866);
    key();
    if (zuv_end_requested() || window_key()) return;
    if (stat_c_a()) continue;
    if ((KB_COD & 0xFF) == 13) {
      if (files.empty()) {
        alarm();
        continue;
      }
      const std::string& name = files[size_t(cur)].name;
      const std::string path = dir + name;
      const int m = get_who_vob(port);
      if ((m == '1' || m == '2') && !set_regim(port, '0')) {
        key();
        continue;
      }
      WN_printf(w, 2, wn_dy(2) - 3, 0, "%-60.60s", ("Загpужается: "_866 + name).c_str());
      WN_atrlin(w, 2, wn_dy(2) - 3, 60, 0x8F);
      const int16_t r = w_file_z(path.c_str(), port, VOB_LOAD_SEG, VOB_LOAD_OFF);
      if (r == 1) {
        err("Ошибка открытия файла программы"_866);
      } else if (r != 0) {
        err("Ошибка записи программы в плату"_866);
      } else {
        setLoaderNameVOB(path.c_str(), port);
        char t[80];
        std::snprintf(t, sizeof t, "Загружен %s по адресу %04X:%04X"_866, name.c_str(), unsigned(VOB_LOAD_SEG),
                      unsigned(VOB_LOAD_OFF));
        WN_printf(w, 2, wn_dy(2) - 3, 0, "%-60.60s", t);
        WN_atrlin(w, 2, wn_dy(2) - 3, 60, 0x0F);
      }
      key();
      if (zuv_end_requested() || window_key()) return;
      continue;
    }
    if (KB_COD != 0) {
      alarm();
      continue;
    }
    switch (KB_SCAN) {
      case SC_UP:
      case SC_F2:
        if (cur > 0) --cur;
        break;
      case SC_DOWN:
        if (cur + 1 < int(files.size())) ++cur;
        break;
      case SC_F1:
        fw_start(port);
        break;
      default:
        alarm();
    }
  }
}

// --- the register test -----------------------------------------------------

// The board's line interface: for each group g of 16 lines the registers at
// VOB_LINE_REGS + 8g: the two output registers, the two input registers and
// the two current-check registers (the emulated board's, as a real one of
// this kind places them).
constexpr uint16_t VOB_LINE_REGS = 0x0100;

// A line's result letter from its bits in the current-check registers and
// the input registers.
char reg_result(bool c1, bool c2, bool i1, bool i2) {
  if (c1 && c2) return 'B';
  if (c1 || c2) return i1 && i2 ? 'b' : !i1 && !i2 ? 'R' : '!';
  return 'S';
}

void bits(char* out, uint16_t v, bool ok) {
  for (int k = 0; k < 16; ++k) out[k] = ok ? ((v >> k) & 1 ? '1' : '0') : '*';
  out[16] = 0;
}

// Keeps the board stopped: a working board is stopped (six tries, 100 ms
// apart); false after saying why.
bool regs_board_stopped(int port) {
  int m = get_who_vob(port);
  for (int k = 0; m == '2' && k < 6; ++k) {
    get_stop(port);
    proc_pause(100);
    m = get_who_vob(port);
  }
  if (m == '2') {
    err("Плата ФЕЖ не останавливается"_866);
    return false;
  }
  if (m != '0' && m != '1') {
    err("Плата ФЕЖ не отвечает"_866);
    return false;
  }
  return true;
}

void register_screen(int port) {
  WN_ts* w = W();
  const int groups = std::max(1, (VOB[port].kl + 15) / 16);
  int g = 0, bit = 0;
  bool all = false;
  for (;;) {
    enableWriteToBufRead = FALSE;
    WN_clear(w);
    wn_inf_clear();
    WN_printf(w, 2, 0, 0, "Тест регистров платы ФЕЖ порта %02d, группа %02d %s"_866, port, g, all ? "Все"_866 : "");
    const bool stopped = regs_board_stopped(port);
    WN_printf_fast(w, 2, 2, "%s", "Гр ВЫВОД:            ВВОД :            КОНТРОЛЬ ТОКА:    РЕЗУЛЬТАТЫ:"_866);
    int y = 3;
    for (int k = all ? 0 : g; k < (all ? groups : g + 1) && y + 1 < wn_dy(2) - 3; ++k, y += 2) {
      const uint16_t base = uint16_t(VOB_LINE_REGS + 8 * k);
      uint16_t r[6] = {};
      bool ok[6] = {};
      for (int j = 0; j < 6; ++j) ok[j] = stopped && get_port(port, uint16_t(base + j), &r[j]);
      char o1[17], o2[17], i1[17], i2[17], c1[17], c2[17], res[17];
      bits(o1, r[0], ok[0]);
      bits(o2, r[1], ok[1]);
      bits(i1, r[2], ok[2]);
      bits(i2, r[3], ok[3]);
      bits(c1, r[4], ok[4]);
      bits(c2, r[5], ok[5]);
      for (int b = 0; b < 16; ++b)
        res[b] = ok[2] && ok[3] && ok[4] && ok[5]
                     ? reg_result((r[4] >> b) & 1, (r[5] >> b) & 1, (r[2] >> b) & 1, (r[3] >> b) & 1)
                     : '*';
      res[16] = 0;
      WN_printf_fast(w, 2, y, "%02d %s  %s  %s  %s", k, o1, i1, c1, res);
      WN_printf_fast(w, 2, y + 1, "   %s  %s  %s", o2, i2, c2);
      if (k == g) WN_atrlin(w, 5 + bit, y, 1, 0x70);
    }
    WN_printf(w, 2, wn_dy(2) - 2, 0, "%s", "Пробел,0,1-бит Enter-регистр Up/Down/Tab-группа +/- все Esc-выход"_866);
    // A key, or the refresh a second later.
    SIORS ev{};
    const bool got = PR_KLAV || proc_wait(1000, [&](const SIORS* e) {
                       if (e && e->sourc == EV_KEY) {
                         ev = *e;
                         return true;
                       }
                       return false;
                     });
    if (!got) continue;
    if (PR_KLAV) key();
    else {
      KB_SCAN = ev.p.inf[0];
      KB_COD = ev.s;
    }
    if (zuv_end_requested() || window_key()) return;
    if (stat_c_a()) continue;
    const int c = KB_COD & 0xFF;
    int change = -1;  // the bit to change; 16: the whole register
    int value = -1;   // 0 or 1; -1 inverts
    if (c == ' ') change = bit;
    else if (c == '0' || c == '1') { change = bit; value = c - '0'; }
    else if (c == 13) change = 16;
    else if (c == '+' || c == '-') all = !all;
    else if (c == 9 || (KB_COD == 0 && KB_SCAN == SC_TAB)) g = (g + 1) % groups;
    else if (KB_COD == 0 && (KB_SCAN == SC_DOWN || KB_SCAN == SC_PGDN))
      g = KB_SCAN == SC_PGDN ? groups - 1 : std::min(g + 1, groups - 1);
    else if (KB_COD == 0 && (KB_SCAN == SC_UP || KB_SCAN == SC_PGUP))
      g = KB_SCAN == SC_PGUP ? 0 : std::max(g - 1, 0);
    else if (KB_COD == 0 && KB_SCAN == SC_LEFT) bit = std::max(bit - 1, 0);
    else if (KB_COD == 0 && KB_SCAN == SC_RIGHT) bit = std::min(bit + 1, 15);
    else if (KB_COD == 0 && KB_SCAN == SC_HOME) bit = 0;
    else if (KB_COD == 0 && KB_SCAN == SC_END) bit = 15;
    else alarm();
    if (change < 0) continue;
    // The change goes to the board at once; the second output register is
    // always the complement of the first.
    const uint16_t base = uint16_t(VOB_LINE_REGS + 8 * g);
    uint16_t o = 0;
    if (!get_port(port, base, &o)) {
      err("Ошибка чтения регистра платы"_866);
      key();
      continue;
    }
    if (change == 16) o = uint16_t(~o);
    else if (value < 0) o = uint16_t(o ^ (1u << change));
    else if (value) o = uint16_t(o | (1u << change));
    else o = uint16_t(o & ~(1u << change));
    if (!put_port(port, base, o) || !put_port(port, uint16_t(base + 1), uint16_t(~o))) {
      err("Ошибка записи регистра платы"_866);
      key();
    }
  }
}

// --- the throughput test ---------------------------------------------------

// A loop-back measurement on the first line of the selected board: a test
// code goes out, and each code that comes back sends the next. It takes the
// input ring and the keyboard itself, past the kernel: no process runs
// while it lasts. What came for the others meanwhile is kept and put back
// into the ring, in order, when it ends.
void throughput_test(int port) {
  WN_ts* w = W();
  const int chan = 0;
  WN_clear(w);
  wn_inf_clear();
  WN_printf(w, 2, 0, 0, "Тест пропускной способности: порт %02d, линия %03d; Esc-конец, клавиша-сброс"_866, port,
            VOB[port].nl + chan);
  std::vector<SIORS> kept;
  uint32_t rcv = 0, snd = 0, errs = 0, rcv_was = 0, snd_was = 0, pos = 0;
  uint8_t next = 0;  // the code expected back
  uint64_t since = plat::mono_ms();
  auto send = [&] {
    disprs_zap_buf(port, chan, next);
    ++snd;
  };
  auto reset = [&] {
    rcv = snd = errs = rcv_was = snd_was = pos = 0;
    next = 0;
    since = plat::mono_ms();
    for (int r = 0; r < 6; ++r) WN_printf_fast(w, 6, 3 + r, "%64s", "");
    send();
  };
  reset();
  for (uint32_t pass = 1;; ++pass) {
    bool busy = false;
    uint16_t scan = 0, cod = 0;
    if (KB_read(scan, cod)) {
      busy = true;
      if (scan == SC_ESC) break;
      reset();
    }
    SIORS ev;
    while (rs_read(&ev)) {
      busy = true;
      if (ev.sourc == uint8_t(port) && ev.line == chan && ev.s < 0x20) {
        const bool wrong = ev.s != next;
        if (wrong) ++errs;
        static const char glyph[] = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
        WN_outchar_c(w, uint8_t(glyph[ev.s & 31]), 6 + int(pos % 64), 3 + int(pos / 64 % 6), wrong ? 0x4F : 0x07);
        ++pos;
        ++rcv;
        // One code goes round: one out of its turn (a late one from before
        // a reset) sends nothing.
        if (!wrong) {
          next = uint8_t((next + 1) & 31);
          send();
        }
      } else if (kept.size() + 1 < size_t(RSBUF_SIZE)) {
        kept.push_back(ev);  // not a code of the test: back into the ring at the end
      }
    }
    if (pass % 4096 == 0 || !busy) {
      const uint64_t now = plat::mono_ms();
      if (now >= since + 1000 || pass % 4096 == 0) {
        const uint64_t ms = std::max<uint64_t>(now - since, 1);
        char a[80], b[80];
        std::snprintf(a, sizeof a, "RcvBytes/Sec= %05lu SndBytes/Sec= %05lu",
                      static_cast<unsigned long>((rcv - rcv_was) * 1000 / ms),
                      static_cast<unsigned long>((snd - snd_was) * 1000 / ms));
        std::snprintf(b, sizeof b, "RcvBytes %08lu SndBytes= %08lu Err = %08lu", static_cast<unsigned long>(rcv),
                      static_cast<unsigned long>(snd), static_cast<unsigned long>(errs));
        WN_printf_fast(w, 2, 10, "%s", a);
        WN_printf_fast(w, 2, 11, "%s", b);
        if (now >= since + 1000) {
          since = now;
          rcv_was = rcv;
          snd_was = snd;
        }
      }
    }
    if (KHOOK.before_sleep) KHOOK.before_sleep();
    if (busy) plat::pump_poll();
    else plat::pump_wait();
    if (zuv_end_requested()) break;
  }
  for (const SIORS& ev : kept) rs_put_irq(ev);
}

// Whether a board of the centre works (its lines would stop).
bool any_working() {
  for (int p = 0; p < Q_REAL; ++p)
    if (board_port(p) && VOB[p].regim == '2') return true;
  return false;
}

}  // namespace

VobInfHooks VOBINFHOOK{};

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
  if (!board_port(port) || (target != '0' && target != '1' && target != '2' && target != 'a')) return 0;
  int stops = 0, asked_stops = 0;
  for (int tries = 0; tries < 4; ++tries) {
    const int m = get_who_vob(port);
    if (m == '0') {
      if (target == '0' || target == 'a') return 1;
      if (!load_and_go(port)) return 0;  // said why
      if (target == '1') return 1;
      if (!StartWorkVOB(port)) {
        err("Плата ФЕЖ загружена, но не запускается в работу"_866);
        return 0;
      }
      return 1;
    }
    if (m == '1') {
      if (target == '1' || target == 'a') return 1;
      if (target == '2') {
        if (StartWorkVOB(port)) return 1;
        err("Плата ФЕЖ не запускается в работу"_866);
        return 0;
      }
      if (++stops >= 4) {
        err("Программа платы ФЕЖ не останавливается"_866);
        return 0;
      }
      get_stop(port);
      continue;
    }
    if (m == '2') {
      if (target == '2') return 1;
      if (target == 'a') continue;  // a working board is never stopped for the register test
      // A working board carries its lines: it stops only when the operator
      // says so; a no is a failed try.
      const bool yes = target == '0' ? t_ask_f(0, "Плата ФЕЖ работает. Остановить ее линии? (Y/N)"_866)
                                     : t_ask_f(0, "Плата ФЕЖ работает. Перевести ее в режим команд? (Y/N)"_866);
      if (!yes) continue;
      if (++asked_stops > 4) break;
      get_stop(port);
      continue;
    }
  }
  if (asked_stops >= 4) {
    err(target == '0' ? "Плата ФЕЖ не переходит в режим загрузчика"_866 : "Плата ФЕЖ не переходит в режим команд"_866);
    return 0;
  }
  err("Плата ФЕЖ не переходит в нужный режим"_866);
  return 0;
}

int16_t ReinitRS(int port) {
  if (!INF_RS || port < 0 || port >= Q_REAL) return 0;
  const char t = INF_RS[port].type;
  if (t != 'R' && t != 'K') return 0;
  if (INF_RS[port].sp && INF_RS[port].sp->BAUD == 115200) disprs_reinit_rs(port);
  for (uint8_t b : {uint8_t(0xFF), uint8_t(0x2B), uint8_t(0x0F), uint8_t(0x00)}) out(port, b, -1);
  return 1;
}

void vob_inf_vob() {
  if (T_CHAN >= Q_REAL) T_CHAN = 0;
  for (int p = 0; p < Q_REAL; ++p) test_rs(p);
  for (;;) {
    if (zuv_end_requested()) return;
    enableWriteToBufRead = TRUE;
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
    // A screen left with a window key ends the list too.
    auto left = [] { return zuv_end_requested() || prow_c_a(); };
    switch (KB_SCAN) {
      case SC_UP: if (T_CHAN > 0) --T_CHAN; break;
      case SC_DOWN: if (T_CHAN + 1 < Q_REAL) ++T_CHAN; break;
      case SC_PGUP:
        T_CHAN = int16_t(std::max(0, T_CHAN - page_rows()));
        T_CHANEL = int16_t(std::max(0, T_CHANEL - page_rows()));
        break;
      case SC_PGDN:
        if (Q_REAL > 0) {
          T_CHAN = int16_t(std::min<int>(Q_REAL - 1, T_CHAN + page_rows()));
          T_CHANEL = int16_t(std::min<int>(std::max(0, Q_REAL - page_rows()), T_CHANEL + page_rows()));
        }
        break;
      case SC_INS:
      case SC_DEL:
        if (int16_t* f = VOBINFHOOK.check_flag ? VOBINFHOOK.check_flag(T_CHAN) : nullptr) *f = *f ? FALSE : TRUE;
        else alarm();
        break;
      case SC_F1: test_rs(T_CHAN); break;
      case SC_F2:
        if (set_regim(T_CHAN, '0')) {
          memory_screen(T_CHAN);
          if (left()) return;
        } else {
          key();
        }
        test_rs(T_CHAN);
        break;
      case SC_F1 + 2:  // F3: the firmware files
        firmware_screen(T_CHAN);
        if (left()) return;
        test_rs(T_CHAN);
        break;
      case SC_F1 + 3:  // F4: the register test of the stopped board
        if (set_regim(T_CHAN, 'a')) {
          register_screen(T_CHAN);
          if (left()) return;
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
      case SC_F1 + 6:  // F7
        if (t_ask_f(0, "Reinit RS ???") && !ReinitRS(T_CHAN)) {
          err("Порт не типа R или K"_866);
          key();
        }
        test_rs(T_CHAN);
        break;
      case SC_F1 + 7:  // F8: the loaded board gets its panel and line parameters
        if (set_regim(T_CHAN, '1')) {
          enableWriteToBufRead = FALSE;
          if (!LoadConfVob(T_CHAN)) {
            err("Конфигурация платы ФЕЖ не загружена"_866);
            key();
          }
        } else {
          key();
        }
        test_rs(T_CHAN);
        break;
      case SC_F1 + 8:  // F9: the whole centre waits while it runs
        if (!any_working() ||
            t_ask_f(0, "Тест остановит все линии центра до Esc. Начать? (Y/N)"_866))
          throughput_test(T_CHAN);
        break;
      default: alarm();
    }
  }
}
