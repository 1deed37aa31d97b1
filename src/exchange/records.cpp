// The exchange's call records: the list of current calls, the day's
// call-record file and its ring of days, the change of day that splits a
// running call, and the journal that the reserve replays.
#include "exchange/records.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "config/services.h"
#include "console/syswin.h"
#include "console/glyphs.h"
#include "exchange/exchange.h"
#include "exchange/line.h"
#include "exchange/signals.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "lines/mtk2.h"
#include "platform/cp866.h"
#include "platform/le.h"
#include "protlog/protlog.h"
#include "run/run.h"
#include "standby/standby.h"
#include "store/context.h"
#include "store/route.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "tables/strings.h"
#include "tables/types.h"

// The exchange keeps its calls: the information screen shows their count.
int exchange_present() { return 1; }

S_ATT_CKK* AT_CKK = nullptr;
int16_t N_PEREG = 0;
int16_t F_KK_STS = -1;
t_spis_file KKS_FILE[32] = {};

// ---- the record's layout -----------------------------------------------------

void kk_stat_encode(const S_KK_STAT& s, uint8_t* o) {
  std::memset(o, 0, KK_STAT_SIZE);
  le::put16(o + 0, uint16_t(s.net));
  le::put16(o + 2, uint16_t(s.tcomm));
  le::put32(o + 4, uint32_t(s.datim));
  le::put32(o + 8, uint32_t(s.stime));
  le::put16(o + 12, uint16_t(s.line1));
  le::put16(o + 14, uint16_t(s.line2));
  le::put16(o + 16, uint16_t(s.napr1));
  le::put16(o + 18, uint16_t(s.napr2));
  std::memcpy(o + 20, s.maynumber, 11);
  o[30] = 0;
  std::memcpy(o + 31, s.nabor, 20);
  o[50] = 0;
  le::put16(o + 52, uint16_t(s.signal));
  std::memcpy(o + 54, s.t_signal, 16);
  o[69] = 0;
  std::memcpy(o + 70, s.auto_out, 21);
}

void kk_stat_decode(const uint8_t* i, S_KK_STAT& s) {
  s.net = le::gets16(i + 0);
  s.tcomm = le::gets16(i + 2);
  s.datim = le::gets32(i + 4);
  s.stime = le::gets32(i + 8);
  s.line1 = le::gets16(i + 12);
  s.line2 = le::gets16(i + 14);
  s.napr1 = le::gets16(i + 16);
  s.napr2 = le::gets16(i + 18);
  std::memcpy(s.maynumber, i + 20, 11);
  s.maynumber[10] = 0;
  std::memcpy(s.nabor, i + 31, 20);
  s.nabor[19] = 0;
  s.signal = le::gets16(i + 52);
  std::memcpy(s.t_signal, i + 54, 16);
  s.t_signal[15] = 0;
  std::memcpy(s.auto_out, i + 70, 21);
}

// The journal carries the record as it is in memory: the 92 bytes, the
// node's place (meaningless on another machine, written 0) and the
// record's position in the day file.
void kk_stat_mem_encode(const S_KK_STAT& s, uint8_t* o) {
  kk_stat_encode(s, o);
  le::put32(o + 92, 0);
  le::put32(o + 96, uint32_t(s.ptr_F_KK_KKS));
}

void kk_stat_mem_decode(const uint8_t* i, S_KK_STAT& s) {
  kk_stat_decode(i, s);
  s.att = nullptr;
  s.ptr_F_KK_KKS = le::gets32(i + 96);
}

// ---- the list of current calls ------------------------------------------------

S_ATT_CKK* att_ckk_ins(S_KK_STAT* stat) {
  S_ATT_CKK* n = new (std::nothrow) S_ATT_CKK{};
  if (!n) return nullptr;
  n->stat = stat;
  if (stat) stat->att = n;
  n->next = AT_CKK;
  if (AT_CKK) AT_CKK->priv = n;
  AT_CKK = n;
  ++N_PEREG;
  return n;
}

void att_ckk_del(S_ATT_CKK* n) {
  if (!n) return;
  if (n->priv) n->priv->next = n->next;
  else if (AT_CKK == n) AT_CKK = n->next;
  if (n->next) n->next->priv = n->priv;
  if (n->stat && n->stat->att == n) n->stat->att = nullptr;
  delete n;
  if (N_PEREG > 0) --N_PEREG;
}

