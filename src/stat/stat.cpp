// The daily statistics file and the counters (see stat.h).
//
// File layout: the centre's record at 0 (292 bytes), then for each line i
// its header, day counters and shift counters (206 bytes from 292 + 206 i),
// then one 36-byte record per direction slot 1 .. MAX_QNAPR-1. A writer
// that cannot seek or write reports it to the protocol and returns 0; the
// next change of the same record writes it again. A day's file that cannot
// be created at the change of day raises the alarm in the protocol and is
// tried again every minute; until then the day counts in memory. The day that is open is
// never deleted by the ring of kept days, even when the clock was set back.
#include "stat/stat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "config/lines.h"
#include "config/linestate.h"
#include "config/services.h"
#include "console/syswin.h"
#include "console/window.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "platform/failure.h"
#include "platform/le.h"
#include "protlog/protlog.h"
#include "run/clock.h"
#include "run/run.h"
#include "standby/standby.h"
#include "stat/report.h"
#include "store/context.h"
#include "store/route.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/names.h"
#include "tables/params.h"
#include "tables/strings.h"
#include "tables/types.h"
#include "telegram/counters.h"
#include "telegram/opmsg.h"
#include "telegram/servtlg.h"

t_stat_zuv STAT_ZUV = {};
t_spis_file STAT_FILE[32] = {};
char STAT_DAY_FILE[9] = "";
int16_t F_KK_STAT = -1;
TalkHooks TALKHOOK = {};

// ---- records ---------------------------------------------------------------

void stat_zuv_encode(const t_stat_zuv& z, uint8_t* o) {
  std::memset(o, 0, STAT_ZUV_SIZE);
  const int32_t head[] = {z.ST_INTR_AT, z.ST_ROUND};
  for (int k = 0; k < 2; ++k) le::put32(o + 4 * k, uint32_t(head[k]));
  for (int k = 0; k < 5; ++k) le::put32(o + 8 + 4 * k, uint32_t(z.ST_SLOW[k]));
  for (int k = 0; k < 5; ++k) le::put32(o + 28 + 4 * k, uint32_t(z.ST_DESTR_PRT[k]));
  for (int k = 0; k < 9; ++k) le::put32(o + 48 + 4 * k, uint32_t(z.ST_DESTR_CTG[k]));
  const int32_t mid[] = {z.ST_AUTOKCC, z.ST_IND, z.ST_CNG, z.ST_INP, z.ST_OUT, z.ST_TRANS,
                         z.ST_LOCAL, z.ST_REST, z.ST_QUE, z.ST_DEL};
  for (int k = 0; k < 10; ++k) le::put32(o + 84 + 4 * k, uint32_t(mid[k]));
  for (int k = 0; k < 15; ++k) {
    le::put16(o + 124 + 2 * k, z.ST_COUNT_SIMPL_INP[k]);
    le::put16(o + 154 + 2 * k, z.ST_COUNT_SIMPL_OUT[k]);
    le::put16(o + 184 + 2 * k, z.ST_COUNT_QUIC_INP[k]);
    le::put16(o + 214 + 2 * k, z.ST_COUNT_QUIC_OUT[k]);
    le::put16(o + 258 + 2 * k, z.ST_REGION[k]);
  }
  le::put16(o + 244, z.ST_STOP);
  le::put32(o + 246, z.ST_TIME_STOP);
  le::put32(o + 250, uint32_t(z.ST_COUNT_PC_AT));
  le::put32(o + 254, uint32_t(z.ST_COUNT_RMIT_TEL));
  le::put32(o + 288, uint32_t(z.ST_SEND_UP));
}

