// The direction editors' operations on the directions in memory and the
// reserve's replays of them (napr_edit.h).
#include "config/napr_edit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "config/directions.h"
#include "kernel/kernel.h"
#include "platform/cp866.h"
#include "platform/le.h"
#include "run/run.h"
#include "tables/desln.h"
#include "tables/names.h"
#include "tables/params.h"
#include "tables/parprot.h"

namespace {

// Pool ids: the record, the schedule, the redirection tables (244 as the
// replay's), the index lists (152..155).
constexpr int16_t ID_REC = 150, ID_BLT = 151, ID_I3 = 152, ID_N3 = 153, ID_I6 = 154, ID_N6 = 155,
                  ID_RED = 244;

// A direction's blt is null, the shared BLT or a schedule of its own. Only the last may be written
// or released through the direction, since other directions use BLT too.
bool own_blt(const STB_ROUTE* np) { return np->blt && np->blt != BLT; }

// Zero terminates an index list, so 0 can never be stored as an index. A null list counts as
// empty.
template <typename T>
int list_len(const T* l) {
  int n = 0;
  while (l && l[n] != 0) ++n;
  return n;
}

// A new list of the old entries and the new one (first when based).
template <typename T>
int list_insert(T*& ind, t_net*& net, int32_t v, t_net nt, bool based, int16_t id_i, int16_t id_n) {
  const int n = list_len(ind);
  // n + 2 places: the old entries, the new one and the terminator.
  T* a = static_cast<T*>(give_mem(uint32_t(n + 2) * sizeof(T), id_i));
  t_net* b = static_cast<t_net*>(give_mem(uint32_t(n + 2) * sizeof(t_net), id_n));
  // The two lists must stay the same length, so if either allocation fails the other is given back
  // and the direction keeps its old pair.
  if (!a || !b) {
    if (a) free_mem(a, id_i);
    if (b) free_mem(b, id_n);
    return 0;
  }
  const int at = based ? 0 : n, from = based ? 1 : 0;
  for (int k = 0; k < n; ++k) {
    a[k + from] = ind[k];
    b[k + from] = net[k];
  }
  a[at] = T(v);
  b[at] = nt;
  a[n + 1] = 0;
  b[n + 1] = t_net(0);
  T* old_i = ind;
  t_net* old_n = net;
  net = b;  // the networks first: a reader that sees the new indexes sees their networks
  ind = a;
  // Released only after both pointers lead to the new arrays, so the direction never points at
  // freed memory.
  if (old_i) free_mem(old_i, 0);
  if (old_n) free_mem(old_n, 0);
  return 1;
}

// Compacts the list in place, never leaving a gap before the terminator.
template <typename T>
int list_remove(T* ind, t_net* net, int32_t v, t_net nt) {
  if (!ind || !net) return 0;
  int w = 0, removed = 0;
  for (int r = 0; ind[r] != 0; ++r) {
    if (int32_t(ind[r]) == v && net[r] == nt) {
      ++removed;
      continue;
    }
    net[w] = net[r];
    ind[w] = ind[r];
    ++w;
  }
  // Clearing waits until all entries have moved; a zero written earlier would hide the entries
  // behind it. The arrays are not released, so an emptied list stays allocated with length 0 until
  // the next insert replaces it.
  for (int k = w; k < w + removed; ++k) {
    ind[k] = 0;
    net[k] = t_net(0);
  }
  return removed;
}

// Returns the table in the slot, or makes one there. The zero fill is what is_not_bl_red_prt and
// is_not_bl_red_ctg count as empty, so a table fetched but left unfilled is released by the next
// drop_empty_red.
template <typename R>
R* table_of(R*& slot) {
  if (!slot) {
    void* m = give_mem(sizeof(R), ID_RED);
    if (!m) return nullptr;
    slot = new (m) R();
    std::memset(slot, 0, sizeof(R));
  }
  return slot;
}

// Every day without a working period (the hours' five bits all set: 31),
// without an index, priorities 0..2 allowed.
void clear_schedule(SBLOCK_TIME* b) {
  // Hour 31 and index -1 are the marks napr_day_text tests for; mask 7 sets the three lowest
  // priority bits, printed as 11100.
  for (SBL_TIM& d : b->bl_tim) {
    d.obx = -1;
    d.net = t_net(-1);
    d.msk_obx = 7;
    d.st_hour = d.en_hour = 31;
    d.st_min = d.en_min = 0;
  }
}

SBLOCK_TIME* new_schedule() {
  void* m = give_mem(sizeof(SBLOCK_TIME), ID_BLT);
  if (!m) return nullptr;
  auto* b = new (m) SBLOCK_TIME();
  clear_schedule(b);
  return b;
}

bool on_main_with_reserve() { return !isRESERV && isUnderLAN; }

}  // namespace

