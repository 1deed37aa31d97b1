// The reception of a telephone-taking office line (tln_PT): the duplex
// office's reception with the phone form between the header and the text
// of every priced telegram (the tariff line ended by "=", then the
// addressee, the sender's address and the sender's name, each ended by
// "+"), one function per reception state, the cost agreed with the office,
// and the analysis that stores the telegram with its notice, journal
// lines, copies, RI blank, receipt and telephone copy.
//
// As on the duplex office, the telegram is assembled in receive area 1 of
// the line and copied once into a text that grows with what is written
// into it; every failure restarts the reception with an empty area, and
// nothing is stored that a check refused.
#include <cstring>
#include <string>

#include "config/linestate.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "lines/buffer.h"
#include "lines/mtk2.h"
#include "lines/rsl.h"
#include "office/anl.h"
#include "office/kgn.h"
#include "office/odp.h"
#include "office/odptarif.h"
#include "office/pooltext.h"
#include "office/put.h"
#include "office/si.h"
#include "office/templates.h"
#include "platform/cp866.h"
#include "position/opline.h"
#include "stat/stat.h"
#include "store/route.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "tables/strings.h"
#include "telegram/counters.h"
#include "telegram/dialog.h"
#include "telegram/format.h"
#include "telegram/forming.h"
#include "telegram/lineerr.h"
#include "telegram/opmsg.h"
#include "telegram/servtlg.h"
#include "telegram/tariff.h"
#include "telegram/textscan.h"

namespace {

constexpr uint8_t WORD_DELETE = 0x9C, ZE = 0x87;  // З
constexpr int HEAD_LIMIT = 60, TEXT_LIMIT = 5120, FORM_LINE = 69;

DESLN& D() { return TABLIN[P_LINE]; }
t_loc_pt& Lp() { return *static_cast<t_loc_pt*>(TABLIN[P_LINE].loc_ln); }
void si(int n, int a = 0, int b = 0) { form_SI_PT(n, a, b); }
bool one_of(t_stln s, std::initializer_list<t_stln> states) {
  for (t_stln x : states)
    if (s == x) return true;
  return false;
}
bool shift(uint8_t c) { return c == MARK_DIG || c == MARK_LAT || c == MARK_RUS; }
int wpos() { return buf_get_kyw(P_LINE, 1); }
t_state_pt state(const t_loc_pt& lp) { return t_state_pt(lp.state_rcv); }
void set_state(t_loc_pt& lp, t_state_pt s) { lp.state_rcv = t_state_rcv(s); }

void clear_window(t_getop& op) {
  std::memset(op.find, 0, sizeof op.find);
  op.kfind = 0;
}

// The rest of a message whose header was refused is passed over up to its
// end signal or a new start: the refusal is the office's one answer to it.
struct Rest {
  bool on = false;
};

}  // namespace

// ---------------------------------------------------------------- helpers

void initRCV(t_loc_pt* lp) {
  t_getop& op = lp->op;
  t_getpt& pt = lp->pt;
  buf_kyw(P_LINE, 1, 0);
  clear_window(op);
  op.n_zn = op.nerr = op.pause = op.off_cod = op.off_txt = op.N_ret = 0;
  pt.nprb = pt.nzzz = pt.nZ = 0;
  pt.wt_nnnn = TRUE;
  pt.isEquel = FALSE;
  op.typ = tlg_NO;
  set_state(*lp, rcvPT_ZCZC);
}

void InitSrvStr(t_loc_pt* lp) {
  t_getpt& pt = lp->pt;
  for (char* s : {pt.strTlf, pt.strDop, pt.strTim, pt.strTRF, pt.strNTRF, pt.strADR_PN, pt.strADR_AB, pt.strFIO})
    s[0] = 0;
}

void pt_put_ZCZC() { op_put_ZCZC(); }
uint16_t pt_get_count_rc() { return get_cnt_reciver(P_LINE); }
uint16_t pt_count_rec_inc() { return inc_cnt_reciver(P_LINE); }

