// The protocol printer line (protlog/protlog.h): the body prot of a line of
// type tln_PRT, which prints every new line of its protocol file on its
// teleprinter, prints the telegrams queued to its direction and answers the
// directives typed at the teleprinter; put_txt, its one way to print.
//
// Started by the start-up for every printer line (PAR_PROC). A print that
// fails leaves the protocol line to the next pass and gives a telegram back
// to its queue, as does a telegram whose text cannot be read; a directive
// with a wrong argument writes "Ош." into the protocol and changes nothing;
// the clock directives change the program's clock, never the host's.
#include <cstdio>
#include <cstring>

#include "config/linestate.h"
#include "config/services.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "lines/mtk2.h"
#include "lines/rsl.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "platform/emulator/board_emulator.h"
#include "protlog/protlog.h"
#include "run/clock.h"
#include "run/run.h"
#include "service/service.h"
#include "stat/stat.h"
#include "store/context.h"
#include "store/records.h"
#include "store/route.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "telegram/counters.h"
#include "telegram/dialog.h"
#include "telegram/reports.h"
#include "telegram/telegram.h"

namespace {

// Why the last put_txt failed: the teleprinter's operator sent a blank.
bool g_blank = false;
// Per line: its teleprinter has cleared and not called again. Nothing is
// printed to it meanwhile: what waits stays in the file and in the queue.
bool g_gone[1024];

DESLN& me() { return TABLIN[P_LINE]; }
bool line_event(uint8_t code) { return ACT_PROC.sourc == EV_LINE && ACT_PROC.s == code; }
// An expiry of the running process's timer (CODE_TIMER) or long timer
// (CODE_TIMER_L); one that was still on its way when the timer was started
// again is stale and does not count.
bool timer_event(uint8_t code) {
  if (ACT_PROC.sourc != EV_TIMER || ACT_PROC.s != code) return false;
  return code == CODE_TIMER_L ? !is_timer_l_on(P_LINE) : !is_timer_on(P_LINE);
}
bool blocked() { return me().state_line == S_BD; }

// A teleprinter just called (or calling) may be in any register: the next
// character goes out with its shift.
void fresh_register() {
  if (REGISTR) REGISTR[P_LINE].registr_w = REG_UNKNOWN;
}

// The separator printed before and after a telegram.
const char T_RAZD[] = "\n\r\xF8-----\n\r";

// ---------------------------------------------------------------- the print pass

// Prints the protocol lines of file h from the print position up to the
// write position. A line that fails is printed again by the next pass,
// unless the teleprinter's blank interrupted it (it counts as printed).
void print_pass(int h) {
  if (PROT_CURR[h] == PROT_END[h] || F_PROT[h] < 0 || g_gone[P_LINE]) return;
  if (!put_request()) return;
  fresh_register();
  while (PROT_CURR[h] != PROT_END[h]) {
    if (ZUV_lseek(F_PROT[h], PROT_CURR[h], 0) != PROT_CURR[h]) return;
    char* line = PROT_LINE[h];
    const int n = ZUV_read_string(F_PROT[h], line, PROT_LINE_MAX + 1);
    int32_t next = ZUV_tell(F_PROT[h]);
    if (n < 0 || next <= PROT_CURR[h]) return;  // unreadable: tried again next pass
    if (next > PROT_SIZE - 81) next = 0;
    if (n > 0) {
      std::strcat(line, "\r\n");
      if (!put_txt(line) && !g_blank) {
        put_break();
        return;
      }
    }
    PROT_CURR[h] = next;
  }
}

// ---------------------------------------------------------------- queued telegrams

// Prints one telegram queued to the printer's direction; only a telegram
// printed whole is confirmed, any other goes back to its queue. So does one
// whose text could not be read this time: it is reported and tried again
// at the next call to the line, never confirmed unprinted. A passport
// without a text to read (no length, or more than a text can have) has
// nothing to print at any try: it is reported and leaves the store.
void print_telegram() {
  if (g_gone[P_LINE]) return;
  t_pascom* p = c_give_r();
  if (!p) p = c_give();
  if (!p) return;
  const char* text = c_give_t(p);
  if (!text) {
    print_debug(10, nullptr);
    if (p->size == 0 || p->size > MAX_TEXT) c_destroy(p);
    else c_back(p, 0);
    return;
  }
  if (!put_txt(T_RAZD) || !put_txt(text)) {
    c_back(p, 0);
    return;
  }
  p->tr_time = zuv_now();
  p->ncom_tr = ++me().num_tr;
  c_destroy(p);
  put_txt(T_RAZD);
}

// ---------------------------------------------------------------- directives

// A number of at most `digits` digits with an optional '-' at p; the
// position after it, or null when there is none.
const char* get_nn(const char* p, int digits, long* v) {
  bool minus = *p == '-';
  if (minus) ++p;
  long n = 0;
  int k = 0;
  for (; k < digits && *p >= '0' && *p <= '9'; ++k) n = n * 10 + (*p++ - '0');
  if (k == 0 || (*p >= '0' && *p <= '9')) return nullptr;
  *v = minus ? -n : n;
  return p;
}

// Up to `max` numbers separated by one blank; the count read, or -1 when
// the text is not numbers at all. *tail is what follows the last one.
int numbers(const char* p, int first_digits, int digits, long* v, int max, const char** tail) {
  int n = 0;
  while (n < max) {
    const char* q = get_nn(p, n == 0 ? first_digits : digits, &v[n]);
    if (!q) return (n == 0 && *p) || *p == '-' || (*p >= '0' && *p <= '9') ? -1 : n;
    ++n;
    p = q;
    *tail = p;
    if (*p != ' ') break;
    ++p;
  }
  return n;
}

bool line_ok(long l) { return l >= 0 && l < QLINES; }
bool napr_ok(long n) { return n >= 1 && n < MAX_QNAPR; }

// One number as the whole argument, checked by ok: 1 taken, 0 ignored
// (something follows it), -1 wrong ("Ош." written).
int one_number(const char* a, bool (*ok)(long), long* v) {
  const char* tail = a;
  if (numbers(a, 3, 3, v, 1, &tail) != 1 || !ok(*v)) {
    prot_err();
    return -1;
  }
  return *tail ? 0 : 1;
}

void counters_line(long l, int rc, int tr) {
  char t[80];
  std::snprintf(t, sizeof t, "Линия %03d  ПРИЕМ=%05d   ПЕРЕДАЧА=%05d"_866, int(l), rc, tr);
  write_prot(t, -1);
}

// С4М, С4Д, С4С: the counters of a line in the protocol, or the command
// that sets them sent to the line.
void counters(const char* a, int kind) {
  long v[3];
  const char* tail = a;
  const int n = numbers(a, 3, 5, v, 3, &tail);
  if (n < 1 || !line_ok(v[0])) {
    prot_err();
    return;
  }
  if (*tail) return;  // something after the numbers: ignored
  const int l = int(v[0]);
  if (n == 1) {
    if (kind == 11) counters_line(l, get_cnt_reciver(l), get_cnt_transmit(l));
    else if (kind == 10) counters_line(l, 0, 0);
    else counters_line(l, get_num_reciver(l), get_num_transmit(l));
    return;
  }
  if (n == 3) send_yk(int(v[0]), uint8_t(kind), int16_t(v[1]), int16_t(v[2]));
  else prot_err();
}

void dir_cntm(const char* a) { counters(a, 11); }
void dir_cntd(const char* a) { counters(a, 10); }
void dir_cntms(const char* a) { counters(a, 12); }

// БЛ, РБ: the line blocked or released by its process.
void block(const char* a, int16_t state) {
  long l = 0;
  if (one_number(a, line_ok, &l) == 1) send_yk(int(l), 4, state, 0);
}
void dir_bld(const char* a) { block(a, S_BD); }
void dir_rbld(const char* a) { block(a, S_PB); }

// Two-digit fields separated by sep: "hh:mm:ss" or "dd-mm-yy".
bool three_fields(const char* p, char sep, int* f, const char** tail) {
  for (int i = 0; i < 3; ++i) {
    long v = 0;
    const char* q = get_nn(p, 2, &v);
    if (!q || *p == '-' || v < 0) return false;
    f[i] = int(v);
    p = q;
    if (i < 2) {
      if (*p != sep) return false;
      ++p;
    }
  }
  *tail = p;
  return true;
}

// The clock set from a directive: repainted, the minute check run, the new
// date and time in the protocol.
void set_clock(const plat::WallTime& w) {
  clock_set(w);
  time_print();
  sob_tim_min();
  write_prot_time(-1);
  write_prot("\n\r", -1);
}

// ВР: the date and time in the protocol, or the time of day set.
void dir_time(const char* a) {
  if (!*a) {
    write_prot_time(-1);
    return;
  }
  int f[3];
  const char* tail = a;
  if (!three_fields(a, ':', f, &tail) || !time_valid(f[0], f[1], f[2])) {
    prot_err();
    return;
  }
  if (*tail) return;
  plat::WallTime w = tek_wall();
  w.hour = f[0];
  w.minute = f[1];
  w.second = f[2];
  set_clock(w);
}

// ДТ: the date and time in the protocol, or the date set (a two-digit year
// above 37 is 19yy, else 20yy).
void dir_date(const char* a) {
  if (!*a) {
    write_prot_time(-1);
    return;
  }
  int f[3];
  const char* tail = a;
  if (!three_fields(a, '-', f, &tail)) {
    prot_err();
    return;
  }
  const int year = f[2] > 37 ? 1900 + f[2] : 2000 + f[2];
  if (!date_valid(f[0], f[1], year)) {
    prot_err();
    return;
  }
  if (*tail) return;
  plat::WallTime w = tek_wall();
  w.day = f[0];
  w.month = f[1];
  w.year = year;
  set_clock(w);
}

// НАП: the report of a direction, to the printer's own direction or to the
// second one named.
void dir_ndr(const char* a) {
  long v[2];
  const char* tail = a;
  const int n = numbers(a, 3, 3, v, 2, &tail);
  const STB_ROUTE* np = n >= 1 && napr_ok(v[0]) ? route_l_des(int(v[0])) : nullptr;
  if (!np || (n == 2 && !napr_ok(v[1]))) {
    prot_err();
    return;
  }
  if (*tail) return;
  dr_napr(np, n == 2 ? int(v[1]) : me().ndr);
}

// ТАБ: the route table of the direction named or of the printer's own.
void dir_route(const char* a) {
  if (!*a) {
    dr_route(me().ndr);
    return;
  }
  long n = 0;
  if (one_number(a, napr_ok, &n) == 1) dr_route(int(n));
}

// The test telegram of a line: its place-holders are the register shifts,
// the line's counters and the time.
// (The two bytes 0xDD between the Н are written as the glyph CP866 gives
// them.)
const char* const TST_OP = "{R}З\x16ЗЦ {O} П128 535\r\nCOUNT TRANS={O}:{O}:{O}:{O}  Н▌▌Н  {T}"_866;

bool tested_type(int t) {
  switch (t) {
    case 0: case 1: case 2: case 3: case 5: case 6: case 8: case 12: case 13: case 21: return true;
    default: return false;
  }
}

// ТСТ: a test telegram from every line of the tested types to the line's
// own direction.
void dir_tst(const char*) {
  for (int l = 0; l < QLINES; ++l) {
    const DESLN& d = TABLIN[l];
    if (d.ndr < 1 || !tested_type(d.type_line)) continue;
    auto* t = static_cast<char*>(give_mem(1024, 204));
    if (!t) return;
    const S_MACRO cnt{d.count_rc, d.count_tr};
    m_convert(t, 1024, TST_OP, &cnt);
    control_stat_ln();
    c_creat_BHC(t, d.ndr, l, -1);
  }
}

struct Directive {
  const char* name;  // four characters, padded with blanks
  void (*fun)(const char* args);
};

const Directive DIR_TABLE[] = {
    {"С4М "_866, dir_cntm}, {"ВР  "_866, dir_time},  {"ДТ  "_866, dir_date},  {"БЛ  "_866, dir_bld},
    {"РБ  "_866, dir_rbld}, {"С4С "_866, dir_cntms}, {"ТСТ "_866, dir_tst},   {"НАП "_866, dir_ndr},
    {"ТАБ "_866, dir_route}, {"С4Д "_866, dir_cntd},
};

// Runs a directive typed in full: its name, then its arguments.
void run_directive(const char* text) {
  while (*text == ' ') ++text;
  char name[8];
  int k = 0;
  while (text[k] && text[k] != ' ' && k < 6) ++k;
  const Directive* d = nullptr;
  if (k <= 5 && (text[k] == ' ' || !text[k])) {
    std::memcpy(name, text, size_t(k));
    for (; k < 4; ++k) name[k] = ' ';
    name[k] = 0;
    for (const Directive& e : DIR_TABLE)
      if (std::strcmp(e.name, name) == 0) d = &e;
  }
  if (!d) {
    put_txt("\n\rОш."_866);
    return;
  }
  const char* args = text;
  while (*args && *args != ' ') ++args;
  while (*args == ' ') ++args;
  d->fun(args);
  write_prot("\n\r", -1);
}

// Collects a directive after its first character: CR ends it, 20 seconds
// without a character abandon it, at most 59 characters are kept.
void prt_dir(int h, uint8_t first) {
  char* buf = DIR_LINE[h];
  int n = 0;
  buf[n++] = char(first);
  timer_start_l(P_LINE, 2);
  for (;;) {
    get_rs_p();
    if (timer_event(CODE_TIMER_L)) return;  // abandoned
    if (ACT_PROC.sourc != EV_LINE) continue;
    const uint8_t c = ACT_PROC.s;
    if (c == CODE_CLEAR) {
      g_gone[P_LINE] = true;
      put_break();
      return;
    }
    if (c == '\r') break;
    if (!valid_ascii(c)) continue;
    if (n < 59) buf[n++] = char(c);
    timer_start_l(P_LINE, 2);
  }
  buf[n] = 0;
  timer_end_l(P_LINE);
  run_directive(buf);
}

// The emulated lines of protocol file h (a line without a file of its own
// in the first) whose far end could not listen at the start.
void far_faults_to_protocol(int h) {
  for (const plat::emu::FarFault& f : plat::emu::far_faults()) {
    const int16_t own = GetNFProt(int16_t(f.line));
    if ((own == 0 ? 1 : own) != h) continue;
    char t[160];
    std::snprintf(t, sizeof t, "Лн %03d без дальнего конца: %s: %s"_866, f.line, f.where.c_str(),
                  cp866::from_utf8(f.why).c_str());
    write_prot(t, -1);
  }
}

}  // namespace