// --- journal blocks ------------------------------------------------------------

void ind3_encode(const IND_3& r, uint8_t* out) {
  le::put16(out, r.index);
  le::put16(out + 2, uint16_t(r.net));
  le::put16(out + 4, uint16_t(r.isBased));
}
void ind3_decode(const uint8_t* in, IND_3& r) {
  r.index = le::get16(in);
  // The step through int16_t restores the sign: a network of -1 is stored as 65535 and must come
  // back as -1 to compare equal in the lists.
  r.net = t_net(int16_t(le::get16(in + 2)));
  r.isBased = int16_t(le::get16(in + 4));
}
// The index takes four bytes here, which moves the network to offset 4 and the flag to 6. Index
// 123456 (hex 1E240) is stored as 40 E2 01 00.
void ind6_encode(const IND_6& r, uint8_t* out) {
  le::put32(out, uint32_t(r.index));
  le::put16(out + 4, uint16_t(r.net));
  le::put16(out + 6, uint16_t(r.isBased));
}
void ind6_decode(const uint8_t* in, IND_6& r) {
  r.index = int32_t(le::get32(in));
  r.net = t_net(int16_t(le::get16(in + 4)));
  r.isBased = int16_t(le::get16(in + 6));
}

// A reserve never journals, and an unset hook is simply skipped, so editors may call this without
// checking the mode themselves.
void jr_napr(int code, int napr, int value, const void* block) {
  if (on_main_with_reserve() && CONFHOOK.event_for_reserve) CONFHOOK.event_for_reserve(code, napr, value, block);
}

// A free slot inside the range also gives null, so one test by the caller covers a missing table,
// a bad number and a direction that does not exist.
STB_ROUTE* napr_of(int napr) { return TB_NAPR && napr >= 1 && napr < MAX_QNAPR ? TB_NAPR[napr] : nullptr; }

// --- records ---------------------------------------------------------------------

void napr_special_by_type(STB_ROUTE* np, bool full) {
  switch (np->type) {
    case tln_OBT:
      STB_OBT = np;
      if (full && (!STB_MT || STB_MT == STB_PROT)) STB_MT = np;
      break;
    case tln_MT: STB_MT = np; break;
    case tln_KCC: STB_KCC = np; break;
    case tln_DSP: STB_DISP = np; break;
    case tln_SBR:
      STB_SBR = np;
      if (full && STB_RMOTY == STB_PROT) STB_RMOTY = np;
      break;
    case tln_PMO: STB_RMOTY = np; break;
    default: break;
  }
}

STB_ROUTE* napr_create(const STB_ROUTE& from, bool own_schedule, bool full, bool* schedule_failed) {
  if (schedule_failed) *schedule_failed = false;
  // An occupied slot is refused here too. The caller then gets null with *schedule_failed still
  // false, the same answer as when the record itself could not be allocated.
  if (!TB_NAPR || from.num < 1 || from.num >= MAX_QNAPR || TB_NAPR[from.num]) return nullptr;
  void* m = give_mem(sizeof(STB_ROUTE), ID_REC);
  if (!m) return nullptr;
  // The parameter hides the function own_schedule in this body. The schedule is obtained before
  // the record is filled in, so a failure has only the raw memory to give back.
  SBLOCK_TIME* blt = own_schedule ? new_schedule() : BLT;
  if (own_schedule && !blt) {
    free_mem(m, ID_REC);
    if (schedule_failed) *schedule_failed = true;
    return nullptr;
  }
  auto* np = new (m) STB_ROUTE(from);
  // The copy above also took the source's pointers. They are cleared because each direction
  // releases its own lists and tables in napr_remove; keeping them would release the same memory
  // twice.
  np->sp_ind = nullptr;
  np->inet = nullptr;
  np->sp_ind6 = nullptr;
  np->inet6 = nullptr;
  np->blr = nullptr;
  np->pbl_red_by_prt = nullptr;
  np->pbl_red_by_ctg = nullptr;
  np->pk_trf = nullptr;
  np->blt = blt;
  // The record enters the table only when complete, since other code finds directions through
  // TB_NAPR.
  TB_NAPR[np->num] = np;
  ++K_NAPR;
  napr_special_by_type(np, full);
  return np;
}

