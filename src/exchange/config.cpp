// The exchange configuration: at_st reads the 25 value lines of the
// exchange configuration file (NAME_CONF_AT) once at start-up into the
// settings of config.h, then checks the abbreviated-number file
// (NAME_C_NUMBER, 1000 owners x AT_MAX_C_NUMBER records x AT_MAX_DL_NUMBER
// bytes, no header) and keeps it open. A file of the wrong size is kept
// aside under the extension OLD before a blank one is laid out, so that
// a changed limit in the configuration never silently throws numbers away.
// Called by the start-up sequence, which stops the program on a failure.
#include "exchange/config.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/services.h"
#include "files/files.h"
#include "kernel/reset.h"
#include "platform/cp866.h"
#include "run/run.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "tables/strings.h"

int32_t AT_ROUTE_INT = 411111;
char AT_COKR, AT_INS_COKR, AT_DEL_COKR, AT_PRINT_COKR, AT_COMM, AT_SCEEP;
char AT_Z_BREAK[10], AT_END_COMM[10];
int16_t AT_TIME_OCC, AT_TIME_NC, AT_TIME_NUMBER;
int16_t AT_MAX_C_NUMBER, AT_MAX_DL_NUMBER;
int16_t KKS_RAZM;
int32_t D_SYSTEM, D_TEST_0, D_TEST_10, D_TEST_20, D_TEST_30, D_TEST_40, D_AUTO, D_REPEAT, D_COMM_AT;
int F_C_NUMBER = -1;
char C_NUMBER_ASIDE[80];

namespace {

constexpr int LINE_LEN = 145;  // 144 characters and the terminator

void reset() {
  AT_ROUTE_INT = 411111;
  AT_COKR = AT_INS_COKR = AT_DEL_COKR = AT_PRINT_COKR = AT_COMM = AT_SCEEP = 0;
  std::memset(AT_Z_BREAK, 0, sizeof AT_Z_BREAK);
  std::memset(AT_END_COMM, 0, sizeof AT_END_COMM);
  AT_TIME_OCC = AT_TIME_NC = AT_TIME_NUMBER = 0;
  AT_MAX_C_NUMBER = AT_MAX_DL_NUMBER = 0;
  KKS_RAZM = 0;
  D_SYSTEM = D_TEST_0 = D_TEST_10 = D_TEST_20 = D_TEST_30 = D_TEST_40 = D_AUTO = D_REPEAT = D_COMM_AT = 0;
  F_C_NUMBER = -1;  // the file layer's own reset closes it
  C_NUMBER_ASIDE[0] = 0;
}
RESET_ON(RESET_ROOMS, reset);

// The next value line as stored (comments and blank lines skipped, the
// leading blanks kept), shown in the start-up window; null at the end.
const char* next_line(int fd, char* buf) {
  if (!get_string_k(buf, LINE_LEN, fd)) return nullptr;
  file_win_write(buf);
  return buf;
}

// Entry i of the route line: the three digits at column 4 * i, 0 past the
// end of the line; -1 when the entry is not three digits or runs on into a
// fourth (a value over 999).
int route_entry(const char* s, int i) {
  const size_t at = size_t(4 * i), n = std::strlen(s);
  if (at >= n) return 0;
  int v = 0;
  for (size_t k = at; k < at + 3; ++k) {
    if (k >= n || s[k] < '0' || s[k] > '9') return -1;
    v = v * 10 + (s[k] - '0');
  }
  if (at + 3 < n && s[at + 3] >= '0' && s[at + 3] <= '9') return -1;
  return v;
}

// The characters before the first blank, at most 9.
void sequence(const char* s, char* out) {
  size_t n = 0;
  while (n < 9 && s[n] && s[n] != ' ') ++n;
  std::memcpy(out, s, n);
  out[n] = 0;
}

bool number(const char* s, long* v) {
  char* end = nullptr;
  *v = std::strtol(s, &end, 10);
  return end != s;
}

int32_t file_size() { return int32_t(C_NUMBER_OWNERS) * AT_MAX_C_NUMBER * AT_MAX_DL_NUMBER; }

// Reads the 25 value lines: 0, or the result of at_st.
int read_values(int fd) {
  char buf[LINE_LEN];
  const char* s = next_line(fd, buf);
  if (!s) return 2;
  for (int i = 0; i < 30; ++i) {
    const int v = route_entry(s, i);
    if (i == 0 && (v < 1 || v > 999)) return 2;
    AT_ROUTE_LOC[i] = int16_t(v >= 1 && v <= 999 ? v : 0);
  }
  if (AT_ROUTE_LOC[0] != ROUTE_LOC) return 2;
  char* const chars[6] = {&AT_COKR, &AT_INS_COKR, &AT_DEL_COKR, &AT_PRINT_COKR, &AT_COMM, &AT_SCEEP};
  for (char* c : chars) {
    if (!(s = next_line(fd, buf))) return 2;
    *c = s[0];
  }
  for (char* seq : {AT_Z_BREAK, AT_END_COMM}) {
    if (!(s = next_line(fd, buf))) return 2;
    sequence(s, seq);
  }
  int16_t* const counts[7] = {&Q_AUTO_RETRY, &AT_TIME_OCC, &AT_TIME_NC, &AT_TIME_NUMBER,
                              &AT_MAX_C_NUMBER, &AT_MAX_DL_NUMBER, &KKS_RAZM};
  for (int16_t* c : counts) {
    long v;
    if (!(s = next_line(fd, buf)) || !number(s, &v) || v < -32768 || v > 32767) return 2;
    *c = int16_t(v);
  }
  // The sizes of the abbreviated-number file: an owner's index is at most
  // three digits, and a record must hold a character and its end and fit
  // the number buffers of a call.
  if (AT_MAX_C_NUMBER < 1 || AT_MAX_C_NUMBER > AT_MAX_C_NUMBER_TOP) return 2;
  if (AT_MAX_DL_NUMBER < AT_MAX_DL_NUMBER_MIN || AT_MAX_DL_NUMBER > AT_MAX_DL_NUMBER_TOP) return 2;
  if (KKS_RAZM > 32) return 4;
  int32_t* const services[9] = {&D_SYSTEM, &D_TEST_0, &D_TEST_10, &D_TEST_20, &D_TEST_30,
                                &D_TEST_40, &D_AUTO, &D_REPEAT, &D_COMM_AT};
  for (int32_t* d : services) {
    long v;
    if (!(s = next_line(fd, buf)) || !number(s, &v)) return 2;
    *d = int32_t(AT_ROUTE_LOC[0]) * 1000 + int32_t(v);
  }
  return 0;
}

}  // namespace

