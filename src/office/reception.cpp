// The reception of a duplex office line (see odp.h): the start signal in
// any of the three registers, the header and its check, the tariff part of
// a priced telegram, the text with its word delete, crypt runs and
// distortion rate, the end signal; the control groups handed on; the cost
// agreed with the office; the passport and stored text of a telegram
// handed to the store; the answers to the office.
//
// The telegram is assembled in receive buffer 1 of the line (the line's
// part of the buffer file), never in memory, until odp_anl_comm copies it
// once into a text that grows with what is written into it. After every
// failure the reception restarts with an empty buffer; the passport and
// the text are freed on every path.
#include <cstring>

#include "config/linestate.h"
#include "config/services.h"
#include "exchange/exchange.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "lines/buffer.h"
#include "lines/mtk2.h"
#include "lines/rsl.h"
#include "office/kgn.h"
#include "office/odp.h"
#include "office/odptarif.h"
#include "office/anl.h"
#include "office/pooltext.h"
#include "office/put.h"
#include "office/si.h"
#include "platform/cp866.h"
#include "stat/stat.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "tables/strings.h"
#include "telegram/counters.h"
#include "telegram/destcheck.h"
#include "telegram/dialog.h"
#include "telegram/format.h"
#include "telegram/forming.h"
#include "telegram/lineerr.h"
#include "telegram/servtlg.h"
#include "telegram/subtariff.h"
#include "telegram/tariff.h"
#include "telegram/textscan.h"