void stat_zuv_decode(const uint8_t* o, t_stat_zuv& z) {
  z.ST_INTR_AT = le::gets32(o);
  z.ST_ROUND = le::gets32(o + 4);
  for (int k = 0; k < 5; ++k) z.ST_SLOW[k] = le::gets32(o + 8 + 4 * k);
  for (int k = 0; k < 5; ++k) z.ST_DESTR_PRT[k] = le::gets32(o + 28 + 4 * k);
  for (int k = 0; k < 9; ++k) z.ST_DESTR_CTG[k] = le::gets32(o + 48 + 4 * k);
  int32_t* mid[] = {&z.ST_AUTOKCC, &z.ST_IND, &z.ST_CNG, &z.ST_INP, &z.ST_OUT, &z.ST_TRANS,
                    &z.ST_LOCAL, &z.ST_REST, &z.ST_QUE, &z.ST_DEL};
  for (int k = 0; k < 10; ++k) *mid[k] = le::gets32(o + 84 + 4 * k);
  for (int k = 0; k < 15; ++k) {
    z.ST_COUNT_SIMPL_INP[k] = le::get16(o + 124 + 2 * k);
    z.ST_COUNT_SIMPL_OUT[k] = le::get16(o + 154 + 2 * k);
    z.ST_COUNT_QUIC_INP[k] = le::get16(o + 184 + 2 * k);
    z.ST_COUNT_QUIC_OUT[k] = le::get16(o + 214 + 2 * k);
    z.ST_REGION[k] = le::get16(o + 258 + 2 * k);
  }
  z.ST_STOP = le::get16(o + 244);
  z.ST_TIME_STOP = le::get32(o + 246);
  z.ST_COUNT_PC_AT = le::gets32(o + 250);
  z.ST_COUNT_RMIT_TEL = le::gets32(o + 254);
  z.ST_SEND_UP = le::gets32(o + 288);
}

void stat_np_encode(const t_stat_np& n, uint8_t* o) {
  std::memset(o, 0, STAT_NP_SIZE);
  le::put16(o, uint16_t(n.num));
  le::put16(o + 2, n.net);
  le::put16(o + 4, n.type);
  le::put16(o + 6, uint16_t(n.kline));
  le::put16(o + 8, uint16_t(n.line1));
  std::memcpy(o + 10, n.adr, 15);
  std::memcpy(o + 25, n.ikspl_num, 7);
  le::put16(o + 32, n.que);
  le::put16(o + 34, uint16_t(n.t_servis & 1));
}

void stat_np_decode(const uint8_t* o, t_stat_np& n) {
  n.num = le::gets16(o);
  n.net = le::get16(o + 2);
  n.type = le::get16(o + 4);
  n.kline = le::gets16(o + 6);
  n.line1 = le::gets16(o + 8);
  std::memcpy(n.adr, o + 10, 15);
  std::memcpy(n.ikspl_num, o + 25, 7);
  n.que = le::get16(o + 32);
  n.t_servis = uint16_t(le::get16(o + 34) & 1);
}

// ---- writers ---------------------------------------------------------------

