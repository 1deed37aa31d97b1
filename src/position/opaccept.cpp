// The acceptance of a telegram typed at an operator position: the checks
// one after the other (format, marks, answer and crypt telegrams, enquiry
// directives, text, series, destination number, size, word count,
// telegram-letter rules, cost), the requests of what is missing (at most
// three per telegram), the word count and cost shown, the operator's
// confirmation by the answer-back key, the storing (text, passport, store,
// statistics, list, series, journal line, notification), the acceptance
// answer with the end sequence, and the copies, printed or, on a
// telephone-acceptance line, sent to the notification index.
//
// Called by the reception dialog (opdialog.cpp) on the line of the current
// event; results are the line dialog's codes (2 done, 17 the dialog is
// over, 1/4/5/11/33 as the line gave them). A refused telegram leaves
// nothing in the store: what was built for it is released and the operator
// gets the refusal.
#include <cstring>

#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "lines/buffer.h"
#include "messages/messages.h"
#include "office/odp.h"
#include "platform/cp866.h"
#include "position/opline.h"
#include "store/passport.h"
#include "store/route.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "telegram/amount.h"
#include "telegram/answer.h"
#include "telegram/counters.h"
#include "telegram/crypt.h"
#include "telegram/destcheck.h"
#include "telegram/dialog.h"
#include "telegram/enquiry.h"
#include "telegram/format.h"
#include "telegram/forming.h"
#include "telegram/input.h"
#include "telegram/lists.h"
#include "telegram/locln.h"
#include "telegram/marks.h"
#include "telegram/opmsg.h"
#include "telegram/oppass.h"
#include "telegram/oprecords.h"
#include "telegram/passport.h"
#include "telegram/servtlg.h"
#include "telegram/tariff.h"
#include "telegram/textscan.h"

namespace {

const char* const BUF_BCOPY = "\n\r      КОПИЯ ТЕЛЕГPАММЫ"_866;
const char* const BUFCOPY = "\n\nС ПОДЛИННЫМ ВЕРНО.  НАЧАЛЬНИК СМЕНЫ:"_866;
const char* const BUFDP = "\n\rПОДАТЕЛЬ: "_866;
const char* const WORD_YB = "УВЕДОМЛЕНИЕ"_866;

constexpr int AREA_LIMIT = 5120;  // a formed text must fit a line's buffer area

bool one_of(int r, std::initializer_list<int> codes) {
  for (int c : codes)
    if (r == c) return true;
  return false;
}

t_locln& L() { return *locln(P_LINE); }

// The check chain from step `from` (1 marks, 5 series, 6 destination): the
// first refusal, or 0 when all passed and the telegram is counted and
// priced.
int check_chain(int from) {
  t_locln& l = L();
  t_tarif* trf = &l.trf;
  int r = 0;
  if (from <= 1) {
    r = analiz_cod(trf, l.cod, l.dl_cod, 0);
    if (!r) r = correct_cod();
    if (!r) r = status_cod();
    if (r) return r;
    if ((r = analiz_owt()) != 0) return r;  // an answer or a crypt: stored at once
    if ((r = analiz_asy()) != 0) return r;
    if ((r = analiz_text()) != 0) return r;
  }
  if (from <= 5 && (r = analiz_series()) != 0) return r;
  if ((r = analiz_nabor()) != 0) return r;
  if ((r = analiz_size(trf)) != 0) return r;
  count_tlg(trf, 0);
  if ((r = analiz_cat_new(trf)) != 0) return r;
  cost_tlg_proc1(trf);
  return 0;
}

// Frees the text and passport built for the telegram being accepted.
void release() {
  t_locln& l = L();
  test_debug(P_LINE, 241);
  if (l.rc_comm) free_mem(l.rc_comm, 0);
  if (l.rc_pas) free_mem(l.rc_pas, 0);
  l.rc_comm = nullptr;
  l.rc_pas = nullptr;
  test_debug(P_LINE, 242);
}

void refuse() {
  release();
  form_error_mess(0);
}

// The journal line of an accepted telegram, as an urgent service telegram
// to the processing workplace.
void journal(int type) {
  char* jour = form_in_jour(L().rc_pas, type);
  if (!jour) return;
  if (!STB_OBT) return free_mem(jour, 0);
  c_creat_BHC_qu(jour, STB_OBT->num, -1, -1);
}

// The confirmed telegram: formed, given its passport and stored.
void store_telegram() {
  t_locln& l = L();
  const DESLN& d = TABLIN[P_LINE];
  form_data_give();
  format_char_edit(&l.trf);
  if (!(l.rc_comm = form_rc_comm(&l.trf, l.nab, l.dl_nab))) return refuse();
  if (!(l.rc_pas = form_rc_pas())) return refuse();
  const bool listed = d.sign_list && d.type_line != kk_PGA;
  if (listed && d.sign_serii && (l.dl_dan > 0 || count_list() >= 20) && !close_list(P_LINE))
    return refuse();
  t_pascom* p = l.rc_pas;
  const auto* text = reinterpret_cast<const uint8_t*>(l.rc_comm);
  p->pr_serv_tlg = CheckServTlgByAddr(p->prt, p->ctg, text) ? 1 : 0;
  p->pr_YB = FindWordInAddr(text, reinterpret_cast<const uint8_t*>(WORD_YB)) ? 1 : 0;
  if (!c_creat(p, l.rc_comm)) return refuse();
  form_rc_stat(p);
  if (listed) form_list();
  put_series();
  form_second_mess();
  if (f_message_OBT()) journal(2);
  else if (f_message_KRP()) journal(1);
  if (d.type_line == tln_RT && f_message_YB()) form_mess_YB(p);
  release();
}

}  // namespace