namespace {

constexpr uint8_t WORD_DELETE = 0x9C, ZE = 0x87;  // З
constexpr int HEAD_LIMIT = 60, TEXT_LIMIT = 5120;

DESLN& D() { return TABLIN[P_LINE]; }
t_loc_op& Lop() { return *static_cast<t_loc_op*>(TABLIN[P_LINE].loc_ln); }
void si(int n, int a = 0, int b = 0) { form_SI(n, a, b); }

// The loop's own variables, kept for the whole life of the process.
struct Loop {
  int16_t nprb = 0;      // characters received while a telegram is sent
  int16_t nzzz = 0;      // length of the current run of "З"/"+" in a crypt text
  int16_t nZ = 0;        // crypt runs seen
  logical wt_nnnn = TRUE;  // the end signal is looked for
  logical isEquel = FALSE; // the tariff part has been received
  logical rest = FALSE;  // the rest of a message whose header was refused is passed over
  uint8_t lastS = 0;     // the previous character seen by the word delete
};

bool window_has(const t_getop* op, int at_least, std::initializer_list<const char*> texts) {
  if (op->kfind < at_least) return false;
  const char* w = reinterpret_cast<const char*>(op->find);
  for (const char* t : texts)
    if (std::strstr(w, t)) return true;
  return false;
}

void clear_window(t_getop* op) {
  std::memset(op->find, 0, sizeof op->find);
  op->kfind = 0;
}

bool priced(const t_getop* op) { return isTarifODP(&D()) && isTarifTLG(op); }

void restart(t_loc_op& lop, Loop& v) {
  t_getop& op = lop.op;
  buf_kyw(P_LINE, 1, 0);
  clear_window(&op);
  op.typ = tlg_NO;
  lop.state_rcv = rcv_NO;
  op.n_zn = op.nerr = op.pause = op.off_cod = op.off_txt = op.N_ret = 0;
  v.wt_nnnn = TRUE;
  v.nZ = v.nzzz = v.nprb = 0;
  v.isEquel = v.rest = FALSE;
}

void abort_tr(t_loc_op& lop) {
  if (lop.TRANS) end_put_odp(0);
}

void fault_state(t_loc_op& lop, const char* why) { rcv_fault_state(lop, why); }

void fault(t_loc_op& lop, Loop& v, int code, const char* why) {
  si(6, code);
  fault_state(lop, why);
  restart(lop, v);
}

// The start of a header: the buffer holds "ЗЦЗЦ" and what follows it.
// Every start signal begins a message of its own: nothing of the one it
// cuts off (its kind, distortions, tariff part) stays in the record.
void begin_header(t_loc_op& lop, Loop& v) {
  restart(lop, v);
  op_put_ZCZC();
  clear_window(&lop.op);
  lop.state_rcv = rcv_ZCZC;
  lop.op.pause = 0;
  lop.op.n_zn = 0;
}

// The office is told that the telegram being received is not taken, with
// the number it would have had.
void not_taken() { si(27, ower_count_op(op_get_count_rc()) + 1); }

// The header check and its answers; true when the header is accepted.
bool header(t_loc_op& lop, Loop& v) {
  t_getop& op = lop.op;
  const int r = test_prpredz_op(&op);
  if (r == 0) return true;
  // The last number taken is count_rc itself (1 to 999); 0 is none.
  const uint16_t last = op_get_count_rc();
  if (r == 2 && last != 0 && op.count == last) si(21, last);  // the office repeats a telegram already taken
  else si(6, r - 1);
  fault_state(lop, ERR_PRZGL);
  restart(lop, v);
  return false;
}

// The text proper goes on; a telegram is dropped on a blocked line.
bool text_follows(t_loc_op& lop, Loop& v) {
  if (lop.op.typ != tlg_KGN && D().state_line == S_BD) {
    restart(lop, v);
    return false;
  }
  lop.op.pause = 0;
  lop.op.n_zn = 0;
  lop.state_rcv = rcv_PRZG;
  return true;
}

void stored_answer(t_loc_op& lop) {
  t_getop& op = lop.op;
  const char* letters = "РВКП"_866;
  char letter = op.prt == 0 ? letters[0] : op.ctg == 0 ? letters[1] : op.ctg == 1 ? letters[2]
                : op.ctg == 3 ? letters[3] : 0;
  if (priced(&op)) {
    if (!D().sign_kwit || !form_kwit_ODP(&op)) si(60);
  }
  if (letter) si(25, uint8_t(letter), op_get_count_rc());
  else if (op.ctg == 5) si(9);
}

// The telegram is complete (or its cost was accepted): stored and answered.
void take(t_loc_op& lop, Loop& v) {
  if (!odp_anl_comm(&lop.op)) si(34, 11);
  else stored_answer(lop);
  restart(lop, v);
}

void analysis(t_loc_op& lop, Loop& v) {
  t_getop& op = lop.op;
  lop.state_rcv = rcv_TXT;
  if (priced(&op)) {
    if (!v.isEquel) {
      // A text shorter than three lines that never gave its tariff part:
      // refused as one whose tariff line is missing, not priced with what
      // the card holds of another telegram.
      si(6, 23);
      restart(lop, v);
      return;
    }
    tarif_opODP(&op, 1);
    clear_scheme_costs(op.trf);
    si(61);
    lop.state_rcv = rcv_CNF;
    op.pause = op.tmt_state = op.n_zn = 0;
    return;
  }
  take(lop, v);
}

// One event the pump handed back.
void event(t_loc_op& lop, Loop& v) {
  if (ACT_PROC.sourc != EV_LINE) return;
  t_getop& op = lop.op;
  const DESLN& d = D();
  const uint8_t s = ACT_PROC.s;

  // Distortion.
  const bool strict = lop.state_rcv == rcv_ZCZC || (lop.state_rcv == rcv_PRZG && op.ctg == 1);
  bool distorted = (s == 206 || s == 254) && strict;
  if (!distorted && s == 206 && lop.state_rcv != rcv_NO) distorted = ++op.nerr > op.n_zn / 300;
  if (distorted) {
    si(6, 7);
    if (d.state_line == S_RPT) {
      abort_tr(lop);
      set_state_inf(S_BA, ERR_LINE_OWER, 1);
    } else if (d.state_line == S_PB && d.t_odp) {
      set_state_inf(S_PBR, ERR_LINE_OWER, 1);
    }
    restart(lop, v);
    return;
  }
  if (!valid_ascii_p(s)) return;

  // Word delete, in the text of ordinary, service and letter telegrams.
  if (lop.state_rcv == rcv_PRZG && op.ctg >= 4 && op.prt != 0) {
    if (s == WORD_DELETE && v.lastS == WORD_DELETE) {
      edit_wordODP(P_LINE, 1);
      v.lastS = 0;
      // The count becomes the buffer's length, start signal and header
      // included: from here the distortion allowance and the size limit
      // count from the start of the buffer, not from the end of the header.
      op.n_zn = int16_t(buf_get_kyw(P_LINE, 1));
      return;
    }
    v.lastS = s;
  }
  // The office types into our transmission.
  if (!d.t_odp && lop.TRANS && ++v.nprb > 3) {
    lop.pereboj = 6;
    v.nprb = 0;
    end_put_odp(0);
    if (d.state_line == S_RPT) set_state_inf(S_BA, " ПЕРЕБОЙ"_866, 1);
  }
  form_fnd(&op);
  ++op.n_zn;

  if (lop.state_rcv == rcv_CNF && priced(&op)) {
    int yes = FALSE;
    const int r = wtCNF(&op, &yes);
    if (r == 0) return;
    if (r == 1 && yes) {
      take(lop, v);
      return;
    }
    not_taken();
    restart(lop, v);
    return;
  }
  if (lop.state_rcv == rcv_NO) {
    // In the rest of a refused message only a new start signal and its end
    // signal count; a rest longer than any telegram is noise again.
    if (!v.rest && prow_ZZ_op(&op)) {
      obr_KG0();
      restart(lop, v);
    } else if (prow_ZCZC_op(&op)) {
      if (d.state_line == S_PBR) set_state_inf(S_PB, "ИЗ ПБР"_866, 1);
      begin_header(lop, v);  // a fresh record, also after the pump gave a reception up
    } else if (v.rest) {
      if (prow_HH_op(&op)) restart(lop, v);
      else if (op.n_zn >= TEXT_LIMIT) v.rest = FALSE;
    } else if (op.n_zn > HEAD_LIMIT) {
      fault(lop, v, 4, "НЕТ ПНС"_866);
    }
    return;
  }

  op.pause = 0;
  if (op.n_zn > HEAD_LIMIT &&
      (lop.state_rcv == rcv_ZCZC || (lop.state_rcv == rcv_PRZG && (op.typ == tlg_KGN || op.typ == tlg_KG4)))) {
    fault(lop, v, 0, "НЕТ ПКП ПКС"_866);
    return;
  }
  if (op.n_zn >= TEXT_LIMIT) {
    fault(lop, v, 5, "РАЗМЕР ТЛГ"_866);
    return;
  }
  if (!buf_write(P_LINE, 1, s)) {
    si(6, 5);
    restart(lop, v);
    return;
  }
  if (s == '\r') ++op.N_ret;

  if (lop.state_rcv == rcv_ZCZC) {
    if (s == '\r') {
      op.off_cod = op.off_txt = int16_t(buf_get_kyw(P_LINE, 1));
      if (header(lop, v)) text_follows(lop, v);
      // The rest of a refused message is passed over up to its end
      // signal: the refusal is the office's one answer to it.
      else v.rest = TRUE;
      return;
    }
    if (prow_ZZ_op(&op)) {
      obr_KG0();
      restart(lop, v);
      return;
    }
    if (prow_ZCZC_op(&op)) {
      begin_header(lop, v);
      return;
    }
    chk_KC(&lop);
  }
  if (lop.state_rcv == rcv_PRZG && op.typ == tlg_KGN && prow_ZCZC_op(&op)) {
    begin_header(lop, v);
    return;
  }

  // The tariff part: the one line after the header, ended by "=".
  if (lop.state_rcv == rcv_PRZG && priced(&op) && !v.isEquel) {
    if (prowBegTrfOtm(&op)) {
      op.off_txt = int16_t(buf_get_kyw(P_LINE, 1));
      v.isEquel = TRUE;
      for (;;) {
        if (op.off_cod >= op.off_txt) break;
        buf_kyr(P_LINE, 1, op.off_cod);
        uint8_t c = 0;
        buf_read(P_LINE, 1, &c);
        if (c != ' ' && c != '\r' && c != '\n' && c != MARK_DIG && c != MARK_LAT && c != MARK_RUS) break;
        ++op.off_cod;
      }
      const int r = check_tarif_cod_ODP(&op, op.off_cod, op.off_txt - op.off_cod - 3);
      if (r == 2 || r == 8) {
        si(6, r == 2 ? 23 : 24);
        restart(lop, v);
        return;
      }
    } else if (op.N_ret > 2) {
      si(6, 23);
      restart(lop, v);
      return;
    }
  }

  // A crypt text: between two runs of "З" the end signal is not looked for.
  if (lop.state_rcv == rcv_PRZG && op.ctg == 1) {
    if (s == ZE || s == '+') {
      ++v.nzzz;
    } else if (v.nzzz < SizeKriptZZ) {
      v.nzzz = 0;
    } else if (v.wt_nnnn && v.nZ == 0) {
      // A run has just ended: the first one opens the coded part with the
      // next character that is not a shift or a line end.
      if (s != MARK_RUS && s != MARK_LAT && s != '\r' && s != '\n') {
        v.nZ = 1;
        v.wt_nnnn = FALSE;
        v.nzzz = 0;
      }
    } else {
      v.wt_nnnn = TRUE;
      ++v.nZ;
      v.nzzz = 0;
    }
    if (!v.wt_nnnn) return;
  }

  if (prow_HH_op(&op)) {
    buf_write(P_LINE, 1, 0);
    if (!d.t_odp) lop.pereboj = 1;
    if (lop.state_rcv == rcv_ZCZC || (lop.state_rcv == rcv_PRZG && op.typ == tlg_KGN)) {
      if (!header(lop, v)) return;
      if (op.typ == tlg_KGN) {
        obr_KGN(&op);
        if (D().state_line == S_BD || op.typ != tlg_KG4) {
          restart(lop, v);
          return;
        }
      }
      if (!text_follows(lop, v)) return;
    }
    analysis(lop, v);
    return;
  }
  if (lop.state_rcv == rcv_PRZG && d.state_line != S_BP1 && d.state_line != S_PBR && prow_ZCZC_op(&op)) {
    // A new start signal inside a text: the telegram being received is lost.
    begin_header(lop, v);
    not_taken();
  }
}

// ---------------------------------------------------------------- odp_anl_comm

// The position after the first carriage return of receive buffer 1, or the
// end of what it holds.
int after_first_cr() {
  const int end = buf_get_kyw(P_LINE, 1);
  buf_kyr(P_LINE, 1, 0);
  uint8_t c = 0;
  for (int k = 0; k < end; ++k) {
    if (!buf_read(P_LINE, 1, &c) || c == 0) return k;
    if (c == '\r') return k + 1;
  }
  return end;
}

}  // namespace