namespace {

int32_t line_off(int line) { return int32_t(STAT_ZUV_SIZE + STAT_LINE_SIZE * size_t(line)); }
int32_t np_off(int n) {
  return line_off(QLINES_TOTAL) + int32_t(STAT_NP_SIZE) * (n - 1);
}

bool put_at(int32_t off, const uint8_t* b, size_t n) {
  return F_KK_STAT >= 0 && ZUV_lseek(F_KK_STAT, off, SEEK_SET) == off &&
         ZUV_write(F_KK_STAT, b, uint16_t(n)) == int(n);
}

// A failed write goes to the protocol; the record is written again with
// its next change.
int failed(const char* what, int n) {
  char t[80];
  std::snprintf(t, sizeof t, "%s %d"_866, what, n);
  write_prot(t, -1);
  return 0;
}

bool in_lines(int line) { return TABLIN && line >= 0 && line < QLINES_TOTAL; }

t_stat_hd header_of(int line) {
  const DESLN& d = TABLIN[line];
  t_stat_hd h{};
  h.num_logln = uint16_t(line);
  std::snprintf(h.tpl, sizeof h.tpl, "%s", yk_typ(int(d.type_line)));
  h.next_ln_pr = d.next_ln_pr;
  if (d.ndr >= 0 && d.snp) {
    h.ndr = d.ndr;
    std::memcpy(h.name_dr, d.snp->adr, sizeof h.name_dr);
    char k[16] = {};
    form_kass_number(&d, k);
    std::memcpy(h.name_exp, k, sizeof h.name_exp);
  }
  return h;
}

t_stat_np np_of(int n) {
  t_stat_np r{};
  const STB_ROUTE* s = TB_NAPR && n >= 1 && n < MAX_QNAPR ? TB_NAPR[n] : nullptr;
  if (!s) return r;
  r.num = s->num;
  r.net = uint16_t(s->net);
  r.type = uint16_t(s->type);
  r.kline = s->kline;
  r.line1 = s->line1;
  std::memcpy(r.adr, s->adr, sizeof r.adr);
  std::memcpy(r.ikspl_num, s->ikspl_num, sizeof r.ikspl_num);
  r.que = s->que;
  r.t_servis = s->t_servis;
  return r;
}

void now_starts(t_stat_bd& b, int32_t now) { b.time_p_BD = b.time_p_BA = b.time_p_CB = now; }

int stat_razm() { return std::clamp<int>(STAT_RAZM, 1, 32); }

uint32_t value(const t_spis_file& d) { return uint32_t(d.year) << 16 | uint32_t(d.month) << 8 | d.day; }

t_spis_file today() {
  ZDATE d{};
  ZTIME t{};
  ZUVunixtodos(zuv_now(), &d, &t);
  return t_spis_file{uint8_t(d.da_day), uint8_t(d.da_mon), uint16_t(d.da_year)};
}

std::string day_text(const t_spis_file& d) {
  char s[16];
  std::snprintf(s, sizeof s, "%02d%02d%04d", d.day % 100, d.month % 100, d.year % 10000);
  return s;
}

std::string file_of(const t_spis_file& d) {
  return std::string(NAME_KK_STAT ? NAME_KK_STAT : "") + day_text(d) + ".STS";
}

bool is_open_day(const t_spis_file& d) { return STAT_DAY_FILE[0] && day_text(d) == STAT_DAY_FILE; }

// Deletes a kept day's file, never the open one.
void drop(const t_spis_file& d) {
  if (!is_open_day(d)) ZUV_remove(file_of(d).c_str());
}

}  // namespace

int32_t stat_file_size() {
  return line_off(QLINES_TOTAL) + int32_t(STAT_NP_SIZE) * (MAX_QNAPR > 1 ? MAX_QNAPR - 1 : 0);
}

int control_stat_zuv() {
  STAT_ZUV.ST_QUE = int32_t(TR_SOOB_QUE + TR_SOOB_MOD + TR_SOOB_BAD);
  if (isRESERV) return 1;
  uint8_t b[STAT_ZUV_SIZE];
  stat_zuv_encode(STAT_ZUV, b);
  if (!put_at(0, b, sizeof b)) return F_KK_STAT >= 0 ? failed("Статистика: не записан ЗУВ"_866, 0) : 0;
  SaveStsZuvForRsv(b);
  return 1;
}

int control_stat_line(int line) {
  if (isRESERV) return 1;
  if (!in_lines(line)) return 0;
  DESLN& d = TABLIN[line];
  if (!d.stat_ln) return 0;  // a line without records has nothing to write
  t_stat_bd& bd = *d.stat_ln;
  bd.num_rc = d.num_rc;
  bd.num_tr = d.num_tr;
  bd.count_rc = d.count_rc;
  bd.count_tr = d.count_tr;
  uint8_t b[STAT_BD_SIZE + STAT_ST_SIZE] = {};
  stat_bd_encode(bd, b);
  if (d.sit) stat_st_encode(*d.sit, b + STAT_BD_SIZE);
  if (!put_at(line_off(line) + int32_t(STAT_HD_SIZE), b, sizeof b))
    return F_KK_STAT >= 0 ? failed("Статистика: не записана линия"_866, line) : 0;
  if (d.type_line != tln_ARX) SaveStsLnForRsv(line, b, b + STAT_BD_SIZE);
  return 1;
}

LINESTATE_HOOK(stat_changed, control_stat_line);

int control_stat_ln() { return control_stat_line(P_LINE); }

int ins_stat_line(int line, int full) {
  if (!in_lines(line)) return 0;
  if (isRESERV) return 1;
  const t_stat_hd h = header_of(line);
  uint8_t b[STAT_LINE_SIZE] = {};
  stat_hd_encode(h, b);
  const size_t n = full ? STAT_LINE_SIZE : STAT_HD_SIZE;
  if (!put_at(line_off(line), b, n)) return failed("Статистика: не записана линия"_866, line);
  SaveStsHdrLnForRsv(line, b);
  if (full) SaveStsLnForRsv(line, b + STAT_HD_SIZE, b + STAT_HD_SIZE + STAT_BD_SIZE);
  return 1;
}