void comm_process() {
  t_locln& l = L();
  switch (l.state_dil) {
    case 4: form_first_mess(check_chain(1)); break;
    case 3: form_first_mess(check_chain(5)); break;
    case 2: form_first_mess(check_chain(6)); break;
    case 5: store_telegram(); break;
    default: {
      const int r = analiz_format();
      form_first_mess(r ? r : check_chain(1));
      break;
    }
  }
}

int put_result_comm() {
  if (!locln(P_LINE)) return 17;
  t_locln& l = L();
  for (;;) {
    comm_process();
    int st = l.state_dil;
    if (st == 2 || st == 3 || st == 4) {
      if (l.q_add >= 3) return 17;
      ++l.q_add;
    }
    int r = put_comm(P_LINE, l.buf, 0, st == 8);
    if (one_of(r, {1, 4, 5, 11})) return r;
    if (st == 8 && l.trf.qcopy > 0) l.state_dil = int16_t(st = 6);
    switch (st) {
      case 2: case 3: case 4:
        r = read_add_comm();
        if (r == 1 || r == 4) return 17;
        if (one_of(r, {5, 8, 11, 33})) return r;
        continue;
      case 5:
        r = get_who(P_LINE);
        if (r == 2) continue;
        if (r == 4 || r == 5) return 5;
        if (r == 11 || r == 33) return r;
        return 17;
      case 6:
        r = put_copy(0);
        return one_of(r, {1, 4, 5, 11, 17, 33}) ? r : 2;
      case 9: return 17;
      default: return 2;
    }
  }
}

int read_add_comm() {
  t_locln& l = L();
  const int begin = buf_get_kyw(P_LINE, 0);
  timer_start_n(P_LINE, 600);
  get_rs_p();
  const int r = read_comm(P_LINE, BUFSPIS1, 1, &l.sign_dist);
  timer_end_n(P_LINE);
  if (r == 1) return 1;
  if (r == 4 || r == 5) return 5;
  if (one_of(r, {8, 11, 33})) return r;
  int16_t at = int16_t(begin), dl = int16_t(buf_get_kyw(P_LINE, 0) - begin);
  red_frame(P_LINE, &at, &dl);
  int16_t* off = l.state_dil == 4 ? &l.cod : l.state_dil == 3 ? &l.dan : &l.nab;
  int16_t* len = l.state_dil == 4 ? &l.dl_cod : l.state_dil == 3 ? &l.dl_dan : &l.dl_nab;
  *off = at;
  *len = dl;
  return 2;
}

int analiz_size(const t_tarif* trf) { return size_rc_comm(trf) > AREA_LIMIT ? 15 : 0; }