bool c_number_test() {
  const int fd = ZUV_open(NAME_C_NUMBER, F_RDONLY);
  if (fd < 0) return false;
  const int32_t size = ZUV_lseek(fd, 0, 2);
  ZUV_close(fd);
  return size == file_size();
}

bool c_number_rosp() {
  C_NUMBER_ASIDE[0] = 0;
  if (isFileExist(NAME_C_NUMBER)) {
    char aside[80];
    std::snprintf(aside, sizeof aside, "%s", NAME_C_NUMBER);
    getNewFileNameExt(aside, "OLD");
    ZUV_remove(aside);
    if (ZUV_rename(NAME_C_NUMBER, aside) != 0) return false;
    std::snprintf(C_NUMBER_ASIDE, sizeof C_NUMBER_ASIDE, "%s", aside);
  }
  const int fd = ZUV_creat_new(NAME_C_NUMBER);
  if (fd < 0) return false;
  char blanks[4096];
  std::memset(blanks, ' ', sizeof blanks);
  bool ok = true;
  for (int32_t left = file_size(); ok && left > 0;) {
    const uint16_t n = uint16_t(left < int32_t(sizeof blanks) ? left : int32_t(sizeof blanks));
    ok = ZUV_write(fd, blanks, n) == n;
    left -= n;
  }
  return ZUV_close_new(fd, NAME_C_NUMBER, ok) == 1;
}

int at_st() {
  if (!reserve_copy(NAME_CONF_AT) || !reserve_copy(NAME_C_NUMBER)) return 1;
  const int fd = ZUV_open(NAME_CONF_AT, F_RDWR);
  if (fd < 0) return 1;
  const int r = read_values(fd);
  ZUV_close(fd);
  if (r) return r;
  if (!c_number_test()) {
    if (!c_number_rosp()) return 3;
    // Told in the start-up window, where the protocol is not yet written.
    if (C_NUMBER_ASIDE[0]) {
      char line[LINE_LEN];
      std::snprintf(line, sizeof line, "Сокр. номера: файл не того размера сохранен как %s"_866, C_NUMBER_ASIDE);
      file_win_write(line);
    }
  }
  F_C_NUMBER = ZUV_open(NAME_C_NUMBER, F_RDWR);
  return F_C_NUMBER < 0 ? 3 : 0;
}
