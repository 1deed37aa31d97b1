// The automatic reference service (service/reference.h): the process
// body, the reading of a request, the search in the current and the
// long-term archive, and the three answers (copy, journal lines, error).
#include "service/reference.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "archive/archive.h"
#include "config/linestate.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "lines/buffer.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "platform/settings.h"
#include "run/run.h"
#include "service/keyboard.h"
#include "service/service.h"
#include "stat/stat.h"
#include "store/search.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "tables/strings.h"
#include "telegram/counters.h"
#include "telegram/forming.h"
#include "telegram/lineerr.h"
#include "trunk/mag.h"
#include "trunk/trunk.h"

namespace {

constexpr uint16_t LOC_AKC_KIND = 0x4B41;  // "AK": the block is the reference line's
constexpr int REQUEST_MAX = 300;           // longer texts are no requests
constexpr int JOURNAL_SIZE = 600;          // the journal answer's buffer
constexpr int OWN_SERVICE_INDEX = 997;

const char* const AUTO_KCC = "\n\r·ОТВЕТ НА ЗАПРОС\r"_866;
const char* const ERR_AUTO_KCC = "\n\r·ЗАПРОС НЕ ИСПОЛНЕН АВТОКСС ЗУВ\n\r"_866;
const char* const KOP_KCC = "\n\r·КОПИЯ ТЕЛЕГРАММЫ \n\r"_866;
const char* const REASON[2] = {"ЗАПРОС РАКЕТЫ ЗАПРЕЩЕН"_866, "ЗАПРОС КРИПТА ЗАПРЕЩЕН"_866};
const char* const END = " НННН  "_866;

struct t_loclam {
  loc_dsc dsc;
  uint16_t kind;
  t_pascom* pas;        // the request (the store's copy)
  char* text;           // its text (the store's loaded copy)
  t_find* fnda;         // the search record (pool, id 106)
  int16_t route_ANSW, index_ANSW;  // where the answer goes
  t_net net_ANSW;
  int16_t ndr_answ;     // the direction the request came from
  t_rqwakc RQW;
  t_pascom PAS_S;       // the answer's passport
  t_pascom pas_jou;     // the passport of the telegram found
  bool current;         // the telegram found lies in the current archive
};

DESLN& D() { return TABLIN[P_LINE]; }
t_loclam& L() { return *static_cast<t_loclam*>(TABLIN[P_LINE].loc_ln); }

bool digit(char c) { return c >= '0' && c <= '9'; }

// ---------------------------------------------------------------- the request

// The reply index behind the first "(" (four characters of any kind, then
// six digits) and the request body three characters behind the first ")".
int analiz_zap_all(char* st) {
  t_loclam& l = L();
  char* open = std::strchr(st, '(');
  if (!open) return 0;
  const char* p = open + 1;
  for (int k = 0; k < 4; ++k, ++p)
    if (!*p) return 0;
  for (int k = 0; k < 6; ++k)
    if (!digit(p[k])) return 0;  // a digit is never the text's end, so p[k + 1] is in it
  const int16_t route = int16_t((p[0] - '0') * 100 + (p[1] - '0') * 10 + (p[2] - '0'));
  const int16_t index = int16_t((p[3] - '0') * 100 + (p[4] - '0') * 10 + (p[5] - '0'));
  const int close = check_symbl(st, ')');
  if (close == 0) return 0;
  l.route_ANSW = route;
  l.index_ANSW = index;
  char* body = st + close;
  for (int k = 0; k < 3 && *body; ++k) ++body;
  return az_AKC(body, &l.RQW);
}

// A number of digits at p, at most `most` of them: its value and length.
int number_at(const char* p, int most, int32_t* value) {
  int n = 0;
  int32_t v = 0;
  while (n < most && digit(p[n])) v = v * 10 + (p[n++] - '0');
  *value = v;
  return n;
}

// At most two non-digits before the first digit; null when more.
char* skip_two(char* p) {
  for (int k = 0; k < 3; ++k, ++p) {
    if (!*p) return nullptr;
    if (digit(*p)) return p;
  }
  return nullptr;
}

// The year of a day and month asked for: this year, or the last one when
// the month is still to come.
uint32_t day_start(int day, int month) {
  ZDATE d{};
  d.da_year = int16_t(TEK_DAT.da_year - (month > TEK_DAT.da_mon ? 1 : 0));
  d.da_mon = int8_t(month);
  d.da_day = int8_t(day);
  ZTIME t{};
  return ZUVdostounix(&d, &t);
}

// The telegram found: its direction by acceptance point, the line of its
// sector there, and the search criteria.
int f0_form_fnd(t_find* f) {
  const t_rqwakc& r = L().RQW;
  int line = -1;
  if (r.t_napr != 9) {
    const STB_ROUTE* np = nullptr;
    for (int n = 1; n < MAX_QNAPR && !np; ++n)
      if (TB_NAPR[n] && TB_NAPR[n]->type != kk_KMG && std::strncmp(TB_NAPR[n]->ikspl_num, r.ekspl, 6) == 0 &&
          std::strlen(TB_NAPR[n]->ikspl_num) >= 6)
        np = TB_NAPR[n];
    if (!np || !digit(r.ekspl[7]) || !digit(r.ekspl[8])) return 0;
    const int sect = (r.ekspl[7] - '0') * 10 + (r.ekspl[8] - '0');
    int l = np->line1;
    for (int k = 0; l >= 0 && l < QLINES_TOTAL && k < np->kline; ++k, l = TABLIN[l].next_ln_pr)
      if (TABLIN[l].num_sect == sect) {
        line = l;
        break;
      }
    if (line < 0) return 0;
    if (r.t_napr == 12 && np->type != tln_PT) return 0;
  }
  clear_find(f);
  f->k_find = 0;
  constexpr uint32_t DAY = 86400;
  switch (r.t_napr) {
    case 6:
    case 12:
      f->line_rc = int16_t(line);
      f->count_rc = r.t_napr == 6 ? r.ntlg : -1;
      if (r.t_napr == 12) f->dann_pod = r.dpod;
      f->dt1 = r.tr_time;
      f->dt2 = r.tr_time + 4 * DAY + DAY - 1;
      f->dt1_rc = r.tr_time;
      f->dt2_rc = r.tr_time + DAY - 1;
      f->isFndDate = 1;
      break;
    case 7:
      f->line = int16_t(line);
      f->count_tr = r.ntlg;
      f->dt1 = r.tr_time;
      f->dt2 = r.tr_time + DAY - 1;
      f->isFndDate = 1;
      break;
    case 9:
      f->n1 = f->n2 = int32_t(r.unic);
      break;
    default: return 0;
  }
  return 1;
}

// ---------------------------------------------------------------- answers

// The answer's passport: from this line, back to the reply index.
void f0_pas_serv1(int prt, int ctg, int size, int nline) {
  t_loclam& l = L();
  DESLN& d = D();
  t_pascom& p = l.PAS_S;
  p = t_pascom{};
  p.ln_rec = P_LINE;
  p.ncom_rec = uint16_t(d.count_rc + 1);
  p.ncoms_rec = uint16_t((d.stat_ln ? d.stat_ln->num_rc : 0) + 1);
  p.nnapr_rc = int16_t(d.ndr);
  p.prt = uint8_t(prt);
  p.ctg = uint8_t(prt == 1 ? 8 : ctg);
  if (prt == 1) p.type = 0;
  p.route = uint16_t(l.route_ANSW);
  p.index = uint16_t(l.index_ANSW);
  p.type_net = l.net_ANSW;
  p.rc_time = zuv_now();
  p.size = uint16_t(size);
  p.pp = 1;
  p.nline = int16_t(nline);
  p.route_pod = uint16_t(ROUTE_LOC);
}

// The head of every answer: the service line and the title.
std::string head() {
  t_loclam& l = L();
  f0_pas_serv1(2, 5, 0, l.pas ? l.pas->ln_rec : -1);
  char h[160] = {};
  const uint16_t num = uint16_t(D().count_rc + 1);
  form_serv_ZZ(num, &l.PAS_S, h, 0, 0);
  form_intitle_serv(h + std::strlen(h), OWN_SERVICE_INDEX, num);
  return h;
}

// The quoted request from `from`, its end signal cut: the last two
// characters go, and before them the characters of an end signal.
std::string quoted(const char* from) {
  std::string q(from);
  q.resize(q.size() >= 2 ? q.size() - 2 : 0);
  while (!q.empty() && valid_beg(uint8_t(q.back())) != 33) q.pop_back();
  return q;
}

int request_len() {
  const char* t = L().text;
  const int n = t ? int(std::strlen(t)) : 0;
  return n ? n : 200;
}

// The answer in a pool block of `cap` bytes (id), cut to it.
char* to_block(const std::string& s, size_t cap, int16_t id) {
  auto* b = static_cast<char*>(give_mem(uint32_t(cap), id));
  if (!b) return nullptr;
  std::memcpy(b, s.data(), std::min(s.size(), cap - 1));
  return b;
}

// Where the quoted part of a copy or journal answer begins.
const char* request_body() {
  const char* t = L().text;
  const int close = check_symbl(t, ')');
  if (close == 0) return t + std::min<size_t>(6, std::strlen(t));
  const char* b = t + close;
  for (int k = 0; k < 2 && *b; ++k) ++b;
  return b;
}

char* form_serv_comm(const char* found) {
  t_loclam& l = L();
  const std::string s = head() + AUTO_KCC + quoted(request_body()) + "\r\n" + KOP_KCC +
                        (std::strlen(found) > 4 ? found + 4 : "");
  return to_block(s, size_t(l.pas_jou.size) + size_t(request_len()) + 200, 109);
}

char* form_serv_jou() {
  t_loclam& l = L();
  char* in = form_jour_mag(&l.pas_jou, 0);
  if (!in) return nullptr;
  char* out = form_jour_mag(&l.pas_jou, 1);
  std::string tail = "\r\n" + std::string(in) + "\r\n" + (out ? out : "") + END;
  free_mem(in, 0);
  if (out) free_mem(out, 0);
  const std::string h = head() + AUTO_KCC;
  std::string q = quoted(request_body());
  // The quoted request gives way where the 600 bytes would not hold it all.
  const size_t fixed = h.size() + tail.size() + 1;
  if (fixed >= JOURNAL_SIZE) q.clear();
  else if (q.size() > JOURNAL_SIZE - fixed) q.resize(JOURNAL_SIZE - fixed);
  return to_block(h + q + tail, JOURNAL_SIZE, 110);
}

char* form_serv_err(int code) {
  const char* t = L().text;
  const int at = f0_poisk3(32, t);
  const char* from = at ? t + at : t + std::min<size_t>(4, std::strlen(t));
  std::string s = head() + ERR_AUTO_KCC + quoted(from);
  if (code == 0 || code == 1) s += REASON[code];
  s += END;
  return to_block(s, size_t(request_len()) + 300, 111);
}

// Stores an answer: 1, or 0 when it could not be.
int store_answer(char* answer, int16_t message) {
  t_loclam& l = L();
  if (!answer) return 0;
  l.PAS_S.size = uint16_t(std::strlen(answer));
  const int ok = c_creat(&l.PAS_S, answer);
  free_mem(answer, 0);
  if (!ok) {
    sound_start(SOUND_ERRS, 0);
    t_error(message, nullptr);
  }
  return ok;
}

// Searches and answers: 2, or 33 when no answer could be stored.
int f0_auto_kcc(t_find* f) {
  t_loclam& l = L();
  const bool copy = l.RQW.t_zapr == 3;
  // Any telegram that passed the centre, sent on or not.
  uint32_t np = 0;
  find_t(0, f, &np, 0);
  l.current = f->k_find > 0;
  if (!l.current && Q_DISCET > 0 && T_DISCET <= uint16_t(Q_DISCET)) {
    bool again = false;
    int16_t disc = int16_t(kcc_first_file(T_DISCET, Q_DISCET, PAR_KCC, &again));
    int32_t off = 0;
    find_d(0, f, &disc, &off);
    if (f->k_find == 0 && again) {
      PAR_KCC = int16_t(T_DISCET);
      disc = 0;
      off = 0;
      find_d(0, f, &disc, &off);
    }
  }
  char* answer = nullptr;
  const int16_t message = l.current ? 404 : 405;
  if (f->k_find == 0) {
    answer = form_serv_err(4);
  } else if (!l.current) {
    int code = 0;
    char* text = find_get_td(f->hit[0].flp, f->hit[0].off, &l.pas_jou, &code, 0);
    if (!text) answer = form_serv_err(3);
    else if (copy && l.pas_jou.prt == 0) answer = form_serv_err(0);
    else if (copy && l.pas_jou.ctg == 1) answer = form_serv_err(1);
    else answer = copy ? form_serv_comm(text) : form_serv_jou();
    if (text) find_free_text(text);
  } else {
    const uint32_t slot = f->hit[0].np;
    if (!pasp_read(&l.pas_jou, slot, F_PASP)) answer = form_serv_err(3);
    else if (copy && l.pas_jou.prt == 0) answer = form_serv_err(0);
    else if (copy && l.pas_jou.ctg == 1) answer = form_serv_err(1);
    else if (copy) {
      rs_go();
      const char* text = c_give_t(&l.pas_jou);
      answer = text ? form_serv_comm(text) : form_serv_err(3);
      clear_comm(slot);
    } else {
      answer = form_serv_jou();
    }
    if (answer) form_kass_number(&D(), l.PAS_S.kas_num);
  }
  if (!answer) return 33;
  return store_answer(answer, message) || !l.current ? 2 : 33;
}

// ---------------------------------------------------------------- the body

void to_collection(t_pascom* p) {
  set_index_of(p, STB_SBR == STB_PROT ? STB_KCC : STB_SBR);
  c_send(p);
}

// The answer goes to the requester's own index: before the request names
// one, and always where the centre allows no other.
void answer_to_requester(const STB_ROUTE* np) {
  t_loclam& l = L();
  t_net net = net_KC;
  const int32_t own = getFullIndexNapr(np, &net);
  l.route_ANSW = int16_t(own / 1000);
  l.index_ANSW = int16_t(own % 1000);
}

bool own_index_only() { return plat::setting_int("centre", "copy_own_index", 0) == 1; }

void one_request() {
  t_loclam& l = L();
  l.pas = c_give();
  if (!l.pas) return;
  l.text = c_give_t(l.pas);
  if (!l.text) {
    // Nothing to read: a request whose text is out of range is dropped,
    // another goes back for a later attempt.
    t_pascom* p = l.pas;
    l.pas = nullptr;
    if (isInvalid(p->dcom)) free_mem(p, 0);
    else if (p->size == 0 || p->size > MAX_TEXT) c_delete(p);
    else c_back(p, 0);
    return;
  }
  if (std::strlen(l.text) > size_t(REQUEST_MAX)) {
    to_collection(l.pas);
    l.pas = nullptr;
    return;
  }
  ++STAT_ZUV.ST_AUTOKCC;
  bool keep = false;
  l.ndr_answ = l.pas->nnapr_rc;
  const STB_ROUTE* from =
      l.ndr_answ > 0 && l.ndr_answ < MAX_QNAPR && TB_NAPR ? TB_NAPR[l.ndr_answ] : nullptr;
  if (from) {
    if (from == STB_KCC) PAR_KCC = int16_t(std::min<int>(Q_DISCET, 100));
    l.net_ANSW = from->net;
    answer_to_requester(from);
    const bool valid = f0_poisk3(32, l.text) != 0 && analiz_zap_all(l.text) && f0_form_fnd(l.fnda);
    if (own_index_only()) answer_to_requester(from);
    if (!valid) {
      keep = !store_answer(form_serv_err(3), 404);
    } else if (f0_auto_kcc(l.fnda) != 33) {
      inc_cnt_reciver(P_LINE);
      inc_cnt_transmit(P_LINE);
      control_stat_ln();
    }
  }
  PAR_KCC = 10;
  if (keep) c_back(l.pas, 0);
  else c_delete(l.pas);
  l.pas = nullptr;
  l.text = nullptr;
}

void init_akc_ln() {
  DESLN& d = D();
  auto* m = static_cast<t_loclam*>(d.loc_ln);
  if (m && mem_size(m) == sizeof(t_loclam) && m->kind == LOC_AKC_KIND) {
    // A process started again on its line finds its old block.
    if (m->pas) c_back(m->pas, 0);
    t_find* f = m->fnda;
    std::memset(m, 0, sizeof *m);
    m->fnda = f;
  } else {
    if (d.loc_ln && mem_size(d.loc_ln)) free_mem(d.loc_ln, 0);
    d.loc_ln = nullptr;
    m = static_cast<t_loclam*>(give_mem(sizeof(t_loclam), 112));
    if (!m) {
      t_error(67, nullptr);
      F_END();
    }
  }
  InitLocBuffers(P_LINE, m->dsc.buffers);
  m->dsc.RNode = -1;
  m->kind = LOC_AKC_KIND;
  d.loc_ln = m;
}

}  // namespace