int control_stat_np(int n) {
  if (n < 1 || !TB_NAPR || n >= MAX_QNAPR || !TB_NAPR[n]) return 0;
  if (isRESERV) return 1;
  const t_stat_np np = np_of(n);
  uint8_t b[STAT_NP_SIZE];
  stat_np_encode(np, b);
  if (!put_at(np_off(n), b, sizeof b)) return failed("Статистика: не записано направление"_866, n);
  SaveStsNaprForRsv(n, b);
  return 1;
}

int control_stat_np_ln(int n, int line) {
  if (!control_stat_np(n)) return 0;
  int ok = 1;
  for (int k = TB_NAPR[n]->line1, guard = 0; in_lines(k) && guard < QLINES_TOTAL;
       k = TABLIN[k].next_ln_pr, ++guard)
    ok &= ins_stat_line(k, k == line);
  return ok;
}

LINEOPS_HOOK(dir_stat, control_stat_np_ln);

int read_stday_rec(int line, int fd, t_stat_hd* hd, t_stat_bd* bd, t_stat_st* st) {
  uint8_t b[STAT_LINE_SIZE];
  if (line < 0 || ZUV_lseek(fd, line_off(line), SEEK_SET) != line_off(line) ||
      ZUV_read(fd, b, sizeof b) != int(sizeof b))
    return 0;
  if (hd) stat_hd_decode(b, *hd);
  if (bd) stat_bd_decode(b + STAT_HD_SIZE, *bd);
  if (st) stat_st_decode(b + STAT_HD_SIZE + STAT_BD_SIZE, *st);
  return 1;
}

int read_stday_nap(int n, int fd, t_stat_np* np) {
  uint8_t b[STAT_NP_SIZE];
  if (n < 1 || ZUV_lseek(fd, np_off(n), SEEK_SET) != np_off(n) || ZUV_read(fd, b, sizeof b) != int(sizeof b))
    return 0;
  stat_np_decode(b, *np);
  return 1;
}

int read_stat() {
  uint8_t b[STAT_ZUV_SIZE];
  if (F_KK_STAT < 0 || ZUV_lseek(F_KK_STAT, 0, SEEK_SET) != 0 ||
      ZUV_read(F_KK_STAT, b, sizeof b) != int(sizeof b))
    return 0;
  stat_zuv_decode(b, STAT_ZUV);
  for (int k = 0; in_lines(k); ++k) {
    DESLN& d = TABLIN[k];
    t_stat_bd bd{};
    t_stat_st st{};
    if (!read_stday_rec(k, F_KK_STAT, nullptr, &bd, &st)) return 0;
    if (d.stat_ln) *d.stat_ln = bd;
    if (d.sit) *d.sit = st;
  }
  return 1;
}

// ---- the file of a day -------------------------------------------------------

int rosp_stat() {
  if (F_KK_STAT < 0) return 0;
  STAT_ZUV = t_stat_zuv{};
  std::vector<uint8_t> f(size_t(stat_file_size()), 0);
  stat_zuv_encode(STAT_ZUV, f.data());
  const int32_t now = int32_t(zuv_now());
  for (int k = 0; in_lines(k); ++k) {
    uint8_t* at = f.data() + line_off(k);
    stat_hd_encode(header_of(k), at);
    t_stat_bd bd{};
    now_starts(bd, now);
    stat_bd_encode(bd, at + STAT_HD_SIZE);
  }
  for (int n = 1; n < MAX_QNAPR; ++n) stat_np_encode(np_of(n), f.data() + np_off(n));
  if (ZUV_lseek(F_KK_STAT, 0, SEEK_SET) != 0) return 0;
  for (size_t at = 0; at < f.size(); at += 4096) {
    const size_t n = std::min<size_t>(4096, f.size() - at);
    if (ZUV_write(F_KK_STAT, f.data() + at, uint16_t(n)) != int(n)) return 0;
  }
  return 1;
}

