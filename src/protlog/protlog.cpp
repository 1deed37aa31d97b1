// The protocol files (protlog/protlog.h): their lay-out at start, the one
// writer write_prot and the lines built on it.
#include "protlog/protlog.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "platform/cp866.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/names.h"
#include "tables/params.h"
#include "tables/strings.h"

// Keeps three fixed-size files as rings, entered by index 1 to 3. After prot_st has opened them,
// write_prot appends at PROT_END and sends a command to the line that prints the file, whose print
// pass follows with PROT_CURR until the two positions meet. Both sides share one handle per file,
// so each seeks to its own position first. The state, time and alarm lines are only formatted here
// and go out through write_prot.
int16_t F_PROT[4] = {-1, -1, -1, -1};
int32_t PROT_END[4] = {0, 0, 0, 0};
int32_t PROT_CURR[4] = {0, 0, 0, 0};
char PROT_LINE[4][80];
char DIR_LINE[4][60];

namespace {

// One line at the handle's position: at most 77 characters and CR LF.
int put_line(int fd, const char* text) {
  const std::string line = prot_line(text);
  // A short write counts as failure; the callers then leave PROT_END alone, so the next line
  // overwrites the fragment.
  return ZUV_write(fd, line.data(), uint16_t(line.size())) == int(line.size()) ? 1 : 0;
}

// The protocol is kept only while its direction has a line.
bool protocol_on() { return STB_PROT && STB_PROT->line1 != -1; }

}  // namespace

int prot_st() {
  for (int h = 1; h <= 3; ++h) {
    F_PROT[h] = -1;
    PROT_END[h] = PROT_CURR[h] = 0;
    const char* name = NAME_PROT[h];
    if (!name) return 1;
    if (isFileExist(name)) {
      char bak[80];
      std::snprintf(bak, sizeof bak, "%s", name);
      getNewFileNameExt(bak, "bak");
      // Frees the backup name for the rename; the result is ignored because there may be no
      // earlier backup.
      ZUV_remove(bak);
      if (ZUV_rename(name, bak) != 0) return 1;
    }
    const int fd = ZUV_creat(name, 0);
    if (fd < 0) return 1;
    if (ZUV_chsize(fd, PROT_SIZE) != 0 || ZUV_lseek(fd, 0, 0) != 0) {
      // F_PROT[h] is still -1 here, the value that writers and the print pass test before using a
      // file.
      ZUV_close(fd);
      return 1;
    }
    F_PROT[h] = int16_t(fd);
  }
  return 0;
}

std::string prot_line(const char* text) {
  // The result is at most 79 bytes, and a null text gives a bare CR LF.
  std::string line(text ? text : "", text ? strnlen(text, size_t(PROT_LINE_MAX)) : 0);
  return line + "\r\n";
}

int16_t GetNFProt(int16_t line) {
  if (!TABLIN || line < 0 || line >= QLINES) return 0;
  // Only the low two bits count, so the result fits the four-element arrays: 5 gives 1, 4 gives 0.
  return int16_t(TABLIN[line].t_prot & 3);
}

int write_prot(const char* text, int16_t fd) {
  if (START_ZUV || !text) return 1;
  if (fd != -1) {
    const int ok = put_line(fd, text);
    ZUV_flush(fd);
    return ok;
  }
  int16_t h = GetNFProt(int16_t(P_LINE));
  if (h == 0) h = 1;
  if (!protocol_on() || F_PROT[h] < 0) return 0;
  if (ZUV_lseek(F_PROT[h], PROT_END[h], 0) != PROT_END[h]) return 0;
  if (!put_line(F_PROT[h], text)) return 0;
  PROT_END[h] = ZUV_tell(F_PROT[h]);
  // The last start position kept is 524207, where a 79-byte line still fits. print_pass wraps at
  // the same limit (PROT_SIZE - 81); if the two differed, PROT_CURR could miss PROT_END.
  if (PROT_END[h] < 0 || PROT_END[h] + 80 > PROT_SIZE - 1) PROT_END[h] = 0;
  const int line = SectToLine(STB_PROT, h);
  // Sent after PROT_END has moved, so the woken printer finds the new line.
  if (line >= 0) send_yk(line, 70, 0, 0);
  return 1;
}

int write_prot_stop(const char* text) {
  if (!text || !protocol_on() || F_PROT[1] < 0) return 0;
  if (ZUV_lseek(F_PROT[1], PROT_END[1], 0) != PROT_END[1] || !put_line(F_PROT[1], text)) return 0;
  PROT_END[1] = ZUV_tell(F_PROT[1]);
  if (PROT_END[1] < 0 || PROT_END[1] + 80 > PROT_SIZE - 1) PROT_END[1] = 0;
  // Flushed at once, unlike the ring writes of write_prot.
  ZUV_flush(F_PROT[1]);
  return 1;
}

std::string prot_time_text() {
  char t[40];
  std::snprintf(t, sizeof t, "\r\n%02d-%02d-%04d %02d:%02d:%02d", TEK_DAT.da_day % 100, TEK_DAT.da_mon % 100,
                TEK_DAT.da_year % 10000, TEK_TIME.ti_hour % 100, TEK_TIME.ti_min % 100, TEK_TIME.ti_sec % 100);
  // Overwrites the leading CR, so the length stays 21 characters.
  t[0] = char(0xF8);  // the figures shift
  return t;
}

int write_prot_time(int16_t fd) { return write_prot(prot_time_text().c_str(), fd); }

int write_prot_t_time(int16_t fd) {
  char t[16];
  std::snprintf(t, sizeof t, "%02d:%02d:%02d", TEK_TIME.ti_hour % 100, TEK_TIME.ti_min % 100,
                TEK_TIME.ti_sec % 100);
  return write_prot(t, fd);
}

int prot_state(int16_t line, int16_t state, const char* text) {
  if (START_ZUV || !TABLIN || line < 0 || line >= QLINES || GetNFProt(line) == 0) return 0;
  const DESLN& d = TABLIN[line];
  char kass[16] = "";
  form_kass_number(&d, kass);
  char t[160];
  std::snprintf(t, sizeof t, "%02d:%02d Лн %s %03d (%03d/%03d) - %s%s"_866, TEK_TIME.ti_hour, TEK_TIME.ti_min, kass,
                int(line), int(d.count_rc), int(d.count_tr), yk_stat(state), text ? text : "");
  t[80] = 0;
  return write_prot(t, -1);
}

// Has no START_ZUV test of its own: write_prot drops the text then and returns 1, where prot_state
// returns 0.
int prot_state_np(int16_t napr, int16_t state, const char* text) {
  char t[160];
  std::snprintf(t, sizeof t, "%02d:%02d Нп %03d - %s%s"_866, TEK_TIME.ti_hour, TEK_TIME.ti_min, int(napr),
                yk_stat(state), text ? text : "");
  t[80] = 0;
  return write_prot(t, -1);
}

int prot_err() { return write_prot("\n\rОш."_866, -1); }

const char* alarm_row() {
  static char row[76];
  // Built on the first call; a zero first byte means not built yet. The length is 3 + 6 * 12 = 75,
  // which fills row with its terminator and stays under the 77-character cut.
  if (!row[0]) {
    int n = 0;
    row[n++] = '\r';
    row[n++] = '\n';
    row[n++] = char(0xF9);
    for (int k = 0; k < 6; ++k) {
      row[n++] = char(0xF9);
      row[n++] = char(0xF8);
      for (int j = 0; j < 10; ++j) row[n++] = char(0x9E);
    }
    row[n] = 0;
  }
  return row;
}

int prot_alarm_row() { return write_prot(alarm_row(), -1); }