logical prowBegStr(t_getop* op, char c) {
  if (op->kfind < 3) return FALSE;
  const char a[4] = {c, '\r', '\n', 0}, b[4] = {c, '\n', '\r', 0};
  const char* w = reinterpret_cast<const char*>(op->find);
  return std::strstr(w, a) || std::strstr(w, b) ? TRUE : FALSE;
}
logical prowBegAdrPN(t_getop* op) { return prowBegStr(op, '+'); }
logical prowBegAdrAB(t_getop* op) { return prowBegStr(op, '+'); }
logical prowBegDP(t_getop* op) { return prowBegStr(op, '+'); }

// The line just ended (off_txt up to the write position less its "+" or
// "=" and line end) into a phone-form text of 70 bytes, without shifts
// and line ends; nothing when the line is empty.
namespace {
void copy_line(const t_getop& op, char* dst) {
  const int end = wpos() - 3;
  if (end <= op.off_txt) return;
  std::string s;
  buf_kyr(P_LINE, 1, op.off_txt);
  uint8_t c = 0;
  for (int k = op.off_txt; k < end && int(s.size()) < FORM_LINE && buf_read(P_LINE, 1, &c); ++k)
    if (!shift(c) && c != '\r' && c != '\n') s += char(c);
  std::memcpy(dst, s.data(), s.size());
  dst[s.size()] = 0;
}
}  // namespace

void getADR_PN(t_loc_pt* lp) { copy_line(lp->op, lp->pt.strADR_PN); }
void getADR_AB(t_loc_pt* lp) { copy_line(lp->op, lp->pt.strADR_AB); }
void getFIO(t_loc_pt* lp) { copy_line(lp->op, lp->pt.strFIO); }

int wtCNF_pt(t_getop* op, int16_t* ack) {
  if (op->n_zn < 2) return 0;
  const char* w = reinterpret_cast<const char*>(op->find);
  if (std::strstr(w, "ДА"_866)) {
    *ack = 1;
    return 1;
  }
  if (std::strstr(w, "АН"_866) || std::strstr(w, "НЕ"_866)) {
    *ack = 0;
    return 1;
  }
  return op->n_zn >= 9 ? 2 : 0;
}

logical isMessageWithYB(const uint16_t* mas_cod) {
  return mark_in(mas_cod, NUM_YW) || mark_in(mas_cod, NUM_YS) ? TRUE : FALSE;
}