void reorder_stat() {
  int used = 0;
  while (used < 32 && STAT_FILE[used].day) ++used;
  std::stable_sort(STAT_FILE, STAT_FILE + used,
                   [](const t_spis_file& a, const t_spis_file& b) { return value(a) < value(b); });
}

int find_min_stat() {
  int m = 0;
  for (int k = 1; k < stat_razm(); ++k)
    if (value(STAT_FILE[k]) < value(STAT_FILE[m])) m = k;
  return m;
}

void recal_stat(const t_spis_file& date) {
  const int razm = stat_razm();
  int at = -1;
  for (int k = 0; k < razm && at < 0; ++k)
    if (value(STAT_FILE[k]) == value(date)) at = k;
  for (int k = 0; k < razm && at < 0; ++k)
    if (STAT_FILE[k].day == 0) at = k;
  if (at < 0) {
    // The ring is full: the oldest day goes, unless it is the open one.
    at = is_open_day(STAT_FILE[0]) && razm > 1 ? 1 : 0;
    drop(STAT_FILE[at]);
  }
  STAT_FILE[at] = date;
  reorder_stat();
}

void form_stat_file() {
  std::memset(STAT_FILE, 0, sizeof STAT_FILE);
  const int razm = stat_razm();
  int used = 0;
  ffblk f{};
  const std::string mask = std::string(NAME_KK_STAT ? NAME_KK_STAT : "") + "*.STS";
  std::string pending;  // deleted only after the search moved on
  for (int r = ZUV_findfirst(mask.c_str(), &f, 0); r == 0;) {
    t_spis_file d{};
    int day = 0, mon = 0, year = 0;
    if (std::sscanf(f.ff_name, "%2d%2d%4d", &day, &mon, &year) == 3 && day > 0) {
      d = t_spis_file{uint8_t(day), uint8_t(mon), uint16_t(year)};
    }
    const std::string name = f.ff_name;
    r = ZUV_findnext(&f);
    if (!d.day) continue;
    if (used < razm) {
      STAT_FILE[used++] = d;
      continue;
    }
    // Full: the oldest kept day other than the open one makes room for a
    // later day (and always for the open one); else the found file goes.
    int m = -1;
    for (int k = 0; k < razm; ++k)
      if (!is_open_day(STAT_FILE[k]) && (m < 0 || value(STAT_FILE[k]) < value(STAT_FILE[m]))) m = k;
    if (m >= 0 && (is_open_day(d) || value(d) > value(STAT_FILE[m]))) {
      drop(STAT_FILE[m]);
      STAT_FILE[m] = d;
    } else {
      drop(d);
    }
  }
  reorder_stat();
}

int gener_stat_f(const t_spis_file& date) {
  if (F_KK_STAT >= 0) ZUV_close(F_KK_STAT);
  F_KK_STAT = -1;
  const std::string name = file_of(date);
  int fd = ZUV_creat(name.c_str(), 0);
  if (fd < 0) return 0;
  ZUV_close(fd);
  recal_stat(date);
  F_KK_STAT = int16_t(ZUV_open(name.c_str(), F_RDWR));
  if (F_KK_STAT < 0) return 0;
  return rosp_stat();
}

// ---- the change of day -------------------------------------------------------

