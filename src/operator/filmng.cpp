// The file manager (console window 16, Shift-Ctrl-F1): two panels side by
// side on the centre's drives (the settings' drive map), each a drive list
// or a page of ten entries of a directory, with marks that survive paging.
// It writes the screen cells itself, waits for keys in the kernel like every
// window, and keeps each panel's directory as a full DOS path: the current
// directory of the process is never changed, since the centre's own files
// use relative paths. Left only with Esc from a drive list.
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/kb.h"
#include "console/window.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "operator/dirwin.h"
#include "operator/operator.h"
#include "platform/cp866.h"
#include "platform/drives.h"
#include "platform/fileio.h"
#include "platform/screen.h"

namespace {

constexpr uint8_t colrLink = 0x71, colrText = 0x70, colrOk = 0x70, colrHead = 0x74, colrErr = 0x4F,
                  colrSelect = 0x3E, colrHi = 0x30;

enum : uint16_t {
  kEsc = 1, kTab = 15, kY = 21, kEnter = 28, kN = 49, kF1 = 59, kUp = 72, kPgUp = 73,
  kDown = 80, kPgDn = 81, kIns = 82,
};

struct Point {
  int row, col;
};
struct Rect {
  Point a, b;
};

// The window, the left and the right panel (1-based rows and columns).
constexpr Rect rC{{5, 20}, {21, 60}}, rA{{6, 20}, {18, 41}}, rB{{6, 39}, {18, 60}};
constexpr int kPage = 10, kMarks = 50, kPathMax = 80, kHiCells = 14;

const char* const bufMsg[30] = {
    "",
    "Ошибка закрытия файла"_866,
    "Ошибка открытия файла"_866,
    "Ошибка файловой системы"_866,
    "Поставьте дискету и нажмите ENTER"_866,
    "Ошибка на чтении файла"_866,
    "Ошибка на записи в файла"_866,
    "Нет памяти"_866,
    "Запрос не выполнен"_866,
    "Запрос выполнен"_866,
    "Не выбран файл источник"_866,
    "Сброс по требованию"_866,
    "Нет искомого файла"_866,
    "Нельзя копировать в активный файл ЗУВ"_866,
    "Нет места. Смените дискету и нажмите ENTER"_866,
    "Продолжить копирование?"_866,
    "Работа невозможна"_866,
    "Не выбран файл приемник"_866,
    "Не задан контекст поиска"_866,
    "Ошибка программы"_866,
    "Плохой файл"_866,
    "Ошибка устройства"_866,
    "Контекст не найден"_866,
    "Нет места на диске"_866,
    "Копировать активный файл ЗУВ?"_866,
    "Много отмеченных файлов"_866,
    "Нельзя перемещать активный файл ЗУВ"_866,
    "Нельзя уничтожить активный файл ЗУВ"_866,
    "Неразрешенный доступ к сетевому устройству"_866,
    "Запрет доступа к активному файлу ЗУВ"_866,
};

const char* const KEY_LINE = "F2-Move F4-Show F5-Copy F6-Prn/Send F8-Del Esc-Exit";

// --- the screen

void put(int row, int col, uint8_t ch, uint8_t attr) {
  if (row >= 1 && row <= 25 && col >= 1 && col <= 80) SW_write_char(row - 1, col - 1, ch, attr);
}

void set_attr(int row, int col, int cnt, uint8_t attr) {
  for (int k = 0; k < cnt; ++k)
    if (row >= 1 && row <= 25 && col + k >= 1 && col + k <= 80)
      put(row, col + k, uint8_t(SW_read_char(row - 1, col + k - 1) & 0xFF), attr);
}

void strOut(const char* s, int len, int row, int col, uint8_t attr) {
  for (int k = 0; s[k] && k < len; ++k) put(row, col + k, uint8_t(s[k]), attr);
}
void STR_OUT(const char* s, int row, int col, uint8_t attr) { strOut(s, 80, row, col, attr); }

void clearStr(int row, int col, int cnt, uint8_t colr) {
  for (int k = 0; k < cnt; ++k) put(row, col + k, ' ', colr);
}

void clearDeskTop(const Rect& r, uint8_t colr) {
  for (int row = r.a.row + 1; row < r.b.row; ++row) clearStr(row, r.a.col + 1, r.b.col - r.a.col - 1, colr);
}

void drawRect(const Rect& r) {
  for (int c = r.a.col + 1; c < r.b.col; ++c) {
    put(r.a.row, c, 0xCD, colrLink);
    put(r.b.row, c, 0xCD, colrLink);
  }
  for (int row = r.a.row + 1; row < r.b.row; ++row) {
    put(row, r.a.col, 0xBA, colrLink);
    put(row, r.b.col, 0xBA, colrLink);
  }
  put(r.a.row, r.a.col, 0xC9, colrLink);
  put(r.a.row, r.b.col, 0xBB, colrLink);
  put(r.b.row, r.a.col, 0xC8, colrLink);
  put(r.b.row, r.b.col, 0xBC, colrLink);
}

// The text on row a.row + nmbStr, centred between the sides or from the
// first inner column; the rest of the row inside the sides blank.
void drawStr(const char* s, const Rect& r, int nmbStr, bool revrs, bool centr, uint8_t colr) {
  const int row = r.a.row + nmbStr, width = r.b.col - r.a.col - 1;
  int len = int(std::strlen(s));
  if (len > width) len = width;
  clearStr(row, r.a.col + 1, width, colr);
  const int col = r.a.col + 1 + (centr ? (width - len) / 2 : 0);
  strOut(s, len, row, col, revrs ? colrHi : colr);
}

void info(const char* s, int row) { drawStr(s, rC, row - rC.a.row, false, true, colrHead); }

void key_line(const char* s) {
  clearStr(24, 1, 80, colrText);
  STR_OUT(s, 24, 4, colrText);
}

void cursor_at(int row, int col) { plat::screen_set_cursor(row - 1, col - 1); }

// Saved screen regions, a stack of at most five.
struct Saved {
  Rect r;
  std::vector<uint16_t> cells;
};
std::vector<Saved> bufSave;

void unbalanced() { STR_OUT("Нарушен баланс экранов"_866, 2, 40, colrErr); }

bool saveDeskTop(const Rect& r) {
  if (bufSave.size() >= 5) {
    unbalanced();
    return false;
  }
  Saved s{r, {}};
  for (int row = r.a.row; row <= r.b.row; ++row)
    for (int c = r.a.col; c <= r.b.col; ++c) s.cells.push_back(SW_read_char(row - 1, c - 1));
  bufSave.push_back(std::move(s));
  return true;
}

void restoreDeskTop() {
  if (bufSave.empty()) {
    unbalanced();
    return;
  }
  const Saved& s = bufSave.back();
  size_t k = 0;
  for (int row = s.r.a.row; row <= s.r.b.row; ++row)
    for (int c = s.r.a.col; c <= s.r.b.col; ++c, ++k) put(row, c, uint8_t(s.cells[k] & 0xFF), uint8_t(s.cells[k] >> 8));
  bufSave.pop_back();
}

// --- the state

struct Entry {
  std::string name;  // upper case as the directory gives it
  int32_t length = 0;
  uint8_t type = 2;  // 1 directory, 2 file
  bool select = false;
};

struct Side {
  Rect r;
  int level = 0;  // 0 the drive list, 1 a directory
  int predRow = 0, predCol = 0;
  // The drive list.
  std::vector<char> drives;
  std::vector<uint8_t> enableDrv, drvSelect;
  int nmbDriver = 0, cntSelectDrv = 0;
  // The directory panel.
  std::vector<Entry> page;
  std::array<std::string, kMarks> bufSelect;  // empty: a free place
  std::string curDir, curDriver;
  int curNmbItem = 0, cntSelect = 0, nmbFile = -1;
  bool enableDir = false, dirEmpty = false;
  int64_t totalSize = 0;
};

struct Manager {
  Side side[2];  // 0 left (Md), 1 right (Mt)
  int cntTab = 1;
  bool isAbort = false;
  bool quit = false;  // the program is ending: every loop unwinds
};
Manager* M = nullptr;

Side& active() { return M->side[M->cntTab]; }

// A drive the settings or the disk table do not make a fixed disk is a
// diskette: it is probed before it is read.
bool is_hard(char letter) {
  if (plat::drive_removable(letter)) return false;
  for (const HardDrv& d : Devices)
    if (d.NAME_DRIVE == letter) return d.PR_WINT != 0;
  return false;
}

// --- keys and the message box

uint16_t getKb() {
  for (;;) {
    if (M->quit || !dir_next_key()) {
      M->quit = true;
      return kEsc;
    }
    if (KB_SCAN == SC_SHIFT) continue;
    return KB_SCAN;
  }
}

int errMessage(uint8_t colr, int nmb, const char* text = nullptr) {
  const char* s = nmb ? bufMsg[nmb] : text;
  const int len = int(std::strlen(s));
  const Rect r{{rC.a.row + 3, 38 - len / 2}, {14, 38 - len / 2 + len + 3}};
  const bool saved = saveDeskTop(r);
  drawRect(r);
  clearDeskTop(r, colr);
  drawStr(s, r, 10 - r.a.row, false, true, colr);
  drawStr("Ok", r, 12 - r.a.row, false, true, colrOk);
  int crow = 0, ccol = 0;
  plat::screen_get_cursor(crow, ccol);
  cursor_at(12, 38);
  uint16_t k;
  do k = getKb();
  while (k != kEnter && k != kY && k != kN && k != kEsc);
  if (saved) restoreDeskTop();
  plat::screen_set_cursor(crow, ccol);
  return k;
}

// --- the drive list

int list_row(const Side& s, int i) { return s.r.a.row + 2 + i; }

void showCnf(Side& s) {
  s.drives.clear();
  s.enableDrv.clear();
  s.drvSelect.clear();
  for (int k = 0; k < 14 && k < Q_DEVICES; ++k) {
    const int n = Devices[k].D_NUMBER;
    if (n < 1 || n > 26) continue;
    const char letter = char('A' + n - 1);
    if (plat::drive_dir(letter).empty()) continue;
    if (int(s.drives.size()) >= kPage) break;  // as many as the panel has rows
    s.drives.push_back(letter);
    s.enableDrv.push_back(is_hard(letter) ? 1 : 0);
    s.drvSelect.push_back(0);
  }
  clearDeskTop(s.r, colrLink);
  for (size_t i = 0; i < s.drives.size(); ++i) put(list_row(s, int(i)), s.r.a.col + 1, uint8_t(s.drives[i]), colrLink);
  s.nmbDriver = 0;
  s.cntSelectDrv = 0;
}

void show_marked(const Side& s) {
  char t[40];
  std::snprintf(t, sizeof t, "Отмечено %10ld"_866, long(s.totalSize));
  info(t, 18);
}

std::string root_of(char letter) { return std::string(1, letter) + ":\\"; }

bool scrollDir(Side& s, int cntScroll, bool forward, const char* name);
void showDir(Side& s);

// The drive list's keys; returns when the side shows a directory, on Tab
// (the sides switched) and on Esc (the window closes, quit set).
enum class Leave { dir, tab, close };

Leave handlCnf(Side& s) {
  for (;;) {
    rs_go();
    key_line(KEY_LINE);
    const bool any = !s.drives.empty();
    const char letter = any ? s.drives[size_t(s.nmbDriver)] : 0;
    info(s.enableDir ? s.curDir.c_str() : any ? root_of(letter).c_str() : "", 19);
    if (any && s.enableDrv[size_t(s.nmbDriver)]) {
      char t[40];
      std::snprintf(t, sizeof t, "Свободно - %10ld"_866, long(plat::drive_free_space(letter)));
      info(t, 20);
    } else {
      info("", 20);
    }
    show_marked(s);
    if (any) cursor_at(list_row(s, s.nmbDriver), s.r.a.col + 1);
    const uint16_t key = getKb();
    if (M->quit) return Leave::close;
    const int n = int(s.drives.size());
    switch (key) {
      case kUp:
        if (n) s.nmbDriver = s.nmbDriver == 0 ? n - 1 : s.nmbDriver - 1;
        break;
      case kDown:
        if (n) s.nmbDriver = s.nmbDriver == n - 1 ? 0 : s.nmbDriver + 1;
        break;
      case kIns:
        if (!n) break;
        if (!is_hard(letter) && errMessage(colrOk, 4) != kEnter) break;
        set_attr(list_row(s, s.nmbDriver), s.r.a.col + 1, 2, colrSelect);
        s.enableDrv[size_t(s.nmbDriver)] = 1;
        break;
      case kEnter: {
        if (!n) break;
        const size_t i = size_t(s.nmbDriver);
        if (s.drvSelect[i]) {
          s.drvSelect[i] = 0;
          break;
        }
        if (!is_hard(letter) && errMessage(colrOk, 4) != kEnter) break;
        if (++s.cntSelectDrv >= 2)
          for (size_t k = 0; k < s.drives.size(); ++k) {
            s.drvSelect[k] = 0;
            set_attr(list_row(s, int(k)), s.r.a.col + 1, 2, colrLink);
          }
        s.drvSelect[i] = 1;
        set_attr(list_row(s, s.nmbDriver), s.r.a.col + 1, 2, colrSelect);
        s.curDir = s.curDriver = root_of(letter);
        if (scrollDir(s, 0, true, nullptr)) {
          s.level = 1;
          return Leave::dir;
        }
        s.curDir.clear();
        s.curDriver.clear();
        break;
      }
      case kTab: return Leave::tab;
      case kF1: dir_help("fil_mng.hlp"); break;
      case kEsc: return Leave::close;
      default: break;
    }
  }
}

// --- the directory panel

// The stored form of a marked entry: a directory's name ends in "\".
std::string mark_name(const Entry& e) { return e.type == 1 ? e.name + "\\" : e.name; }

int find_mark(const Side& s, const std::string& name) {
  for (int k = 0; k < kMarks; ++k)
    if (s.bufSelect[size_t(k)] == name) return k;
  return -1;
}

int entry_row(const Side& s, int i) { return s.r.a.row + 2 + i; }
int entry_col(const Side& s) { return s.r.a.col + 2; }

void showDir(Side& s) {
  clearDeskTop(s.r, colrLink);
  for (size_t i = 0; i < s.page.size(); ++i) {
    Entry& e = s.page[i];
    std::string shown = e.name;
    if (e.type == 2)
      for (char& c : shown)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    STR_OUT(shown.c_str(), entry_row(s, int(i)), entry_col(s), colrLink);
    e.select = find_mark(s, mark_name(e)) >= 0;
    if (e.select) set_attr(entry_row(s, int(i)), entry_col(s), kHiCells, colrSelect);
  }
  s.nmbFile = s.page.empty() ? -1 : 0;
}

bool is_root(const std::string& dir) { return dir.size() <= 3; }

std::string join(const std::string& dir, const std::string& name) {
  return !dir.empty() && dir.back() == '\\' ? dir + name : dir + "\\" + name;
}

// Proves that a diskette is present and writable: a file of a name of its
// own is created exclusively in its directory and removed again, so that
// no file of the operator's is ever touched.
bool probe_medium(const std::string& dir) {
  static unsigned serial = 0;
  const std::string host = plat::dos_to_host(dir);
  if (host.empty()) return false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[16];
    std::snprintf(name, sizeof name, "~FM%05u.$$$", serial++ % 100000u);
    const std::string path = host + "/" + name;
    const int fd = plat::fileio().open(path, plat::IO_WRITE | plat::IO_CREATE | plat::IO_EXCL);
    if (fd >= 0) {
      plat::fileio().close(fd);
      plat::fileio().remove(path);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// Every entry of a directory in the order the search gives them, "." and
// ".." first below the root as DOS lists them; false when it cannot be read.
bool read_entries(const std::string& dir, std::vector<Entry>& out) {
  out.clear();
  const std::string host = plat::dos_to_host(dir);
  plat::DirEntry st;
  if (host.empty() || plat::fileio().stat(host, st) != 0 || !st.dir) return false;
  if (!is_root(dir)) {
    out.push_back({".", 0, 1, false});
    out.push_back({"..", 0, 1, false});
  }
  const std::string pattern = join(dir, "*.*");
  ffblk b{};
  for (int r = ZUV_findfirst(pattern.c_str(), &b, FA_DIREC | FA_ARCH); r == 0; r = ZUV_findnext(&b))
    out.push_back({b.ff_name, b.ff_fsize, uint8_t(b.ff_attrib & FA_DIREC ? 1 : 2), false});
  return true;
}

bool scrollDir(Side& s, int cntScroll, bool forward, const char* name) {
  if (name) {
    std::string d = s.curDir;
    if (std::strncmp(name, "..", 2) == 0) {
      const size_t cut = d.find_last_of('\\');
      if (cut != std::string::npos && cut > 2) d.erase(cut);
      else if (d.size() >= 2) d = d.substr(0, 2) + "\\";
    } else if (name[0] == '.') {
      d = s.curDriver;
    } else {
      d = d.empty() ? std::string(name) + "\\" : join(d, name);
    }
    if (d.size() >= size_t(kPathMax)) {
      errMessage(colrErr, 20);  // a path too long for the panel's field
      return false;
    }
    s.curDir = d;
    s.curNmbItem = 0;
    cntScroll = 0;
  }
  if (s.curDriver.empty()) return false;
  if (!is_hard(s.curDriver[0]) && !probe_medium(s.curDir)) {
    errMessage(colrErr, 21);
    return false;
  }
  std::vector<Entry> all;
  if (!read_entries(s.curDir, all)) {
    M->isAbort = true;
    errMessage(colrErr, 20);
    return false;
  }
  if (forward) s.curNmbItem += cntScroll;
  else s.curNmbItem = s.curNmbItem > cntScroll ? s.curNmbItem - cntScroll : 0;
  const int total = int(all.size());
  if (s.curNmbItem > 0 && s.curNmbItem >= total) s.curNmbItem = total > 0 ? total - 1 : 0;
  s.page.assign(all.begin() + s.curNmbItem, all.begin() + std::min(total, s.curNmbItem + kPage));
  if (s.curNmbItem + kPage >= total) s.dirEmpty = true;
  s.enableDir = true;
  showDir(s);
  return true;
}

// Esc in a directory panel: the page and the marks go, the side shows its
// drive list again.
void clear_panel(Side& s) {
  s.page.clear();
  for (std::string& m : s.bufSelect) m.clear();
  s.cntSelect = 0;
  s.totalSize = 0;
  s.curDir.clear();
  s.curDriver.clear();
  s.enableDir = false;
  s.dirEmpty = false;
  s.nmbFile = -1;
  s.level = 0;
  info("", 20);
}

void toggle_mark(Side& s) {
  if (s.nmbFile < 0) return;
  Entry& e = s.page[size_t(s.nmbFile)];
  const int row = entry_row(s, s.nmbFile);
  if (e.select) {
    const int k = find_mark(s, mark_name(e));
    if (k >= 0) s.bufSelect[size_t(k)].clear();
    --s.cntSelect;
    if (e.type == 2) s.totalSize -= e.length;
    e.select = false;
    set_attr(row, entry_col(s), kHiCells, colrLink);
  } else {
    int k = find_mark(s, "");
    if (k < 0) {
      errMessage(colrErr, 25);
    } else {
      s.bufSelect[size_t(k)] = mark_name(e);
      e.select = true;
      set_attr(row, entry_col(s), kHiCells, colrSelect);
      ++s.cntSelect;
      if (e.type == 2) s.totalSize += e.length;
    }
  }
  show_marked(s);
}

// Ends a panel whose re-read failed, as Esc does.
Leave panel_lost(Side& s) {
  clear_panel(s);
  showCnf(s);
  return Leave::dir;
}

Leave handlDir(Side& s) {
  if (s.cntSelect == 0) s.totalSize = 0;
  M->isAbort = false;
  for (;;) {
    rs_go();
    key_line(KEY_LINE);
    const Entry* e = s.nmbFile >= 0 ? &s.page[size_t(s.nmbFile)] : nullptr;
    if (e && !e->select) set_attr(entry_row(s, s.nmbFile), entry_col(s), kHiCells, colrHi);
    if (e && e->type == 2) {
      char t[48];
      std::snprintf(t, sizeof t, " %15s   %6ld ", e->name.c_str(), long(e->length));
      info(t, 20);
    } else {
      info("", 20);
    }
    info(s.curDir.c_str(), 19);
    show_marked(s);
    if (e) cursor_at(entry_row(s, s.nmbFile), entry_col(s));
    const uint16_t key = getKb();
    if (e && !e->select) set_attr(entry_row(s, s.nmbFile), entry_col(s), kHiCells, colrLink);
    if (M->quit) return Leave::close;
    const int last = int(s.page.size()) - 1;
    switch (key) {
      case kUp:
        if (s.nmbFile > 0) {
          --s.nmbFile;
        } else {
          s.dirEmpty = false;
          if (!scrollDir(s, 1, false, nullptr)) return panel_lost(s);
        }
        break;
      case kDown:
        if (s.nmbFile < last) {
          ++s.nmbFile;
        } else if (!s.dirEmpty) {
          if (!scrollDir(s, 1, true, nullptr)) return panel_lost(s);
          s.nmbFile = int(s.page.size()) - 1;
        }
        break;
      case kPgUp:
        s.dirEmpty = false;
        if (!scrollDir(s, kPage, false, nullptr)) return panel_lost(s);
        break;
      case kPgDn:
        if (s.dirEmpty) s.nmbFile = last;
        else if (!scrollDir(s, kPage, true, nullptr)) return panel_lost(s);
        break;
      case kEnter:
        if (e && e->type == 1) {
          const std::string name = e->name;
          s.dirEmpty = false;
          if (!scrollDir(s, 0, true, name.c_str())) return panel_lost(s);
        }
        break;
      case kIns: toggle_mark(s); break;
      case kF1: dir_help("fil_mng.hlp"); break;
      case kTab: return Leave::tab;
      case kEsc:
        clear_panel(s);
        showCnf(s);
        return Leave::dir;
      default: break;
    }
  }
}

// Tab: the other side shown as it was left.
void switch_sides() {
  Side& was = active();
  int row = 0, col = 0;
  plat::screen_get_cursor(row, col);
  was.predRow = row;
  was.predCol = col;
  M->cntTab ^= 1;
  Side& now = active();
  if (now.level == 1) {
    showDir(now);
    info(now.curDir.c_str(), 19);
  } else {
    showCnf(now);
  }
  plat::screen_set_cursor(now.predRow, now.predCol);
}

}  // namespace

void fil_mng() {
  Manager m;
  M = &m;
  bufSave.clear();
  m.side[0].r = rA;
  m.side[1].r = rB;
  saveDeskTop(rC);
  drawRect(rC);
  clearDeskTop(rC, colrLink);
  drawStr("File Manager", rC, 1, false, true, colrLink);
  showCnf(m.side[0]);
  showCnf(m.side[1]);
  for (;;) {
    Side& s = active();
    const Leave how = s.level == 0 ? handlCnf(s) : handlDir(s);
    if (m.quit || (how == Leave::close && s.level == 0)) break;
    if (how == Leave::tab) switch_sides();
  }
  restoreDeskTop();
  clearStr(24, 1, 80, colrText);
  STR_OUT("Ctrl/Alt-вход в меню"_866, 24, 5, colrText);
  plat::screen_set_cursor(-1, 0);
  bufSave.clear();
  M = nullptr;
  KB_SCAN = kEsc;
  KB_COD = 27;
}
