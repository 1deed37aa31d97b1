// The macro player (see macro.h). The file, in the directory of macro files
// the list names, is read whole when it starts to play (a script, small) and
// stays open under F_MACRO while it plays; positions are offsets into that
// text, as the sections and labels keep them.
#include "super/macro.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "console/kb.h"
#include "console/window.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/siors.h"
#include "kernel/timers.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "platform/keyboard.h"
#include "tables/desln.h"
#include "tables/params.h"

int16_t F_MACRO = 0;
t_macro_sek* macro_sek = nullptr;
t_macro_met* macro_met = nullptr;
int16_t macro_q_mt = 0;
int16_t TEK_MAC_SEK = 0;
int16_t tek_macro_sek = 0;
int16_t macro_num_ln = 0;
int16_t macro_wn = 0;

namespace {

constexpr int16_t kMemId = 61;
constexpr size_t kMaxItem = 59;              // text between the delimiters
constexpr long kMaxFile = 1L << 20;          // a script, never more
constexpr const char* kError = "Ошибка в файле макроопределений: "_866;

std::string g_text;  // the playing file
int32_t g_pos = 0;   // where the reader stands

// The commands and the exact length of their text (-1: not checked).
struct Command {
  const char* name;
  int length;
};
constexpr Command kCommands[] = {{"LN", 5}, {"PS", 3}, {"WC", 2}, {"WR", 2}, {"WP", -1},
                                 {"WO", 2}, {"CB", 2}, {"MT", 3}, {"GM", 3}};

// The names of line characters between brackets and their codes.
struct LineName {
  const char* name;
  uint8_t code;
};
const LineName kLineNames[] = {{"ВЫЗОВ"_866, 245}, {"ОТБОЙ"_866, 246}, {"ВК"_866, 13},
                               {"ПС"_866, 10},     {" ", 32},          {"#", 247}};

enum class Item { eof, character, name, keys, command, bad };
struct Token {
  Item kind = Item::eof;
  char open = 0;      // the opening delimiter
  std::string text;   // between the delimiters; the character itself
  int32_t after = 0;  // the position after the item
};

char closing(char open) { return open == '<' ? '>' : open == '[' ? ']' : open; }

// The next item from g_pos; blanks, CR, LF and comments are passed over.
// An item without its closing delimiter, or longer than 59 characters, is
// bad (its text is what was read).
Token next_item(int32_t pos) {
  Token t;
  const int32_t n = int32_t(g_text.size());
  for (;;) {
    while (pos < n && (g_text[pos] == ' ' || g_text[pos] == '\r' || g_text[pos] == '\n')) ++pos;
    if (pos < n && g_text[pos] == ';') {
      while (pos < n && g_text[pos] != '\n') ++pos;
      continue;
    }
    break;
  }
  if (pos >= n) {
    t.after = pos;
    return t;
  }
  const char c = g_text[pos];
  if (c != '[' && c != '<' && c != '_') {
    t.kind = Item::character;
    t.text.assign(1, c);
    t.after = pos + 1;
    return t;
  }
  t.open = c;
  const char close = closing(c);
  int32_t p = pos + 1;
  while (p < n && g_text[p] != close && t.text.size() <= kMaxItem) t.text += g_text[p++];
  if (p >= n || g_text[p] != close || t.text.size() > kMaxItem) {
    t.kind = Item::bad;
    t.after = p;
    return t;
  }
  t.kind = c == '[' ? Item::name : c == '<' ? Item::keys : Item::command;
  t.after = p + 1;
  return t;
}

void free_tables() {
  if (macro_sek) free_mem(macro_sek, kMemId);
  if (macro_met) free_mem(macro_met, kMemId);
  macro_sek = nullptr;
  macro_met = nullptr;
}

// An error of the file: the file is closed, then the opening delimiter, the
// item's text (its first 21 characters alone when it is longer than 20),
// the closing delimiter and what follows in the file, 56 characters in all
// with the fixed words, are said.
void expres_error(const Token& t) {
  macro_file_close();
  std::string shown = kError;
  const size_t all = 56;
  if (t.open) shown += t.open;
  if (t.text.size() > 20) {
    shown += t.text.substr(0, 21);
  } else {
    shown += t.text;
    if (t.open) shown += closing(t.open);
    for (int32_t p = t.after; p < int32_t(g_text.size()) && shown.size() < all; ++p) {
      const char c = g_text[p];
      shown += (c == '\r' || c == '\n') ? ' ' : c;
    }
  }
  if (shown.size() > all) shown.resize(all);
  g_text.clear();
  t_error(0, shown.c_str());
}

// A section header: 1 and the process (console for CB) when the command is
// a valid LN or CB; 0 when it is another command; -1 when it is a bad LN or CB.
int header(const std::string& text, int16_t& lin) {
  const bool ln = text.compare(0, 2, "LN") == 0, cb = text.compare(0, 2, "CB") == 0;
  if (!ln && !cb) return 0;
  if (cb) {
    if (text.size() != 2) return -1;
    lin = int16_t(PROC_FON);
    return 1;
  }
  if (text.size() != 5) return -1;
  int v = 0;
  for (int k = 2; k < 5; ++k) {
    if (text[k] < '0' || text[k] > '9') return -1;
    v = v * 10 + (text[k] - '0');
  }
  if (!control_num_ln(v)) return -1;
  lin = int16_t(v);
  return 1;
}

// The key item's scan code and Shift bits; false for a combination that
// plays no key.
bool key_of(const std::string& text, uint16_t& scan, int16_t& shift) {
  if (text.size() != 2 && text.size() != 4 && text.size() != 6) return false;
  size_t k = 0;
  shift = 0;
  if (text.size() == 6) {
    if (text.compare(0, 2, "SH") != 0) return false;
    shift = plat::kShiftLeft;
    k = 2;
  }
  std::string mod, key;
  if (text.size() - k == 4) {
    mod = text.substr(k, 2);
    key = text.substr(k + 2, 2);
  } else {
    key = text.substr(k, 2);
  }
  if (key.size() != 2 || key[0] != 'F' || key[1] < '1' || key[1] > '9') {
    if (mod.empty() && !shift && key == "DW") {
      scan = 80;
      return true;
    }
    return false;
  }
  const int f = key[1] - '0';
  if (mod.empty()) {
    if (shift) return false;
    scan = uint16_t(58 + f);
    return true;
  }
  if (mod == "CT") {
    if (f <= 7) scan = uint16_t(93 + f);
    else if (f == 9) scan = 103;
    else return false;
    shift |= plat::kShiftCtrl;
    return true;
  }
  if (mod == "AL") {
    if (f == 9 || (shift && f == 8)) return false;
    scan = uint16_t(103 + f);
    shift |= plat::kShiftAlt;
    return true;
  }
  return false;
}

// The exact length of the command's text, or false for an unknown command.
bool command_known(const std::string& text) {
  for (const Command& c : kCommands)
    if (text.compare(0, 2, c.name) == 0) return c.length < 0 || int(text.size()) == c.length;
  return false;
}

int digit(const std::string& text, size_t k) {
  return k < text.size() && text[k] >= '0' && text[k] <= '9' ? text[k] - '0' : -1;
}

// Clears the macro window and shows it with its border.
void macro_window_clear() {
  WN_clear(wn[7]);
  wn_draw_bord(7);
  WN_displ(wn[7]);
}

// Carries out a command of the current section; false on an error.
bool run_command(const Token& t) {
  t_macro_sek& s = macro_sek[tek_macro_sek];
  const std::string& x = t.text;
  s.tek_off = t.after;
  int16_t lin = 0;
  if (header(x, lin) != 0) {  // the next section begins: this one ends
    s.end = 1;
    return true;
  }
  if (!command_known(x)) return false;
  const std::string op = x.substr(0, 2);
  if (op == "PS") {
    const int n = digit(x, 2);
    if (n < 0) return false;
    s.timer = int16_t(n);
  } else if (op == "WO") {
    if (macro_wn) return false;
    macro_window_clear();
    macro_wn = 1;
    P_VIZ = 0;
  } else if (op == "WC") {
    if (!macro_wn) return false;
    WN_undispl(wn[7]);
    macro_wn = 0;
    P_VIZ = 1;
  } else if (op == "WR") {
    if (!macro_wn) return false;
    macro_window_clear();
  } else if (op == "WP") {
    const int row = digit(x, 2);
    if (!macro_wn || row < 1 || row > 7) return false;
    size_t from = 3;
    if (from < x.size() && x[from] == ' ') ++from;
    std::string text = from < x.size() ? x.substr(from, 49) : std::string();
    WN_outtext(wn[7], text.c_str(), 1, row);
    WN_displ(wn[7]);
  } else if (op == "MT") {
    const int n = digit(x, 2);
    if (n < 0 || macro_met[n].off != -1 || macro_q_mt >= MACRO_MET_MAX) return false;
    macro_met[n].off = t.after;
    ++macro_q_mt;
  } else if (op == "GM") {
    const int n = digit(x, 2);
    if (n < 0 || macro_met[n].off == -1) return false;
    s.tek_off = macro_met[n].off;
  }
  return true;
}

// The name's place in the window of the file's name: columns 64-73 of row 0
// of the main area.
void show_name(const char* text) {
  char cell[11];
  std::snprintf(cell, sizeof cell, "%-10.10s", text);
  WN_outtext(wn[2], cell, 64, 0);
  WN_displ(wn[2]);
}

// A name of a file of the centre's directory: no path, no drive, no "..".
bool plain_name(const char* name) {
  if (!name || !*name || std::strlen(name) > 64) return false;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  for (const char* p = name; *p; ++p)
    if (*p == '/' || *p == '\\' || *p == ':' || static_cast<unsigned char>(*p) < 0x20) return false;
  return true;
}

}  // namespace