void rcv_fault_state(t_loc_op& lop, const char* why) {
  const t_stln L = D().state_line;
  if (L == S_PB && D().t_odp) set_state_inf(S_PBR, why, 1);
  if (L == S_RPT) {
    if (lop.TRANS) end_put_odp(0);
    if (D().t_odp) set_state_inf(S_PBR, why, 1);
  }
}

bool anl_store(t_pascom* p, const t_getop* op, char* t, size_t n, bool price) {
  form_kass_number(&D(), p->kas_num);
  p->pr_ser = uint8_t(op->nerr != 0);
  if (op->ctg != 1) find_bad_char(t, int(n), 0xF7);
  p->pr_zas = op->trf.send_up;
  if (price && cnt_type_cost(&op->trf)) {
    p->pr_cng = 1;
    p->pr_region = uint8_t(cnt_type_cost(&op->trf) & 31);
  }
  if (c_creat(p, t)) return true;
  free_mem(p, 39);
  return false;
}

void anl_head(char* head, int limit, bool at_cr) {
  buf_kyr(P_LINE, 1, 0);
  uint8_t c = 0;
  for (int k = 0; k < 78 && k < limit && buf_read(P_LINE, 1, &c) && c; ++k) {
    head[k] = char(c);
    if (at_cr && c == '\r') break;
  }
}