namespace {

// The field keeps the last four characters that have a telegraph code.
void keep_last(char* f, uint16_t& count, uint8_t ch) {
  if (!valid_ascii_p(ch)) return;
  size_t n = std::strlen(f);
  if (n >= 4) {
    std::memmove(f, f + 1, 3);
    n = 3;
  }
  f[n] = char(ascii_displ_mtk(ch));
  f[n + 1] = 0;
  ++count;
}

}  // namespace

void CKK_read_bt(S_ATT_CKK* n, uint8_t ch) {
  if (n) keep_last(n->rc, n->kr, ch);
}
void CKK_write_bt(S_ATT_CKK* n, uint8_t ch) {
  if (n) keep_last(n->tr, n->kw, ch);
}

void att_read_b(int line, uint8_t ch) {
  for (S_ATT_CKK* n = AT_CKK; n; n = n->next)
    if (n->stat && n->stat->line1 == line) {
      CKK_read_bt(n, ch);
      send_att_redispl_of(n->stat->line1);
      return;
    }
}

void att_write_b(int line, uint8_t ch) {
  for (S_ATT_CKK* n = AT_CKK; n; n = n->next)
    if (n->stat && n->stat->line2 == line) {
      CKK_write_bt(n, ch);
      send_att_redispl_of(n->stat->line1);
      return;
    }
}

void send_att_conn() { send_yk(NLINES_FON, 32, 0, 0); }
void send_att_redispl() { send_att_redispl_of(P_LINE); }
void send_att_redispl_of(int line) {
  if (NUMBER_WINDOW == 25) send_yk(NLINES_FON, 33, int16_t(line), 0);
}

// ---- opening a record -----------------------------------------------------------

namespace {

bool is_line(int l) { return TABLIN && l >= 0 && l < QLINES_TOTAL; }
int16_t napr_of_line(int l) { return is_line(l) && TABLIN[l].ndr > 0 ? TABLIN[l].ndr : 0; }

// A bounded copy that always terminates.
void put_text(char* to, size_t size, const char* from) {
  std::snprintf(to, size, "%s", from ? from : "");
}

}  // namespace

S_KK_STAT* start_stat_abat(const char* nabor, int line1, int line2) {
  S_KK_STAT* s = new (std::nothrow) S_KK_STAT{};
  if (!s) return nullptr;
  const int32_t now = int32_t(zuv_now());
  const DESLN* me = is_line(P_LINE) ? &TABLIN[P_LINE] : nullptr;
  s->ptr_F_KK_KKS = -1;
  s->net = me && me->snp ? int16_t(me->snp->net) : 0;
  s->datim = now;
  loc_sec_set(P_LINE, now);
  s->line1 = int16_t(line1);
  s->line2 = int16_t(line2);
  s->napr1 = napr_of_line(line1);
  if (line2 != -1) s->napr2 = napr_of_line(line2);
  if (me) {
    char k[16] = {};
    form_kass_number(me, k);
    put_text(s->maynumber, sizeof s->maynumber, k);
  }
  put_text(s->nabor, sizeof s->nabor, nabor);
  s->tcomm = tc_LOCAL;
  if (me && line2 >= 1 && line2 < RS_QLINES && is_line(line2)) {
    const bool to_ab = TABLIN[line2].type_line == kk_AB;
    if (me->type_line == kk_KMG) s->tcomm = to_ab ? tc_INPUT : tc_TRANSIT;
    else if (me->type_line == kk_AB) s->tcomm = to_ab ? tc_LOCAL : tc_OUTPUT;
  }
  if (is_line(P_LINE)) TABLIN[P_LINE].signal = 10;
  if (!att_ckk_ins(s)) {
    delete s;
    return nullptr;
  }
  send_att_conn();
  return s;
}