namespace {

// ---------------------------------------------------------------- reactions

void abort_tr(t_loc_pt& lp) {
  if (lp.TRANS) end_put_odp(0);
}

void fault_state(t_loc_pt& lp, const char* why) { rcv_fault_state(lp, why); }

void fault(t_loc_pt& lp, int code, const char* why) {
  si(6, code);
  if (why) fault_state(lp, why);
  initRCV(&lp);
}

// The office is told that the telegram being received is not taken, with
// the number it would have had.
void not_taken() { si(27, ower_count_op(pt_get_count_rc()) + 1); }

// A fresh record for the message whose start signal the window shows.
void begin_header(t_loc_pt& lp) {
  initRCV(&lp);
  pt_put_ZCZC();
  set_state(lp, rcvPT_PRZG);
}

// A new start signal inside a telegram drops it.
bool new_start(t_loc_pt& lp) {
  if (!one_of(D().state_line, {S_PB, S_BT, S_BD, S_BA, S_BAsn, S_BAr, S_RPT}) || !prow_ZCZC_op(&lp.op))
    return false;
  begin_header(lp);
  not_taken();
  return true;
}

bool size_limit(t_loc_pt& lp) {
  if (lp.op.n_zn < TEXT_LIMIT) return false;
  fault(lp, 5, "РАЗМЕР ТЛГ"_866);
  return true;
}

// The header check and its answers; true when the header is accepted.
bool header(t_loc_pt& lp, Rest& rest) {
  t_getop& op = lp.op;
  const int r = test_prpredz_pt(&op);
  if (r == 0) return true;
  const uint16_t last = pt_get_count_rc();
  if (r == 2 && last != 0 && op.count == last) si(21, last);  // a telegram already taken
  else si(6, r - 1);
  fault_state(lp, ERR_PRZGL);
  initRCV(&lp);
  rest.on = true;
  return false;
}

void end_of_message(t_loc_pt& lp) {
  buf_write(P_LINE, 1, 0);
  if (!D().t_odp) lp.pereboj = 1;
}

// A control group complete: handled, and a rocket confirmation goes on
// to be stored.
void group_done(t_loc_pt& lp) {
  obr_KGN(&lp.op);
  if (D().state_line != S_BD && lp.op.typ == tlg_KG4) {
    set_state(lp, anl_RCV);
    lp.op.pause = lp.op.n_zn = 0;
  } else {
    initRCV(&lp);
  }
}

// ---------------------------------------------------------------- the states

void rcvingZCZC(t_loc_pt& lp, Rest& rest) {
  t_getop& op = lp.op;
  if (!rest.on && prow_ZZ_op(&op)) {
    obr_KG0();
    initRCV(&lp);
  } else if (prow_ZCZC_op(&op)) {
    rest.on = false;
    if (D().state_line == S_PBR) set_state_inf(S_PB, "ИЗ ПБР"_866, 1);
    begin_header(lp);
  } else if (rest.on) {
    if (prow_HH_op(&op)) initRCV(&lp);
    else if (op.n_zn >= TEXT_LIMIT) rest.on = false;
  } else if (op.n_zn > HEAD_LIMIT) {
    fault(lp, 4, "НЕТ ПНС"_866);
  }
}

void rcvingPRZG(t_loc_pt& lp, Rest& rest, uint8_t s) {
  t_getop& op = lp.op;
  if (op.n_zn > HEAD_LIMIT) {
    fault(lp, 0, "НЕТ ПКП ПКС"_866);
    return;
  }
  if (s == '\r') {
    ++op.N_ret;
    op.off_cod = op.off_txt = int16_t(wpos());
    if (!header(lp, rest)) return;
    clear_window(op);
    op.pause = op.n_zn = 0;
    if (op.typ == tlg_KGN) {
      set_state(lp, rcvPT_KGN);
    } else if (D().state_line == S_BD) {
      initRCV(&lp);
    } else {
      lp.pt.isEquel = FALSE;
      set_state(lp, isTarifTLG(&op) ? rcvPT_TRF : rcvPT_TXT);
    }
    return;
  }
  if (prow_ZZ_op(&op)) {
    obr_KG0();
    initRCV(&lp);
    return;
  }
  if (prow_ZCZC_op(&op)) {
    begin_header(lp);
    return;
  }
  chk_KC(&lp);
  if (!prow_HH_op(&op)) return;
  // A whole message on its header's line.
  end_of_message(lp);
  if (!header(lp, rest)) return;
  if (op.typ == tlg_KGN) {
    group_done(lp);
  } else if (D().state_line == S_BD) {
    initRCV(&lp);
  } else {
    fault(lp, 0, "НЕТ ПКП"_866);
  }
}

void rcvingTRF(t_loc_pt& lp, uint8_t s) {
  t_getop& op = lp.op;
  if (size_limit(lp)) return;
  if (s == '\r') ++op.N_ret;
  if (new_start(lp)) return;
  if (!lp.pt.isEquel && prowBegStr(&op, '=')) {
    op.off_txt = int16_t(wpos());
    lp.pt.isEquel = TRUE;
    // The blanks, line ends and shifts before the tariff line, at most
    // half of it.
    for (int skipped = 0; op.off_cod < op.off_txt - skipped; ++skipped) {
      buf_kyr(P_LINE, 1, op.off_cod);
      uint8_t c = 0;
      if (!buf_read(P_LINE, 1, &c) || !(c == ' ' || c == '\r' || c == '\n' || shift(c))) break;
      ++op.off_cod;
    }
    const int r = check_tarif_cod_ptODP(&lp, op.off_cod, op.off_txt - op.off_cod - 3);
    if (r == 2 || r == 8) {
      fault(lp, r == 2 ? 23 : 24, nullptr);
      return;
    }
    op.off_txt = int16_t(wpos());
    lp.pt.isEquel = FALSE;
    clear_window(op);
    set_state(lp, rcvPT_ADR_PN);
    return;
  }
  if (prow_HH_op(&op) || op.N_ret > 2) {
    // The tariff line never ended.
    if (prow_HH_op(&op)) buf_write(P_LINE, 1, 0);
    fault(lp, 23, nullptr);
  }
}

// The three "+" lines: addressee, sender's address, sender's name.
void rcvingFormLine(t_loc_pt& lp, uint8_t s, void (*get)(t_loc_pt*), t_state_pt next) {
  t_getop& op = lp.op;
  if (size_limit(lp)) return;
  if (s == '\r') ++op.N_ret;
  if (new_start(lp)) return;
  if (!lp.pt.isEquel && prowBegStr(&op, '+')) {
    get(&lp);
    op.off_txt = int16_t(wpos());
    clear_window(op);
    lp.pt.isEquel = FALSE;
    set_state(lp, next);
    return;
  }
  if (prow_HH_op(&op)) {
    // The end signal before the phone form is complete.
    buf_write(P_LINE, 1, 0);
    fault(lp, 23, nullptr);
  }
}

void rcvingTXT(t_loc_pt& lp, uint8_t s) {
  t_getop& op = lp.op;
  t_getpt& pt = lp.pt;
  if (size_limit(lp)) return;
  if (!pt.isEquel && prowBegStr(&op, '=')) {
    copy_line(op, pt.strADR_PN);
    pt.isEquel = TRUE;
  }
  // A crypt text: between two runs of "З" neither a new start nor the end
  // signal is looked for.
  if (op.ctg == 1) {
    if (s == ZE || s == '+') {
      ++pt.nzzz;
    } else if (pt.nzzz < SizeKriptZZ) {
      pt.nzzz = 0;
    } else if (s != MARK_RUS && s != MARK_LAT && s != '\r' && s != '\n') {
      if (pt.wt_nnnn && pt.nZ == 0) {
        pt.nZ = 1;
        pt.wt_nnnn = FALSE;
      } else {
        pt.wt_nnnn = TRUE;
        ++pt.nZ;
      }
      pt.nzzz = 0;
    }
    if (!pt.wt_nnnn) return;
  }
  if (new_start(lp)) return;
  if (!prow_HH_op(&op)) return;
  end_of_message(lp);
  op.n_zn = 0;
  if (isTarifTLG(&op)) {
    tarif_ptODP(&lp, 1);
    clear_scheme_costs(op.trf);
    if (!D().t_odp) {
      si(61);
      op.pause = op.tmt_state = op.n_zn = 0;
      set_state(lp, rcvPT_CNF);
      return;
    }
  }
  set_state(lp, anl_RCV);
}

// True when the telegram is accepted.
bool rcvingCNF(t_loc_pt& lp) {
  t_getop& op = lp.op;
  if (D().t_odp) {
    set_state(lp, anl_RCV);
    return true;
  }
  const int r = wtCNF_pt(&op, &lp.pt.ack);
  if (r == 0) return false;
  if (r == 1 && lp.pt.ack) {
    op.pause = op.tmt_state = op.n_zn = 0;
    set_state(lp, anl_RCV);
    return true;
  }
  not_taken();
  initRCV(&lp);
  InitSrvStr(&lp);
  return false;
}

void rcvingKGN(t_loc_pt& lp, Rest& rest) {
  t_getop& op = lp.op;
  if (op.n_zn > HEAD_LIMIT) {
    fault(lp, 4, "НЕТ ПНС"_866);
    return;
  }
  if (new_start(lp)) return;
  if (!prow_HH_op(&op)) return;
  end_of_message(lp);
  op.n_zn = 0;
  if (!header(lp, rest)) return;
  group_done(lp);
}

// ---------------------------------------------------------------- the common step

bool CommonPartRcv(t_loc_pt& lp) {
  t_getop& op = lp.op;
  t_getpt& pt = lp.pt;
  const DESLN& d = D();
  const uint8_t c = ACT_PROC.s;
  const t_state_pt st = state(lp);
  if (c == 206 || c == 254) {
    if (st == rcvPT_ZCZC || st == rcvPT_CNF || st == anl_RCV) return false;
    bool error = st == rcvPT_PRZG || (st != rcvPT_KGN && op.ctg == 1);
    if (!error) error = ++op.nerr > op.n_zn / 300;
    if (!error) return false;
    si(6, 7);
    if (d.state_line == S_RPT) {
      abort_tr(lp);
      set_state_inf(S_BA, ERR_LINE_OWER, 1);
    } else if (d.state_line == S_PB && d.t_odp) {
      set_state_inf(S_PBR, ERR_LINE_OWER, 1);
    }
    initRCV(&lp);
    return false;
  }
  if (!valid_ascii_p(c)) return false;
  if (st >= rcvPT_TRF && st <= rcvPT_TXT && st != rcvPT_CNF && op.ctg > 3 && op.prt != 0) {
    if (c == WORD_DELETE && pt.lastS == WORD_DELETE) {
      edit_wordODP(P_LINE, 1);
      pt.lastS = 0;
      op.n_zn = int16_t(wpos());
      return false;
    }
    pt.lastS = c;
  }
  if (!d.t_odp && lp.TRANS && ++pt.nprb > 3) {
    lp.pereboj = 6;
    pt.nprb = 0;
    end_put_odp(0);
    if (d.state_line == S_RPT) set_state_inf(S_BA, " ПЕРЕБОЙ"_866, 1);
  }
  return true;
}

// One character for the present state; true when the telegram is to be
// analysed now.
bool event(t_loc_pt& lp, Rest& rest) {
  t_getop& op = lp.op;
  const uint8_t s = ACT_PROC.s;
  const t_state_pt st = state(lp);
  form_fnd(&op);
  ++op.n_zn;
  op.pause = 0;
  if (st != rcvPT_ZCZC && st != rcvPT_CNF && !buf_write(P_LINE, 1, s)) {
    fault(lp, 5, nullptr);
    return false;
  }
  switch (st) {
    case rcvPT_ZCZC: rcvingZCZC(lp, rest); return false;
    case rcvPT_PRZG: rcvingPRZG(lp, rest, s); return false;
    case rcvPT_TRF: rcvingTRF(lp, s); return false;
    case rcvPT_ADR_PN: rcvingFormLine(lp, s, getADR_PN, rcvPT_ADR_AB); return false;
    case rcvPT_ADR_AB: rcvingFormLine(lp, s, getADR_AB, rcvPT_DP); return false;
    case rcvPT_DP: rcvingFormLine(lp, s, getFIO, rcvPT_TXT); return false;
    case rcvPT_CNF: return rcvingCNF(lp);
    case rcvPT_TXT: rcvingTXT(lp, s); return state(lp) == anl_RCV;
    case rcvPT_KGN: rcvingKGN(lp, rest); return state(lp) == anl_RCV;
    default: return false;
  }
}

// ---------------------------------------------------------------- analysis

// The position after the header line (its carriage return and the line
// feed after it).
int after_header() {
  const int end = wpos();
  buf_kyr(P_LINE, 1, 0);
  uint8_t c = 0;
  for (int k = 0; k < end; ++k) {
    if (!buf_read(P_LINE, 1, &c) || c == 0) return k;
    if (c == '\r') {
      uint8_t n = 0;
      return buf_read(P_LINE, 1, &n) && n == '\n' ? k + 2 : k + 1;
    }
  }
  return end;
}

// The telephone number, the sender's address, the name and the marks,
// blank-separated, as far as 69 characters go.
void sender_data(const t_getpt& pt, uint8_t* out) {
  std::string s;
  const char* parts[4] = {pt.strTlf, pt.strADR_AB, pt.strFIO, pt.strTRF};
  for (int k = 0; k < 4; ++k) {
    if (k) s += ' ';
    s += parts[k];
  }
  if (s.size() > 69) s.resize(69);
  std::memcpy(out, s.data(), s.size());
  out[s.size()] = 0;
}

// The notice index's copies of the telegram.
void notice_copies(const t_loc_pt& lp, const t_pascom* p, const char* t) {
  if (const STB_ROUTE* np = D().snp; np && np->ptODP.indYW) {
    const int dir = test_index(np->ptODP.indYW, np->ptODP.netYW);
    if (dir > 0) put_copy_RT(t, dir, lp.op.trf.qcopy, reinterpret_cast<const char*>(p->data_give));
  }
}

}  // namespace