void anl_passport(t_pascom* p, t_getop* op) {
  const DESLN& d = D();
  p->ln_rec = uint16_t(P_LINE);
  p->nnapr_rc = d.ndr;
  p->rc_time = zuv_now();
  p->nline = -1;
  p->pp = 1;
  p->type_net = op->net;
  p->index = op->index;
  p->route = op->route;
  p->YB = uint8_t(op->yw ? 1 : 0);
  if (op->nsx != -1) {
    p->schem = uint16_t(op->nsx);
    p->route = p->index = 0;
  }
  p->ncom_rec = uint16_t(ower_count_op(op_get_count_rc()) + 1);
  p->ncoms_rec = uint16_t(get_num_reciver(P_LINE) + 1);
  op->un = int32_t(UNIC_COMM);
  p->unic = UNIC_COMM;
  p->ctg = uint8_t(op->ctg & 15);
  p->prt = uint8_t(op->prt & 7);
  if (op->typ == tlg_SIMPL || op->typ == tlg_KG4) p->type = 1;
}

void anl_group_text(PoolText& t, const char* head) {
  const char* from = nullptr;
  for (const char* z : {"ЗЦЗЦ"_866, "ZCZC", "+:+:"})
    if (!from) from = std::strstr(head, z);
  t.add(from ? from + 4 : head);
}