int analiz_cat_new(const t_tarif* trf) {
  int ctg = 4;
  uint16_t prt = 3;
  state_pr_cat(&ctg, &prt, trf->mas_cod);
  if (ctg != 6) return 0;
  const int type = type_cost(trf->mas_cod);
  const int32_t least = type >= 0 && type < Q_TYPE ? TAB_CATNEW.cost[type] : 0;
  if (trf->t_word < 25 && least <= 0) return 21;
  if (mark_in(*trf, NUM_YW) || mark_in(*trf, NUM_YS) || mark_in(*trf, NUM_BL)) return 2;
  return 0;
}

logical f_message_YB() {
  const t_tarif& t = L().trf;
  return mark_in(t, NUM_YW) || mark_in(t, NUM_YS);
}
logical f_message_OBT() {
  const t_pascom* p = L().rc_pas;
  return p && p->ctg == 0 && p->schem == 0;
}
logical f_message_KRP() {
  const t_pascom* p = L().rc_pas;
  return p && p->ctg == 1 && p->schem == 0;
}

void format_char_edit(const t_tarif* trf) {
  if (!trf || trf->dl_text <= 0) return;
  const int kyr = buf_get_kyr(P_LINE, 0), kyw = buf_get_kyw(P_LINE, 0);
  for (int k = trf->text; k < trf->text + trf->dl_text && k < kyw; ++k) {
    uint8_t c = 0;
    buf_kyr(P_LINE, 0, k);
    if (!buf_read(P_LINE, 0, &c)) break;
    const uint8_t back = c == 0xD4 ? '\'' : c == 0xB2 ? '+' : c == 0xDF ? '?' : 0;
    if (!back) continue;
    buf_kyw(P_LINE, 0, k);
    buf_write(P_LINE, 0, back);
  }
  buf_kyw(P_LINE, 0, kyw);
  buf_kyr(P_LINE, 0, kyr);
}

int put_copy(int repit) {
  t_locln& l = L();
  const DESLN& d = TABLIN[P_LINE];
  // The copy carries the accepted telegram's channel number, which the
  // acceptance has already advanced.
  const uint16_t count = get_cnt_reciver(P_LINE);
  put_cnt_reciver(P_LINE, count <= 1 ? 999 : uint16_t(count - 1));
  char* text = form_rc_comm(&l.trf, l.nab, l.dl_nab);
  put_cnt_reciver(P_LINE, count);
  if (!text) return 2;
  struct Freed {
    char* t;
    ~Freed() { free_mem(t, 0); }
  } freed{text};
  if (d.type_line == tln_RT) {
    const int np = test_index(ROUTE_YB, net_KC);
    if (np > 0) {
      put_copy_RT(text, np, l.trf.qcopy, l.data_give);
      return 2;
    }
  }
  for (bool first = true;; first = false) {
    test_debug(P_LINE, 243);
    if (!(first && repit)) {
      const int r = get_who(P_LINE);
      if (r == 1) return 17;
      if (r == 4 || r == 5) return 5;
      if (r == 11 || r == 33) return r;
    }
    for (auto [part, end] : {std::pair{BUF_BCOPY, 0}, {text, 0}, {BUFCOPY, 1}}) {
      const int r = put_comm(P_LINE, part, 0, end);
      if (one_of(r, {1, 4, 11})) return r;
    }
    if (--l.trf.qcopy <= 0) return 2;
  }
}

void put_copy_RT(const char* buf, int np, int repit, const char* s) {
  if (!buf || !s || repit <= 0) return;
  const size_t body = size_t(find_mem_text_end(buf));
  const size_t n = std::strlen(BUF_BCOPY) + 2 + body + 1 + std::strlen(BUFCOPY) + std::strlen(BUFDP) +
                   std::strlen(s) + 1;
  auto* copy = static_cast<char*>(give_mem(uint32_t(n), 0));
  if (!copy) return;
  std::strcpy(copy, BUF_BCOPY);
  std::strcat(copy, "\n\r");
  std::strncat(copy, buf, body);
  std::strcat(copy, "\r");
  std::strcat(copy, BUFCOPY);
  std::strcat(copy, BUFDP);
  std::strcat(copy, s);
  for (int k = 0; k < repit; ++k) c_creat_BHC_unfree(copy, np, -1, 3, -1);
  free_mem(copy, 0);
}