int put_txt(const char* text) {
  const int line = P_LINE;
  g_blank = false;
  const int16_t secs = int16_t(std::strlen(text) + 4);
  timer_end_n(line);
  timer_start_n(line, secs);
  if (!put_rs_t(line, text)) {
    timer_end_n(line);
    return 0;
  }
  for (;;) {
    get_rs_p();
    if (line_event(CODE_READY)) {
      timer_end_n(line);
      return 1;
    }
    if (timer_event(CODE_TIMER_L)) {
      timer_start_l(line, 1);
      if (!is_timer_on(line)) timer_start_n(line, secs);
      continue;
    }
    if (timer_event(CODE_TIMER) || line_event(' ') || line_event(CODE_CLEAR)) {
      g_blank = line_event(' ');
      if (line_event(CODE_CLEAR)) g_gone[line] = true;
      timer_end_n(line);
      stop_rs_t(line);
      return 0;
    }
    if (ACT_PROC.sourc == EV_CMD) ++TABLIN[line].clock;
  }
}

void prot() {
  init_loc_nul();
  const int h = me().num_sect & 3;
  proc_wait_start_zuv();
  if (me().num_sect > 3 || h == 0) {
    set_state_inf(S_BD, nullptr, TRUE);
    for (;;) get_rs_p();
  }
  g_gone[P_LINE] = false;
  PROT_CURR[h] = !isRESERV && isUnderLAN ? PROT_END[h] : 0;
  set_state_inf(S_PB, nullptr, TRUE);
  test_debug(P_LINE, 262);
  for (int i = 0; i < 3; ++i) {
    put_break();
    pause(P_LINE, 2);
    if (put_request()) break;
  }
  test_debug(P_LINE, 263);
  if (!NORMAL_RET) write_prot("Сбойный выход"_866, -1);
  write_prot("\n\r\n\r", -1);
  write_prot("=============================\n\r", -1);
  write_prot_time(-1);
  char start[64];
  std::snprintf(start, sizeof start,
                !isRESERV && isUnderLAN ? "--Старт Осн Режима (К.сбщ=%06u)\n\r"_866 : "--Старт (К.сбщ=%06u)\n\r"_866,
                unsigned(inf_tarx_qs()));
  write_prot(start, -1);
  far_faults_to_protocol(h);
  for (;;) {
    get_rs_p();
    const bool long_timer = timer_event(CODE_TIMER_L);
    if (long_timer || !is_timer_l_on(P_LINE)) timer_start_l(P_LINE, 3);
    bool pass = long_timer || me().clock != 0;
    if (ACT_PROC.sourc == EV_CMD) {
      if (ACT_PROC.s == 4) {
        if (ACT_PROC.p.inf[0] == S_PB) set_state_inf(S_PB, nullptr, TRUE);
        else if (ACT_PROC.p.inf[0] == S_BD) set_state_inf(S_BD, nullptr, TRUE);
        continue;
      }
      pass = true;
    } else if (ACT_PROC.sourc == EV_LINE) {
      const uint8_t c = ACT_PROC.s;
      if (c == CODE_CALL) {
        put_rs_s(P_LINE, 208);
        g_gone[P_LINE] = false;
        fresh_register();
      } else if (c == CODE_CLEAR) {
        g_gone[P_LINE] = true;
        put_break();
      }
      else if (!blocked()) {
        if (valid_ascii(c)) prt_dir(h, c);
        else if (c == CODE_ATTENTION) print_telegram();
      }
    }
    if (blocked() || !pass) continue;
    me().clock = 0;
    print_pass(h);
  }
}