void anl_marks(PoolText& t, const t_tarif& trf, bool titled) {
  std::string marks(size_t(size_mark_cod(&trf)) + 512, '\0');
  char* m = marks.data();
  if (mark_in(trf, NUM_KASSA)) {
    form_mark(&trf, m);
    if (titled && test_title_tlg(&trf)) form_title(&trf, m);
  } else if (mark_in(trf, NUM_PM) || mark_in(trf, NUM_CM)) {
    if (titled) {
      put_lf(m);
      form_title_mt(&trf, m);
    }
    form_mark(&trf, m);
  } else if (mark_in(trf, NUM_RR)) {
    form_mark(&trf, m);
  } else {
    if (titled && test_title_tlg(&trf)) form_title(&trf, m);
    form_mark(&trf, m);
  }
  t.add(m);
}

void anl_latin(PoolText& t, const t_tarif& trf) {
  // Up to two bytes for each received one.
  const int dl = trf.dl_text - 7 > 0 ? trf.dl_text - 7 : 0;
  auto* lat = static_cast<char*>(give_mem(uint32_t(2 * dl + 1), 40));
  if (!lat) {
    t.fail();
    return;
  }
  lat_bufdisk(lat, trf.text, dl, 1);
  t.add(lat);
  free_mem(lat, 40);
  if (!find_MP_end(trf.text, dl, MP_END, 1)) t.add(MP_END);
  t.add("\r\nНННН  "_866);
}

void anl_received(PoolText& t, int from) {
  buf_kyr(P_LINE, 1, from);
  uint8_t c = 0;
  while (buf_read(P_LINE, 1, &c) && c) {
    const char ch = char(c);
    t.add(&ch, 1);
  }
}

void anl_journals(t_pascom* p, const char* t, size_t n, bool scheme_crypt) {
  const int obt = STB_OBT ? STB_OBT->num : -1;
  if (p->ctg == 1 && (scheme_crypt || p->schem == 0)) {
    if (char* j = form_in_jour(p, 1)) c_creat_BHC_qu(j, obt, -1, -1);
  } else if (p->ctg == 0 && p->schem == 0) {
    if (char* j = form_in_jour(p, 2)) c_creat_BHC_qu(j, obt, -1, -1);
  }
  if (p->prt != 0) return;
  const char* title = "    КОПИЯ ТЕЛЕГРАММЫ:\r\n"_866;
  const size_t tn = std::strlen(title);
  if (auto* copy = static_cast<char*>(give_mem(uint32_t(tn + n + 1), 40))) {
    std::memcpy(copy, title, tn);
    std::memcpy(copy + tn, t, n + 1);
    changeZCZC(reinterpret_cast<uint8_t*>(copy));
    c_creat_BHC_qu(copy, obt, -1, -1);
  }
  f0_diag_PP(p);
}