// The first reason found is the one reported: a direction with both lines and indexes gives 476,
// not -3. The negative codes keep the index lists apart from the message numbers.
int napr_del_refusal(const STB_ROUTE* np, uint32_t waiting) {
  if (!np) return 475;
  if (np->kline != 0) return 476;
  if (np->type == tln_AKC || np->type == tln_PRT || np->type == tln_ASY) return 609;
  if (waiting) return 477;
  if (list_len(np->sp_ind) > 0) return -3;
  if (list_len(np->sp_ind6) > 0) return -6;
  return 0;
}

void napr_remove(int napr) {
  STB_ROUTE* np = napr_of(napr);
  if (!np) return;
  for (STB_ROUTE** s : {&STB_IND, &STB_OBT, &STB_KCC, &STB_MT, &STB_SBR, &STB_RMOTY, &STB_DISP, &STB_STAT, &STB_SD})
    if (*s == np) *s = STB_PROT;
  // The copies of the paging index and the subscriber directions have no
  // fallback: none.
  for (STB_ROUTE** s : {&STB_PGR, &STB_AT})
    if (*s == np) *s = nullptr;
  TB_NAPR[napr] = nullptr;  // out of the table before anything it owns goes
  --K_NAPR;
  // The shared schedule must survive the direction, so blt and blr are released only when they
  // differ from BLT.
  if (own_blt(np)) free_mem(np->blt, 0);
  if (np->blr && np->blr != BLT) free_mem(np->blr, 0);
  for (void* p : {static_cast<void*>(np->sp_ind), static_cast<void*>(np->inet), static_cast<void*>(np->sp_ind6),
                  static_cast<void*>(np->inet6), static_cast<void*>(np->pbl_red_by_prt),
                  static_cast<void*>(np->pbl_red_by_ctg)})
    if (p) free_mem(p, 0);
  // The coefficients come from new in napr_set_k_trf, not from the pool, hence delete, which
  // accepts null.
  delete np->pk_trf;
  free_mem(np, 0);
  // What names the deleted number elsewhere: a direction made later under
  // the same number must inherit no traffic.
  for (int n = 1; n < MAX_QNAPR; ++n) {
    // The deleted direction has already left the table, so this pass meets only the others. Zero
    // means no direction, as numbers start at 1.
    STB_ROUTE* o = TB_NAPR[n];
    if (!o) continue;
    for (int16_t& b : o->obxod.npr_obx)
      if (b == napr) b = 0;
    if (SRED_BY_PRT* r = o->pbl_red_by_prt)
      for (int16_t& t : r->obx_np)
        if (t == napr) t = 0;
    if (SRED_BY_CTG* r = o->pbl_red_by_ctg)
      for (int16_t& t : r->obx_np)
        if (t == napr) t = 0;
    // Clearing the number may have removed the last entry of a table, which is then released.
    drop_empty_red(o);
  }
}

