// The parameter file (read_par): the centre's numeric parameters, one per
// line in a fixed order, and the drive table Devices.
//
// Owns the parameter globals of params.h; fills Devices (files/files.h)
// and Q_YPR_LINE (the kernel's). Called once by start_file_s before the
// console exists. A missing file, a missing line or a failed check returns 0
// at once and leaves the values read so far in place; the start-up then ends
// the program. Besides the checks of the file's own format, capacities and
// counts that later code divides by or sizes tables with are refused here
// (message 364 with the line number), so that a bad file stops the start
// instead of a division by zero or an oversized table at run time.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "config/params.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "tables/params.h"


namespace {
constexpr int CONF_LINE_MAX = 79;
constexpr int16_t MSG_BAD_PARAM = 364;

// Reads the next line that holds a value; false at the end of the file.
bool next_value(int fd, char* line) {
  for (;;) {
    if (conf_read_line(fd, line, CONF_LINE_MAX) < 0) return false;
    if (!conf_is_comment(line)) return true;
  }
}

// Reports a value that the centre cannot work with.
void refuse(int lineNo) {
  const char* m = make_msg(MSG_BAD_PARAM);
  char tail[32];
  snprintf(tail, sizeof tail, " %d\n", lineNo);
  conf_print("\n");
  if (m) conf_print(m, true);
  conf_print(tail);
}

int read_int(const char* line, const char* fmt, int fallback) {
  int v = fallback;
  if (sscanf(line, fmt, &v) != 1) v = fallback;
  return v;
}

long read_long(const char* line, const char* fmt, long fallback) {
  long v = fallback;
  if (sscanf(line, fmt, &v) != 1) v = fallback;
  return v;
}

int16_t in_range_or(int v, int lo, int hi, int dflt) {
  return int16_t(v >= lo && v <= hi ? v : dflt);
}

int16_t read_lines(int fd) {
  char line[CONF_LINE_MAX + 1];
  int v;
  long lv;

  // 1: routing switch.
  if (!next_value(fd, line)) return 0;
  if (line[0] == '0') ZUV_R = 0;
  else if (line[0] == '1') ZUV_R = 1;
  else return 0;
  // 2: capacity of the current archive; slots run 1..EMK_TARX-1.
  if (!next_value(fd, line)) return 0;
  lv = read_long(line, "%6ld", EMK_TARX);
  if (lv < 2) { refuse(2); return 0; }
  EMK_TARX = int32_t(lv);
  // 3: must be 'E' or 'N'; not kept.
  if (!next_value(fd, line)) return 0;
  if (line[0] != 'E' && line[0] != 'N') return 0;
  // 4: direction slots; direction numbers are three digits (1..999).
  if (!next_value(fd, line)) return 0;
  v = read_int(line, "%4d", MAX_QNAPR);
  if (v < 1 || v > 1000) { refuse(4); return 0; }
  MAX_QNAPR = int16_t(v);
  // 5: places of each deferred-event queue.
  if (!next_value(fd, line)) return 0;
  v = read_int(line, "%4d", Q_YPR_LINE);
  if (v < 1) { refuse(5); return 0; }
  Q_YPR_LINE = uint16_t(v);
  // 6: long-term archive files.
  if (!next_value(fd, line)) return 0;
  v = read_int(line, "%4d", Q_DISCET);
  if (v < 0 || v > 1000) return 0;
  Q_DISCET = int16_t(v);
  // 7-11: flush intervals.
  int16_t* flush[5] = {&FLUSH_SYS, &FLUSH_QUE, &FLUSH_PASP, &FLUSH_COMM, &FLUSH_KK_STAT};
  for (int16_t* f : flush) {
    if (!next_value(fd, line)) return 0;
    *f = int16_t(read_int(line, "%4d", *f));
  }
  // 12-13: days kept, a ring of 1..32 days.
  int16_t* days[2] = {&STAT_RAZM, &EP_RAZM};
  for (int k = 0; k < 2; ++k) {
    if (!next_value(fd, line)) return 0;
    v = read_int(line, "%3d", *days[k]);
    if (v > 32) return 0;
    if (v < 1) { refuse(12 + k); return 0; }
    *days[k] = int16_t(v);
  }
  // 14: drive letters.
  for (HardDrv& d : Devices) d = HardDrv{' ', 0, 0, 0, 0};
  if (!next_value(fd, line)) return 0;
  int nd = 0;
  // Up to 15 letters, to the end of the line or ';' (blanks between them
  // are no letters); the letter and its number in one case.
  for (const char* s = line; *s && *s != ';' && nd < Q_DEVICES; ++s) {
    if (*s == ' ' || *s == '\t') continue;
    const char letter = char(toupper(static_cast<unsigned char>(*s)));
    Devices[nd].NAME_DRIVE = letter;
    Devices[nd].D_NUMBER = int16_t(letter - 64);
    ++nd;
  }
  // 15: kind of each drive.
  if (!next_value(fd, line)) return 0;
  for (int i = 0; i < nd; ++i) {
    switch (line[i]) {
      case '0': break;
      case '1': Devices[i].PR_WINT = 1; break;
      case '2': Devices[i].PR_WINT = 1; Devices[i].isLanDrv = 1; break;
      default: return 0;
    }
  }
  // 16-17: search file and search table sizes.
  if (!next_value(fd, line)) return 0;
  lv = read_long(line, "%6ld", QD_FIND);
  if (lv < 0) { refuse(16); return 0; }
  QD_FIND = int32_t(lv);
  if (!next_value(fd, line)) return 0;
  v = read_int(line, "%6d", QTEK_FIND);
  if (v < 0 || v > 32767) { refuse(17); return 0; }
  QTEK_FIND = int16_t(v);
  // 18-19: thresholds.
  if (!next_value(fd, line)) return 0;
  TARX_MIN = int16_t(read_int(line, "%2d", TARX_MIN));
  if (!next_value(fd, line)) return 0;
  DMEM_MIN = int16_t(read_int(line, "%2d", DMEM_MIN));
  // 20: scheme times in minutes, stored as seconds.
  if (!next_value(fd, line)) return 0;
  int t[5] = {0, 0, 0, 0, 0};
  sscanf(line, "%2d %2d %2d %2d %2d", &t[0], &t[1], &t[2], &t[3], &t[4]);
  static const int lo[5] = {6, 6, 6, 6, 10}, hi[5] = {10, 10, 30, 30, 30},
                   dflt[5] = {6, 8, 10, 10, 30};
  for (int i = 0; i < 5; ++i) TIME_SXEM[i] = int16_t(in_range_or(t[i], lo[i], hi[i], dflt[i]) * 60);
  // 21-22.
  if (!next_value(fd, line)) return 0;
  MaxSerFromAba = in_range_or(read_int(line, "%2d", 0), 1, 50, 5);
  if (!next_value(fd, line)) return 0;
  SizeKriptZZ = in_range_or(read_int(line, "%2d", 0), 6, 60, 6);
  // 23: journal switches; 0 or a missing value means "not journaled".
  if (!next_value(fd, line)) return 0;
  int s[4] = {0, 0, 0, 0};
  sscanf(line, "%1d %1d %1d %1d", &s[0], &s[1], &s[2], &s[3]);
  int16_t* sw[4] = {&disableSaveCnt, &disableSaveSts, &disableSaveTrx, &disableSaveCfg};
  for (int i = 0; i < 4; ++i) *sw[i] = s[i] == 0 ? 1 : 0;
  return 1;
}
}  // namespace