t_pascom* form_pas_YB_ptODP() {
  auto* p = static_cast<t_pascom*>(give_mem(sizeof(t_pascom), 214));
  if (!p) return nullptr;
  const DESLN& d = D();
  p->ctg = 5;
  p->prt = 4;
  p->type = 1;
  p->type_net = net_KC;
  p->rc_time = zuv_now();
  p->nline = -1;
  p->pp = 1;
  p->ln_rec = uint16_t(d.num_line);
  p->nnapr_rc = d.ndr;
  if (d.snp) {
    p->index = uint16_t(d.snp->ptODP.indYW % 1000);
    p->route = uint16_t(d.snp->ptODP.indYW / 1000);
    p->type_net = d.snp->ptODP.netYW;
  } else {
    p->type_net = t_net(0);
  }
  return p;
}

logical form_mess_YB_ptODP(t_loc_pt* lp, const t_pascom* stored) {
  if (!lp || !stored) return FALSE;
  t_pascom* p = form_pas_YB_ptODP();
  if (!p) return FALSE;
  const t_getpt& pt = lp->pt;
  std::string t;
  char line[256] = {};
  form_serv_CCC(p, line);
  form_intitle_serv(line, 940, 0);
  t = line;
  t += "СООБЩЕНИЕ ОБ УВЕДОМЛЕНИИ\n\r"_866;
  line[0] = 0;
  form_tek_unic(line, stored->unic);
  form_kass_num(1, line, lp->op.trf.kassa);
  std::strcat(line, " ");
  form_tek_date(line, 2);
  std::strcat(line, " ");
  form_tek_time(line, 1);
  std::strcat(line, mark_in(lp->op.trf.mas_cod, NUM_YW) ? " УВ"_866 : " УС"_866);
  put_n_lf(2, line);
  t += line;
  t += "ПОЛУЧАТЕЛЬ :\n\r"_866 + std::string(pt.strADR_PN, strnlen(pt.strADR_PN, 69)) + "\r\n";
  t += "ОТПРАВИТЕЛЬ:\n\r"_866 + std::string(pt.strFIO, strnlen(pt.strFIO, 69)) + " " +
       std::string(pt.strTlf, strnlen(pt.strTlf, 7));
  if (pt.strDop[0]) t += "+" + std::string(pt.strDop, strnlen(pt.strDop, 3));
  t += " " + std::string(pt.strADR_AB, strnlen(pt.strADR_AB, 69)) + "\r\n";
  t += "\r\nНННН  \r\n"_866;
  // Where the notice goes: the line's notice index, the centre's, or back
  // to this line.
  const DESLN& d = D();
  int dir = d.snp && d.snp->ptODP.indYW ? test_index(d.snp->ptODP.indYW, d.snp->ptODP.netYW) : 0;
  int line_to = -1;
  if (dir <= 0) dir = ROUTE_YB ? test_index(ROUTE_YB, net_KC) : 0;
  if (dir <= 0) {
    dir = d.ndr;
    line_to = P_LINE;
  }
  free_mem(p, 214);
  auto* buf = static_cast<char*>(give_mem(uint32_t(t.size() + 1), 76));
  if (!buf) return FALSE;
  std::memcpy(buf, t.c_str(), t.size() + 1);
  return c_creat_BHC(buf, dir, line_to, 5) ? TRUE : FALSE;
}