// The index lists, schedule, redirection tables and coefficients are left out as well: they are
// owned through pointers, and copying those would give one block two owners.
void CopyParNapr(STB_ROUTE* d, const STB_ROUTE* s) {
  d->net_ctg = s->net_ctg;
  d->net_ctg_o = s->net_ctg_o;
  d->hard = s->hard;
  std::memcpy(d->adr, s->adr, sizeof d->adr);
  std::memcpy(d->dop_adr, s->dop_adr, sizeof d->dop_adr);
  std::memcpy(d->ikspl_num, s->ikspl_num, sizeof d->ikspl_num);
  d->obxod = s->obxod;
  d->Q_N_OUT = s->Q_N_OUT;
  d->C_SUB = s->C_SUB;
  d->Q_N_INP = s->Q_N_INP;
  d->C_ADD = s->C_ADD;
  d->wt_number = s->wt_number;
  d->wt_call_cnf = s->wt_call_cnf;
  d->wt_break_cnf = s->wt_break_cnf;
  d->wt_cnct = s->wt_cnct;
  d->wt_get_ao = s->wt_get_ao;
  d->wPlusCC = s->wPlusCC;
  d->wMinTmDF = s->wMinTmDF;
  d->wMinTmGA = s->wMinTmGA;
  d->wMaxTmNmb = s->wMaxTmNmb;
  d->pc_BVS = s->pc_BVS;
  d->I_GA = s->I_GA;
  d->pr_Imp_IGA = s->pr_Imp_IGA;
  d->O_GA = s->O_GA;
  d->pr_Imp_OGA = s->pr_Imp_OGA;
  d->obxBD = s->obxBD;
  d->srch_cnl = s->srch_cnl;
  d->how_srch = s->how_srch;
  d->t_servis = s->t_servis;
  d->pr_IGAR = s->pr_IGAR;
  d->pr_OGAR = s->pr_OGAR;
  d->pr_ICtgInEnd = s->pr_ICtgInEnd;
  d->pr_OCtgInEnd = s->pr_OCtgInEnd;
  d->pr_Imp_ICtg = s->pr_Imp_ICtg;
  d->pr_Imp_OCtg = s->pr_Imp_OCtg;
  d->pr_Imp_INmb = s->pr_Imp_INmb;
  d->pr_Imp_ONmb = s->pr_Imp_ONmb;
  d->media = s->media;
  d->tmt_mag = s->tmt_mag;
  d->pr_BSY = s->pr_BSY;
  d->pr_AVR = s->pr_AVR;
  d->pr_NCH = s->pr_NCH;
  d->stop_proba = s->stop_proba;
  d->strt_proba = s->strt_proba;
  // The source's type and network decide which members are copied, not the destination's. On
  // net_KC a tln_BIT direction passes on only the index and network of ptMAG, and types other than
  // tln_BIT and tln_PT pass on nothing here.
  if (s->type == tln_PT) {
    d->ptODP = s->ptODP;
  } else if (s->net != net_KC) {
    d->ptMAG.ind = s->ptMAG.ind;
    d->ptMAG.net = s->ptMAG.net;
    d->ptMAG.nmb1 = s->ptMAG.nmb1;
    d->ptMAG.nmb2 = s->ptMAG.nmb2;
  } else if (s->type == tln_BIT) {
    d->ptMAG.ind = s->ptMAG.ind;
    d->ptMAG.net = s->ptMAG.net;
  }
}

// --- index lists -------------------------------------------------------------------

int ind3_holder(int32_t index, t_net net) {
  for (int n = 1; TB_NAPR && n < MAX_QNAPR; ++n)
    if (TB_NAPR[n] && in_list16(TB_NAPR[n]->sp_ind, TB_NAPR[n]->inet, index, net)) return n;
  return 0;
}
int ind6_holder(int32_t index, t_net net) {
  for (int n = 1; TB_NAPR && n < MAX_QNAPR; ++n)
    if (TB_NAPR[n] && in_list32(TB_NAPR[n]->sp_ind6, TB_NAPR[n]->inet6, index, net)) return n;
  return 0;
}
int ind3_insert(STB_ROUTE* np, int32_t index, t_net net, bool based) {
  return list_insert(np->sp_ind, np->inet, index, net, based, ID_I3, ID_N3);
}
int ind6_insert(STB_ROUTE* np, int32_t index, t_net net, bool based) {
  return list_insert(np->sp_ind6, np->inet6, index, net, based, ID_I6, ID_N6);
}
int ind3_remove(STB_ROUTE* np, int32_t index, t_net net) { return list_remove(np->sp_ind, np->inet, index, net); }
int ind6_remove(STB_ROUTE* np, int32_t index, t_net net) {
  const int n = list_remove(np->sp_ind6, np->inet6, index, net);
  // The role is given up only when the last 6-digit index goes, whichever index that is; while
  // others remain STB_IND stays.
  if (n && list_len(np->sp_ind6) == 0 && np->type == tln_IND && STB_IND == np) STB_IND = STB_PROT;
  return n;
}

