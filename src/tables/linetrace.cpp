// The line trace and the line-event hook (tables/linetrace.h).
#include "tables/linetrace.h"

#include <cstdio>
#include <cstring>

#include "console/syswin.h"
#include "files/files.h"
#include "kernel/reset.h"
#include "kernel/timers.h"
#include "platform/cp866.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/names.h"

int LogLine = -1;
int LogFD = -1;
int LogMOD = 0;
TraceHooks TRACEHOOK{};

namespace {

// Counted here from what put wrote, not read back from the disk; LogChr tests it against
// TRACE_CAP, so each opening, closing and reset must zero it.
int32_t LogSize = 0;  // bytes in the trace file

// The closing line's size at most: "\r\nhh:mm:ss " and the text with a
// three-digit line.
constexpr int32_t CLOSING_MAX = 2 + 9 + 40;

// Both LogChr and LogStr write through here, which keeps LogSize in step with the file. A write
// that returns nothing or an error leaves the count as it was.
int put(const char* text, int n) {
  if (LogFD < 0 || n <= 0) return 0;
  const int w = ZUV_write(LogFD, text, uint16_t(n));
  if (w > 0) LogSize += w;
  return w;
}

// The case of the trace: CP866 Cyrillic letters and ASCII.
uint8_t upper(uint8_t c) {
  // CP866 splits the small Cyrillic letters into two runs, hence two offsets: 0xA0 becomes 0x80,
  // but 0xE2 becomes 0x92. Codes outside the ranges pass unchanged.
  if (c >= 0xA0 && c <= 0xAF) return uint8_t(c - 0x20);
  if (c >= 0xE0 && c <= 0xEF) return uint8_t(c - 0x50);
  if (c >= 'a' && c <= 'z') return uint8_t(c - 0x20);
  return c;
}
uint8_t lower(uint8_t c) {
  if (c >= 0x80 && c <= 0x8F) return uint8_t(c + 0x20);
  if (c >= 0x90 && c <= 0x9F) return uint8_t(c + 0x50);
  if (c >= 'A' && c <= 'Z') return uint8_t(c + 0x20);
  return c;
}

struct Tag {
  uint8_t code;
  const char* text;
};
// Searched from the top by LogLog. The case shown here is not final: LogChr recases the letters by
// direction, so a received 96 is written as <of_r>.
const Tag TAGS[] = {
    {14, "<S>"},       {15, "<1>"},       {96, "<OF_R>"},    {176, "<SHL>"},    {177, "<ESHL>"},
    {180, "<LOND>"},   {181, "<BOND>"},   {184, "<BMSR>"},   {185, "<BMSR>"},   {186, "<GMSR>"},
    {188, "<LGEN>"},   {189, "<00%>"},    {190, "<10%>"},    {191, "<20%>"},    {192, "<30%>"},
    {193, "<40%>"},    {194, "<LGEN>"},   {195, "<EGEN>"},   {196, "<TRS>"},    {203, "."},
    {204, "<ATT>"},    {206, "<SE>"},     {207, "GA->"},     {208, "\r\n<DF>"}, {210, "<TONE>"},
    {216, "<PWR>"},    {217, "<BSY>"},    {218, "<ER_S>"},   {219, "<ER_R>"},   {220, "<OF_S>"},
    {221, "<L_ON>"},   {222, "<CLR>"},    {223, "<IE>"},     {240, "<TL>"},     {244, "<FP>"},
    {247, "\x18#"},    {248, "\x18"},     {249, "\x19"},     {250, "\x12"},     {251, "<T>"},
    {252, "<FP>"},     {253, "\r\n<DF>"}, {254, "<ERR P>"},  {255, "\r\nGA"},
};
const char* const CALL = "\r\n<ВЫЗОВ>"_866;
const char* const CLEAR = "\r\n<ОТБОЙ>"_866;
const char* const DIGITS[10] = {"_0", "_1", "_2", "_3", "_4", "_5", "_6", "_7", "_8", "_9"};

// Shared by all calls of LogLog: the next untagged code overwrites it, so a caller must use or
// copy the text first.
char one[2];  // the text of a code written as itself

}  // namespace

// Digits come first (code 19 gives "_3"), then the two Cyrillic signals, then TAGS; what is left
// stands for itself. Code 0 therefore gives an empty text, for which LogChr writes nothing.
const char* LogLog(uint8_t code) {
  if (code >= 16 && code <= 25) return DIGITS[code - 16];
  if (code == 245) return CALL;
  if (code == 246) return CLEAR;
  for (const Tag& t : TAGS)
    if (t.code == code) return t.text;
  one[0] = char(code);
  one[1] = 0;
  return one;
}

