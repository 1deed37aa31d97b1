// The direction queues and the queue file (store/queues.h): the lists of
// every direction, the ordinals that keep their order across a restart, and
// the moves of waiting telegrams to another direction.
//
// Owned by the store: QUE, CAT and F_QUE. Called by the transactions, the
// routing moves, the start-up and the windows. The list operations never
// wait; que_copy_prt yields between telegrams and looks the next slot up
// again after each yield.
#include <cstdio>
#include <cstring>

#include "config/lineparam.h"
#include "config/services.h"
#include "files/files.h"
#include "kernel/timers.h"
#include "platform/cp866.h"
#include "standby/standby.h"
#include "store/records.h"
#include "store/store.h"
#include "store/storeio.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "telegram/telegram.h"

SQUE* QUE = nullptr;
SCAT* CAT = nullptr;
int16_t F_QUE = -1;
uint8_t* que_wait = nullptr;
uint32_t WAIT_QUE = 0;

namespace {

int list_of(int que, int prt) { return que * 5 + prt; }

bool list_args_ok(int napr, int que, int prt) {
  return que >= 0 && que < 3 && prt >= 0 && prt < 5 && napr >= 0 && napr < MAX_QNAPR && CAT;
}

void empty_catalogue(SCAT& c) {
  for (int i = 0; i < 15; ++i) {
    c.COMM[i] = c.COMME[i] = NO_SLOT;
    c.KCOMM[i] = 0;
  }
}

// The waiting time of a slot survives an unlink.
struct Times {
  int32_t time_que;
  uint32_t l_time;
};

}  // namespace

int que_start() {
  if (CAT) free_mem(CAT, 0);
  if (QUE) free_mem(QUE, 0);
  if (que_wait) free_mem(que_wait, 0);
  CAT = nullptr;
  QUE = nullptr;
  que_wait = nullptr;
  WAIT_QUE = 0;
  if (EMK_TARX <= 0 || MAX_QNAPR <= 0) return 0;
  CAT = static_cast<SCAT*>(give_mem(uint32_t(MAX_QNAPR) * uint32_t(sizeof(SCAT)), 32));
  QUE = static_cast<SQUE*>(give_mem(uint32_t(EMK_TARX) * uint32_t(sizeof(SQUE)), 33));
  que_wait = static_cast<uint8_t*>(give_mem(uint32_t(EMK_TARX) / 8 + 1, 33));
  if (!CAT || !QUE || !que_wait) {
    if (CAT) free_mem(CAT, 0);
    if (QUE) free_mem(QUE, 0);
    if (que_wait) free_mem(que_wait, 0);
    CAT = nullptr;
    QUE = nullptr;
    que_wait = nullptr;
    return 0;
  }
  for (int n = 0; n < MAX_QNAPR; ++n) empty_catalogue(CAT[n]);
  for (int32_t s = 0; s < EMK_TARX; ++s) {
    SQUE& q = QUE[s];
    q.next = q.priv = NO_SLOT;
    q.nom_napr = -1;
    q.nom_que = 3;
    q.nom_prt = 3;
    q.text_mem = nullptr;
    q.text_bl = INF_END;
    q.lastEvent = 0;
  }
  return 1;
}

SQUE* que_yk(uint32_t slot) { return QUE && slot < uint32_t(EMK_TARX) ? &QUE[slot] : nullptr; }

SCAT* cat_yk(int napr) { return CAT && napr >= 0 && napr < MAX_QNAPR ? &CAT[napr] : nullptr; }

// ---------------------------------------------------------------- insertion and unlinking

static int insert(uint32_t slot, int napr, int que, int prt, bool at_head) {
  if (isInvalid(slot) || !QUE || !list_args_ok(napr, que, prt)) return 0;
  SQUE& q = QUE[slot];
  q.nom_napr = int16_t(napr);
  q.nom_que = uint8_t(que);
  q.nom_prt = uint8_t(prt);
  if (que == 2 && !at_head) {
    q.nom_prt = 0;
    q.time_que = 0;
  }
  const uint32_t now = zuv_now();
  q.l_time = now;
  write_que_count(slot);
  if (que == 1) q.m_time = now;
  SCAT& c = CAT[napr];
  const int l = list_of(que, q.nom_prt);
  if (c.KCOMM[l] == 0 || c.COMM[l] == NO_SLOT) {
    c.COMM[l] = c.COMME[l] = slot;
    q.next = q.priv = NO_SLOT;
    c.KCOMM[l] = 1;
    return 1;
  }
  if (at_head) {
    QUE[c.COMM[l]].priv = slot;
    q.next = c.COMM[l];
    q.priv = NO_SLOT;
    c.COMM[l] = slot;
  } else {
    QUE[c.COMME[l]].next = slot;
    q.priv = c.COMME[l];
    q.next = NO_SLOT;
    c.COMME[l] = slot;
  }
  ++c.KCOMM[l];
  return 1;
}