void end_stat_abat(S_KK_STAT* s, int /*num_abon*/) {
  if (!s) return;
  t_locln_ab* loc = ab_loc(P_LINE);
  // The service signal the far end sent at the end, else the one the
  // caller stored: the caller's or the called party's clear by name, any
  // other as the failure text the caller was given.
  const char* found = nullptr;
  if (loc) {
    loc->kol_sign = int16_t(std::clamp<int>(loc->kol_sign, 0, int(sizeof loc->sign_end) - 1));
    loc->sign_end[loc->kol_sign] = 0;
    t_sys_sig sig = s_NULL;
    found = find_sig(&sig, loc->sign_end);
    if (found) s->signal = int16_t(sig);
  }
  if (found) {
    put_text(s->t_signal, sizeof s->t_signal, found);
  } else if (s->signal == s_BRK_INP) {
    put_text(s->t_signal, sizeof s->t_signal, "Отб. вх."_866);
  } else if (s->signal == s_BRK_OUT) {
    put_text(s->t_signal, sizeof s->t_signal, "Отб. исх"_866);
  } else {
    char t[40] = {};
    form_sys_sign_err(t_sys_sig(s->signal), t);
    put_text(s->t_signal, sizeof s->t_signal, t);
  }
  if (loc) std::memcpy(s->auto_out, loc->LOC_NUMBER, sizeof s->auto_out);
  s->stime = int32_t(zuv_now()) - (loc ? loc->sec : s->datim);
  kks_rsv_write(s);
  if (loc && loc->SRV == ts_SXEM && k_nmb_sxem(loc) > 1) end_stat_sxm_abat(s);
  if (s->att) att_ckk_del(s->att);
  delete s;
  send_att_conn();
}

int k_nmb_sxem(const t_locln_ab* loc) {
  if (!loc) return 0;
  int n = 0;
  for (int j = 0; j < std::clamp<int>(loc->k_nmb_sxm, 0, 30); ++j)
    if (loc->line_sxm[j] != -1) ++n;
  return n;
}

// A scheme call leaves one more record for each member but the last (whom
// the closing record names): the same call to that member's line and
// number.
void end_stat_sxm_abat(S_KK_STAT* s) {
  const t_locln_ab* loc = ab_loc(P_LINE);
  if (!s || !loc) return;
  for (int j = 0; j < std::min<int>(loc->k_nmb_sxm, 30) - 1; ++j) {
    if (loc->line_sxm[j] == -1) continue;
    s->ptr_F_KK_KKS = -1;
    s->line2 = loc->line_sxm[j];
    s->napr2 = napr_of_line(s->line2);
    std::snprintf(s->nabor + 1, sizeof s->nabor - 1, "%06ld", long(loc->mbm_sxm[j]));
    std::memset(s->auto_out, 0, sizeof s->auto_out);
    std::memcpy(s->auto_out, s->nabor, sizeof s->nabor);
    kks_rsv_write(s);
    rs_go();
  }
}

// ---- writing a record --------------------------------------------------------------

namespace {
// The service signals that count as a fault of the direction.
constexpr int16_t sig_DER = 1, sig_NC = 6;
}  // namespace

void fix_DER_napr(S_KK_STAT* s) {
  if (!s || !TB_NAPR) return;
  int napr = s->napr2;
  if (napr < 1 || napr >= MAX_QNAPR) {
    char d[8] = {};
    std::memcpy(d, s->nabor + 1, 6);
    napr = 0;
    bool digits = d[0] != 0;
    for (int k = 0; d[k]; ++k) digits &= d[k] >= '0' && d[k] <= '9';
    if (digits) napr = test_pc_at(int32_t(std::atol(d)), net_AT);
  }
  if (napr < 1 || napr >= MAX_QNAPR || !TB_NAPR[napr]) return;
  STB_ROUTE& r = *TB_NAPR[napr];
  if (s->signal == sig_DER || s->signal == sig_NC) ++r.Errs;
  if (++r.Calls == 0) r.Errs = 0;
}

namespace {

// A record the file did not take is lost for the file only (the direction
// counted it, the journal carries it); the operator learns of it from the
// protocol.
void lost(const S_KK_STAT& s) {
  char t[80];
  std::snprintf(t, sizeof t, "СКК: не записан вызов линии %03d"_866, int(s.line1));
  write_prot(t, -1);
}

}  // namespace