void ind6_specials(STB_ROUTE* np, int32_t index, t_net net) {
  if (net != net_KC) return;
  // The service numbers are the local route followed by three digits: with ROUTE_LOC 123, R is
  // 123000 and R + 911 is 123911.
  const int32_t R = int32_t(ROUTE_LOC) * 1000;
  if (index == ROUTE_PGR) STB_PGR = np;
  switch (np->type) {
    case tln_IND:
      if (index == R + 911) STB_IND = np;
      break;
    case tln_ODP:
      if (index == R + 900) {
        if (!STB_OBT || STB_OBT->type != tln_OBT) STB_OBT = np;
      } else if (index == R + 987) {
        if (!STB_KCC || STB_KCC->type != tln_KCC) STB_KCC = np;
      } else if (index == R + 986) {
        if (!STB_MT || STB_MT->type != tln_MT) STB_MT = np;
      } else if (index == R + 912) {
        if (!STB_SBR || STB_SBR->type != tln_SBR) {
          STB_SBR = np;
          if (STB_RMOTY == STB_PROT) STB_RMOTY = np;
        }
      } else if (index == R + 913) {
        STB_SD = np;
      }
      break;
    case tln_RM: case tln_MT: case tln_OBT: case tln_KCC: case tln_DSP: case tln_SBR: case tln_PMO:
      if (index == R + 913) STB_SD = np;
      break;
    case tln_BIT:
      // Weaker than tln_IND above, which takes the role unconditionally: a tln_BIT direction gets
      // it only when nobody but the protocol direction holds it.
      if (index == R + 911 && (!STB_IND || STB_IND == STB_PROT)) STB_IND = np;
      break;
    default: break;
  }
}

// --- schedules, redirections, coefficients ------------------------------------------

SBLOCK_TIME* own_schedule(STB_ROUTE* np) {
  if (own_blt(np)) return np->blt;
  SBLOCK_TIME* b = new_schedule();
  if (b) np->blt = b;
  return b;
}

void drop_empty_schedule(STB_ROUTE* np) {
  // Without a shared schedule to return to, the direction keeps its own even if it is empty.
  if (!own_blt(np) || !is_not_bl_bt(np->blt) || !BLT) return;
  SBLOCK_TIME* old = np->blt;
  // The direction is moved to BLT before the old schedule is released, so blt never points at
  // freed memory.
  np->blt = BLT;
  free_mem(old, 0);
}

SRED_BY_PRT* red_prt_of(STB_ROUTE* np) { return table_of(np->pbl_red_by_prt); }
SRED_BY_CTG* red_ctg_of(STB_ROUTE* np) { return table_of(np->pbl_red_by_ctg); }

// Returns 1 for empty, and a missing table counts as empty. A single nonzero direction number or
// index in either array is enough to keep the table.
int is_not_bl_red_prt(const SRED_BY_PRT* r) {
  if (!r) return 1;
  for (int k = 0; k < 5; ++k)
    if (r->obx_np[k] || r->obx[k]) return 0;
  return 1;
}
int is_not_bl_red_ctg(const SRED_BY_CTG* r) {
  if (!r) return 1;
  for (int k = 0; k < 9; ++k)
    if (r->obx_np[k] || r->obx[k]) return 0;
  return 1;
}
void drop_empty_red(STB_ROUTE* np) {
  // The null test is needed because a missing table also counts as empty. The pointer is cleared
  // before the memory goes.
  if (np->pbl_red_by_prt && is_not_bl_red_prt(np->pbl_red_by_prt)) {
    void* p = np->pbl_red_by_prt;
    np->pbl_red_by_prt = nullptr;
    free_mem(p, 0);
  }
  if (np->pbl_red_by_ctg && is_not_bl_red_ctg(np->pbl_red_by_ctg)) {
    void* p = np->pbl_red_by_ctg;
    np->pbl_red_by_ctg = nullptr;
    free_mem(p, 0);
  }
}

int is_enable_trf_d(int t) {
  switch (t) {
    case tln_RKG: case tln_RKR: case tln_RT: case tln_IND: case tln_KCC: case tln_MAG: case tln_ODP:
    case kk_MAG: case kk_AB: case kk_PGA:
      return 1;
    default:
      // The comparison relies on the numeric order of the type constants: every type from tln_BIT
      // up has coefficients, lower ones only if listed above.
      return t >= tln_BIT ? 1 : 0;
  }
}

