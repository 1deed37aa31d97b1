// The main configuration list (read_conf, read_f, copy_sys): the 31 names of
// the centre's files and directories in their fixed order, the derived
// protocol file names, the directories the list asks for, and the inventory
// file of the lines (start_opi).
//
// Sets the NAME_* globals and F_OPI (tables/params.h). Called by the start-up: start_file_s
// first of all (before the console exists: the only output is the plain
// line that read_f prints for a directory entry without ';'), start_opi once
// the line table exists. Every failure returns 0 (start_file_s returns 1) and
// the start-up ends the program.
#include <cstdio>
#include <cstring>
#include <string>

#include "config/params.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "platform/drives.h"
#include "platform/fileio.h"
#include "run/run.h"
#include "tables/desln.h"
#include "tables/params.h"

namespace {
constexpr int16_t ID_NAMES = 185;  // pool owner id of the names
constexpr int CONF_LINE_MAX = 79;        // characters of a list line that are read
constexpr uint16_t MODE_READ = 1, MODE_RW = 4;

int fdConf = -1;  // the list while read_conf runs

char* pool_copy(const char* s) {
  size_t n = strlen(s);
  char* p = static_cast<char*>(give_mem(uint32_t(n + 1), ID_NAMES));
  if (p) memcpy(p, s, n + 1);
  return p;
}
}  // namespace

int conf_read_line(int fd, char* buf, int max) {
  int n = 0;
  bool any = false;
  char c;
  for (;;) {
    int r = ZUV_read(fd, &c, 1);
    if (r != 1) break;
    any = true;
    if (c == '\n') break;
    if (c == '\r') continue;
    if (n < max) buf[n++] = c;
  }
  buf[n] = 0;
  return any ? n : -1;
}

bool conf_is_comment(const char* line) {
  while (*line == ' ' || *line == '\t') ++line;
  return *line == 0 || *line == ';';
}

void conf_print(const char* cp866_text, bool from_file) {
  std::string u = from_file ? cp866::to_utf8_shown(cp866_text) : cp866::to_utf8(cp866_text);
  fputs(u.c_str(), stdout);
  fflush(stdout);
}

void copy_sys(char* dst, const char* src) {
  while (*src && *src != ';') *dst++ = *src++;
  *dst = 0;
}

int16_t read_f(char** dst, int isDir) {
  char line[CONF_LINE_MAX + 1];
  int n;
  do {
    n = conf_read_line(fdConf, line, CONF_LINE_MAX);
    if (n < 0) return 0;
  } while (conf_is_comment(line));
  char* p = static_cast<char*>(give_mem(uint32_t(n + 1), ID_NAMES));
  if (!p) return 0;
  copy_sys(p, line);
  if (isDir) {
    int k = int(strlen(p));
    if (k == n) {  // no ';' after the path
      conf_print("\n");
      conf_print(line, true);
      conf_print(":");
      free_mem(p, ID_NAMES);
      return 0;
    }
    while (k > 0 && p[k - 1] == ' ') p[--k] = 0;
    if (k == 0 || p[k - 1] != '\\') {  // the ';' leaves room for it
      p[k] = '\\';
      p[k + 1] = 0;
    }
  }
  *dst = p;
  return 1;
}

void PrepareNamesFProt() {
  const char* name = NAME_PROT[0];
  if (!name) return;
  // Split into directory part, file name and extension.
  const char* base = name;
  for (const char* s = name; *s; ++s)
    if (*s == '\\' || *s == '/' || *s == ':') base = s + 1;
  const char* dot = strrchr(base, '.');
  size_t stem = dot ? size_t(dot - base) : strlen(base);
  if (stem > 7) stem = 7;
  // Each name is filled as soon as its buffer exists, so that running out
  // of memory leaves the names made so far usable.
  for (int i = 1; i <= 3; ++i) {
    char* b = static_cast<char*>(give_mem(81, ID_NAMES));
    if (!b) return;
    if (i == 1)
      snprintf(b, 81, "%s", name);
    else
      snprintf(b, 81, "%.*s%.*s%d%s", int(base - name), name, int(stem), base, i,
               dot ? dot : "");
    NAME_PROT[i] = b;
  }
}

namespace {
// Creates the directory of a DOS path when it is missing; true when it exists.
bool make_dir(const std::string& dos) {
  std::string host = plat::dos_to_host(dos);
  if (host.empty()) return false;
  plat::DirEntry e;
  if (plat::fileio().stat(host, e) == 0) return e.dir;
  if (plat::fileio().mkdir(host) != 0) return false;
  return plat::fileio().stat(host, e) == 0 && e.dir;
}
}  // namespace

int16_t CheckExistSubDirDarx(const char* path) {
  if (!path) return 0;
  std::string p = path;
  while (!p.empty() && p.back() == '\\') p.pop_back();
  if (p.empty() || (p.size() == 2 && p[1] == ':')) return 1;  // a drive's root
  return make_dir(p) ? 1 : 0;
}

int16_t CheckExistSubDirStat(const char* path) {
  if (!path) return 0;
  static const char* const sub[] = {"ZUV", "CKK", "ZRN", "RI", "SVD"};
  for (const char* s : sub)
    if (!make_dir(std::string(path) + s)) return 0;
  return 1;
}