int odp_anl_comm(t_getop* op) {
  DESLN& d = D();
  const bool price = priced(op);
  const bool service = op->typ == tlg_SIMPL || op->typ == tlg_KG4;

  // The header again: the part of a rocket confirmation that is stored.
  char head[80] = {};
  anl_head(head, price ? op->off_txt : 78, !price);

  auto* p = static_cast<t_pascom*>(give_mem(sizeof(t_pascom), 39));
  if (!p) return 0;
  anl_passport(p, op);
  p->type_tlg = 0;
  p->dann_pod = op->trf.dpod;

  PoolText text;
  char line[256] = {};
  if (service) form_serv_CCC(p, line);
  else form_serv_ZZ(p->ncom_rec, p, line, tln_ODP, 0);
  text.add(line);

  // The answer-back of a subscriber office's line.
  char ao[21] = "\r\n\xF8" "02 XXXXXX/XX   \xF9\xF9";
  const bool subscriber = isIt_abODP(&d);
  if (subscriber) {
    char name[10] = {};
    form_exp_number(P_LINE, d.snp, name);
    for (int k = 0; k < 9; ++k) ao[6 + k] = name[k] ? name[k] : ' ';
    if (d.auto_ans) std::memcpy(d.auto_ans, ao, sizeof ao);
  }

  line[0] = 0;
  form_intitle(line);
  text.add(line);
  if (op->typ == tlg_KG4) {
    anl_group_text(text, head);
  } else {
    const bool international = mark_in(op->trf, NUM_PM) || mark_in(op->trf, NUM_CM);
    if (price) anl_marks(text, op->trf, d.sign_edit);
    if (price && international) anl_latin(text, op->trf);
    else anl_received(text, price ? op->off_txt : after_first_cr());
  }
  if (!text.ok()) {
    free_mem(p, 39);
    return 0;
  }

  char* t = text.data();
  p->size = uint16_t(text.size() > 0xFFFF ? 0xFFFF : text.size());
  if (is_advance(op->trf.kassa)) p->type_tlg = 1;
  dpod_prepare(p);
  p->c_count_t = p->c_count_d = 0;
  const uint8_t* u = reinterpret_cast<const uint8_t*>(t);
  p->pr_serv_tlg = uint8_t(CheckServTlgByAddr(op->prt, op->ctg, u) || op->index == 997);
  p->pr_YB = uint8_t(FindWordInAddr(u, reinterpret_cast<const uint8_t*>("УВЕДОМЛЕНИЕ"_866)));
  if (subscriber) {
    p->type_tlg = 3;
    p->type = 3;
    std::memcpy(p->data_give, ao, sizeof ao);
    std::memcpy(p->auto_ans_rec, ao, sizeof ao);
    dpod_prepare(p);
    if ((d.sign_list || d.sign_edit) && op->typ != tlg_SIMPL) {
      t_tarif local{};
      beg_tarif_at_ODP(p, &local, p->size, 1);
      p->c_count_t = local.t_word;
      p->c_count_d = local.d_word;
      p->cost = lwGetFullCost(&local);
    }
  } else if (price) {
    p->c_count_t = op->trf.t_word;
    p->c_count_d = op->trf.d_word;
    p->cost = lwGetFullCost(&op->trf);
  } else {
    if (d.sign_edit && op->typ != tlg_SIMPL) beg_tarif_opODP(op, 1);
    p->c_count_t = op->trf.t_word;
    p->c_count_d = op->trf.d_word;
  }
  if (!anl_store(p, op, t, text.size(), price)) return 0;

  // After storing: notices, journals and the copy of a rocket.
  if (d.snp && d.snp->net == net_AT && (op->yw || p->pr_YB)) form_mess_YB_AT(p, t);
  anl_journals(p, t, text.size(), true);
  if (!service) {
    op_count_rec_inc();
    if (price) {
      trf_stat_ln_ODP(&d, op);
      if (op->trf.schem && op->trf.dpod) {
        clear_scheme_costs(op->trf);
        formRIschem(&op->trf, p);
      }
    }
    control_stat_ln();
  }
  free_mem(p, 39);
  return 1;
}

// ---------------------------------------------------------------- the loop

void op_priem() {
  t_loc_op& lop = Lop();
  lop.pereboj = 0;
  lop.was_pereboj = 0;
  lop.op.no_cnf_r.dcom = CNF_EMPTY;
  proc_wait_start_zuv();
  put_rs_s(P_LINE, CODE_CALL);
  lop.op.tmt_break = 0;
  lop.op.tmt_state = 0;
  timer_start_l(P_LINE, 1);
  Loop v;
  restart(lop, v);
  for (;;) {
    get_rs_odp();
    event(lop, v);
  }
}

void op_put_ZCZC() {
  buf_kyw(P_LINE, 1, 0);
  for (uint8_t c : {0x87, 0x96, 0x87, 0x96}) buf_write(P_LINE, 1, c);
}