int napr_set_k_trf(STB_ROUTE* np, const int k[3]) {
  if (!np->pk_trf) {
    // No object already means 100 for all three, so there is nothing to store and the call
    // succeeds.
    if (k[0] == 100 && k[1] == 100 && k[2] == 100) return 1;
    np->pk_trf = new K_TRF_D();
    if (!np->pk_trf) return 0;
  }
  for (int c = 0; c < 3; ++c) np->pk_trf->set_k_trf(c, k[c]);
  // Setting {100, 80, 100} keeps an object; a later {100, 100, 100} is written into it first and
  // then releases it.
  if (np->pk_trf->dflt_k_trf()) {
    delete np->pk_trf;
    np->pk_trf = nullptr;
  }
  return 1;
}

int napr_print_heading(char* out, std::size_t n, const STB_ROUTE* np, int page) {
  // "%015s" of the centre's old printouts: its C library padded a string
  // with blanks, never with zeros.
  const int k = std::snprintf(out, n, "НАПРАВЛЕНИЕ: %03d %.05s %.06s %15.15s Стр: %02d\r\n"_866, int(np->num),
                              yk_typ(np->type), np->ikspl_num, np->adr, page);
  // snprintf returns the length the full text would have had. When cut, the real length is n - 1:
  // a result of 5000 with n = 4071 becomes 4070.
  return k < 0 ? 0 : k >= int(n) ? int(n) - 1 : k;
}

namespace {

const char* const DAYS[7] = {"Понедельник:"_866, "Вторник    :"_866, "Среда      :"_866, "Четверг    :"_866,
                             "Пятница    :"_866, "Суббота    :"_866, "Воскресенье:"_866};

constexpr int PRN_BUF = 4071;  // one telegram's text, its terminator included
constexpr int PRN_LINE = 69;   // a printed line closes when it would reach this

// The entries of a page collected into printed lines and the lines into
// telegrams of PRN_BUF bytes.
struct Printer {
  const STB_ROUTE* np;
  const char* title;
  const std::function<void(char*)>& send;
  char* buf = nullptr;
  int len = 0, page = 0;
  // An open line stays below 69 characters and an entry has at most 47, so 160 bytes hold both
  // with the terminator.
  char line[160] = {};
  int line_len = 0;
  bool failed = false;

  // Text that does not fit is cut, and len stops at PRN_BUF - 1 so that the remaining size passed
  // to snprintf never drops below 1.
  void add(const char* text) {
    const int k = std::snprintf(buf + len, size_t(PRN_BUF - len), "%s", text);
    len = k < 0 ? len : std::min(PRN_BUF - 1, len + k);
  }
  // Each telegram is a page of its own: it gets the next page number and repeats the heading and
  // the title.
  bool start() {
    buf = static_cast<char*>(give_mem(PRN_BUF, 0));
    if (!buf) {
      failed = true;
      return false;
    }
    len = 0;
    len += napr_print_heading(buf, PRN_BUF, np, ++page);
    if (title) add(title);
    return true;
  }
  void close_line() {
    if (line_len == 0) return;
    add(line);
    add("\r\n");
    line_len = 0;
    line[0] = 0;
  }
  // buf is cleared before the hand-over because send takes the memory. The next entry sees no
  // buffer and starts a new page.
  void flush() {
    if (!buf) return;
    close_line();
    char* t = buf;
    buf = nullptr;
    send(t);
  }
  void entry(const char* e) {
    // The buffer is made on the first entry, which is why an empty list sends nothing. After a
    // failed allocation all further entries are dropped.
    if (failed || (!buf && !start())) return;
    const int n = int(std::strlen(e));
    std::memcpy(line + line_len, e, size_t(n) + 1);
    line_len += n;
    // The current entry's length n stands for the next one's. Entries of 15 characters close the
    // line after the fourth: 45 + 15 is below 69, 60 + 15 is not.
    if (line_len + n >= PRN_LINE) close_line();
    // Flushes once fewer than PRN_LINE bytes remain, that is when len exceeds 4001, so the line
    // being collected still fits.
    if (len + PRN_LINE > PRN_BUF - 1) flush();
  }
};

}  // namespace