int que_ins(uint32_t slot, int napr, int que, int prt) { return insert(slot, napr, que, prt, false); }
int que_ins_s(uint32_t slot, int napr, int que, int prt) { return insert(slot, napr, que, prt, true); }

int que_del(uint32_t slot) {
  if (isInvalid(slot) || !QUE || !CAT) return 0;
  SQUE& q = QUE[slot];
  if (q.nom_que >= 3 || !list_args_ok(q.nom_napr, q.nom_que, q.nom_prt)) return 0;
  if (q.nom_que == 2) q.nom_prt = 0;
  q.time_que = 0;
  q.l_time = ZUV_TIME_FLOOR;
  write_que_count(slot);
  SCAT& c = CAT[q.nom_napr];
  const int l = list_of(q.nom_que, q.nom_prt);
  if (q.priv == NO_SLOT) c.COMM[l] = q.next;
  else QUE[q.priv].next = q.next;
  if (q.next == NO_SLOT) c.COMME[l] = q.priv;
  else QUE[q.next].priv = q.priv;
  q.next = q.priv = NO_SLOT;
  if (c.KCOMM[l] > 0) --c.KCOMM[l];
  return 1;
}

int que_relink(uint32_t left, uint32_t right, int napr, int que, int prt) {
  if (que == 2) prt = 0;
  if (!QUE || !list_args_ok(napr, que, prt)) return 0;
  SCAT& c = CAT[napr];
  const int l = list_of(que, prt);
  if (left == NO_SLOT) c.COMM[l] = right;
  else if (left < uint32_t(EMK_TARX)) QUE[left].next = right;
  if (right == NO_SLOT) c.COMME[l] = left;
  else if (right < uint32_t(EMK_TARX)) QUE[right].priv = left;
  if (c.KCOMM[l] > 0) --c.KCOMM[l];
  return 1;
}

// ---------------------------------------------------------------- ordinals and the queue file

// An ordinal as the queue file keeps it: the 16-bit counter's value
// sign-extended. The start-up compares them as unsigned numbers, which
// orders them as the 16-bit values taken unsigned: head ordinals count down
// from 15,999 towards 1, tail ordinals up from 16,000 towards 65,535.
static uint32_t ordinal(uint32_t v16) { return uint32_t(int32_t(int16_t(uint16_t(v16)))); }

// The counters of a direction's queue are about to leave their range: its
// telegrams get fresh ordinals from 16,000 up, list by list in their order,
// and the counters start again on both sides of them. A slot with ordinal 0
// (moved, or back from queue 1) keeps it, so a restart puts every slot
// where it would have put it without the renumbering.
static void renumber(int napr, int que, int16_t* c) {
  const SCAT* cat = cat_yk(napr);
  if (!cat || !QUE) return;
  const int lists = que == 0 ? 5 : 1;
  uint32_t n = 0;
  for (int prt = 0; prt < lists; ++prt) {
    uint32_t k = 0;
    for (uint32_t s = cat->COMM[list_of(que, prt)]; s != NO_SLOT && k < cat->KCOMM[list_of(que, prt)];
         ++k, s = QUE[s].next)
      if (QUE[s].ord != 0) ++n;
  }
  uint32_t first = 16000;
  if (n > 65535 - first) first = n < 65535 ? 65535 - n : 1;
  uint32_t next = first;
  for (int prt = 0; prt < lists; ++prt) {
    uint32_t k = 0;
    for (uint32_t s = cat->COMM[list_of(que, prt)]; s != NO_SLOT && k < cat->KCOMM[list_of(que, prt)];
         ++k, s = QUE[s].next)
      if (QUE[s].ord != 0) write_que(s, ordinal(next++));
  }
  c[0] = int16_t(uint16_t(first - 1));
  c[1] = int16_t(uint16_t(next));
}