int16_t read_par() {
  if (!NAME_PAR) return 0;
  int fd = ZUV_open(NAME_PAR, 1);
  if (fd < 0) return 0;
  ZUV_R = 1;
  int16_t ok = read_lines(fd);
  ZUV_close(fd);
  return ok;
}

// The reset: the parameters as loaded, before the parameter file.
namespace {
void params_reset() {
  for (HardDrv& d : Devices) d = HardDrv{};
  ZUV_R = 1;
  EMK_TARX = 0;
  MAX_QNAPR = 1000;
  Q_DISCET = 0;
  FLUSH_SYS = FLUSH_QUE = FLUSH_PASP = FLUSH_COMM = FLUSH_KK_STAT = 0;
  STAT_RAZM = EP_RAZM = 0;
  QD_FIND = 0;
  QTEK_FIND = 0;
  TARX_MIN = DMEM_MIN = 0;
  const int16_t sxem[5] = {360, 420, 480, 600, 600};
  for (int i = 0; i < 5; ++i) TIME_SXEM[i] = sxem[i];
  MaxSerFromAba = 5;
  SizeKriptZZ = 6;
  disableSaveCnt = disableSaveSts = disableSaveTrx = disableSaveCfg = 0;
}
}  // namespace
RESET_ON(RESET_CONFIG, params_reset);