void napr_day_text(int day, const SBLOCK_TIME* b, char* out, std::size_t n) {
  const SBL_TIM& t = b->bl_tim[day];
  int k = std::snprintf(out, n, "%s", DAYS[day]);
  // Hour 31 marks a day without a working period; its bypass index and priorities are then not
  // shown, even if set.
  if (t.st_hour == 31) {
    std::snprintf(out + k, n - size_t(k), "--.--         --.--         XXXXXX    00000");
    return;
  }
  k += std::snprintf(out + k, n - size_t(k), "%02d.%02d         %02d.%02d         ", t.st_hour, t.st_min, t.en_hour,
                     t.en_min);
  if (t.obx == -1) {
    std::snprintf(out + k, n - size_t(k), "XXXXXX    00000");
    return;
  }
  const uint8_t m = t.msk_obx;
  // The mask prints lowest bit first, so priority 0 is the leftmost digit: 7 gives 11100 and 16
  // gives 00001.
  std::snprintf(out + k, n - size_t(k), "%06ld%s  %01d%01d%01d%01d%01d", long(t.obx) % 1000000,
                t.net == net_KC ? "КС"_866 : "АТ"_866, m & 1, (m >> 1) & 1, (m >> 2) & 1, (m >> 3) & 1, (m >> 4) & 1);
}

int napr_print_page(const STB_ROUTE* np, int page, const std::function<void(char*)>& send) {
  if (!np || page == 7) return 1;
  Printer p{np, nullptr, send};
  char e[48];
  if (page == 0) {
    p.title = "ЛИНИИ: NN   Линия Сектор Тип Скорость\r\n"_866;
    int l = np->line1;
    // Follows the direction's chain of lines. The count kline bounds the walk and each line number
    // is checked before use, so a broken or circular chain still ends.
    for (int k = 0; TABLIN && l >= 0 && l < QLINES_TOTAL && k < np->kline; ++k, l = TABLIN[l].next_ln_pr) {
      const DESLN& d = TABLIN[l];
      const char* t = d.type_trans == t_inp ? "Вхд"_866 : d.type_trans == t_out ? "Исх"_866 : "Смщ"_866;
      // The remainders keep the columns at fixed width: the 1000th entry prints as 000.
      std::snprintf(e, sizeof e, "%03d:%03d/%02d %.03s %03d  ", (k + 1) % 1000, l, int(d.num_sect) % 100, t,
                    int(d.bod) % 1000);
      p.entry(e);
    }
  } else if (page == 1) {
    p.title = "ШЕСТИЗНАЧНЫЕ ИНДЕКСЫ:\r\n"_866;
    for (int k = 0; k < list_len(np->sp_ind6); ++k) {
      std::snprintf(e, sizeof e, "%03d:%06ld %.02s  ", (k + 1) % 1000, long(np->sp_ind6[k]) % 1000000,
                    np->inet6[k] == net_AT ? "AT" : "KC");
      p.entry(e);
    }
  } else if (page == 2) {
    p.title = "ТРЕХЗНАЧНЫЕ ИНДЕКСЫ:\r\n"_866;
    for (int k = 0; k < list_len(np->sp_ind); ++k) {
      std::snprintf(e, sizeof e, "%03d:%03d %.02s  ", (k + 1) % 1000, int(np->sp_ind[k]) % 1000,
                    np->inet[k] == net_AT ? "AT" : "KC");
      p.entry(e);
    }
  } else {
    if (page == 3) p.title = "РАСПИСАНИЕ РАБОТЫ:\r\n           Начало         Конец         Обход     РАСПБ\r\n"_866;
    // These pages start the buffer directly, so the heading goes out even though pages 4 to 6 add
    // nothing below it.
    if (!p.start()) return 0;
    for (int d = 0; page == 3 && d < 7; ++d) {
      char t[100];
      napr_day_text(d, np->blt ? np->blt : BLT, t, sizeof t);
      p.add(t);
      p.add("\r\n");
    }
  }
  p.flush();
  return p.failed ? 0 : 1;
}

// --- replays -----------------------------------------------------------------------

int rsv_del_napr(int napr, uint32_t waiting) {
  STB_ROUTE* np = napr_of(napr);
  // The main's checks are repeated against the reserve's own state: a direction that still has
  // lines, indexes or waiting telegrams here is not deleted.
  if (!np || napr_del_refusal(np, waiting) != 0) return 0;
  napr_remove(napr);
  return 1;
}

