// The macro files window (console window 17, Shift-Ctrl-F2): the macro
// files of the macro directory in a grid of names, sorted, seven to a row;
// Enter starts the one under the cursor through the macro player, which
// then plays it on after the window has closed.
#include <cstdio>
#include <cstring>
#include <string>

#include "console/kb.h"
#include "console/syswin.h"
#include "console/window.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "messages/messages.h"
#include "operator/dirwin.h"
#include "platform/cp866.h"
#include "super/macro.h"
#include "tables/params.h"

namespace {

// The grid holds 7 x 17 = 119 names, exactly kNames, so every cursor cell has a place in the
// table. A name takes at most 8 characters and its closing zero, which fits in kNameSize.
constexpr int kNames = 119, kNameSize = 10, kCols = 7, kRows = 17;
constexpr int16_t kMemId = 62;

// Owned by ff_macro, which allocates it on entry and frees it on return; the other functions here
// use it only in between.
char* MACRO_FILE = nullptr;  // kNames names of kNameSize bytes
int MACRO_RAZM = 0;
int mc_tx = 0, mc_ty = 0;
// Outlives the window, so that reopening it during play can still show the name.
char MACRO_name_c[kNameSize] = "";

const char* name_at(int k) { return MACRO_FILE + k * kNameSize; }
// Row 2, column 3 gives 2 * 7 + 3 = 17. The result can lie at or past MACRO_RAZM, as the cursor
// may stand on an empty cell.
int macro_num_file() { return mc_ty * kCols + mc_tx; }

std::string macro_dir() {
  std::string d = NAME_MACRO ? NAME_MACRO : "";
  if (!d.empty() && d.back() != '\\' && d.back() != ':') d += '\\';
  return d;
}

void form_macro_file() {
  MACRO_RAZM = 0;
  ffblk b{};
  const std::string pattern = macro_dir() + "*.mac";
  // Names past the 119th are dropped in the order found, before any sorting.
  for (int r = ZUV_findfirst(pattern.c_str(), &b, 0); r == 0 && MACRO_RAZM < kNames; r = ZUV_findnext(&b)) {
    char* n = MACRO_FILE + MACRO_RAZM * kNameSize;
    int len = 0;
    while (b.ff_name[len] && b.ff_name[len] != '.' && len < 8) ++len;
    // The extension is left out here; macro_file_open puts ".mac" back.
    std::memcpy(n, b.ff_name, size_t(len));
    n[len] = 0;
    ++MACRO_RAZM;
  }
}

}  // namespace

int f_str_cmp(const char* s1, const char* s2, int len) {
  for (int k = 0; k < len; ++k) {
    const auto a = static_cast<unsigned char>(s1[k]), b = static_cast<unsigned char>(s2[k]);
    if (a != b) return a < b;
    // Equal strings count as in order. reorder_name relies on this: with 0 here, two equal names
    // would be swapped for ever.
    if (!a) return 1;
  }
  return 1;
}

namespace {

// Bubble sort in place: passes repeat until one makes no swap.
void reorder_name() {
  if (MACRO_RAZM < 2) return;
  char t[kNameSize];
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int k = 0; k + 1 < MACRO_RAZM; ++k) {
      char* a = MACRO_FILE + k * kNameSize;
      char* b = a + kNameSize;
      if (f_str_cmp(a, b, 8)) continue;
      std::memcpy(t, a, kNameSize);
      std::memcpy(a, b, kNameSize);
      std::memcpy(b, t, kNameSize);
      swapped = true;
    }
  }
}

void macro_line_screen(int first, int row) {
  WN_ts* mc = wn[2];
  char blank[75];
  std::memset(blank, ' ', 74);
  blank[74] = 0;
  // The blanks cover columns 3 to 76. The seventh name starts at 3 + 11 * 6 = 69 and ends at 76 at
  // the latest, so the whole old row is wiped.
  WN_outtext(mc, blank, 3, row);
  for (int k = 0; k < kCols && first + k < MACRO_RAZM; ++k) WN_outtext(mc, name_at(first + k), 3 + 11 * k, row);
}

