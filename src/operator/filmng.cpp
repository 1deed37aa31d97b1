// The file manager (console window 16, Shift-Ctrl-F1): two panels side by
// side on the centre's drives (the settings' drive map), each a drive list
// or a page of ten entries of a directory, with marks that survive paging.
// It writes the screen cells itself, waits for keys in the kernel like every
// window, and keeps each panel's directory as a full DOS path: the current
// directory of the process is never changed, since the centre's own files
// use relative paths. Left only with Esc from a drive list.
//
// On the marked files of the active panel: copy (F5), move (F2) and append
// (F9) into the other panel's directory, delete (F8); F4 views the file
// under the cursor as text or as a dump, F6 sends it to a direction as
// service telegrams. The centre's open files (the file layer's registry,
// matched by device and inode whatever name the centre used) are never
// written, moved or removed; they are read through the centre's handle,
// whose position is put back.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "config/services.h"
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
#include "tables/directions.h"
#include "tables/params.h"
#include "tables/types.h"
#include "telegram/forming.h"
#include "telegram/servtlg.h"
#include "trunk/mag.h"

namespace {

constexpr uint8_t colrLink = 0x71, colrInput = 0x1F, colrText = 0x70, colrMsg = 0x20, colrOk = 0x70,
                  colrInf = 0x34, colrAbort = 0x34, colrHead = 0x74, colrErr = 0x4F, colrSelect = 0x3E,
                  colrHi = 0x30;

enum : uint16_t {
  kEsc = 1, kBs = 14, kTab = 15, kY = 21, kEnter = 28, kN = 49, kF1 = 59, kF2 = 60, kF4 = 62, kF5 = 63,
  kF6 = 64, kF8 = 66, kF9 = 67, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kDown = 80, kPgDn = 81,
  kIns = 82, kDel = 83, kCtrlPgDn = 118, kCtrlPgUp = 132,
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

// What a file is, whatever its name: its device and inode, and its size.
struct FileKey {
  bool found = false;
  uint64_t dev = 0, ino = 0, size = 0;
};
bool one_file(const FileKey& a, const FileKey& b) { return a.found && b.found && a.dev == b.dev && a.ino == b.ino; }

// A copy that filled a removable drive, to go on on the next diskette:
// the bytes of the source the earlier diskettes hold, what the source is,
// and the target that holds the last part (so that a diskette not changed
// is told from a new one, and the part is never written over).
struct Continue {
  int64_t offset = 0;  // 0: no continuation
  std::string file;
  FileKey source, part;
  std::string partName;
  std::string tree;  // the marked directory whose copy the file is part of
  FileKey treeKey;
  char drive = 0;             // the drive that filled up
  bool change = false;        // the change is due once the group ends
  bool feeding = false;       // the window drives itself through it
  std::deque<uint16_t> keys;  // the keys it gives itself
};

struct Manager {
  Side side[2];  // 0 left (Md), 1 right (Mt)
  int cntTab = 1;
  bool isAbort = false;
  bool quit = false;  // the program is ending: every loop unwinds
  Continue cont;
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
    // A terminal gives letters without their scan codes: Y and N answer
    // the questions all the same.
    if (KB_SCAN == 0 && (KB_COD == 'y' || KB_COD == 'Y')) return kY;
    if (KB_SCAN == 0 && (KB_COD == 'n' || KB_COD == 'N')) return kN;
    return KB_SCAN;
  }
}

// The key for a drive list or a directory panel: the one the window gave
// itself during a diskette change, else the keyboard's.
uint16_t panel_key() {
  std::deque<uint16_t>& fed = M->cont.keys;
  if (M->quit || fed.empty()) return getKb();
  const uint16_t k = fed.front();
  fed.pop_front();
  return k;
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
  // During a diskette change the cursor goes to the drive that filled.
  if (M->cont.feeding)
    for (size_t k = 0; k < s.drives.size(); ++k)
      if (s.drives[k] == M->cont.drive) s.nmbDriver = int(k);
}

void show_marked(const Side& s) {
  char t[40];
  std::snprintf(t, sizeof t, "Отмечено %10ld"_866, long(s.totalSize));
  info(t, 18);
}

std::string root_of(char letter) { return std::string(1, letter) + ":\\"; }

bool scrollDir(Side& s, int cntScroll, bool forward, const char* name);
void showDir(Side& s);
bool file_id(const std::string& dos, plat::DirEntry& out);

FileKey key_of(const std::string& dos) {
  plat::DirEntry e;
  if (!file_id(dos, e)) return {};
  return {true, e.dev, e.ino, e.size};
}

constexpr int kMinFree = 128;  // less room than this on a target: it is full

// The target that holds the last part of a continued copy is still there
// (the same file, unchanged): the diskette was not changed.
bool is_part(const std::string& dos) {
  const Continue& c = M->cont;
  const FileKey k = key_of(dos);
  return c.offset > 0 && one_file(k, c.part) && k.size == c.part.size;
}

// The change of a full diskette: asked until the drive holds another one
// with room on it; Esc (or N) gives the continuation up.
bool diskette_changed(char letter) {
  for (;;) {
    const uint16_t k = errMessage(colrOk, 14);
    if (M->quit || (k != kEnter && k != kY)) {
      M->cont = Continue{};
      errMessage(colrAbort, 11);
      return false;
    }
    if (!is_part(M->cont.partName) && plat::drive_free_space(letter) >= kMinFree) {
      M->cont.feeding = false;
      return true;
    }
  }
}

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
    const uint16_t key = panel_key();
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
        if (M->cont.feeding) {
          if (!diskette_changed(letter)) break;
        } else if (!is_hard(letter) && errMessage(colrOk, 4) != kEnter) {
          break;
        }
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

// --- files of an operation

// One file of a transfer: its handle, whether it is the centre's own (read
// through the centre's handle, whose position is kept), the file manager's
// position in it and a target's free space.
struct FmFile {
  int fd = -1;
  bool zuv = false;
  int64_t pos = 0;
  int64_t avail = 0;
};

struct Op {
  bool isCopy = false, isMove = false, isAdd = false, isDel = false, isNoErr = false;
  FmFile md, mt;  // the left-side and the right-side file
  std::string tree;   // the directory being copied as a tree
  bool skip = false;  // its files up to the continued one are on earlier diskettes
};
Op op;

bool file_id(const std::string& dos, plat::DirEntry& out) {
  const std::string host = plat::dos_to_host(dos);
  return !host.empty() && plat::fileio().stat(host, out) == 0;
}

// Two names of one file (another spelling, a link): the same device and inode.
bool same_file(const std::string& a, const std::string& b) {
  plat::DirEntry x, y;
  return file_id(a, x) && file_id(b, y) && x.dev == y.dev && x.ino == y.ino;
}

// The centre's own handle of this file, under whatever name the centre
// opened it; -1 when the centre has it not open. The file manager's own
// handles do not count.
int centre_fd(const std::string& dos) {
  plat::DirEntry me;
  if (!file_id(dos, me)) return -1;
  for (const FileZuv* e = FilesZuv; e; e = e->pntNext) {
    if (e->fd == op.md.fd || e->fd == op.mt.fd) continue;
    plat::DirEntry it;
    if (file_id(e->name, it) && it.dev == me.dev && it.ino == me.ino) return e->fd;
  }
  return -1;
}

// A refusal; 0 for one the operator chose himself, which needs no message.
int refuse(int nmb) {
  if (nmb) errMessage(colrAbort, nmb);
  op.isNoErr = true;
  return -1;
}

bool exists(const std::string& dos) {
  plat::DirEntry e;
  return file_id(dos, e) && !e.dir;
}

int64_t file_size(const FmFile& f) {
  if (f.fd < 0) return 0;
  const int32_t was = ZUV_tell(f.fd);
  const int32_t end = ZUV_lseek(f.fd, 0, 2);
  ZUV_lseek(f.fd, was, 0);
  return end < 0 ? 0 : end;
}

// A copy of another file than the continued one gives the continuation up.
void drop_other_continuation(const std::string& name) {
  if (M->cont.offset && !one_file(key_of(name), M->cont.source)) M->cont = Continue{};
}

// The continued source is read from where the earlier diskettes end; one
// that is shorter than that now is copied again from its start.
void continue_at(FmFile& f) {
  if (!op.isCopy || !M->cont.offset) return;
  if (file_size(f) < M->cont.offset) M->cont = Continue{};
  else f.pos = M->cont.offset;
}

// Opens a file of an operation: 'R' reading, 'W' writing (created anew, or
// appended to during an append); the centre's open files are protected.
// The handle, or -1 after a refusal (isNoErr set when it had its own
// message) or a failure.
int openFil(const std::string& name, char aMode, bool isVint) {
  FmFile& f = isVint ? op.md : op.mt;
  f = FmFile{};
  op.isNoErr = false;
  if (name.size() >= size_t(kPathMax)) return -1;
  const char letter = plat::dos_drive_of(name);
  if (!letter) return -1;
  const int centre = centre_fd(name);
  if (!is_hard(letter)) {
    if (aMode == 'R' && centre >= 0) return refuse(13);
  } else {
    if (aMode == 'W' && is_LAN_disc(letter)) return refuse(28);
    if (centre >= 0) {
      if (aMode != 'R') return refuse(op.isDel ? 27 : 13);
      if (op.isMove) return refuse(26);
      if (op.isCopy) {
        drop_other_continuation(name);
        const uint16_t k = errMessage(colrAbort, M->cont.offset ? 15 : 24);
        if (k != kEnter && k != kY) {
          M->cont = Continue{};
          return refuse(0);
        }
      }
      f.fd = centre;
      f.zuv = true;
      continue_at(f);
      return f.fd;
    }
  }
  if (aMode == 'W') {
    const bool append = op.isAdd && exists(name);
    if (!append && exists(name)) ZUV_remove(name.c_str());
    f.fd = append ? ZUV_open(name.c_str(), F_RDWR) : ZUV_creat(name.c_str(), 0);
    if (f.fd < 0) return -1;
    f.avail = plat::drive_free_space(letter);
    if (f.avail <= 0) {
      if (f.avail == 0) errMessage(colrErr, 7);
      ZUV_close(f.fd);
      f.fd = -1;
      op.isNoErr = true;
      return -1;
    }
    f.pos = append ? file_size(f) : 0;
    return f.fd;
  }
  if (op.isCopy) drop_other_continuation(name);
  f.fd = ZUV_open(name.c_str(), F_RDONLY);
  if (f.fd >= 0) continue_at(f);
  return f.fd;
}

// Ends a transfer. A copy that did not fill a diskette ends the
// continuation: the continued file is whole, or another was copied.
void closeMdMt() {
  for (FmFile* f : {&op.md, &op.mt}) {
    if (f->fd >= 0 && !f->zuv) ZUV_close(f->fd);  // the centre's own handle stays as it is
    *f = FmFile{};
  }
  if (op.isCopy && !M->cont.change) M->cont = Continue{};
}

// A yield of the console process; true when a key came meanwhile (taken).
bool key_came() {
  rs_go_fon();
  return ACT_PROC.sourc == EV_KEY && ACT_PROC.p.inf[0] != SC_SHIFT;
}

bool interrupted() {
  if (!key_came()) return false;
  errMessage(colrAbort, 11);
  M->isAbort = true;
  return true;
}

// Reads up to len bytes at the file manager's position; -1 when a key
// interrupted or the read failed. The centre's own handle is put back
// where the centre had it.
int bufill(FmFile& f, char* buf, int len) {
  if (interrupted()) return -1;
  const int32_t his = f.zuv ? ZUV_tell(f.fd) : 0;
  int n = -1;
  if (ZUV_lseek(f.fd, int32_t(f.pos), 0) >= 0) n = ZUV_read(f.fd, buf, uint16_t(len));
  if (f.zuv) ZUV_lseek(f.fd, his, 0);
  if (n < 0) {
    errMessage(colrAbort, 5);
    return -1;
  }
  f.pos += n;
  return n;
}

// Writes len bytes at the file manager's position: the bytes written
// (fewer, 0 too, when the disk is full), -1 when a key interrupted or the
// write failed.
int bufemp(FmFile& f, const char* buf, int len) {
  if (interrupted()) return -1;
  int n = -1;
  if (ZUV_lseek(f.fd, int32_t(f.pos), 0) >= 0) n = ZUV_write(f.fd, buf, uint16_t(len));
  if (n < 0 && errno == ENOSPC) n = 0;
  if (n < 0) {
    errMessage(colrAbort, 6);
    return -1;
  }
  f.pos += n;
  return n;
}

// --- the viewer

constexpr Rect rV{{4, 3}, {22, 77}};
constexpr int kViewBuf = 1120, kLineMax = 71, kLines = 13, kHexLines = 14, kHexScreen = kHexLines * 16;

bool line_end(char c) { return c == '\n' || c == '\r' || c == '\t'; }

void view_status(const char* name, int64_t len, int64_t pos) {
  char t[120];
  std::snprintf(t, sizeof t, " %s  Записано %6ld  Считано %6ld"_866, name, long(len), long(pos));
  drawStr(t, rV, 20 - rV.a.row, false, true, colrHead);
}

// One line of the dump: offset, sixteen bytes in four groups, and the
// same bytes as characters, each cell written by itself (a NUL or any
// other byte is one character like the rest); past the data, blanks.
void hex_line(int row, int64_t offset, const unsigned char* p, int n) {
  char t[16];
  std::snprintf(t, sizeof t, "%05lx  ", long(offset / 16) & 0xFFFFF);
  int col = 5;
  STR_OUT(t, row, col, colrText);
  col += 7;
  for (int k = 0; k < 16; ++k) {
    if (k < n) std::snprintf(t, sizeof t, "%02x", p[k]);
    else std::snprintf(t, sizeof t, "  ");
    STR_OUT(t, row, col, colrText);
    col += 2;
    if (k < 15) put(row, col++, (k % 4 == 3) ? 0xB3 : ' ', colrText);
  }
  col += 2;
  for (int k = 0; k < 16; ++k) put(row, col + k, k < n ? p[k] : ' ', colrText);
}

// The hex screens of one buffer; the key that ended them, 0 after the
// last screen.
uint16_t showHex(const char* name, int64_t len, const std::vector<char>& buf, int n, int64_t& pos) {
  for (int at = 0; at < n;) {
    clearDeskTop(rV, colrText);
    const int shown = std::min(kHexScreen, n - at);
    for (int line = 0; line * 16 < shown; ++line)
      hex_line(6 + line, pos + line * 16, reinterpret_cast<const unsigned char*>(buf.data()) + at + line * 16,
               std::min(16, shown - line * 16));
    at += shown;
    pos += shown;
    view_status(name, len, pos);
    if (at >= n) return 0;
    const uint16_t k = getKb();
    if (k == kEsc || k == kF8 || M->quit) return k;
  }
  return 0;
}

// The viewer of the open left-side file: 'Z' for an empty file, 'A' after
// Esc, 0 when a read was interrupted.
int scrollFile(const char* name) {
  const int64_t len = file_size(op.md);
  if (len == 0) return 'Z';
  if (!saveDeskTop(rV)) return 'A';
  std::vector<char> buf(kViewBuf + 1);
  std::vector<int64_t> pages;
  int64_t pos = 0;
  bool hex = false;
  int result = 'A';
  for (;;) {
    clearDeskTop(rV, colrText);
    clearStr(24, 1, 80, colrText);
    STR_OUT("F8-Change Format", 24, 5, colrText);
    if (M->isAbort) break;
    const int64_t start = pos;
    op.md.pos = pos;
    const int n = bufill(op.md, buf.data(), kViewBuf);
    if (n < 0) {
      result = 0;
      break;
    }
    int64_t first = 0;  // the first display line with its line ends
    if (hex) {
      const uint16_t k = showHex(name, len, buf, n, pos);
      if (M->quit || k == kEsc) break;
      first = 16;
    } else {
      int i = 0;
      for (int line = 0; line < kLines && i < n; ++line) {
        int col = 0;
        for (; i < n && !line_end(buf[size_t(i)]) && col < kLineMax; ++i, ++col)
          put(6 + line, 5 + col, uint8_t(buf[size_t(i)]), colrText);
        while (i < n && line_end(buf[size_t(i)])) ++i;
        if (line == 0) first = i;
      }
      pos = start + i;
      view_status(name, len, pos);
    }
    plat::screen_set_cursor(24, 79);
    bool shown = false;
    while (!shown) {
      const uint16_t k = getKb();
      if (M->quit || k == kEsc) {
        restoreDeskTop();
        return result;
      }
      shown = true;
      switch (k) {
        case kF1: dir_help("fil_show.hlp"); break;
        case kF8: hex = !hex; break;
        case kPgDn:
          if (pages.size() < 100) pages.push_back(start);
          if (pos >= len) pos = 0;
          break;
        case kUp:
        case kPgUp:
          if (pages.empty()) {
            pos = 0;
          } else {
            pos = pages.back();
            pages.pop_back();
          }
          break;
        case kDown:
          pos = start + first;
          if (pos >= len) pos = 0;
          break;
        case kCtrlPgDn: pos = len > 100 ? len - 100 : 0; break;
        case kCtrlPgUp:
          pos = 0;
          pages.clear();
          break;
        default: shown = false; break;
      }
    }
  }
  restoreDeskTop();
  return result;
}

std::string entry_path(const Side& s, const Entry& e) { return join(s.curDir, e.name); }

// The file under the cursor opened for reading as the left-side file;
// false after the refusal's or the failure's message.
bool open_entry(const std::string& name) {
  if (openFil(name, 'R', true) >= 0) return true;
  if (!op.isNoErr) errMessage(colrErr, 3);
  closeMdMt();
  return false;
}

// F4: the file under the cursor, read-only.
void view_entry(Side& s, const Entry& e) {
  const std::string name = entry_path(s, e);
  if (!open_entry(name)) return;
  scrollFile(name.c_str());
  closeMdMt();
}

// --- sending a file to a direction

std::string findStr;

// The input box: the typed text in findStr, empty after Esc.
void inputStr(const char* header) {
  const Rect r{{10, 15}, {15, 65}};
  findStr.clear();
  if (!saveDeskTop(r)) return;
  drawRect(r);
  clearDeskTop(r, colrOk);
  drawStr(header, r, 1, false, true, colrInf);
  int cur = 0;
  for (;;) {
    clearStr(13, 17, 47, colrInput);
    STR_OUT(findStr.c_str(), 13, 17, colrInput);
    cursor_at(13, 17 + cur);
    const uint16_t k = getKb();
    const uint16_t c = KB_COD;
    if (M->quit || k == kEsc) {
      findStr.clear();
      break;
    }
    if (k == kEnter) break;
    if (k == kLeft) {
      if (cur > 0) --cur;
    } else if (k == kRight) {
      if (cur < int(findStr.size()) && 17 + cur < 63) ++cur;
    } else if (k == kBs || (k == kDel && cur < int(findStr.size()))) {
      if (cur > 0) findStr.erase(size_t(--cur), 1);
    } else if (c >= ' ' && c < 256 && findStr.size() < 46) {
      findStr += char(c);
      cur = int(findStr.size());
    }
  }
  restoreDeskTop();
}

constexpr int kPartBuf = 4096, kPartText = 4089, kChunk = 256;

bool direction_ok(long ndr) {
  if (ndr < 1 || ndr >= MAX_QNAPR || !TB_NAPR) return false;
  const STB_ROUTE* np = TB_NAPR[ndr];
  return np && np->type != tln_MAG && np->type != kk_KMG;
}

// The open left-side file as service telegrams of at most 4,095
// characters to the typed direction; nonzero when every part was taken.
int prnFile(const std::string& name) {
  int64_t fileLen = file_size(op.md);
  inputStr("Номер направления"_866);
  if (findStr.empty()) return 0;
  if (fileLen == 0) return 0;
  const Rect r{{rC.a.row + 2, rC.a.col + 2}, {rC.a.row + 6, rC.a.col + 12}};
  const bool box = saveDeskTop(r);
  if (box) {
    drawRect(r);
    clearDeskTop(r, colrMsg);
    drawStr("Ждите!"_866, r, 2, false, true, colrMsg);
  }
  int result = 0, part = 1;
  op.md.pos = 0;
  while (fileLen > 0) {
    char* end = nullptr;
    const long ndr = std::strtol(findStr.c_str(), &end, 10);
    if (end == findStr.c_str() || *end || !direction_ok(ndr)) {
      errMessage(colrErr, 0, "Неверный номер"_866);
      result = 0;
      break;
    }
    auto* text = static_cast<char*>(give_mem(kPartBuf, 0));
    if (!text) {
      errMessage(colrErr, 7);
      result = 0;
      break;
    }
    std::memset(text, 0, kPartBuf);
    t_pascom* pas = f0_pas_serv(2, 5, int(ndr), 0, -1);
    if (!pas) {
      free_mem(text, 0);
      result = 0;
      break;
    }
    form_serv_ZZ(0, pas, text, tln_MAG, FALSE);
    form_intitle_serv(text, 940, 0);
    std::strcat(text, " \r\n");
    std::snprintf(text + std::strlen(text), kPartBuf - std::strlen(text), " Файл   %s\n Часть  %d\n\n\n\n"_866,
                  name.c_str(), part++);
    bool failed = false;
    char chunk[kChunk];
    size_t used = std::strlen(text);
    while (fileLen > 0 && used < size_t(kPartText)) {
      const int want = int(std::min<int64_t>({int64_t(kChunk), int64_t(kPartText) - int64_t(used), fileLen}));
      const int n = bufill(op.md, chunk, want);
      if (n < 0) {
        failed = true;
        break;
      }
      if (n == 0) {
        fileLen = 0;
        break;
      }
      // A TAB becomes a blank; a NUL, which would end the text, is left
      // out, so the unwritten rest of a file laid out at its full size (the
      // protocol files) adds nothing to the part.
      for (int k = 0; k < n; ++k)
        if (chunk[k]) text[used++] = chunk[k] == '\t' ? ' ' : chunk[k];
      fileLen -= n;
    }
    text[used] = 0;
    free_mem(pas, 84);
    if (failed) {
      free_mem(text, 0);
      result = 0;
      break;
    }
    std::memcpy(text + used, "НННН  "_866, 7);
    result = c_creat_BHC_unfree(text, int(ndr), -1, 2, -1);
    free_mem(text, 0);
    if (!result) break;
    rs_go();
  }
  if (box) restoreDeskTop();
  return result;
}

// F6: the file under the cursor to a direction.
void send_entry(Side& s, const Entry& e) {
  const std::string name = entry_path(s, e);
  if (!open_entry(name)) return;
  const int sent = prnFile(name);
  errMessage(colrOk, sent ? 9 : 8);
  closeMdMt();
}

// --- copy, move, append and delete of the marked files

constexpr Rect rMsg{{rC.a.row + 2, 10}, {rC.a.row + 11, 70}};
// A block of a transfer: the console yields between blocks, and a block
// of this size takes well under a millisecond.
constexpr int kBlock = 32768;

Side& other() { return M->side[M->cntTab ^ 1]; }

void progress(const char* head, const std::string& src, const std::string& dst) {
  clearDeskTop(rMsg, colrMsg);
  drawStr(head, rMsg, 9 - rMsg.a.row, false, true, colrMsg);
  STR_OUT("Источник"_866, 11, 12, colrMsg);
  strOut(src.c_str(), 48, 11, 21, colrMsg);
  if (!dst.empty()) {
    STR_OUT("Приемник"_866, 12, 12, colrMsg);
    strOut(dst.c_str(), 48, 12, 21, colrMsg);
    drawStr("Отмена"_866, rMsg, 14 - rMsg.a.row, false, true, colrOk);
  }
}

// A target diskette is full with `wrote` bytes of the source on it: the
// rest waits for the next one (nothing is due when none of the file is on
// any diskette yet: the group just ends).
void diskette_full(const std::string& src, const std::string& dst, int64_t wrote) {
  Continue& c = M->cont;
  if (wrote == 0 && c.offset == 0) return;
  if (c.offset == 0) {
    c.file = src;
    c.source = key_of(src);
    c.tree = op.tree;
    c.treeKey = key_of(c.tree);
  }
  if (wrote > 0) {
    c.offset += wrote;
    c.partName = dst;
    c.part = key_of(dst);
  }
  c.drive = plat::dos_drive_of(dst);
  c.change = true;
}

// Moves the open source to the open target a block at a time; during a
// move the source is removed once all of it is copied. A target on a
// removable drive that fills up leaves the copy to be continued.
bool transfer(const std::string& src, const std::string& dst, FmFile& from, FmFile& to) {
  int64_t lenSrc = file_size(from) - from.pos;
  int64_t rd = from.pos, wr = from.pos, wrote = 0;
  const bool hard = is_hard(plat::dos_drive_of(dst));
  progress("Пересылка файлов"_866, src, dst);
  std::vector<char> blk(kBlock);
  bool ok = false;
  for (;;) {
    if (M->isAbort) break;
    if (lenSrc <= 0) {
      ok = true;
      break;
    }
    if (to.avail < kMinFree) {
      if (hard) errMessage(colrInf, 23);
      else diskette_full(src, dst, wrote);
      break;
    }
    const int want = int(std::min<int64_t>({int64_t(kBlock), to.avail, lenSrc}));
    const int n = bufill(from, blk.data(), want);
    if (n == 0) {
      ok = true;
      break;
    }
    if (n < 0) {
      errMessage(colrErr, 3);
      break;
    }
    rd += n;
    lenSrc -= n;
    const int w = bufemp(to, blk.data(), n);
    if (w > 0) {
      wr += w;
      wrote += w;
      to.avail -= w;
    }
    if (w != n) {
      // A disk that has no room left before its free space said so.
      if (w < 0) errMessage(colrErr, 3);
      else if (hard) errMessage(colrInf, 23);
      else diskette_full(src, dst, wrote);
      break;
    }
    char t[64];
    std::snprintf(t, sizeof t, "  Считано %6ld  Записано %6ld"_866, long(rd), long(wr));
    info(t, 20);
  }
  closeMdMt();
  if (ok && op.isMove && ZUV_remove(src.c_str()) != 0) {
    errMessage(colrErr, 8);
    ok = false;
  }
  return ok;
}

// A continued copy whose target is the part on the diskette that filled
// up (put back, not changed): nothing is written over it, the diskette
// change is asked for again.
bool onto_part(const std::string& dst) {
  if (!is_part(dst)) return false;
  M->cont.change = true;
  op.isNoErr = true;
  return true;
}

// One file copied (moved, appended) from the active side to the other;
// a path too long for the panels shows message too_long.
bool copy_file(const std::string& src, const std::string& dst, int too_long) {
  if (src.size() >= size_t(kPathMax) || dst.size() >= size_t(kPathMax)) {
    errMessage(colrErr, too_long);
    return false;
  }
  // Onto itself (both panels on one directory, or another name of it): the
  // target would be cut before the source is read.
  if (same_file(src, dst)) {
    errMessage(colrErr, 16);
    return false;
  }
  const bool left = M->cntTab == 0;
  if (openFil(src, 'R', left) < 0 || onto_part(dst) || openFil(dst, 'W', !left) < 0) {
    if (!op.isNoErr) errMessage(colrErr, 3);
    closeMdMt();
    return false;
  }
  return transfer(src, dst, left ? op.md : op.mt, left ? op.mt : op.md);
}

// One marked file to the other panel's directory.
bool copy_one(const Side& s, const Side& o, const std::string& name) {
  return copy_file(join(s.curDir, name), join(o.curDir, name), 20);
}

// The tree walk's bounds: 30 levels below the start directory, 30
// subdirectories in each. A directory copied into itself, or a link that
// leads back up the tree, ends at a bound (or at the length of a path)
// with "Ошибка программы".
constexpr int kLevels = 30, kSubdirs = 30;

bool is_dir(const std::string& dos) {
  plat::DirEntry e;
  return file_id(dos, e) && e.dir;
}

// The files of directory src copied to dst (made when missing), then its
// subdirectories, each before its own; false at the first failure. During
// a move each file goes once copied, the directories stay.
bool copy_tree(const std::string& src, const std::string& dst, int level, int& copied) {
  if (level >= kLevels || src.size() >= size_t(kPathMax) || dst.size() >= size_t(kPathMax)) {
    errMessage(colrErr, 19);
    return false;
  }
  if (!is_dir(dst) && ZUV_mkdir(dst.c_str()) != 0) {
    errMessage(colrErr, 3);
    return false;
  }
  std::vector<Entry> all;
  if (!read_entries(src, all)) {
    errMessage(colrErr, 3);
    return false;
  }
  for (const Entry& e : all) {
    if (e.type != 2) continue;
    const std::string from = join(src, e.name);
    if (op.skip) {
      if (!one_file(key_of(from), M->cont.source)) {
        ++copied;  // whole on an earlier diskette
        continue;
      }
      op.skip = false;
    }
    if (!copy_file(from, join(dst, e.name), 19)) return false;
    ++copied;
  }
  int subdirs = 0;
  for (const Entry& e : all) {
    if (e.type != 1 || e.name[0] == '.') continue;
    if (++subdirs > kSubdirs) {
      errMessage(colrErr, 19);
      return false;
    }
    if (!copy_tree(join(src, e.name), join(dst, e.name), level + 1, copied)) return false;
  }
  return true;
}

// A marked directory copied (moved, appended) as a tree into the other
// panel's directory; true when at least one file was copied.
bool copy_dir(const Side& s, const Side& o, const std::string& marked) {
  const std::string name = marked.substr(0, marked.size() - 1);
  const std::string src = join(s.curDir, name), dst = join(o.curDir, name);
  if (same_file(src, dst)) {
    errMessage(colrErr, 16);
    return false;
  }
  // The same tree again after a full diskette: it goes on at the file that
  // filled it, the files before that are on the earlier diskettes.
  const Continue& c = M->cont;
  op.tree = src;
  op.skip = c.offset && !c.tree.empty() && one_file(key_of(src), c.treeKey) && c.file.rfind(src + "\\", 0) == 0 &&
            exists(c.file);
  int copied = 0;
  bool ok = copy_tree(src, dst, 0, copied);
  if (op.skip) {
    // The file to go on with was gone from the tree by the time the walk came to it.
    M->cont = Continue{};
    errMessage(colrErr, 19);
    ok = false;
  }
  op.tree.clear();
  op.skip = false;
  if (ok && copied == 0) errMessage(colrErr, 19);
  return ok && copied > 0;
}

// The protection of a file about to be removed: the message and false
// when it may not be.
bool may_remove(const std::string& path) {
  const char letter = plat::dos_drive_of(path);
  if (letter && is_LAN_disc(letter)) return refuse(28), false;
  if (centre_fd(path) >= 0) return refuse(27), false;
  return true;
}

void drop_entry(Side& s, const std::string& name) {
  const int k = find_mark(s, name);
  if (k >= 0) s.bufSelect[size_t(k)].clear();
  for (size_t i = 0; i < s.page.size(); ++i)
    if (s.page[i].name == name) {
      s.page.erase(s.page.begin() + long(i));
      break;
    }
}

// Removes directory dir with everything below it: its files (a key
// stops it, a file the centre holds open refuses it), its subdirectories
// each before itself, then dir; false at the first failure. A link is removed as a name and never
// followed, so nothing outside the tree is touched.
bool remove_tree(const std::string& dir, int level) {
  if (level >= kLevels || dir.size() >= size_t(kPathMax)) {
    errMessage(colrErr, 19);
    return false;
  }
  std::vector<Entry> all;
  if (!read_entries(dir, all)) return false;
  for (const Entry& e : all) {
    if (e.name[0] == '.' && (e.name == "." || e.name == "..")) continue;
    const std::string path = join(dir, e.name);
    plat::DirEntry id;
    const bool link = file_id(path, id) && id.link;
    if (e.type == 1 && !link) continue;
    if (path.size() >= size_t(kPathMax)) {
      errMessage(colrErr, 19);
      return false;
    }
    if (interrupted()) return false;
    if (!link && centre_fd(path) >= 0) return refuse(27), false;
    strOut((path + std::string(48, ' ')).c_str(), 48, 11, 21, colrMsg);
    if (ZUV_remove(path.c_str()) != 0) return false;
  }
  int subdirs = 0;
  for (const Entry& e : all) {
    if (e.type != 1 || e.name == "." || e.name == "..") continue;
    plat::DirEntry id;
    if (!file_id(join(dir, e.name), id)) continue;  // a link, removed above
    if (++subdirs > kSubdirs) {
      errMessage(colrErr, 19);
      return false;
    }
    if (!remove_tree(join(dir, e.name), level + 1)) return false;
  }
  return ZUV_rmdir(dir.c_str()) == 0;
}

// F8 on a marked directory: the tree goes without further questions.
int delete_dir(Side& s, const std::string& marked) {
  const std::string name = marked.substr(0, marked.size() - 1);
  clearDeskTop(rMsg, colrMsg);
  drawStr("Уничтожение каталога"_866, rMsg, 9 - rMsg.a.row, false, true, colrMsg);
  if (!remove_tree(join(s.curDir, name), 0)) {
    errMessage(colrErr, 8);
    return -1;
  }
  drop_entry(s, marked);
  return 1;
}

// 1 removed, 0 refused or not confirmed, -1 failed.
int delete_one(Side& s, const std::string& name) {
  const std::string path = join(s.curDir, name);
  if (!may_remove(path)) return 0;
  clearDeskTop(rMsg, colrMsg);
  drawStr("Уничтожение файла   "_866, rMsg, 9 - rMsg.a.row, false, true, colrMsg);
  strOut(path.c_str(), 48, 11, 21, colrMsg);
  char q[80];
  std::snprintf(q, sizeof q, "Уничтожить файл %s ?"_866, path.c_str());
  const uint16_t k = errMessage(colrErr, 0, q);
  if (k != kY && k != kEnter) return 0;
  if (ZUV_remove(path.c_str()) != 0) {
    errMessage(colrErr, 8);
    return -1;
  }
  drop_entry(s, name);
  return 1;
}

void group(uint16_t key) {
  Side& s = active();
  Side& o = other();
  if (s.cntSelect == 0) {
    errMessage(colrErr, 10);
    return;
  }
  op.isCopy = key != kF8;
  op.isMove = key == kF2;
  op.isAdd = key == kF9;
  op.isDel = key == kF8;
  const bool shown = saveDeskTop(rMsg);
  if (shown) {
    drawRect(rMsg);
    clearDeskTop(rMsg, colrMsg);
  }
  bool ok = false, removed = false;
  for (int k = 0; k < kMarks; ++k) {
    const std::string name = s.bufSelect[size_t(k)];
    if (name.empty()) continue;
    if (M->isAbort || M->quit) {
      M->isAbort = false;
      ok = false;
      break;
    }
    if (op.isCopy) {
      if (o.level != 1) {
        errMessage(colrErr, 17);
        ok = false;
        break;
      }
      ok = name.back() == '\\' ? copy_dir(s, o, name) : copy_one(s, o, name);
      if (!ok) break;
    } else {
      const int r = name.back() == '\\' ? delete_dir(s, name) : delete_one(s, name);
      if (r < 0) {
        ok = false;
        break;
      }
      if (r == 0) {
        if (removed) continue;
        ok = false;
        break;
      }
      ok = removed = true;
    }
  }
  op = Op{};
  for (std::string& m : s.bufSelect) m.clear();
  s.cntSelect = 0;
  s.totalSize = 0;
  if (shown) restoreDeskTop();
  if (ok) errMessage(colrInf, 9);
  else closeMdMt();
  // The other side first: the panels share a column, the active one is
  // drawn last.
  for (Side* side : {&o, &s})
    if (side->level == 1 && !scrollDir(*side, 0, true, nullptr)) {
      clear_panel(*side);
      showCnf(*side);
    }
  // A diskette that filled up: the window takes itself to the target's
  // drive list (Esc only when it shows a directory still: Esc in a drive
  // list would close the window) and chooses the drive, which asks for
  // the next diskette.
  if (M->cont.change) {
    M->cont.change = false;
    M->cont.feeding = true;
    M->cont.keys = {kTab};
    if (o.level == 1) M->cont.keys.push_back(kEsc);
    M->cont.keys.push_back(kEnter);
  }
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
    const uint16_t key = panel_key();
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
      case kF4:
        if (e && e->type == 2) view_entry(s, *e);
        break;
      case kF6:
        if (e && e->type == 2) {
          send_entry(s, *e);
          for (std::string& m : s.bufSelect) m.clear();
          s.cntSelect = 0;
          s.totalSize = 0;
          const int at = s.nmbFile;
          showDir(s);
          s.nmbFile = at;  // the cursor stays on the file sent
        }
        break;
      case kF2:
      case kF5:
      case kF8:
      case kF9:
        group(key);
        if (s.level == 0) return Leave::dir;
        break;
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
    const int at = now.nmbFile;
    showDir(now);
    if (at >= 0 && at < int(now.page.size())) now.nmbFile = at;  // on the entry it was left on
    info(now.curDir.c_str(), 19);
  } else {
    showCnf(now);
  }
  plat::screen_set_cursor(now.predRow, now.predCol);
}

}  // namespace

bool fil_copy(const char* src, const char* dst) {
  Manager m;
  M = &m;
  op = Op{};
  op.isCopy = true;
  int copied = 0;
  const bool ok = is_dir(src) ? copy_tree(src, dst, 0, copied) && copied > 0 : copy_file(src, dst, 20);
  op = Op{};
  M = nullptr;
  return ok;
}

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