uint32_t get_ord_count(int napr, int que, char end) {
  if (napr < 1 || napr >= MAX_QNAPR || !TB_NAPR || !TB_NAPR[napr] || (que != 0 && que != 2))
    return 0;
  int16_t* c = que == 0 ? TB_NAPR[napr]->COUNT_QUE : TB_NAPR[napr]->COUNT_OBR;
  int16_t v;
  if (end == 'S') {
    if (c[0] == 0) renumber(napr, que, c);  // the next would be 0, which sorts as never taken
    v = c[0];
    c[0] = int16_t(c[0] - 1);
  } else {
    if (c[1] == 0) renumber(napr, que, c);  // past 65,535: the next would sort first
    v = c[1];
    c[1] = int16_t(c[1] + 1);
  }
  return ordinal(uint16_t(v));
}

SQUE_D que_record_of(uint32_t slot, uint32_t count) {
  SQUE_D r{};
  if (const SQUE* q = que_yk(slot)) {
    r.lastEvent = q->lastEvent;
    r.nom_napr = q->nom_napr;
    r.time_que = q->time_que;
    r.l_time = q->l_time;
    r.text_bl = q->text_bl;
    r.unic = q->unic;
    r.nom_que = q->nom_que;
    r.nom_prt = q->nom_prt;
    r.pr_slow = q->pr_slow;
    r.pr_arx = q->pr_arx;
    r.pr_zav_rr = q->pr_zav_rr;
  }
  r.count = count;
  return r;
}

SQUE_D que_free_record() {
  SQUE_D r{};
  r.nom_napr = -1;
  r.nom_que = 3;
  r.nom_prt = 7;
  r.text_bl = INF_END;
  r.l_time = ZUV_TIME_FLOOR;
  return r;
}

int write_que_0(const SQUE_D& r, uint32_t slot) {
  if (isInvalid(slot)) return 0;
  uint8_t raw[SQUE_D_SIZE];
  que_d_encode(r, raw);
  return store_io::put(F_QUE, slot * uint32_t(SQUE_D_SIZE), raw, uint16_t(SQUE_D_SIZE));
}

int write_que(uint32_t slot, uint32_t count) {
  SQUE* q = que_yk(slot);
  if (!q || isInvalid(slot)) return 0;
  q->ord = count;
  return write_que_0(que_record_of(slot, count), slot);
}

// The ordinal last written for the slot is kept in its element (ord), so
// the record is written anew without reading it back first.
int write_que_count(uint32_t slot) {
  SQUE* q = que_yk(slot);
  if (!q || isInvalid(slot)) return 0;
  return write_que_0(que_record_of(slot, q->ord), slot);
}

int read_que(SQUE_D* r, uint32_t slot, int file) {
  if (!r || isInvalid(slot)) return 0;
  if (ZUV_lseek(file, int32_t(slot * uint32_t(SQUE_D_SIZE)), 0) < 0) return 0;
  return read_que_fast(r, file);
}

int read_que_fast(SQUE_D* r, int file) {
  uint8_t raw[SQUE_D_SIZE];
  if (!r || ZUV_read(file, raw, uint16_t(SQUE_D_SIZE)) != int(SQUE_D_SIZE)) return 0;
  que_d_decode(raw, *r);
  return 1;
}

void que_free_slot(uint32_t slot, uint8_t prt) {
  SQUE* q = que_yk(slot);
  if (!q || isInvalid(slot)) return;
  q->next = q->priv = NO_SLOT;
  q->nom_napr = -1;
  q->nom_que = 3;
  q->nom_prt = prt;
  q->time_que = 0;
  q->l_time = ZUV_TIME_FLOOR;
  write_que(slot, 0);
  que_free_later(slot);
}

// ---------------------------------------------------------------- slots waiting for the queue file

void que_free_later(uint32_t slot) {
  if (!que_wait || isInvalid(slot) || que_waits(slot)) return;
  que_wait[slot / 8] = uint8_t(que_wait[slot / 8] | (1u << (slot % 8)));
  ++WAIT_QUE;
}

int que_waits(uint32_t slot) {
  return que_wait && slot < uint32_t(EMK_TARX) && ((que_wait[slot / 8] >> (slot % 8)) & 1) ? 1 : 0;
}

void que_release_waiting() {
  if (WAIT_QUE == 0 || !que_wait) return;
  std::memset(que_wait, 0, uint32_t(EMK_TARX) / 8 + 1);
  WAIT_QUE = 0;
}

int que_rosp(int file, void (*shown)(uint32_t)) {
  SQUE_D r = que_free_record();
  r.l_time = 0;
  uint8_t raw[SQUE_D_SIZE];
  que_d_encode(r, raw);
  return store_io::fill(file, raw, uint32_t(SQUE_D_SIZE), uint32_t(EMK_TARX), shown);
}

// ---------------------------------------------------------------- counts

