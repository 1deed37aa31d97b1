// The account-enquiry line (tln_ASY): an office asks with "СТ" for the
// list of an account's telegrams since a date, answered in portions of 10,
// or with "КТ" names telegrams by their unique numbers and has them marked
// paid; every answer is a service telegram back to the enquiring
// direction. Any other telegram goes on to the notification direction.
// The date and time formatter of the journal lines lives here too.
//
// One process per line runs proc_asy (service/service.h); the line has no
// far end of its own: a call is answered and cleared at once.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "config/linestate.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "lines/buffer.h"
#include "lines/rsl.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "run/run.h"
#include "service/keyboard.h"
#include "service/service.h"
#include "stat/stat.h"
#include "store/search.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "telegram/counters.h"
#include "telegram/dialog.h"
#include "telegram/format.h"
#include "telegram/forming.h"
#include "telegram/input.h"
#include "telegram/lineerr.h"
#include "telegram/passport.h"
#include "telegram/textscan.h"

namespace {

constexpr uint16_t LOC_ASY_KIND = 0x5341;  // "AS": the block is the enquiry line's
constexpr int WORD = 16;                   // a word: at most 15 characters

const char* const B_ASY = "ОТВЕТ НА ЗАПРОС\r\n"_866;
const char* const B_ASY_NOT = "ЗАПРОС НЕ ИСПОЛНЕН\r\n"_866;
const char* const HEAD_CT = "ДАТА     УН.НОМЕР М.ИНД КАТ СЛОВ СУММА\n\r"_866;
const char* const HEAD_KT = "ДАТА ПР  УН.НОМЕР М.ИНД КАТ СЛОВ СУММА    ДАТА ОПЛ РКН\n\r"_866;
const char* const RULE = "-----------------------------------------\n\r";
const char* const UNPAID = "ИТОГО НЕОПЛАЧЕНО                "_866;
const char* const PAID = "ИТОГО ОПЛАЧЕНО                  "_866;
const char* const LAST = "\n\rКОНЕЦ ОБРАБОТКИ ЗАПРОСА"_866;
const char* const MARK_PAID = " ОПЛ."_866;
const char* const NO_CTG = "- ";
const char* const MARK[4] = {"", " НЕ НАЙДЕНА"_866, " УЖЕ ОПЛАЧЕНА"_866, " ТЛГ НЕ АВАН."_866};
const char* const END = "\r\nНННН  "_866;
// Lines of one "КТ" answer (each about 70 characters), and the most of
// its head and quoted enquiry it keeps, so that a portion stays within a
// stored text.
constexpr size_t KT_PORTION = 40, KT_QUOTE = 1600;

struct t_loc_asy {
  loc_dsc dsc;
  uint16_t kind;
  t_pascom* rc_pas;  // the enquiry (the store's copy)
  char* rc_comm;     // its text (the store's loaded copy)
};

DESLN& D() { return TABLIN[P_LINE]; }
t_loc_asy& A() { return *static_cast<t_loc_asy*>(TABLIN[P_LINE].loc_ln); }

std::string num(int wide, int32_t v) {
  char b[16] = {};
  put_item(0, wide, v, b);
  return b;
}
std::string date(uint32_t t, int mode) {
  char b[24] = {};
  put_unpack_dt(t, b, mode);
  return b;
}

// The enquiry text cut at its end signal.
std::string cut_text(const char* text) { return std::string(text, size_t(find_mem_text_end(text))); }

// The answer's passport: back to the enquiring direction, on the line the
// enquiry came in on.
t_pascom form_asy_pas(int ndr, int ln) {
  t_pascom p{};
  const STB_ROUTE* np = ndr > 0 && ndr < MAX_QNAPR && TB_NAPR ? TB_NAPR[ndr] : nullptr;
  t_net net = net_KC;
  const int32_t full = np ? getFullIndexNapr(np, &net) : 0;
  p.route = uint16_t(full / 1000);
  p.index = uint16_t(full % 1000);
  p.ctg = 5;
  p.prt = 2;
  p.type_net = net_KC;
  p.rc_time = zuv_now();
  p.nline = int16_t(ln);
  p.pp = 1;
  p.ln_rec = P_LINE;
  p.nnapr_rc = int16_t(D().ndr);
  return p;
}

// The head of every answer and the quoted enquiry.
std::string form_asy_serv(const t_pascom& p, const std::string& text, bool answered) {
  char h[200] = {};
  form_serv_ZZ(0, &p, h, tln_ASY, 0);
  t_net net = net_KC;
  form_intitle_serv(h + std::strlen(h), getLocIndexNapr(STB_ASY, &net), 0);
  std::string s = std::string(h) + (answered ? B_ASY : B_ASY_NOT);
  if (const char* q = find_char_reg(text.c_str(), ')')) s += q;
  return s + "\r\n";
}

// Stores an answer; 1 stored.
int store(t_pascom& p, const std::string& s, int16_t id) {
  auto* b = static_cast<char*>(give_mem(uint32_t(s.size() + 1), id));
  if (!b) return 0;
  std::memcpy(b, s.data(), s.size());
  p.size = uint16_t(s.size());
  const int ok = p.size > 0 && s.size() <= size_t(MAX_TEXT) && c_creat(&p, b);
  free_mem(b, id);
  return ok;
}

// ---------------------------------------------------------------- "СТ"

// Day, month and four-digit year at characters 1-2, 4-5 and 7-10.
uint32_t word_date(const char* w) {
  if (std::strlen(w) < 10) return 0;
  for (int k : {0, 1, 3, 4, 6, 7, 8, 9})
    if (w[k] < '0' || w[k] > '9') return 0;
  ZDATE d{};
  d.da_day = int8_t((w[0] - '0') * 10 + (w[1] - '0'));
  d.da_mon = int8_t((w[3] - '0') * 10 + (w[4] - '0'));
  d.da_year = int16_t((w[6] - '0') * 1000 + (w[7] - '0') * 100 + (w[8] - '0') * 10 + (w[9] - '0'));
  ZTIME t{};
  return ZUVdostounix(&d, &t);
}

std::string ct_line(const t_find_hit& h) {
  std::string s = date(h.time_rc, 1) + num(8, int32_t(h.unic)) + " " + num(3, h.route) + num(3, h.index) + " ";
  char c[4] = {};
  char_cat_prt(c, h.ctg, h.prt);
  s += std::string(c) + " " + num(3, h.f_count) + " " + num(8, h.f_cost);
  if (h.f_rkn_count) s += MARK_PAID;
  return s + "\r\n";
}

int c_dir_CT(const char* s, const std::string& text) {
  t_loc_asy& a = A();
  auto* f = static_cast<t_find*>(give_mem(sizeof(t_find), 210));
  if (!f) return 0;
  clear_find(f);
  char w[WORD];
  int32_t account = 0;
  int16_t type = 0, cost = 0;
  uint32_t since = 0;
  for (int k = 0; k < 4 && s; ++k) {
    s = read_word_mem(s, w, WORD);
    if (!w[0]) break;
    if (k == 0) {
      for (const char* p = w; *p; ++p)
        if (*p >= '0' && *p <= '9') account = account * 10 + (*p - '0');
    } else if (k == 1) {
      type = std::strcmp(w, "АВАНС"_866) == 0 ? 1 : std::strcmp(w, "КРЕДИТ"_866) == 0 ? 2 : 0;
    } else if (k == 2) {
      cost = int16_t(std::strcmp(w, "1") == 0 ? 1 : std::strcmp(w, "2") == 0 ? 2 : 0);
    } else {
      since = word_date(w);
    }
  }
  f->dann_pod = account;
  // An enquiry that names no kind asks for the account's telegrams of both.
  if (type) f->type = type;
  f->opl = cost;
  f->dt1 = f->dt1_rc = since;
  f->dt2 = f->dt2_rc = zuv_now();
  f->isFndDate = 1;
  const int32_t slot = find_start(0, f);
  if (slot < 0) {
    free_mem(f, 210);
    return 0;
  }
  int ok = 1;
  for (int portion = 0;; ++portion) {
    find_cont(slot, 0, 0);
    const int hits = int(f->k_find);
    t_pascom p = form_asy_pas(a.rc_pas->nnapr_rc, a.rc_pas->ln_rec);
    std::string s2;
    if (portion == 0 && hits == 0) {
      s2 = form_asy_serv(p, text, false) + END;
    } else {
      s2 = form_asy_serv(p, text, true) + HEAD_CT + RULE;
      int32_t unpaid = 0;
      for (int k = 0; k < hits; ++k) {
        s2 += ct_line(f->hit[k]);
        if (!f->hit[k].f_rkn_count) unpaid += f->hit[k].f_cost;
      }
      s2 += std::string(RULE) + UNPAID + std::to_string(unpaid) + "\r\n";
      if (hits < FIND_PORTION) s2 += LAST;
      s2 += END;
    }
    if (!store(p, s2, 211)) {
      ok = 0;
      break;
    }
    if (hits < FIND_PORTION) break;
  }
  find_close(slot);
  free_mem(f, 210);
  return ok;
}

// ---------------------------------------------------------------- "КТ"

int c_dir_KW(const char* s, const std::string& text) {
  t_loc_asy& a = A();
  int32_t sum = 0;
  char w[WORD];
  std::vector<std::string> lines;
  while (s) {
    s = read_word_mem(s, w, WORD);
    if (!w[0]) break;
    uint32_t unic = 0;
    for (const char* q = w; *q && *q >= '0' && *q <= '9'; ++q) unic = unic * 10 + uint32_t(*q - '0');
    t_pascom t{};
    const int r = find_cost(unic, &t, a.rc_pas->rkn);
    std::string line = date(t.rc_time, 1) + num(8, int32_t(unic)) + " " + num(3, t.route) + num(3, t.index) + " ";
    if (r == 1) {
      line += NO_CTG;
    } else {
      char c[4] = {};
      char_cat_prt(c, t.ctg, t.prt);
      line += c;
    }
    line += " " + num(3, t.c_count_t) + " " + num(8, t.cost) + " " + date(t.tcost, 1) + num(4, t.rkn_cost);
    if (r >= 1 && r <= 3) line += MARK[r];
    lines.push_back(line + "\r\n");
    if (r == 0) sum += t.cost;
  }
  // Every number named gets its line: an enquiry naming more than a
  // portion holds is answered in portions, the total in the last.
  for (size_t at = 0; at == 0 || at < lines.size(); at += KT_PORTION) {
    const bool last = at + KT_PORTION >= lines.size();
    t_pascom p = form_asy_pas(a.rc_pas->nnapr_rc, a.rc_pas->ln_rec);
    std::string out = form_asy_serv(p, text, true);
    if (out.size() > KT_QUOTE) out.resize(KT_QUOTE);
    out += std::string(HEAD_KT) + RULE;
    for (size_t k = at; k < lines.size() && k < at + KT_PORTION; ++k) out += lines[k];
    if (last) {
      out += std::string(RULE) + PAID + std::to_string(sum) + "\r\n";
      p.cost = sum;
      p.t_asy_cost = 1;
    }
    out += END;
    if (!store(p, out, 212)) return 0;
  }
  return 1;
}

// 0 answered, 1 answering failed, 2 no enquiry.
int form_inq_asy(const char* text) {
  const char* behind = find_char_reg(text, ')');
  if (!behind) return 2;
  char w[WORD];
  const char* rest = read_word_mem(behind, w, WORD);
  const bool ct = std::strcmp(w, "СТ"_866) == 0, kt = std::strcmp(w, "КТ"_866) == 0;
  if (!ct && !kt) return 2;
  const std::string cut = cut_text(text);
  // The words behind the enquiry word, read from the text cut at its end.
  const char* s = rest ? cut.c_str() + (rest - text) : nullptr;
  if (s && size_t(rest - text) >= cut.size()) s = nullptr;
  return (ct ? c_dir_CT(s, cut) : c_dir_KW(s, cut)) ? 0 : 1;
}

void forward(t_pascom* p) {
  set_index_of(p, STB_KCC);
  p->nline = -1;
  c_send(p);
}

void read_asy() {
  t_loc_asy& a = A();
  t_pascom* p = c_give();
  if (!p) return;
  char* text = c_give_t(p);
  if (!text || !*text) {
    forward(p);
    return;
  }
  a.rc_pas = p;
  a.rc_comm = text;
  const int r = form_inq_asy(text);
  if (r == 0) {
    c_delete(p);
    inc_cnt_reciver(P_LINE);
    inc_cnt_transmit(P_LINE);
    control_stat_ln();
  } else if (r == 1) {
    c_back(p, 0);
    set_state_inf(S_BD, ERR_CREAT, 1);
  } else {
    forward(p);
  }
  a.rc_pas = nullptr;
  a.rc_comm = nullptr;
}

void init_asy() {
  DESLN& d = D();
  if (d.loc_ln && mem_size(d.loc_ln)) free_mem(d.loc_ln, 0);
  d.loc_ln = nullptr;
  auto* m = static_cast<t_loc_asy*>(give_mem(sizeof(t_loc_asy), 0));
  if (!m) {
    t_error(97, nullptr);
    zuv_end();
    for (;;) get_rs_p();
  }
  InitLocBuffers(P_LINE, m->dsc.buffers);
  m->dsc.RNode = -1;
  m->kind = LOC_ASY_KIND;
  d.loc_ln = m;
}

}  // namespace