int control_num_ln(int line) { return line >= 0 && line < int(QLINES_TOTAL) && line != int(PROC_FON); }

int macro_file_play(const char* name) {
  if (F_MACRO) macro_file_close();
  Token named;
  named.text = name ? name : "";
  if (!plain_name(name)) {
    t_error(0, (std::string(kError) + named.text.substr(0, 23)).c_str());
    return 0;
  }
  std::string path = NAME_MACRO ? NAME_MACRO : "";
  if (!path.empty() && path.back() != '\\' && path.back() != ':') path += '\\';
  path += name;
  const int fd = ZUV_open(path.c_str(), F_RDONLY);
  std::string text;
  if (fd > 0) {
    char buf[4096];
    int got;
    while ((got = ZUV_read(fd, buf, sizeof buf)) > 0 && long(text.size()) <= kMaxFile) text.append(buf, size_t(got));
  }
  if (fd <= 0 || long(text.size()) > kMaxFile) {
    if (fd > 0) ZUV_close(fd);
    t_error(0, (std::string(kError) + named.text.substr(0, 23)).c_str());
    return 0;
  }
  macro_sek = static_cast<t_macro_sek*>(give_mem(sizeof(t_macro_sek) * MACRO_SEK_MAX, kMemId));
  macro_met = static_cast<t_macro_met*>(give_mem(sizeof(t_macro_met) * MACRO_MET_MAX, kMemId));
  if (!macro_sek || !macro_met) {
    free_tables();
    ZUV_close(fd);
    return 0;
  }
  for (int k = 0; k < MACRO_MET_MAX; ++k) macro_met[k].off = -1;
  macro_q_mt = 0;
  g_text = std::move(text);
  g_pos = 0;
  F_MACRO = int16_t(fd);
  if (!init_macro_file()) return 0;
  show_name(name);
  timer_start_n(PROC_FON, 1);
  return 1;
}

