// The start-up window and the file window: the rows of the start-up steps
// in the main area (scrolled up when full), the file window (system window
// 4) of the steps that read a file, the failure of a step with the host's
// reason below it, and the host's standard error before the console exists.
// A failed step waits for a key and ends the run through zuv_failed_end.
#include <cstdio>
#include <cstring>
#include <string>

#include "console/kb.h"
#include "console/syswin.h"
#include "console/window.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "platform/failure.h"
#include "run/run.h"

namespace {

char file_lines[16][80];
int file_count = 0;

// A text in the file window from a column on, cut at the window's frame (a
// name from the configuration list may be longer than its field).
void file_text(const char* text, int col, int row) {
  WN_ts* w = wn[4];
  const int last = wn_dx(4) - 2;
  for (int x = col; text && *text && x <= last; ++text, ++x) WN_writes(w, x, row, uint8_t(*text), uint8_t(w->color));
}

void file_frame(const char* title, int title_col, const char* name) {
  WN_ts* w = wn[4];
  WN_clear(w);
  WN_displ(w);
  if (title) file_text(title, title_col, 1);
  if (name) file_text(name, 25, 1);
  print_razd_row(w, N_LINE_F);
  print_razd_row(w, N_LINE_F + K_LINE_F);
  T_LINE_F = N_LINE_F;
  file_count = 0;
}

// Waits for any key; before the console exists nothing can wait.
void any_key() {
  if (!RUN_CONSOLE_UP) return;
  uint16_t scan = 0, cod = 0;
  KB_wait(scan, cod);
}

}  // namespace

void zuv_print(const char* cp866_text, bool from_file) {
  const char* t = cp866_text ? cp866_text : "";
  std::string u = from_file ? cp866::to_utf8_shown(t) : cp866::to_utf8(t);
  std::fputs(u.c_str(), stderr);
  std::fflush(stderr);
  if (!u.empty()) RUN_LINE_OPEN = u.back() != '\n';
}

void wr_start_failure() {
  std::string why = plat::failure_note();
  plat::clear_failure_note();
  if (why.empty()) return;
  if (!RUN_CONSOLE_UP) {
    zuv_print("\n");
    zuv_print(why.c_str(), true);  // names from the configuration
    return;
  }
  int16_t row = wn[4] && wn[4]->displ == 2 ? int16_t(wn_dy(2) - 2) : int16_t(T_LINE + 1);
  wr_start(&row, T_NX, why.c_str(), 0x1F);
}

void wr_start(int16_t* row, int column, const char* text, uint8_t colour) {
  WN_ts* w = wn[2];
  if (!w) return;
  const int dx = wn_dx(2), dy = wn_dy(2);
  if (*row >= dy - 1) {
    ++RUN_START_SCROLLS;
    // Scroll the inside up one row.
    for (int y = 1; y < dy - 1; ++y)
      for (int x = 1; x < dx - 1; ++x) {
        uint16_t c = WN_reads(w, x, y);
        WN_writes(w, x, y - 1, uint8_t(c), uint8_t(c >> 8));
      }
    for (int x = 1; x < dx - 1; ++x) WN_writes(w, x, dy - 2, ' ', 0x1F);
    *row = int16_t(dy - 2);
  }
  for (int x = column; text && *text && x < dx - 1; ++text) {
    if (*text == '\r' || *text == '\n') continue;
    WN_writes(w, x++, *row, uint8_t(*text), colour);
  }
}

void wr_start_line(const char* text) {
  if (!RUN_CONSOLE_UP) return;
  ++T_LINE;
  wr_start(&T_LINE, T_NX, text, 0x1F);
}

void file_win_clear(const char* name) { file_frame(" Файл:"_866, 10, name); }

void file_lab(const char* title) { file_frame(title, 10, nullptr); }

void file_win_write(const char* text) {
  if (!RUN_CONSOLE_UP || !text) return;
  WN_ts* w = wn[4];
  const int dx = wn_dx(4);
  const int first = N_LINE_F + 1, rows = K_LINE_F - 1;
  char line[80];
  int n = 0;
  for (; *text && n < dx - 2; ++text)  // columns 1 .. dx-2, up to the right border
    if (*text != '\r' && *text != '\n') line[n++] = *text;
  line[n] = 0;
  if (file_count == rows) {
    for (int i = 1; i < rows; ++i) std::memcpy(file_lines[i - 1], file_lines[i], sizeof file_lines[0]);
    --file_count;
  }
  std::memcpy(file_lines[file_count++], line, size_t(n) + 1);
  for (int i = 0; i < rows; ++i) {
    for (int x = 1; x < dx - 1; ++x) WN_writes(w, x, first + i, ' ', 0x3F);
    if (i < file_count) WN_outtext(w, file_lines[i], 1, first + i);
  }
  T_LINE_F = int16_t(N_LINE_F + file_count);
}

void file_win_rewrite(const char* text) {
  if (!RUN_CONSOLE_UP || !text) return;
  if (file_count == 0) {
    file_win_write(text);
    return;
  }
  WN_ts* w = wn[4];
  const int dx = wn_dx(4), row = N_LINE_F + file_count;
  int n = 0;
  char* line = file_lines[file_count - 1];
  for (; *text && n < dx - 2; ++text)
    if (*text != '\r' && *text != '\n') line[n++] = *text;
  line[n] = 0;
  for (int x = 1; x < dx - 1; ++x) WN_writes(w, x, row, ' ', 0x3F);
  WN_outtext(w, line, 1, row);
}

void file_norm() {
  file_text("Нормально"_866, 10, N_LINE_F + K_LINE_F + 1);
  proc_pause(1000);
  WN_undispl(wn[4]);
}

void file_err(int16_t n, const char* text) {
  if (RUN_CONSOLE_UP) {
    WN_displ(wn[4]);
    file_text(n ? make_msg(n) : text, 10, N_LINE_F + K_LINE_F + 1);
  } else {
    zuv_print(n ? make_msg(n) : text, n != 0);
  }
  wr_start_failure();
  any_key();
  zuv_failed_end();
}

void t_err(int16_t n, const char* text) {
  if (RUN_CONSOLE_UP) wr_start(&T_LINE, T_NX_ERR, n ? make_msg(n) : text, 0x1F);  // cut at the frame
  else zuv_print(n ? make_msg(n) : text, n != 0);
  wr_start_failure();
  any_key();
  zuv_failed_end();
}

// The reset: the file window empty.
namespace {
void start_window_reset() { file_count = 0; }
}  // namespace
RESET_ON(RESET_SUPER, start_window_reset);