int ptODP_anl_comm(t_loc_pt* lp) {
  DESLN& d = D();
  t_getop* op = &lp->op;
  t_getpt& pt = lp->pt;
  const bool price = isTarifTLG(op);
  const bool service = op->typ == tlg_SIMPL || op->typ == tlg_KG4;

  char head[80] = {};
  anl_head(head, price ? op->off_txt : 78, false);

  auto* p = static_cast<t_pascom*>(give_mem(sizeof(t_pascom), 39));
  if (!p) return 0;
  anl_passport(p, op);
  p->type_tlg = 2;
  sender_data(pt, p->data_give);
  p->dann_pod = 0;
  dpod_prepare(p);

  PoolText text;
  char line[256] = {};
  if (service) form_serv_CCC(p, line);
  else form_serv_ZZ(p->ncom_rec, p, line, tln_PT, 0);
  text.add(line);
  line[0] = 0;
  form_intitle(line);
  text.add(line);
  const bool international = price && (mark_in(op->trf, NUM_PM) || mark_in(op->trf, NUM_CM));
  if (op->typ == tlg_KG4) {
    anl_group_text(text, head);
  } else if (price) {
    anl_marks(text, op->trf, true);
    if (international) anl_latin(text, op->trf);
    else anl_received(text, op->off_txt);
  } else {
    anl_received(text, after_header());
  }
  if (!text.ok()) {
    free_mem(p, 39);
    return 0;
  }

  char* t = text.data();
  p->size = uint16_t(text.size() > 0xFFFF ? 0xFFFF : text.size());
  p->c_count_t = p->c_count_d = 0;
  const uint8_t* u = reinterpret_cast<const uint8_t*>(t);
  if (price) {
    p->pr_YB = uint8_t(FindWordInAddr(u, reinterpret_cast<const uint8_t*>("УВЕДОМЛЕНИЕ"_866)));
    if (op->index == 997) {
      p->pr_serv_tlg = 1;
      p->c_count_d = op->trf.d_word;
    }
    if (CheckServTlgByAddr(op->prt, op->ctg, u)) {
      p->pr_serv_tlg = 1;
      p->c_count_d = op->trf.d_word;
    } else if (!p->pr_serv_tlg) {
      p->c_count_t = op->trf.t_word;
      p->c_count_d = op->trf.d_word;
      p->cost = lwGetFullCost(&op->trf);
    }
  } else {
    if (op->typ != tlg_SIMPL) beg_tarif_ptODP(lp, 1);
    p->c_count_t = op->trf.t_word;
    p->c_count_d = op->trf.d_word;
  }
  form_kass_number(&d, p->kas_num_pod);
  if (!anl_store(p, op, t, text.size(), price)) return 0;

  // After storing: the notice, journals, copies, the line's counters.
  if (price && isMessageWithYB(op->trf.mas_cod)) form_mess_YB_ptODP(lp, p);
  anl_journals(p, t, text.size(), false);
  notice_copies(*lp, p, t);
  if (!service) {
    pt_count_rec_inc();
    if (price) {
      trf_stat_ln_ptODP(&d, lp);
      if (op->trf.schem && op->trf.dpod) {
        clear_scheme_costs(op->trf);
        formRIschem(&op->trf, p);
      }
      formRI_BLANK(lp);
      formCPY_TLF(lp, p, t);
    }
    control_stat_ln();
  }
  free_mem(p, 39);
  return 1;
}