void kks_write(S_KK_STAT* s) {
  if (!s) return;
  if (F_KK_STS < 0) return lost(*s);
  int32_t at = s->ptr_F_KK_KKS;
  if (at == -1) {
    at = ZUV_lseek(F_KK_STS, 0, SEEK_END);
    if (at < 0) return lost(*s);
    s->ptr_F_KK_KKS = at;
  } else if (ZUV_lseek(F_KK_STS, at, SEEK_SET) != at) {
    return lost(*s);
  }
  uint8_t b[KK_STAT_SIZE];
  kk_stat_encode(*s, b);
  if (ZUV_write(F_KK_STS, b, uint16_t(sizeof b)) != int(sizeof b)) lost(*s);
}

void kks_rsv_write(S_KK_STAT* s) {
  if (!s) return;
  fix_DER_napr(s);
  kks_write(s);
  if (isRESERV || !isUnderLAN) return;
  uint8_t b[KK_STAT_MEM];
  kk_stat_mem_encode(*s, b);
  tEVNT ev{};
  ev.Cmd = c_ClsStsCKK;
  SaveEvntCfgForRsv(&ev, b);
}

void kks_talk_tick(S_KK_STAT* s, int line, int partner) {
  if (!s) return;
  s->stime += 10;
  if (s->stime % 300 == 0) kks_write(s);
  send_att_redispl_of(line);
  if (s->stime != 10) return;
  // The first ten seconds of conversation: the call counts once for both
  // lines (a call cleared sooner is not counted).
  if (is_line(line)) ++TABLIN[line].num_rc;
  if (is_line(partner)) ++TABLIN[partner].num_tr;
  for (int l : {line, partner})
    if (is_line(l)) {
      cont_flush_line_n(l);
      control_stat_line(l);
    }
}

// ---- the ring of day files -------------------------------------------------------

namespace {

int razm() { return std::clamp<int>(KKS_RAZM, 1, 32); }
uint32_t value(const t_spis_file& d) { return uint32_t(d.year) << 16 | uint32_t(d.month) << 8 | d.day; }

std::string full_name(const t_spis_file& d) {
  char n[20];
  kks_day_name(d, n, sizeof n);
  return std::string(NAME_KK_STAT ? NAME_KK_STAT : "") + n;
}

void drop(const t_spis_file& d) {
  if (d.day) ZUV_remove(full_name(d).c_str());
}

bool parse_day(const char* s, t_spis_file& d) {
  int day = 0, mon = 0, year = 0;
  if (!s || std::sscanf(s, "%2d%2d%4d", &day, &mon, &year) != 3 || day < 1 || day > 31 || mon < 1 || mon > 12)
    return false;
  d = t_spis_file{uint8_t(day), uint8_t(mon), uint16_t(year)};
  return true;
}

t_spis_file today() {
  ZDATE d{};
  ZTIME t{};
  ZUVunixtodos(zuv_now(), &d, &t);
  return t_spis_file{uint8_t(d.da_day), uint8_t(d.da_mon), uint16_t(d.da_year)};
}

}  // namespace

void kks_day_name(const t_spis_file& d, char* out, size_t n) {
  std::snprintf(out, n, "%02d%02d%04d.kks", d.day % 100, d.month % 100, d.year % 10000);
}

void reorder_kks() {
  int n = 0;
  while (n < razm() && KKS_FILE[n].day) ++n;
  std::stable_sort(KKS_FILE, KKS_FILE + n,
                   [](const t_spis_file& a, const t_spis_file& b) { return value(a) < value(b); });
}

int find_min_kks() {
  int m = 0;
  for (int k = 1; k < razm(); ++k)
    if (value(KKS_FILE[k]) < value(KKS_FILE[m])) m = k;
  return m;
}

void recal_kks(const t_spis_file& date) {
  int at = -1;
  // A day already kept keeps its one entry.
  for (int k = 0; k < razm() && at < 0; ++k)
    if (value(KKS_FILE[k]) == value(date)) at = k;
  for (int k = 0; k < razm() && at < 0; ++k)
    if (KKS_FILE[k].day == 0) at = k;
  if (at < 0) {
    at = 0;
    drop(KKS_FILE[0]);
  }
  KKS_FILE[at] = date;
  reorder_kks();
}