void macro_screen() {
  WN_ts* mc = wn[2];
  wn_inf_clear();
  if (F_MACRO > 0 && MACRO_name_c[0]) {
    char cell[11];
    std::snprintf(cell, sizeof cell, "%-10.10s", MACRO_name_c);
    WN_outtxt(mc, cell, 64, 0, 0x9E);
  } else {
    WN_outtext(mc, "          ", 64, 0);
  }
  print_razd(mc, 1);
  // A partly filled last row is drawn too: 15 names give rows 0, 1 and 2, since 14 < 15.
  for (int r = 0; r < kRows && r * kCols < MACRO_RAZM; ++r) macro_line_screen(r * kCols, 2 + r);
  WN_atrlin(mc, 3 + 11 * mc_tx, 2 + mc_ty, 8, 0x3F);
  WN_displ(mc);
}

void macro_file_open() {
  if (F_MACRO >= 1) {
    t_error(93, nullptr);
    return;
  }
  const int k = macro_num_file();
  // An empty cell yields an empty name instead of a read beyond the names found.
  const char* name = k < MACRO_RAZM ? name_at(k) : "";
  const std::string file = std::string(name) + ".mac";
  const std::string path = macro_dir() + file;
  // The player reads the file read-only; a missing one is told here with
  // its path, before the player is asked.
  const int fd = ZUV_open(path.c_str(), F_RDONLY);
  if (fd <= 0) {
    t_error(0, (std::string(make_msg(94)) + " " + path).c_str());
    return;
  }
  ZUV_close(fd);
  if (!macro_file_play(file.c_str())) return;
  if (wn[0]) WN_atrlin(wn[0], 77, 1, 1, 0x9E);
  // Copied, because name points into MACRO_FILE, which is freed when the window closes.
  std::snprintf(MACRO_name_c, sizeof MACRO_name_c, "%s", name);
  macro_screen();
}

void macro_n_up() { if (mc_ty > 0) --mc_ty; }
// The limit is the grid's edge, not the last name.
void macro_n_doun() { if (mc_ty < kRows - 1) ++mc_ty; }
void macro_n_left() { if (mc_tx > 0) --mc_tx; }
void macro_n_right() { if (mc_tx < kCols - 1) ++mc_tx; }

}  // namespace

void ff_macro() {
  mc_tx = mc_ty = 0;
  MACRO_FILE = static_cast<char*>(give_mem(kNames * kNameSize, kMemId));
  if (!MACRO_FILE) return;
  std::memset(MACRO_FILE, 0, kNames * kNameSize);
  P_VIZ = 0;
  form_macro_file();
  reorder_name();
  macro_screen();
  for (;;) {
    if (!dir_next_key()) break;
    if (stat_c_a()) continue;
    if (prow_c_a()) break;
    const uint16_t cod = KB_COD, scan = KB_SCAN;
    if (cod == 13) {
      macro_file_open();
      continue;
    }
    // A zero KB_COD marks a key known only by its scan code, such as the arrows; Tab (9) also
    // moves right. A key that leaves move null is refused.
    void (*move)() = nullptr;
    if (cod == 9) move = macro_n_right;
    else if (cod != 0) move = nullptr;
    else if (scan == 77) move = macro_n_right;
    else if (scan == 75) move = macro_n_left;
    else if (scan == 72) move = macro_n_up;
    else if (scan == 80) move = macro_n_doun;
    else if (scan == 59) continue;  // F1: no help here
    if (!move) {
      dir_refuse();
      continue;
    }
    if (MACRO_RAZM < 1) continue;
    move();
    macro_screen();
  }
  free_mem(MACRO_FILE, kMemId);
  MACRO_FILE = nullptr;
}