int az_AKC(char* bufrd, t_rqwakc* rqw) {
  *rqw = t_rqwakc{};
  char* word = std::strstr(bufrd, "ЖРН"_866);
  if (word) rqw->t_zapr = 2;
  else if ((word = std::strstr(bufrd, "КОП"_866))) rqw->t_zapr = 3;
  else return 0;
  char* p = word + 3;
  char* in = std::strstr(p, "ВХ"_866);
  char* out = std::strstr(p, "ИСХ"_866);
  // "ВХ" inside "ИСХ"'s neighbourhood is no "ВХ": the first word found counts.
  if (in && (!out || in < out)) {
    rqw->t_napr = 6;
    p = in + 2;
  } else if (out) {
    rqw->t_napr = 7;
    p = out + 3;
  }
  if (rqw->t_napr) {
    p = skip_two(p);
    if (!p) return 0;
    for (int k = 0; k < 9; ++k)
      if (!p[k]) return 0;
    if (p[6] != '/') return 0;
    std::memcpy(rqw->ekspl, p, 9);
    p += 9;
    if (*p++ != ' ') return 0;
    int32_t v = 0;
    const int n = number_at(p, 9, &v);
    if (n == 3 || n == 4) rqw->ntlg = int16_t(v);
    else if (n >= 6) {
      rqw->t_napr = 12;
      rqw->dpod = v;
    } else {
      return 0;
    }
    p += n;
    if (*p++ != ' ') return 0;
    int day = 0, month = 0;
    if (std::sscanf(p, "%02d.%02d", &day, &month) != 2) return 0;
    rqw->day = int16_t(day);
    rqw->month = int16_t(month);
  } else {
    p = skip_two(p);
    if (!p) return 0;
    int32_t v = 0;
    const int n = number_at(p, 8, &v);
    if (n == 0) return 0;
    rqw->t_napr = 9;
    rqw->unic = uint32_t(v);
    rqw->day = TEK_DAT.da_day;
    rqw->month = TEK_DAT.da_mon;
    p += n;
    const char ends[3] = {'\r', '\n', 0};
    for (int k = 0; k < 3 && *p; ++k) *p++ = ends[k];
  }
  if (rqw->month < 1 || rqw->month > 12 || rqw->day < 1 || rqw->day > 31) return 0;
  rqw->tr_time = day_start(rqw->day, rqw->month);
  return 1;
}

int kcc_first_file(int current, int count, int files, bool* again) {
  *again = false;
  if (current >= files) return current - files;
  const int first = count - (files - current);
  if (first < 0) return 0;  // the ring holds fewer files: all of them from the first
  *again = true;
  return first;
}

void prockcc() {
  init_akc_ln();
  proc_wait_start_zuv();
  t_loclam& l = L();
  if (!l.fnda) l.fnda = static_cast<t_find*>(give_mem(sizeof(t_find), 106));
  DESLN& d = D();
  if (!l.fnda) {
    for (;;) get_rs_p();
  }
  d.p_emulat = 0;
  set_state_inf(S_BD, ERR_LINE_DISP, 1);
  for (;;) {
    get_rs_p();
    if (ACT_PROC.sourc == EV_CMD && ACT_PROC.s == 4) {
      const int16_t a = int16_t(ACT_PROC.p.inf[0]);
      if (a == 1 || a == 3) {
        d.p_emulat = a == 1;
        set_state_inf(a == 1 ? S_PB : S_BD, ERR_LINE_DISP, 1);
      }
    } else if (ACT_PROC.sourc == EV_LINE && ACT_PROC.s == CODE_ATTENTION) {
      one_request();
    }
  }
}