static const STB_ROUTE* line_napr() {
  if (!TABLIN || P_LINE >= QLINES_TOTAL) return nullptr;
  int n = TABLIN[P_LINE].ndr;
  return n >= 0 && n < MAX_QNAPR && TB_NAPR ? TB_NAPR[n] : nullptr;
}

int test_que() {
  const STB_ROUTE* np = line_napr();
  return np && c_give_comm_all(np->num, 0) > 0 ? 1 : 0;
}

int test_que_rocket() {
  const STB_ROUTE* np = line_napr();
  return np && c_give_comm(np->num, 0, 0) > 0 ? 1 : 0;
}

int32_t c_give_comm(int napr, int que, int prt) {
  if (!list_args_ok(napr, que, prt)) return 0;
  return int32_t(CAT[napr].KCOMM[list_of(que, prt)]);
}

int32_t c_give_comm_all(int napr, int que) {
  int32_t n = 0;
  for (int p = 0; p < 5; ++p) n += c_give_comm(napr, que, p);
  return n;
}

// ---------------------------------------------------------------- moves

int jr_que_copy(uint32_t slot, int napr, int que, int prt, uint32_t address) {
  if (!jr_on()) return 0;
  t_qcnp b{slot, int16_t(napr), int16_t(que), int16_t(prt)};
  uint8_t raw[T_QCNP_SIZE];
  qcnp_encode(b, raw);
  tEVNT ev{};
  ev.Cmd = c_QueCopyNP;
  ev.set32(0, address);
  return SaveEvntCfgForRsv(&ev, raw);
}

// A new destination of a move by index: the 6-digit index in the low 24
// bits, ADDRESS_AT for the subscriber network.
static void new_address(t_pascom& p, uint32_t address) {
  const uint32_t ind6 = address & 0xFFFFFF;
  if (address & ADDRESS_AT) p.type_net = net_AT;
  p.route = uint16_t(ind6 / 1000);
  p.index = uint16_t(ind6 % 1000);
}

// Passport changes of a move to another direction (step 5 of que_copy_np).
static void retarget(t_pascom& p, const STB_ROUTE& t) {
  if (t.type != tln_IND && t.type != tln_BIT && t.type != tln_LNO) p.type_net = t.net;
  p.nnapr = t.num;
  p.lnapr = t.type;
  if (p.numroute < 2) ++p.numroute;
  p.trass_obx[p.numroute - 1] = {t.num, -1};
  if (p.index_for == 0 && STB_IND != STB_PROT && &t != STB_IND) {
    p.index_for = int32_t(p.route) * 1000 + p.index;
    p.net_for = p.type_net;
    p.napr_for = t.num;
  }
}

// The slot leaves its place and is appended to queue que of napr at prt,
// keeping its waiting times (step 6 of que_copy_np).
static void move_slot(uint32_t slot, int napr, int que, int prt) {
  SQUE& q = QUE[slot];
  tarx_corr_dec(q.nom_napr, q.nom_que);
  Times t{q.time_que, q.l_time};
  que_del(slot);
  q.line = -1;
  q.kpow = 0;
  q.time_que = t.time_que;
  q.l_time = t.l_time;
  tarx_corr_inc(napr, que);
  que_ins(slot, napr, que, prt);
  write_que(slot, 0);
}

int que_copy_np(int napr, int que, int prt, uint32_t slot, uint16_t route_code) {
  t_pascom p{};
  if (!pasp_read(&p, slot, F_PASP)) return 0;
  if (route_code && p.route != route_code) return 0;
  p.count_rep = 0;
  p.nline = -1;
  SQUE* q = que_yk(slot);
  if (q && q->nom_que == 2) return send_from_obr_t(slot, napr);
  if (!q || q->nom_que >= 3 || !napr_ok(napr) || que < 0 || que > 2 || prt < 0 || prt > 4) {
    pasp_write(&p, slot);
    return 0;
  }
  retarget(p, *TB_NAPR[napr]);
  pasp_write(&p, slot);
  move_slot(slot, napr, que, prt);
  jr_que_copy(slot, napr, que, prt);
  return 1;
}

