// The distortion generator and the distortion meter of the line test
// terminal (operator/perexw.h), two modes that run in window 8 on the
// watched line PR_PEREX together with its board (the board's measuring
// commands 184-195, platform/emulator/board_emulator.h).
//
// The generator (Ctrl-F9) has the board distort what it sends by 0 to 40 %
// and sends one of its two test texts, the level written into it, again
// and again on the console's timer: every 90 s at 50 baud, 45 s at 100, 22
// s at 200, 15 s at any other speed. The meter (F9) has the board measure
// the distortion of the characters it receives, counts them (from F3 on,
// through the terminal's traffic display: Msr_count) and shows the
// percentage the board answers to a request (186, then the result byte:
// Msr_result). Neither runs on a line whose speed is 0 (the generator) or
// when no line is watched; the meter asks no result of a switched-through
// line (t_switch). Both return on Esc (the generator stopped on the board
// and its timer ended, the meter stopped) and on a window key, left in
// KB_SCAN, the board left in its mode; the terminal redraws itself after
// them.
//
// Owns PerCent, NBytesMsr, IsStartMsr (the meter's figures). The screens'
// texts are format records 152-176 (data/formats/generr.txt).
#include <string>

#include "config/lines.h"
#include "console/kb.h"
#include "console/syswin.h"
#include "console/window.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/timers.h"
#include "lines/mtk2.h"
#include "operator/perexw.h"
#include "platform/cp866.h"
#include "run/run.h"
#include "tables/desln.h"
#include "tables/linetrace.h"

int16_t PerCent = 0;
uint32_t NBytesMsr = 0;
int16_t IsStartMsr = 0;

namespace {

constexpr uint8_t ATTR_TITLE = 0x1E;
constexpr int COL_RIGHT = 65;
constexpr int ROWS = 19;  // rows 0-18 of the terminal's window

// The codes the modes send.
constexpr uint8_t GEN_START = 188, GEN_LEVEL0 = 189, GEN_STOP = 195;
constexpr uint8_t MSR_START = 184, MSR_RESTART = 185, MSR_RESULT = 186, MSR_STOP = 187;
constexpr uint8_t CALL = 245, CLEAR = 246;

// The test texts: figures, CR LF, Russian, the body, Latin; character 5
// (the first 0 of "(00)") takes the level digit.
constexpr int LEVEL_DIGIT = 5;
std::string test_text(bool dots) {
  std::string body = "(00):-"_866;
  if (dots)
    for (int k = 0; k < 27; ++k) body += "РЫ"_866;
  else
    body += "В ЧАЩАХ ЮГА ЖИЛ БЫ ЦИТРУС? ДА, НО ФАЛЬШИВЫЙ ЭКЗЕМПЛЯР. +12345 67890=/'"_866;
  return std::string{char(MARK_DIG), '\r', '\n', char(MARK_RUS)} + body + char(MARK_LAT);
}

// The meter's screen is up: the figures the traffic display changes are
// drawn only then (the count goes on when a window key left the meter).
bool g_meter_shown = false;

WN_ts* win() { return wn[2]; }

const DESLN* watched() {
  if (PR_PEREX < 0 || !TABLIN || PR_PEREX >= QLINES_TOTAL) return nullptr;
  return &TABLIN[PR_PEREX];
}

void send(uint8_t code) { put_perexw(PR_PEREX, code); }

// A key read by a mode: into KB_SCAN and KB_COD.
bool key_event() {
  if (ACT_PROC.sourc != EV_KEY) return false;
  KB_SCAN = ACT_PROC.p.inf[0];
  KB_COD = ACT_PROC.s;
  return true;
}

bool timer_event() { return ACT_PROC.sourc == EV_TIMER && ACT_PROC.s == CODE_TIMER; }

// The mode's head over the terminal's line header: the line and its speed
// from column 17 (the header's own number begins a column before: that
// cell is cleared), the title from column 25; the right column blank.
void mode_head(int format, const DESLN& d, const char* title, int blank_format) {
  for (int row = 0; row < ROWS; ++row) WN_printf(win(), COL_RIGHT, row, blank_format);
  WN_outtext(win(), " ", 16, 0);
  WN_printf(win(), 17, 0, format, int(PR_PEREX), int(d.bod));
  WN_outtxt(win(), title, 25, 0, ATTR_TITLE);
}

// --- the generator

int repeat_period(int bod) {
  switch (bod) {
    case 50: return 90;
    case 100: return 45;
    case 200: return 22;
    default: return 15;
  }
}

// The level's code: 189-193 for 0-40 %; any other level sends nothing.
void put_level(int level) {
  if (level >= 0 && level <= 40 && level % 10 == 0) send(uint8_t(GEN_LEVEL0 + level / 10));
}

void gen_screen(const DESLN& d, int level) {
  mode_head(152, d, "Pежим генеpации искажений"_866, 153);
  WN_printf(win(), COL_RIGHT, 0, 0, "%02d%% искажений"_866, level);
  static const char* const keys[] = {
      " \x1F - +10%  ", " \x1E - -10%  ", "F1 - вызов "_866, "F2 - отбой "_866,
      "F3 - точки "_866, "F4 - стаpт "_866, "F5 - стоп  "_866, "ESC- выход "_866,
  };
  for (int k = 0; k < 8; ++k) WN_outtext(win(), keys[k], COL_RIGHT, 3 + k);
}

// The chosen text with the level digit, the level again, the timer anew.
void gen_send(std::string& text, int level, int bod) {
  text[LEVEL_DIGIT] = char('0' + level / 10);
  for (char c : text) send(uint8_t(c));
  put_level(level);
  timer_start_n(PROC_FON, int16_t(repeat_period(bod)));
}

// --- the meter

void msr_figures() {
  WN_printf(win(), COL_RIGHT, 0, 169, NBytesMsr);
  WN_printf(win(), COL_RIGHT, 1, 170, int(PerCent));
}

void msr_screen(const DESLN& d) {
  mode_head(167, d, "Pежим измеpения искажений"_866, 168);
  msr_figures();
  WN_printf(win(), COL_RIGHT, 2, 171, int(d.bod / 32));
  for (int k = 0; k < 5; ++k) WN_printf(win(), COL_RIGHT, 5 + k, 172 + k);
}

}  // namespace