void form_kks_file() {
  std::memset(KKS_FILE, 0, sizeof KKS_FILE);
  int used = 0;
  ffblk f{};
  const std::string mask = std::string(NAME_KK_STAT ? NAME_KK_STAT : "") + "*.kks";
  for (int r = ZUV_findfirst(mask.c_str(), &f, 0); r == 0;) {
    t_spis_file d{};
    const bool ok = parse_day(f.ff_name, d);
    r = ZUV_findnext(&f);
    if (!ok) continue;
    if (used < razm()) {
      KKS_FILE[used++] = d;
      continue;
    }
    const int m = find_min_kks();
    if (value(d) > value(KKS_FILE[m])) {
      drop(KKS_FILE[m]);
      KKS_FILE[m] = d;
    } else {
      drop(d);
    }
  }
  reorder_kks();
}

int gener_kks_f(const char* date) {
  t_spis_file d{};
  if (!parse_day(date, d)) return 0;
  const std::string name = full_name(d);
  const int fd = ZUV_creat(name.c_str(), 0);
  if (fd < 0) return 0;
  ZUV_close(fd);
  recal_kks(d);
  F_KK_STS = int16_t(ZUV_open(name.c_str(), F_RDWR));
  return F_KK_STS >= 0;
}

int ts_kks_st() {
  const t_spis_file d = today();
  const std::string name = full_name(d);
  if (!reserve_copy(name.c_str())) return 1;
  bool created = false;
  const int probe = ZUV_open(name.c_str(), F_RDWR);
  if (probe < 0) {
    char t[12];
    std::snprintf(t, sizeof t, "%02d%02d%04d", d.day % 100, d.month % 100, d.year % 10000);
    if (!gener_kks_f(t)) return 1;
    created = true;
  } else {
    ZUV_close(probe);
  }
  if (F_KK_STS >= 0) ZUV_close(F_KK_STS);
  F_KK_STS = int16_t(ZUV_open(name.c_str(), F_RDWR));
  if (F_KK_STS < 0) return 1;
  form_kks_file();
  return created ? 2 : 0;
}

// ---- the change of day ---------------------------------------------------------------

namespace {
const char* new_day_text() {
  static const std::string t = "Нов. сут"_866;
  return t.c_str();
}
}  // namespace

void end_tek_talk() {
  const int32_t now = int32_t(zuv_now());
  for (S_ATT_CKK* n = AT_CKK; n; n = n->next) {
    if (!n->stat) continue;
    put_text(n->stat->t_signal, sizeof n->stat->t_signal, new_day_text());
    n->stat->stime = now - n->stat->datim;
    kks_rsv_write(n->stat);
  }
}

void beg_tek_talk() {
  const int32_t now = int32_t(zuv_now());
  for (S_ATT_CKK* n = AT_CKK; n; n = n->next) {
    S_KK_STAT* s = n->stat;
    if (!s) continue;
    s->datim = now;
    loc_sec_set(s->line1, now);
    s->stime = 0;
    s->ptr_F_KK_KKS = -1;
    put_text(s->t_signal, sizeof s->t_signal, new_day_text());
    kks_write(s);
  }
}

// The main's change of day: close the calls into the old day, the new
// day's file, restart the calls in it.
namespace {
int new_day_file(const char* date) {
  if (F_KK_STS >= 0) ZUV_close(F_KK_STS);
  F_KK_STS = -1;
  return gener_kks_f(date);
}
}  // namespace
TALK_HOOK(end, end_tek_talk);
TALK_HOOK(gener, new_day_file);
TALK_HOOK(begin, beg_tek_talk);

// ---- the reserve ----------------------------------------------------------------------

int kks_rsv_replay(const uint8_t* rec) {
  if (!rec) return 0;
  S_KK_STAT s{};
  kk_stat_mem_decode(rec, s);
  if (s.ptr_F_KK_KKS < -1) return 0;
  kks_write(&s);
  return 1;
}

void kks_rsv_new_day(const char* date) { new_day_file(date); }

TALK_HOOK(replay, kks_rsv_replay);
TALK_HOOK(reserve_day, kks_rsv_new_day);

namespace {
void records_reset() {
  while (AT_CKK) {
    S_ATT_CKK* n = AT_CKK;
    AT_CKK = n->next;
    delete n->stat;
    delete n;
  }
  N_PEREG = 0;
  F_KK_STS = -1;  // closed with every other file by the file layer's reset
  std::memset(KKS_FILE, 0, sizeof KKS_FILE);
}
}  // namespace
RESET_ON(RESET_ROOMS, records_reset);
