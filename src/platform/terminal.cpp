// The ncursesw session behind the screen (see terminal.h).
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include "platform/terminal.h"

#include <ncursesw/curses.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/cp866.h"

namespace plat {
namespace {

SCREEN* g_scr = nullptr;
FILE* g_out = nullptr;
FILE* g_in = nullptr;
int g_rows = 0, g_cols = 0;
bool g_16 = false;      // 16 foreground colours, one pair per attribute
bool g_colour = false;  // any colours at all
volatile sig_atomic_t g_winch = 0;
struct sigaction g_old_winch{};
bool g_keypad = false;  // the terminal is in keypad transmit mode

// A capability of the terminal, null when it has none.
const char* cap(const char* name) {
  char* s = tigetstr(name);
  return s && s != reinterpret_cast<char*>(-1) ? s : nullptr;
}

void on_winch(int) { g_winch = 1; }

// PC colour number (blue = 1, green = 2, red = 4) -> curses colour number.
constexpr short kCurses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                              COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

void read_size() {
  struct winsize ws{};
  if (g_out && ioctl(fileno(g_out), TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    g_rows = ws.ws_row;
    g_cols = ws.ws_col;
  } else {
    g_rows = LINES;
    g_cols = COLS;
  }
}

}  // namespace

bool term_open(FILE* out, FILE* in, const char* term) {
  if (g_scr) return true;
  // The terminal gets UTF-8. Only the character type is taken from the
  // environment: numbers and messages of the C library stay as they were.
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
  g_scr = newterm(term, out, in);
  if (!g_scr) return false;
  g_out = out;
  g_in = in;
  set_term(g_scr);
  raw();
  noecho();
  nonl();
  // Keys are read from the descriptor by the keyboard decoder, never by
  // ncurses; Ctrl-C stays a signal so that a stuck program can be stopped.
  struct termios t{};
  if (tcgetattr(fileno(in), &t) == 0) {
    t.c_lflag |= ISIG;
    t.c_iflag &= ~(IXON | IXOFF | ICRNL);
    tcsetattr(fileno(in), TCSANOW, &t);
  }
  if (has_colors()) {
    start_color();
    g_colour = true;
    g_16 = COLORS >= 16 && COLOR_PAIRS >= 129;
    if (g_16) {
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 16; ++fg)
          init_pair(short(1 + bg * 16 + fg), short(kCurses[fg & 7] + (fg & 8)), kCurses[bg]);
    } else {
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 8; ++fg)
          if (1 + bg * 8 + fg < COLOR_PAIRS) init_pair(short(1 + bg * 8 + fg), kCurses[fg], kCurses[bg]);
    }
  }
  curs_set(0);
  // Keypad transmit mode, where the terminal has one: the keypad's grey +
  // and - then send sequences of their own instead of the characters of the
  // main keys (the decoder knows both forms); term_close ends it.
  if (const char* smkx = cap("smkx")) {
    putp(smkx);
    g_keypad = true;
  }
  struct sigaction sa{};
  sa.sa_handler = on_winch;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGWINCH, &sa, &g_old_winch);
  read_size();
  resize_term(g_rows, g_cols);
  clearok(stdscr, TRUE);
  static bool at_exit = false;
  if (!at_exit) {
    at_exit = true;
    std::atexit(term_close);  // whatever way the program ends, the terminal is given back
  }
  return true;
}

void term_close() {
  if (!g_scr) return;
  curs_set(1);
  if (g_keypad)
    if (const char* rmkx = cap("rmkx")) putp(rmkx);
  g_keypad = false;
  endwin();
  delscreen(g_scr);
  g_scr = nullptr;
  sigaction(SIGWINCH, &g_old_winch, nullptr);
}

bool term_active() { return g_scr != nullptr; }
int term_rows() { return g_rows; }
int term_cols() { return g_cols; }

bool term_check_resize() {
  if (!g_scr || !g_winch) return false;
  g_winch = 0;
  read_size();
  resize_term(g_rows, g_cols);
  return true;
}

void term_put(int row, int col, uint8_t ch, uint8_t attr) {
  if (!g_scr || row >= g_rows || col >= g_cols) return;
  wchar_t wc[2] = {wchar_t(cp866::kUnicode[ch]), 0};
  int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  attr_t a = A_NORMAL;
  short pair = 0;
  if (g_16) {
    pair = short(1 + bg * 16 + fg);
  } else if (g_colour) {
    pair = short(1 + bg * 8 + (fg & 7));
    if (fg & 8) a |= A_BOLD;
  } else {
    if (bg == 7) a |= A_REVERSE;
    if (fg & 8) a |= A_BOLD;
  }
  if (attr & 0x80) a |= (termattrs() & A_BLINK) ? A_BLINK : A_BOLD;
  cchar_t cc;
  setcchar(&cc, wc, a, pair, nullptr);
  mvadd_wch(row, col, &cc);
}

void term_cursor(int row, int col) {
  if (!g_scr) return;
  if (row < 0 || row >= g_rows || col >= g_cols) {
    curs_set(0);
    return;
  }
  move(row, col);
  curs_set(1);
}

void term_notice(const char* utf8) {
  if (!g_scr) return;
  erase();
  attrset(A_NORMAL);
  mvaddstr(0, 0, utf8);
  curs_set(0);
}

void term_clear_all() {
  if (!g_scr) return;
  erase();
  clearok(stdscr, TRUE);
}

void term_refresh() {
  if (!g_scr) return;
  refresh();
  fflush(g_out);
}

void term_bell() {
  if (!g_scr) return;
  beep();
  fflush(g_out);
}

}  // namespace plat