namespace {

// The day whose file could not be created (day 0: none). Its counts wait
// in memory; the clock process tries again every minute (stat_minute).
t_spis_file missing_day{};

// A protocol text of any length, in lines of the protocol's width.
void prot_lines(const std::string& t) {
  for (size_t at = 0; at < t.size(); at += size_t(PROT_LINE_MAX))
    write_prot(t.substr(at, size_t(PROT_LINE_MAX)).c_str(), -1);
}

// Creates and lays out the file of a day. A failure raises the alarm in the
// protocol with the system's reason, once for the day; the day is then
// tried again every minute.
bool open_day(const t_spis_file& day) {
  plat::clear_failure_note();
  if (gener_stat_f(day)) {
    missing_day = t_spis_file{};
    return true;
  }
  if (value(missing_day) != value(day)) {
    const std::string why = plat::failure_note();
    prot_alarm_row();
    prot_lines("Статистика: не создан файл "_866 + day_text(day) + ".STS, повтор каждую минуту"_866);
    if (!why.empty()) prot_lines(why);
  }
  missing_day = day;
  return false;
}

void stat_block_new_day(int32_t now) {
  for (int k = 0; in_lines(k); ++k) {
    DESLN& d = TABLIN[k];
    if (!d.stat_ln) continue;
    t_stat_bd& b = *d.stat_ln;
    if (d.state_line == S_BD) ++b.num_s_BD, b.time_s_BD += now - b.time_p_BD;
    else if (d.state_line == S_BA) ++b.num_s_BA, b.time_s_BA += now - b.time_p_BA;
    else if (d.state_line == S_CB) ++b.num_s_CB, b.time_s_CB += now - b.time_p_CB;
    else continue;
    control_stat_line(k);
  }
}

// The new-day message of every operator and office line, with the line's
// counters of the day that closes; made before the counters are cleared.
struct NewDayText {
  int line;
  char* text;
};
std::vector<NewDayText> stday_new_day_texts() {
  std::vector<NewDayText> v;
  for (int k = 0; in_lines(k); ++k) {
    const DESLN& d = TABLIN[k];
    switch (d.type_line) {
      case tln_RKG: case tln_RKR: case tln_RT: case tln_PT: case tln_MT: case tln_OBT:
      case tln_PMO: case tln_KCC: case tln_SBR: case tln_RM: case tln_IND: break;
      default: continue;
    }
    auto* text = static_cast<char*>(give_mem(80, 52));
    if (!text) continue;
    std::snprintf(text, 80, "\n\r%s", "НОВЫЕ СУТКИ  "_866);
    char name[40] = "";
    form_exp_number(k, d.snp, name);
    std::strncat(text, name, 79 - std::strlen(text));
    std::strncat(text, " ", 79 - std::strlen(text));
    char counters[40] = "";
    mess_count(k, counters);
    std::strncat(text, counters, 79 - std::strlen(text));
    std::strncat(text, "\r\n", 79 - std::strlen(text));
    v.push_back({k, text});
  }
  return v;
}

// Hands the messages over, each with the line's own direction and the line
// (storing yields).
void stday_new_day(const std::vector<NewDayText>& texts) {
  for (const NewDayText& t : texts) c_creat_BHC_qu(t.text, TABLIN[t.line].ndr, t.line, -1);
}

// A line's counters of the day start again: the numbers the line counts
// daily, its reception and transmission numbers, the list's number and the
// day record (the shift record goes on). Memory only.
void zero_line(DESLN& d, int32_t now) {
  if (prow_count_null(&d)) d.count_rc = d.count_tr = 0;
  d.num_rc = d.num_tr = 0;
  d.num_list = 0;
  if (d.stat_ln) {
    *d.stat_ln = t_stat_bd{};
    now_starts(*d.stat_ln, now);
  }
}

// Every line's counters cleared in memory first, then the office lines told
// and the records saved, so that no count falls between the two.
void stday_ln_null(int32_t now) {
  for (int k = 0; in_lines(k); ++k) zero_line(TABLIN[k], now);
  for (int k = 0; in_lines(k); ++k) {
    const DESLN& d = TABLIN[k];
    if (!prow_count_null(&d) && (d.type_line == tln_ODP || d.type_line == tln_PT)) send_yk(k, 13, 0, 0);
    cont_flush_line_n(k);
    control_stat_line(k);
  }
}

}  // namespace

void stat_signal() {
  const int32_t now = int32_t(zuv_now());
  stat_block_new_day(now);
  if (isRESERV) return;
  const t_spis_file day = today();
  const std::string closed = STAT_DAY_FILE;
  const std::vector<NewDayText> texts = stday_new_day_texts();
  if (TALKHOOK.end) TALKHOOK.end();
  if (TALKHOOK.gener) TALKHOOK.gener(day_text(day).c_str());
  if (TALKHOOK.begin) TALKHOOK.begin();
  // From the closing of the day's file until its counters are cleared
  // nothing yields: a count made in between would be in neither day.
  STAT_DAY_FILE[0] = 0;  // the closed day may leave the ring
  open_day(day);
  std::snprintf(STAT_DAY_FILE, sizeof STAT_DAY_FILE, "%s", day_text(day).c_str());
  STAT_ZUV = t_stat_zuv{};
  for (int n = 1; TB_NAPR && n < MAX_QNAPR; ++n)
    if (TB_NAPR[n]) TB_NAPR[n]->que = 0;
  stday_ln_null(now);
  control_stat_zuv();
  isSendNewDayADarx = 0;
  if (!isRESERV && isUnderLAN) {
    SaveTmrForRsv(21);
    SaveTmrForRsv(22);
  }
  stday_new_day(texts);
  stat_ZUV(closed.c_str());
}