void anlTLG(t_loc_pt* lp) {
  t_getop& op = lp->op;
  if (!ptODP_anl_comm(lp)) {
    si(34, 11);
  } else {
    const char* letters = "РВКП"_866;
    const char letter = op.prt == 0 ? letters[0] : op.ctg == 0 ? letters[1] : op.ctg == 1 ? letters[2]
                        : op.ctg == 3 ? letters[3] : 0;
    if (isTarifTLG(&op)) {
      if (!D().sign_kwit || !form_kwit_ptODP(lp)) si(60);
    }
    if (letter) si(25, uint8_t(letter), pt_get_count_rc());
    else if (op.ctg == 5) si(9);
  }
  initRCV(lp);
}

void pt_priem() {
  t_loc_pt& lp = Lp();
  lp.pereboj = 0;
  lp.was_pereboj = 0;
  lp.op.no_cnf_r.dcom = CNF_EMPTY;
  proc_wait_start_zuv();
  put_rs_s(P_LINE, CODE_CALL);
  lp.op.tmt_break = 0;
  lp.op.tmt_state = 0;
  initRCV(&lp);
  timer_start_l(P_LINE, 1);
  Rest rest;
  for (;;) {
    get_rs_odp();
    if (ACT_PROC.sourc != EV_LINE || !CommonPartRcv(lp)) continue;
    if (state(lp) == anl_RCV || event(lp, rest)) {
      anlTLG(&lp);
      InitSrvStr(&lp);
    }
  }
}