void GenErr() {
  const DESLN* d = watched();
  if (!d || d->bod == 0) return;
  const int bod = d->bod;
  int level = 0;
  bool dots = false;
  std::string phrase = test_text(false), dotted = test_text(true);
  gen_screen(*d, level);
  send(GEN_START);
  for (;;) {
    get_rs_p();
    if (zuv_end_requested()) return;
    if (timer_event()) {
      gen_send(dots ? dotted : phrase, level, bod);
      continue;
    }
    if (!key_event()) continue;
    if (stat_c_a()) continue;
    if (prow_c_a()) {
      perexw_hide_sent();  // the board keeps its level, the timer runs on
      return;
    }
    if (KB_SCAN == SC_ESC || (KB_COD == 0 && KB_SCAN == 63)) {
      timer_end_n(PROC_FON);
      send(GEN_STOP);
      return;
    }
    if (KB_COD != 0) continue;
    switch (KB_SCAN) {
      case SC_F1: send(CALL); break;
      case SC_F2: send(CLEAR); break;
      case 61:  // F3: the dots
      case 62:  // F4: the phrase
        dots = KB_SCAN == 61;
        gen_send(dots ? dotted : phrase, level, bod);
        break;
      case SC_UP:
      case SC_DOWN:
        level += KB_SCAN == SC_UP ? -10 : 10;
        if (level < 0) level = 40;
        if (level > 40) level = 0;
        put_level(level);
        gen_screen(*d, level);
        break;
      default: break;
    }
  }
}

void MsrErr() {
  const DESLN* d = watched();
  if (!d) return;
  PerCent = 0;
  NBytesMsr = 0;
  g_meter_shown = true;
  msr_screen(*d);
  send(MSR_START);
  for (;;) {
    get_rs_p();
    if (zuv_end_requested()) break;
    if (timer_event()) {
      if (!d->t_switch) send(MSR_RESULT);
      continue;
    }
    if (ACT_PROC.sourc == EV_LINE) {
      // A character that reaches the console process itself.
      if (ACT_PROC.s == MSR_RESULT)
        IsMsr = 1;
      else if (IsMsr)
        Msr_result(ACT_PROC.s);
      continue;
    }
    if (!key_event()) continue;
    if (stat_c_a()) continue;
    if (prow_c_a()) {
      perexw_hide_sent();  // the board keeps measuring, nothing is sent
      break;
    }
    if (KB_SCAN == SC_ESC) {
      send(MSR_STOP);
      IsStartMsr = 0;
      g_meter_shown = false;
      return;
    }
    if (perexw_line_key(KB_SCAN, KB_COD)) continue;
    if (KB_COD == 0) {
      switch (KB_SCAN) {
        case SC_F1: send(CALL); break;
        case SC_F2: send(CLEAR); break;
        case 61:  // F3: counting from now
          send(MSR_RESTART);
          PerCent = 0;
          NBytesMsr = 0;
          IsStartMsr = 1;
          msr_figures();
          break;
        case 62:  // F4: the result now
          if (!d->t_switch) send(MSR_RESULT);
          break;
        default: break;
      }
      continue;
    }
  }
  g_meter_shown = false;
}

void Msr_result(uint8_t code) {
  PerCent = int16_t(code & 0x3F);
  IsMsr = 0;
  if (!g_meter_shown) return;
  WN_printf(win(), COL_RIGHT, 0, 164, NBytesMsr);
  WN_printf(win(), COL_RIGHT, 1, 165, int(PerCent));
}

void Msr_count() {
  ++NBytesMsr;
  if (g_meter_shown) WN_printf(win(), COL_RIGHT, 0, 163, NBytesMsr);
}

// The reset: no figures, no counting, no meter shown.
namespace {
void generr_reset() {
  PerCent = 0;
  NBytesMsr = 0;
  IsStartMsr = 0;
  g_meter_shown = false;
}
}  // namespace
RESET_ON(RESET_ROOMS, generr_reset);