int LogStr(const char* text) {
  if (LogFD < 0 || !text) return 0;
  char head[24];
  const int n = std::snprintf(head, sizeof head, "\r\n%2d:%02d:%02d ", TEK_TIME.ti_hour, TEK_TIME.ti_min,
                              TEK_TIME.ti_sec);
  LogMOD = 0;
  int w = put(head, n);
  w += put(text, int(std::strlen(text)));
  return w;
}

int isLogLine(int line) { return LogFD >= 0 && line >= 0 && line == LogLine; }

// The closing line has to go out while LogFD and LogLine are still set, since LogStr needs the one
// and the text the other. Without a running trace only the state is cleared.
int Log_close() {
  if (LogFD >= 0) {
    char t[48];
    std::snprintf(t, sizeof t, "Конец  протокола по линии %03d.\r\n"_866, LogLine);
    LogStr(t);
    ZUV_close(LogFD);
  }
  LogFD = -1;
  LogLine = -1;
  LogSize = 0;
  return -1;
}

int Log_open(int line) {
  // Tested before anything is touched, so a bad line number leaves a running trace going.
  if (!TABLIN || line < 0 || line >= QLINES) return -1;
  // A trace that runs is given up: its file is deleted with its content.
  if (LogFD >= 0) ZUV_close(LogFD);
  // A handle still found under the trace's name is closed too, before the file is removed.
  const int open = searchFile(TRACE_FILE);
  if (open >= 0) ZUV_close(open);
  LogFD = -1;
  LogLine = -1;
  LogSize = 0;
  if (isFileExist(TRACE_FILE)) ZUV_remove(TRACE_FILE);
  const int fd = ZUV_creat(TRACE_FILE, 0);
  if (fd < 0) return -1;
  LogFD = fd;
  LogLine = line;
  const DESLN& d = TABLIN[line];
  const char* type = yk_typ(d.type_line);
  char t[128];
  // The transmission letter is written only for directions outside net_KC; a line without a
  // direction gets just its numbers and type. The precisions in the formats bound the copied
  // names.
  if (d.snp && d.snp->net != net_KC) {
    const char kind = d.type_trans == 2 ? "В"_866[0] : d.type_trans == 1 ? "И"_866[0] : "С"_866[0];
    std::snprintf(t, sizeof t, "Начало протокола по линии %03d/%03d %.6s/%02d %c %.5s %.15s\r\n"_866, line, d.bod,
                  d.snp->ikspl_num, d.num_sect, kind, type, d.snp->adr);
  } else if (d.snp) {
    std::snprintf(t, sizeof t, "Начало протокола по линии %03d/%03d %.6s/%02d %.5s %.15s\r\n"_866, line, d.bod,
                  d.snp->ikspl_num, d.num_sect, type, d.snp->adr);
  } else {
    std::snprintf(t, sizeof t, "Начало протокола по линии %03d/%03d %.5s"_866, line, d.bod, type);
  }
  LogStr(t);
  return fd;
}

int LogChr(uint8_t code, char dir) {
  if (LogFD < 0) return -1;
  const char* text = LogLog(code);
  char out[16];
  int n = 0;
  for (const char* c = text; *c && n < int(sizeof out); ++c)
    out[n++] = char(dir == 'W' ? upper(uint8_t(*c)) : lower(uint8_t(*c)));
  // The file keeps room for its closing line within the cap.
  if (LogSize + n + CLOSING_MAX > TRACE_CAP) {
    // With 6 bytes to write, 999,943 + 6 + 51 just fits, while at 999,945 the trace closes and
    // this event is dropped. Log_close writes through LogStr, which does not test the cap, so it
    // cannot come back here.
    Log_close();
    return -1;
  }
  return put(out, n);
}

void perexwat_line(SIORS* ev, char dir) {
  if (!ev) return;
  // Trace and click come before the P_VIZ test, so they work with the line view hidden.
  if (LogFD >= 0 && ev->line == LogLine) LogChr(ev->s, dir);
  if (ev->sourc == EV_LINE && ev->s != CODE_RESUME) sound_start(SOUND_SYMB, 1);
  if (!P_VIZ) return;
  if (TRACEHOOK.shown && !TRACEHOOK.shown(ev, dir)) return;
  if (NUMBER_WINDOW == 8 && TRACEHOOK.monitor) TRACEHOOK.monitor(ev, dir);
}

int test_line_emul(int line) {
  // The bound is QLINES_TOTAL, whereas Log_open accepts lines only up to QLINES.
  if (!TABLIN || line < 0 || line >= QLINES_TOTAL) return 0;
  return TABLIN[line].p_emulat ? 1 : 0;
}

namespace {
// Forgetting the handle matters: a stale LogFD would make the next Log_open close a number that
// may by then belong to another file.
void trace_reset() {
  LogLine = LogFD = -1;  // the file is closed with every other by the file layer's reset
  LogMOD = 0;
  LogSize = 0;
}
}  // namespace
RESET_ON(RESET_CONFIG, trace_reset);