int que_copy_np_ind(int napr, int prt, uint32_t slot, int32_t ind6, t_net net) {
  if (ind6 < 1 || ind6 > 999999) return 0;
  t_pascom p{};
  if (!pasp_read(&p, slot, F_PASP)) return 0;
  SQUE* q = que_yk(slot);
  if (!q || q->nom_que >= 3 || !napr_ok(napr) || prt < 0 || prt > 4) return 0;
  const t_pascom before = p;
  new_address(p, uint32_t(ind6) | (net == net_AT ? ADDRESS_AT : 0));
  if (q->nom_que == 2) {
    // A sent telegram is sent again as a new copy, which the journal
    // carries whole; its own passport keeps the old address if that fails.
    pasp_write(&p, slot);
    if (send_from_obr_t(slot, napr)) return 1;
    pasp_write(&before, slot);
    return 0;
  }
  p.count_rep = 0;
  p.nline = -1;
  retarget(p, *TB_NAPR[napr]);
  pasp_write(&p, slot);
  move_slot(slot, napr, 0, prt);
  jr_que_copy(slot, napr, 0, prt, uint32_t(ind6) | (net == net_AT ? ADDRESS_AT : 0));
  return 1;
}

int rsv_que_copy_np(uint32_t napr_que, int prt, uint32_t slot, uint32_t address) {
  const int napr = int16_t(napr_que & 0xFFFF), que = int16_t(napr_que >> 16);
  SQUE* q = que_yk(slot);
  if (!q || isInvalid(slot) || q->pr_arx) return 0;
  if (q->nom_que == 2 && q->nom_prt == 0) return 0;
  if (q->nom_napr == -1 && q->nom_que == 3 && q->nom_prt == 7) return 0;
  if (q->nom_que >= 3 || !napr_ok(napr) || que < 0 || que > 2 || prt < 0 || prt > 4) return 0;
  t_pascom p{};
  if (!pasp_read(&p, slot, F_PASP)) return 0;
  if (address) new_address(p, address);
  if (napr != p.nnapr) retarget(p, *TB_NAPR[napr]);
  p.count_rep = 0;
  p.nline = -1;
  pasp_write(&p, slot);
  move_slot(slot, napr, que, prt);
  return 1;
}

int que_copy_prt(int napr, int from, int prt, uint32_t count, uint16_t route_code) {
  if (!napr_ok(napr) || !cat_yk(from) || prt < 0 || prt >= 5) return 0;
  const int l = list_of(0, prt);
  uint32_t moved = 0, steps = 0;
  uint32_t slot = CAT[from].COMM[l];
  while (slot != NO_SLOT && steps++ < uint32_t(EMK_TARX)) {
    const uint32_t next = QUE[slot].next;
    const int ok = que_copy_np(napr, 0, prt, slot, route_code);
    if (ok || !route_code) ++moved;
    if (count > 0 && moved >= count) break;
    rs_go();
    // The next slot may have moved during the yield: when it no longer
    // waits in this list, the walk starts again from the list's head.
    const SQUE* n = que_yk(next);
    slot = n && n->nom_napr == from && n->nom_que == 0 && n->nom_prt == prt ? next
                                                                            : CAT[from].COMM[l];
  }
  ZUV_flush(F_QUE);
  ZUV_flush(F_PASP);
  ZUV_flush(F_COMM);
  ZUV_flush(F_SYS);
  napr_line_dd(from);
  napr_line_dd(napr);
  if (moved > 0) {
    char t[96];
    std::snprintf(t, sizeof t, "Пеpеведено %u %c тлг с нап %03d на нап %03d\r\n"_866,
                  unsigned(moved), str_prior(prt), from, napr);
    toProtocol(t);
  }
  return 1;
}

int send_from_obr_t(uint32_t slot, int napr) {
  if (napr < 0 || napr >= MAX_QNAPR) return 0;
  auto* p = static_cast<t_pascom*>(give_mem(sizeof(t_pascom), 34));
  if (!p) return 0;
  int result = 0;
  if (pasp_read(p, slot, F_PASP) && p->size > 0 && p->size <= MAX_TEXT) {
    auto* text = static_cast<char*>(give_mem(uint32_t(p->size) + 1, 35));
    const uint32_t from = p->schem ? p->schem_head : slot;
    if (text && pasp_read_inf(from, text, p->size, F_COMM)) {
      text[p->size] = 0;
      const uint16_t size = p->size;
      c_pascom_BHC(p, napr, -1, size);
      p->count_rep = 0;
      p->status = 3;
      p->nnapr = int16_t(napr);
      if (TB_NAPR && TB_NAPR[napr]) p->lnapr = TB_NAPR[napr]->type;
      if (p->numroute < 2) ++p->numroute;
      p->ctg = 5;
      text[0] = char(0x95);
      if (size >= 3) text[2] = char(0x95);
      result = c_creat(p, text);
    }
    if (text) free_mem(text, 35);
  }
  free_mem(p, 34);
  return result;
}