void proc_asy() {
  set_state(S_PB, 1);
  init_asy();
  proc_wait_start_zuv();
  DESLN& d = D();
  d.p_emulat = 1;
  bool cleared = false;
  for (;;) {
    get_rs_p();
    if (ACT_PROC.sourc == EV_LINE) {
      if (ACT_PROC.s == CODE_ATTENTION && d.state_line == S_PB) {
        read_asy();
      } else if (ACT_PROC.s == CODE_CALL) {
        put_rs_s(P_LINE, 208);
        pause(P_LINE, 1);
        put_rs_s(P_LINE, CODE_CLEAR);
        cleared = false;
      } else if (ACT_PROC.s == CODE_CLEAR && !cleared) {
        put_rs_s(P_LINE, CODE_CLEAR);
        cleared = true;
      }
    } else if (ACT_PROC.sourc == EV_CMD) {
      ERR_LINE = ERR_LINE_DISP;
      const int16_t v = int16_t(ACT_PROC.p.inf[0]);
      if (ACT_PROC.s == 4 && (v == 1 || v == 3)) {
        d.p_emulat = v == 1;
        set_state_inf(v == 1 ? S_PB : S_BD, ERR_LINE_DISP, 1);
      }
    }
  }
}

void put_unpack_dt(uint32_t t, char* dst, int mode) {
  if (!dst) return;
  ZDATE d;
  ZTIME tm;
  ZUVunixtodos(t, &d, &tm);
  const bool none = d.da_year <= 1990;
  const int day = none ? 0 : d.da_day, mon = none ? 0 : d.da_mon, yy = none ? 0 : d.da_year % 100;
  char b[24] = {};
  if (mode == 0) std::snprintf(b, sizeof b, "%02d:%02d %02d.%02d", tm.ti_hour, tm.ti_min, day, mon);
  else if (mode == 1) std::snprintf(b, sizeof b, "%02d.%02d.%02d ", day, mon, yy);
  else std::snprintf(b, sizeof b, "%02d.%02d", day, mon);
  std::strcat(dst, b);
}
// The library's journal lines carry the time in this form.
FORMAT_HOOK(unpack_dt, put_unpack_dt);