int init_macro_file() {
  int16_t count = 0;
  for (int32_t pos = 0;;) {
    const Token t = next_item(pos);
    if (t.kind == Item::eof) break;
    if (t.kind == Item::bad) {
      expres_error(t);
      return 0;
    }
    pos = t.after;
    if (t.kind != Item::command) continue;
    int16_t lin = 0;
    const int h = header(t.text, lin);
    if (h == 0) continue;
    if (h < 0 || count >= MACRO_SEK_MAX) {
      expres_error(t);
      return 0;
    }
    macro_sek[count] = t_macro_sek{t.after, t.after, lin, 0, 0};
    ++count;
  }
  if (count == 0) {
    g_pos = 0;
    expres_error(Token{Item::command, '_', {}, 0});
    return 0;
  }
  TEK_MAC_SEK = count;
  tek_macro_sek = int16_t(count - 1);
  return 1;
}

int MACRO_read() {
  if (!F_MACRO || !macro_sek) return 0;
  int chosen = -1;
  bool pausing = false;
  for (int k = 1; k <= TEK_MAC_SEK; ++k) {
    const int i = (tek_macro_sek + k) % TEK_MAC_SEK;
    if (macro_sek[i].end) continue;
    if (macro_sek[i].timer) {
      pausing = true;
      continue;
    }
    chosen = i;
    break;
  }
  if (chosen < 0) {
    if (!pausing) macro_file_close();
    return 0;
  }
  tek_macro_sek = int16_t(chosen);
  t_macro_sek& s = macro_sek[chosen];
  macro_num_ln = s.lin;
  const bool console = s.lin == int16_t(PROC_FON);
  const Token t = next_item(s.tek_off);
  g_pos = t.after;
  switch (t.kind) {
    case Item::eof:
      s.end = 1;
      s.tek_off = t.after;
      return 0;
    case Item::bad:
      expres_error(t);
      return 0;
    case Item::character:
    case Item::name: {
      if (console) break;
      uint8_t code = static_cast<uint8_t>(t.text[0]);
      if (t.kind == Item::name) {
        const LineName* found = nullptr;
        for (const LineName& n : kLineNames)
          if (t.text == n.name) found = &n;
        if (!found) break;
        code = found->code;
      }
      s.tek_off = t.after;
      ACT_PROC = make_siors(EV_LINE, uint16_t(macro_num_ln), code);
      return 1;
    }
    case Item::keys: {
      uint16_t scan = 0;
      int16_t shift = 0;
      if (!console || !key_of(t.text, scan, shift)) break;
      s.tek_off = t.after;
      KB_COD = 0;
      KB_SCAN = scan;
      KB_read_macro = 1;
      KB_read_shift = shift;
      ACT_PROC = make_siors(EV_KEY, PROC_FON, 0, 0, scan);
      return 1;
    }
    case Item::command:
      if (run_command(t)) return 0;
      break;
  }
  expres_error(t);
  return 0;
}

void timer_macro_file() {
  if (!F_MACRO || !macro_sek) return;
  for (int k = 0; k < TEK_MAC_SEK; ++k)
    if (macro_sek[k].timer > 0) --macro_sek[k].timer;
}

void macro_file_close() {
  const bool was = F_MACRO != 0;
  if (was) ZUV_close(F_MACRO);
  F_MACRO = 0;
  if (macro_wn) {
    WN_undispl(wn[7]);
    macro_wn = 0;
  }
  if (was && wn[2]) show_name("");
  free_tables();
  timer_end_n(PROC_FON);
  macro_q_mt = 0;
  TEK_MAC_SEK = 0;
}

namespace {
void macro_reset() {
  free_tables();
  F_MACRO = 0;
  macro_wn = 0;
  macro_q_mt = TEK_MAC_SEK = tek_macro_sek = macro_num_ln = 0;
  g_text.clear();
  g_pos = 0;
}
}  // namespace
RESET_ON(RESET_SUPER, macro_reset);