int16_t read_conf() {
  const char* name = NAME_CONF;
  if (!name || !*name) name = "CONF_ZUV";
  char* own = pool_copy(name);
  if (!own) return 0;
  fdConf = ZUV_open(own, MODE_READ);
  free_mem(own, ID_NAMES);
  if (fdConf < 0) return 0;

  struct Entry { char** dst; int isDir; };
  const Entry list[31] = {
      {&NAME_FRM, 0},      {&NAME_MSG, 0},      {&NAME_SYS, 0},
      {&NAME_PROT[0], 0},  {&NAME_HARD, 0},     {&NAME_NAPR, 0},
      {&NAME_PASP, 0},     {&NAME_COMM, 0},     {&NAME_QUE, 0},
      {&NAME_PAR, 0},      {&NAME_CD, 0},       {&NAME_SXEM, 0},
      {&NAME_CAT_DARX, 0}, {&NAME_DIR_DARX, 1}, {&NAME_ZAP_FLOP, 1},
      {&NAME_CONF_AT, 0},  {&NAME_C_NUMBER, 0}, {&NAME_KK_STAT, 1},
      {&NAME_HELP, 1},     {&NAME_OPI, 0},      {&NAME_BUF, 0},
      {&NAME_FIND, 0},     {&NAME_COUNT, 0},    {&NAME_ABON, 0},
      {&NAME_MACRO, 1},    {&NAME_A_ANSWER, 0}, {&NAME_CONFRS, 0},
      {&NAME_LOADER, 0},   {&NAME_TEL, 0},      {&NAME_NOTES, 0},
      {&NAME_EVNT, 0}};
  int16_t ok = 1;
  for (int i = 0; i < 31 && ok; ++i) {
    if (!read_f(list[i].dst, list[i].isDir)) { ok = 0; break; }
    switch (i + 1) {
      case 1: ok = checkMsg(NAME_FRM, 1) ? 1 : 0; break;
      case 2: ok = checkMsg(NAME_MSG, 0) ? 1 : 0; break;
      case 4: PrepareNamesFProt(); break;
      case 14: ok = CheckExistSubDirDarx(NAME_DIR_DARX); break;
      case 18: ok = CheckExistSubDirStat(NAME_KK_STAT); break;
      default: break;
    }
  }
  ZUV_close(fdConf);
  fdConf = -1;
  return ok;
}

int16_t start_file_s() {
  if (!read_conf()) return 1;
  if (!read_par()) return 1;
  return 0;
}

// The inventory file: kept when its size is right, otherwise laid out anew.
namespace {
uint32_t opi_size() { return uint32_t(QLINES) * OPI_RECS_PER_LINE * OPI_REC_SIZE; }

int opi_test() {
  int fd = ZUV_open(NAME_OPI, MODE_READ);
  if (fd < 0) return 0;
  int32_t size = get_file_size(NAME_OPI);
  ZUV_close(fd);
  return size >= 0 && uint32_t(size) == opi_size();
}

int opi_rosp() {
  ZUV_remove(NAME_OPI);
  int fd = ZUV_creat(NAME_OPI, 0);
  if (fd < 0) return 0;
  static const uint8_t zero[OPI_REC_SIZE] = {};
  uint32_t n = uint32_t(QLINES) * OPI_RECS_PER_LINE;
  for (uint32_t i = 0; i < n; ++i) {
    if (ZUV_write(fd, zero, OPI_REC_SIZE) != int(OPI_REC_SIZE)) {
      ZUV_close(fd);
      return 0;
    }
  }
  return ZUV_close(fd) == 0;
}
}  // namespace

int16_t start_opi() {
  if (!NAME_OPI) return 0;
  if (!opi_test() && !opi_rosp()) return 0;
  F_OPI = ZUV_open(NAME_OPI, MODE_RW);
  if (F_OPI < 0) return 0;
  ZUV_rewind(F_OPI);
  return 1;
}

// The reset: no names (they were pool blocks), no list or description file.
namespace {
void names_reset() {
  char** names[] = {&NAME_FRM,     &NAME_MSG,      &NAME_SYS,      &NAME_PROT[0], &NAME_PROT[1],
                    &NAME_PROT[2], &NAME_PROT[3],  &NAME_HARD,     &NAME_NAPR,    &NAME_PASP,
                    &NAME_COMM,    &NAME_QUE,      &NAME_PAR,      &NAME_CD,      &NAME_SXEM,
                    &NAME_CAT_DARX, &NAME_DIR_DARX, &NAME_ZAP_FLOP, &NAME_CONF_AT, &NAME_C_NUMBER,
                    &NAME_KK_STAT, &NAME_HELP,     &NAME_OPI,      &NAME_BUF,     &NAME_FIND,
                    &NAME_COUNT,   &NAME_ABON,     &NAME_MACRO,    &NAME_A_ANSWER, &NAME_CONFRS,
                    &NAME_LOADER,  &NAME_TEL,      &NAME_NOTES,    &NAME_EVNT};
  for (char** n : names) *n = nullptr;
  F_OPI = -1;
  fdConf = -1;
}
}  // namespace
RESET_ON(RESET_CONFIG, names_reset);