int rsv_mfy_par_napr(int napr, const STB_ROUTE* blk) {
  if (!blk || !TB_NAPR || napr < 1 || napr >= MAX_QNAPR) return 0;
  if (STB_ROUTE* np = TB_NAPR[napr]) {
    CopyParNapr(np, blk);
    // The main's editor changes the network and the type only of a
    // direction without lines and index lists: the reserve follows it there,
    // so that both write the same directions file.
    if (np->kline == 0 && !np->sp_ind && !np->sp_ind6) {
      np->net = blk->net;
      np->type = blk->type;
    }
    return 1;
  }
  // Works on a copy because the block is the caller's; the number comes from the record, not from
  // the block.
  STB_ROUTE b = *blk;
  b.num = int16_t(napr);
  // The reserve's own run: no lines yet (they follow by their own records).
  b.line1 = -1;
  b.kline = 0;
  b.cur_line = 0;
  b.Calls = b.Errs = b.que = 0;
  // Created with the shared schedule; a later schedule record gives it its own through
  // rsv_mfy_rasp_napr.
  return napr_create(b, false, false, nullptr) ? 1 : 0;
}

int rsv_ins_ind3_napr(int napr, const IND_3* b) {
  STB_ROUTE* np = napr_of(napr);
  // Index 0 would act as the list's terminator and hide what follows. The holder test also refuses
  // a record replayed twice.
  if (!np || !b || b->index == 0 || ind3_holder(b->index, b->net)) return 0;
  return ind3_insert(np, b->index, b->net, b->isBased != 0);
}
int rsv_del_ind3_napr(int napr, const IND_3* b) {
  STB_ROUTE* np = napr_of(napr);
  if (!np || !b) return 0;
  return ind3_remove(np, b->index, b->net) > 0;
}
int rsv_ins_ind6_napr(int napr, const IND_6* b) {
  STB_ROUTE* np = napr_of(napr);
  if (!np || !b || b->index <= 0 || ind6_holder(b->index, b->net)) return 0;
  if (!ind6_insert(np, b->index, b->net, b->isBased != 0)) return 0;
  // Special roles follow only after the index is really in the list, so a failed insert leaves
  // them alone.
  ind6_specials(np, b->index, b->net);
  return 1;
}
int rsv_del_ind6_napr(int napr, const IND_6* b) {
  STB_ROUTE* np = napr_of(napr);
  if (!np || !b) return 0;
  return ind6_remove(np, b->index, b->net) > 0;
}

int rsv_mfy_rasp_napr(int napr, int day, const SBL_TIM* t) {
  STB_ROUTE* np = napr_of(napr);
  if (!np || !t || day < 0 || day > 6) return 0;
  SBLOCK_TIME* b = own_schedule(np);
  if (!b) return 0;
  // Only this day is replaced; the direction's other days stay as they were.
  b->bl_tim[day] = *t;
  return 1;
}

int rsv_mfy_red_napr_prt(int napr, const SRED_BY_PRT* r) {
  STB_ROUTE* np = napr_of(napr);
  // The type is checked before red_prt_of, so a refused record leaves no empty table behind.
  if (!np || !r || !is_enable_red_prt(np->type)) return 0;
  SRED_BY_PRT* t = red_prt_of(np);
  if (!t) return 0;
  *t = *r;
  return 1;
}
int rsv_mfy_red_napr(int napr, const SRED_BY_CTG* r) {
  STB_ROUTE* np = napr_of(napr);
  if (!np || !r || !is_enable_red_ctg(np->type)) return 0;
  SRED_BY_CTG* t = red_ctg_of(np);
  if (!t) return 0;
  *t = *r;
  return 1;
}

int rsv_mfy_obx_napr(int napr, const SAVR_OBX* o) {
  STB_ROUTE* np = napr_of(napr);
  if (!np || !o) return 0;
  // All numbers are checked before anything is copied, so one bad number refuses the whole block.
  // Zero passes: it means no bypass.
  for (int16_t b : o->npr_obx)
    if (b < 0 || b >= MAX_QNAPR) return 0;
  np->obxod = *o;
  return 1;
}

int rsv_mfy_k_trf(int napr, const int k[3]) {
  STB_ROUTE* np = napr_of(napr);
  if (!np || !k) return 0;
  return napr_set_k_trf(np, k);
}