uint16_t op_get_count_rc() { return get_cnt_reciver(P_LINE); }
uint16_t op_count_rec_inc() { return inc_cnt_reciver(P_LINE); }

void form_fnd(t_getop* op) {
  const uint8_t s = ACT_PROC.s;
  if (op->kfind < 6) {
    op->find[op->kfind++] = s;
  } else {
    std::memmove(op->find, op->find + 1, 5);
    op->find[5] = s;
  }
  op->find[op->kfind] = 0;
}

logical prow_ZZ_op(t_getop* op) {
  if (!window_has(op, 2, {"ЗЗ "_866, "ZZ ", "++ "})) return FALSE;
  op->typ = tlg_KG0;
  return TRUE;
}

logical prow_ZCZC_op(t_getop* op) { return window_has(op, 4, {"ЗЦЗЦ"_866, "ZCZC", "+:+:"}); }

logical prow_ZZ_ZCZC_op(t_getop* op) { return prow_ZZ_op(op) || prow_ZCZC_op(op); }

logical prow_HH_op(t_getop* op) { return window_has(op, 6, {"НННН  "_866, "NNNN  ", ",,,,  "}); }

logical prowBegTrfOtm(t_getop* op) { return window_has(op, 4, {"=\r\n", "=\n\r"}); }

logical isIt_abODP(const DESLN* d) { return d && d->snp && d->snp->net == net_AT; }

logical isTarifODP(const DESLN* d) { return d && d->sign_list && !isIt_abODP(d); }

logical isTarifTLG(const t_getop* op) {
  return op && op->typ != tlg_SIMPL && op->typ != tlg_KGN && op->typ != tlg_KG4 && op->ctg != 5;
}

int wtCNF(t_getop* op, int* rez) {
  if (!op || !rez) return 2;
  if (op->n_zn >= 2) {
    if (window_has(op, 2, {"ДА"_866})) {
      *rez = TRUE;
      return 1;
    }
    if (window_has(op, 2, {"НЕ"_866, "АН"_866})) {
      *rez = FALSE;
      return 1;
    }
  }
  if (op->n_zn >= 8) {
    *rez = FALSE;
    return 2;
  }
  return 0;
}

// The word delete of an office telegram never walks back past the start
// of the text into the header or the start signal.
void edit_wordODP(int line, int BUF_L) {
  const t_loc_op* lop = odp_loc(line);
  del_last_word(line, BUF_L, lop ? lop->op.off_txt : 0);
}

logical get_bracket(const uint8_t* text, const uint8_t** bgn_brk, int* lng_brk) {
  if (!text || !bgn_brk || !lng_brk || !*bgn_brk) return FALSE;
  *bgn_brk = text;
  const char* t = reinterpret_cast<const char*>(text);
  const char* open = std::strchr(t, '(');
  if (!open) return FALSE;
  *bgn_brk = reinterpret_cast<const uint8_t*>(open);
  *lng_brk = int(std::strlen(open));
  const char* close = std::strchr(open, ')');
  if (!close) return FALSE;
  *lng_brk = int(close - open + 1);
  return TRUE;
}

logical get_address(const uint8_t* text, const uint8_t** bgn_addr, int* lng_addr) {
  if (!text || !bgn_addr || !lng_addr || !*bgn_addr) return FALSE;
  *bgn_addr = text;
  const char* t = reinterpret_cast<const char*>(text);
  const char* from = std::strchr(t, ')');
  if (!from) from = std::strstr(t, "'\r'");
  if (!from) return FALSE;
  const char* first = std::strchr(from, '=');
  if (!first) {
    *bgn_addr = reinterpret_cast<const uint8_t*>(from);
    *lng_addr = int(std::strlen(from));
    return FALSE;
  }
  *bgn_addr = reinterpret_cast<const uint8_t*>(first);
  const char* second = std::strchr(first + 1, '=');
  if (!second) {
    *lng_addr = int(std::strlen(first));
    return FALSE;
  }
  *lng_addr = int(second - first + 1);
  return TRUE;
}