void stat_minute() {
  if (isRESERV || !missing_day.day) return;
  // The file is laid out with zeros: what was counted since the change of
  // day is written into it from memory.
  const t_stat_zuv counted = STAT_ZUV;
  const t_spis_file day = missing_day;
  if (!open_day(day)) return;
  STAT_ZUV = counted;
  control_stat_zuv();
  for (int k = 0; in_lines(k); ++k) control_stat_line(k);
  for (int n = 1; TB_NAPR && n < MAX_QNAPR; ++n)
    if (TB_NAPR[n]) control_stat_np(n);
  prot_lines("Статистика: файл "_866 + day_text(day) + ".STS создан"_866);
}

// ---- start-up ----------------------------------------------------------------

int ts_stat_st() {
  const t_spis_file day = today();
  const std::string name = file_of(day);
  std::snprintf(STAT_DAY_FILE, sizeof STAT_DAY_FILE, "%s", day_text(day).c_str());
  if (!reserve_copy(name.c_str())) return 1;  // a reserve takes the main's day
  if (F_KK_STAT >= 0) ZUV_close(F_KK_STAT);
  F_KK_STAT = -1;
  bool fresh = false;
  int fd = isFileExist(name.c_str()) ? ZUV_open(name.c_str(), F_RDWR) : -1;
  if (fd >= 0) {
    const int32_t size = ZUV_lseek(fd, 0, SEEK_END);
    if (size < 0) {
      ZUV_close(fd);
      return 1;
    }
    if (size != stat_file_size()) {  // the lines or directions changed
      ZUV_close(fd);
      ZUV_remove(name.c_str());
      fd = -1;
    }
  }
  if (fd < 0) {
    if (!gener_stat_f(day)) return 1;
    fresh = true;
  } else {
    F_KK_STAT = int16_t(fd);
  }
  if (!read_stat()) return 1;
  form_stat_file();
  int result = 0;
  if (fresh) {
    static const char* const rows[] = {
        "Файл статистики за текущие сутки не найден."_866,
        "Если пpоизошел  пеpеход на  новые  сутки  с"_866,
        "момента останова  ЗУВ  то нажмите клавишу Y "_866,
        "(Пpедупpеждение !!! В этом случае обнулятся "_866,
        "все счетчики по линиям), Иначе нажмите любую"_866,
        "дpугую клавишу."_866};
    WN_ts* w = wn[2];
    // The question's rows lie over what the steps before wrote there (the
    // driver's report of the ports): each is cleared first, so no tail of
    // a longer text stays beside the question's line.
    for (int r = 0; r < 6; ++r) {
      print_clear(w, int16_t(r + 1));
      WN_outtxt(w, rows[r], 1, int16_t(r + 1), 0x1F);
    }
    result = prow_y(w, 6, 20) ? 2 : 0;
    // A day has passed since the stop: the lines' counters start again, as
    // at a change of day (the new file's records are zero already).
    if (result == 2) {
      const int32_t now = int32_t(zuv_now());
      for (int k = 0; in_lines(k); ++k) {
        zero_line(TABLIN[k], now);
        cont_flush_line_n(k);
      }
    }
  }
  for (int k = 0; in_lines(k); ++k) control_stat_line(k);
  return result;
}

namespace {
void stat_reset() {
  if (F_KK_STAT >= 0) ZUV_close(F_KK_STAT);
  F_KK_STAT = -1;
  STAT_ZUV = t_stat_zuv{};
  std::memset(STAT_FILE, 0, sizeof STAT_FILE);
  STAT_DAY_FILE[0] = 0;
  missing_day = t_spis_file{};
}
}  // namespace
RESET_ON(RESET_ROOMS, stat_reset);