namespace {

// The first 32 characters of a part without its register shifts.
std::string plain32(const uint8_t* from, int len) {
  std::string s;
  for (int k = 0; k < len && k < 32 && from[k]; ++k)
    if (from[k] != MARK_DIG && from[k] != MARK_LAT && from[k] != MARK_RUS) s += char(from[k]);
  return s;
}

}  // namespace

logical CheckServTlgByAddr(int prt, int ctg, const uint8_t* buf) {
  if (!buf || prt == 0 || prt == 1 || (ctg >= 0 && ctg <= 3)) return FALSE;
  const uint8_t* at = buf;
  int len = 0;
  if (get_bracket(buf, &at, &len)) {
    const std::string part = plain32(at, len);
    char a[16], b[16];
    std::snprintf(a, sizeof a, "%03d/01", 940);
    std::snprintf(b, sizeof b, "%03d/01", 997);
    if (part.find(a) != std::string::npos || part.find(b) != std::string::npos) return TRUE;
  }
  at = buf;
  if (get_address(buf, &at, &len) && plain32(at, len).find("СЛУЖЕБНАЯ"_866) != std::string::npos)
    return TRUE;
  return FALSE;
}

logical FindWordInAddr(const uint8_t* buf, const uint8_t* word) {
  if (!buf || !word) return FALSE;
  const uint8_t* at = buf;
  int len = 0;
  if (!get_address(buf, &at, &len)) return FALSE;
  return plain32(at, len).find(reinterpret_cast<const char*>(word)) != std::string::npos ? TRUE : FALSE;
}

void changeZCZC(uint8_t* t) {
  if (!t) return;
  char* s = reinterpret_cast<char*>(t);
  for (const char* z : {"ЗЦЗЦ"_866, "ZCZC", "+:+:"}) {
    if (char* at = std::strstr(s, z)) {
      at[0] = at[2] = 'X';
      return;
    }
  }
}

// ---------------------------------------------------------------- the unconfirmed list

logical ins_cnf_R(t_loc_op* lop) {
  if (!lop || !lop->tr_pas) return FALSE;
  CONF_R& head = lop->op.no_cnf_r;
  const uint16_t count = D().count_tr;
  if (head.dcom == CNF_EMPTY && !head.next) {
    head.dcom = lop->tr_pas->dcom;
    head.count = count;
  } else {
    auto* e = static_cast<CONF_R*>(give_mem(sizeof(CONF_R), 223));
    if (!e) return FALSE;
    e->dcom = lop->tr_pas->dcom;
    e->count = count;
    CONF_R* last = &head;
    while (last->next) last = last->next;
    last->next = e;
  }
  lop->op.tmt_cnf_r = 36;
  return TRUE;
}

namespace {
void confirmed(uint32_t slot) {
  if (SQUE* q = que_yk(slot); q && q->nom_prt == 0) q->pr_zav_rr = 1;
}
}  // namespace

logical del_cnf_R(t_loc_op* lop, uint16_t count) {
  if (!lop) return FALSE;
  CONF_R& head = lop->op.no_cnf_r;
  if (head.dcom != CNF_EMPTY && head.count == count) {
    confirmed(head.dcom);
    head.dcom = CNF_EMPTY;
    head.count = 0;
    D().state_line_priv = S_NULL;
    return TRUE;
  }
  for (CONF_R* prev = &head; prev->next; prev = prev->next) {
    CONF_R* e = prev->next;
    if (e->count != count) continue;
    prev->next = e->next;
    confirmed(e->dcom);
    free_mem(e, 223);
    return TRUE;
  }
  return FALSE;
}

void clr_cnf_R(t_loc_op* lop) {
  if (!lop) return;
  CONF_R& head = lop->op.no_cnf_r;
  for (CONF_R* e = head.next; e;) {
    CONF_R* next = e->next;
    free_mem(e, 223);
    e = next;
  }
  head.next = nullptr;
  head.dcom = CNF_EMPTY;
  head.count = 0;
}

uint16_t get_cur_nocnf_R(const t_loc_op* lop) {
  if (!lop) return 0;
  if (lop->op.no_cnf_r.count) return lop->op.no_cnf_r.count;
  for (const CONF_R* e = lop->op.no_cnf_r.next; e; e = e->next)
    if (e->count) return e->count;
  return 0;
}
