// Transactions of the store (store/store.h): the numbering of slots and
// telegrams, the per-line error bytes, storing a new telegram (with its
// scheme expansion, rocket control and the copy for the PGR direction),
// re-routing, replacing the text, deleting, and the lookups.
//
// Owned by the store: IDENT_COMM, UNIC_COMM, UNIC_SERV, IdEVENT, SRED and
// ARX_ERR. Called by line processes and windows, each in its own process.
// Every transaction yields once at its start (the scheme expansion before
// each copy) and then runs to its end. A storing that fails after its slot
// was chosen gives the slot back at once: it is never left owned by no list.
#include <cstring>

#include "config/services.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "messages/messages.h"
#include "run/run.h"
#include "standby/standby.h"
#include "stat/stat.h"
#include "store/search.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "telegram/telegram.h"
#include "titlebar/cells.h"

uint32_t IDENT_COMM = 0;
uint32_t UNIC_COMM = 1;
uint32_t UNIC_SERV = 1;
uint32_t IdEVENT = 0;
int16_t SRED = 0;
uint8_t* ARX_ERR = nullptr;

// ---------------------------------------------------------------- numbering

bool isInvalid(uint32_t slot) { return !(slot > 0 && slot < uint32_t(EMK_TARX > 0 ? EMK_TARX : 0)); }

void next_ident() {
  if (++IDENT_COMM >= uint32_t(EMK_TARX)) IDENT_COMM = 1;
}

// A full store leaves IDENT_COMM where it was. Slots freed since the queue
// file's last sync are passed over; when only such slots are left, the
// file goes to the disk now and they are free.
int new_ident() {
  if (!QUE) return 0;
  const uint32_t was = IDENT_COMM;
  for (int pass = 0; pass < 2; ++pass) {
    for (int32_t k = 0; k < EMK_TARX; ++k) {
      next_ident();
      if (QUE[IDENT_COMM].nom_napr == -1 && !que_waits(IDENT_COMM)) return 1;
    }
    IDENT_COMM = was;
    if (pass || WAIT_QUE == 0 || store_sync() != 0) break;
  }
  return 0;
}

int store_sync() { return F_QUE >= 0 && ZUV_flush(F_QUE) == 0 ? 0 : -1; }

void store_synced(int fd) {
  if (fd < 0 || fd != F_QUE) return;
  que_release_waiting();
  inf_release_waiting();
}

void next_unic() {
  if (++UNIC_COMM > UNIC_MAX) UNIC_COMM = 1;
}

uint32_t getNewIdEvent() {
  if (++IdEVENT == 0) IdEVENT = 1;
  return IdEVENT;
}

uint32_t get_unic_serv() {
  uint32_t v = UNIC_SERV >= 1 && UNIC_SERV <= 9999 ? UNIC_SERV : 1;
  UNIC_SERV = v >= 9999 ? 1 : v + 1;
  cont_flush_id();
  return v;
}

void arx_clear_err(int line) { set_arx_err(line, err_NO); }

void set_arx_err(int line, uint8_t code) {
  if (ARX_ERR && line >= 0 && line < QLINES_TOTAL) ARX_ERR[line] = code;
}

int arx_error(int line) {
  return 0x1700 + (ARX_ERR && line >= 0 && line < QLINES_TOTAL ? ARX_ERR[line] : 0);
}

int jr_on() { return !isRESERV && isUnderLAN; }

namespace {

bool from_ind_line() {
  return TABLIN && P_LINE < QLINES_TOTAL &&
         (TABLIN[P_LINE].type_line == tln_IND || TABLIN[P_LINE].type_line == tln_BIT);
}

void count_ind() {
  if (!from_ind_line()) return;
  ++STAT_ZUV.ST_IND;
  control_stat_zuv();
}

// The slot's telegram leaves the store: its place counted off, its lists
// repaired, its record written free, its text given back.
void free_slot(uint32_t slot) {
  SQUE& q = QUE[slot];
  if (q.nom_que < 3) {
    tarx_corr_dec(q.nom_napr, q.nom_que);
    const int napr = q.nom_napr;
    que_del(slot);
    napr_line_dd(napr);
  }
  q.nom_napr = -1;
  q.nom_que = 3;
  q.nom_prt = 7;
  q.lastEvent = IdEVENT;
  write_que(slot, 0);
  que_free_later(slot);
  pasp_destroy(slot);
}

// The element of a slot being stored (step 6 of the core).
void fill_element(SQUE& q, const t_pascom& p) {
  const uint32_t ord = q.ord;
  std::memset(&q, 0, sizeof q);
  q.ord = ord;
  q.next = q.priv = NO_SLOT;
  q.text_bl = INF_END;
  q.nom_que = 0;
  q.nom_prt = uint8_t(p.prt < 5 ? p.prt : 4);
  q.nom_napr = p.nnapr;
  q.line = p.nline;
  q.line_rc = int16_t(p.ln_rec);
  q.count_rc = int16_t(p.ncom_rec);
  q.time_rc = p.rc_time;
  q.type = p.type_tlg;
  q.dann_pod = p.dann_pod;
  std::memcpy(q.kas_num, p.kas_num, 15);
}

// A slot chosen for a telegram that could not be stored is free again.
void give_back(uint32_t slot) {
  SQUE& q = QUE[slot];
  if (q.text_bl != INF_END) pasp_destroy(slot);
  q.nom_que = 3;  // in no list: nothing to unlink
  que_free_slot(slot, 7);
}

// Steps 6 to 10 of the core: element, unique number, text, queue record,
// passport, insertion. 0 (and the slot free again) on a failure.
int store_slot(t_pascom* p, const char* text, uint32_t slot, char end) {
  SQUE& q = QUE[slot];
  fill_element(q, *p);
  if (p->type == 1) {
    p->unic = 0;
  } else {
    p->unic = UNIC_COMM;
    next_unic();
    inf_id();
  }
  cont_flush_id();
  p->country = uint16_t(tx_give_country(text) & 0x1FFF);
  int16_t pod = 0;
  get_pod(text, &pod, nullptr, nullptr, p);
  p->route_pod = uint16_t(pod);
  if (!pasp_creat(p, text, slot)) {
    give_back(slot);
    return 0;
  }
  q.unic = p->unic;
  q.pr_arx = 0;
  q.lastEvent = p->lastEvent;
  const int prt = q.nom_prt;
  if (!(end == 'S' ? que_ins_s(slot, p->nnapr, 0, prt) : que_ins(slot, p->nnapr, 0, prt))) {
    give_back(slot);
    return 0;
  }
  write_que(slot, get_ord_count(p->nnapr, 0, end));
  tarx_corr_inc(p->nnapr, 0);
  return 1;
}

// The copy for the PGR direction of a telegram just stored.
void pgr_copy(const t_pascom* p, const char* text) {
  if (!STB_PGR || p->route != ROUTE_LOC || p->schem != 0 || STB_PGR->status != S_PB) return;
  if (!(p->lnapr == tln_RKG || (p->lnapr == tln_ODP && p->index < 300))) return;
  if (p->type == 1 || p->prt == 0 || !text) return;
  const char* from = text;
  const char* cr = static_cast<const char*>(std::memchr(text, '\r', p->size));
  if (cr) {
    const char* par = static_cast<const char*>(std::memchr(cr, '(', size_t(text + p->size - cr)));
    if (par) from = par;
  }
  const uint16_t size = uint16_t(p->size - (from - text));
  if (size == 0) return;
  auto* c = static_cast<t_pascom*>(give_mem(sizeof(t_pascom), 41));
  if (!c) return;
  c_pascom_BHC(c, STB_PGR->num, -1, size);
  c->nnapr = STB_PGR->num;
  c->prt = p->prt;
  c->ctg = 5;
  c->type = 1;
  c_creat(c, from);
  free_mem(c, 41);
}

}  // namespace

// ---------------------------------------------------------------- storing

int creat_core(t_pascom* p, const char* text, char end) {
  rs_go();
  if (!p) {
    print_debug(580, nullptr);
    return 0;
  }
  if (p->size == 0 || p->size > MAX_TEXT) {
    print_debug(581, nullptr);
    return 0;
  }
  if (!new_ident()) return 0;
  const uint32_t slot = IDENT_COMM;
  p->dcom = slot;
  p->lastEvent = getNewIdEvent();
  p->index_for = 0;
  p->net_for = net_KC;
  p->napr_for = 0;
  p->numroute = 0;
  p->trass_obx[0] = p->trass_obx[1] = {0, 0};
  p->pr_not_rsv = 0;
  if (!route(p) || p->nnapr < 1 || p->nnapr >= MAX_QNAPR) return 0;
  if (!que_yk(slot)) {
    print_debug(582, nullptr);
    return 0;
  }
  if (!store_slot(p, text, slot, end)) return 0;
  if (jr_on() && p->lnapr != tln_AKC && p->lnapr != tln_ASY)
    SaveEvntTrxForRsv(c_CRT, slot, &QUE[slot], p, text);
  napr_line_dd(p->nnapr);
  ++SRED;
  return 1;
}

int c_creat(t_pascom* p, const char* text) {
  arx_clear_err(P_LINE);
  if (!p) return creat_core(p, text, 'E');
  if (ZUV_R) p->schem = 0;
  S_WORK_SXEM* w = nullptr;
  if (is_sxem_tlg(p)) {
    const S_SXEM* s = find_sxem(p->schem);
    if (!s) {
      attention_include(p, nullptr);
      return 0;
    }
    if (!sxem_expand(p, text, &w)) return 0;
  } else {
    if (!creat_core(p, text, 'E')) return 0;
    if (p->schem) {
      p->schem_head = p->dcom;
      pasp_write(p, p->dcom);
    } else if (p->prt == 0 && p->type != 1) {
      w = creat_rocket(p->dcom);
      if (w) QUE[p->dcom].sxem = w;
    }
  }
  count_ind();
  attention_include(p, w);
  // The copy's storing yields: the original is complete before it, so a
  // line that takes the original meanwhile finds it journalled and listed.
  pgr_copy(p, text);
  return 1;
}

int c_creat_s(t_pascom* p, const char* text) {
  arx_clear_err(P_LINE);
  if (p && ZUV_R) p->schem = 0;
  if (!creat_core(p, text, 'S')) return 0;
  attention_include(p, nullptr);
  pgr_copy(p, text);
  return 1;
}

int c_creat_cpy(t_pascom* p, const char* text) {
  arx_clear_err(P_LINE);
  if (!p || !text || p->nnapr < 1 || p->nnapr >= MAX_QNAPR || !new_ident()) return 0;
  if (p->size == 0 || p->size > MAX_TEXT) return 0;
  const uint32_t slot = IDENT_COMM;
  p->dcom = slot;
  return store_slot(p, text, slot, 'E');
}

// ---------------------------------------------------------------- re-routing, replacing, deleting

int c_send(t_pascom* p) {
  if (!p) {
    print_debug(592, nullptr);
    return 0;
  }
  arx_clear_err(P_LINE);
  rs_go();
  if (isInvalid(p->dcom)) {
    print_debug(593, nullptr);
    return 0;
  }
  const uint32_t slot = p->dcom;
  SQUE& q = QUE[slot];
  if (!route(p)) {
    set_arx_err(P_LINE, 1);
    free_mem(p, 0);
    return 0;
  }
  tarx_corr_dec(q.nom_napr, q.nom_que);
  const int32_t waited = q.time_que;
  if (!que_del(slot)) {
    free_mem(p, 0);
    return 0;
  }
  const int prt = p->prt < 5 ? p->prt : 4;
  q.time_que = waited;
  que_ins(slot, p->nnapr, 0, prt);
  q.kpow = 0;
  q.line = p->nline;
  pasp_write(p, slot);
  tarx_corr_inc(p->nnapr, 0);
  clear_comm(slot);
  write_que(slot, get_ord_count(p->nnapr, 0, 'E'));
  napr_line_dd(p->nnapr);
  count_ind();
  jr_que_copy(slot, p->nnapr, 0, prt);
  if (char* text = c_give_t(p)) {
    pgr_copy(p, text);
    clear_comm(slot);
  }
  free_mem(p, 0);
  return 1;
}

int c_send_t(t_pascom* p, const char* text) {
  arx_clear_err(P_LINE);
  rs_go();
  if (!p || !text) {
    print_debug(599, nullptr);
    return 0;
  }
  if (isInvalid(p->dcom)) {
    print_debug(600, nullptr);
    return 0;
  }
  if (p->size > MAX_TEXT) {
    print_debug(601, nullptr);
    return 0;
  }
  if (!inf_write(p->dcom, text, p->size)) {
    print_debug(602, nullptr);
    return 0;
  }
  pasp_write(p, p->dcom);
  if (from_ind_line()) control_stat_zuv();
  return 1;
}

static int delete_tlg(t_pascom* p, bool free_copy, bool attention, int16_t null_msg, int16_t slot_msg) {
  arx_clear_err(P_LINE);
  if (!p) {
    print_debug(null_msg, nullptr);
    return 0;
  }
  if (isInvalid(p->dcom)) {
    print_debug(slot_msg, nullptr);
    return 0;
  }
  const uint32_t slot = p->dcom;
  getNewIdEvent();
  if (jr_on() && (p->type == 1 || p->ctg == 8)) SaveEvntTrxForRsv(c_DEL, slot, &QUE[slot], p, nullptr);
  if (attention) attention_delete(p);
  if (free_copy) free_mem(p, 0);
  free_slot(slot);
  return 1;
}

int c_delete(t_pascom* p) { return delete_tlg(p, true, true, 583, 584); }

int c_delete_no_fr(t_pascom* p, int with_attention) {
  return delete_tlg(p, false, with_attention != 0, 585, 586);
}

int c_destroy_arx(t_pascom* p) {
  const int napr = p && !isInvalid(p->dcom) ? QUE[p->dcom].nom_napr : -1;
  c_delete(p);
  ZUV_flush(F_QUE);
  ZUV_flush(F_PASP);
  ZUV_flush(F_COMM);
  ZUV_flush(F_SYS);
  napr_line_dd(napr);
  return 1;
}

// ---------------------------------------------------------------- lookups

t_pascom* c_give_arx(uint32_t slot) {
  if (isInvalid(slot)) return nullptr;
  auto* p = static_cast<t_pascom*>(give_mem(sizeof(t_pascom), 42));
  if (!p) return nullptr;
  if (!pasp_read(p, slot, F_PASP)) {
    free_mem(p, 42);
    return nullptr;
  }
  return p;
}

t_pascom* c_give_direct(int napr) {
  for (int prt = 1; prt < 5; ++prt)
    if (c_give_comm(napr, 0, prt) > 0) return c_give_arx(CAT[napr].COMM[prt]);
  return nullptr;
}

int find_first(t_pascom* p) { return p && !isInvalid(p->dcom) ? pasp_read(p, p->dcom, F_PASP) : 0; }

// The current archive is looked up by its queue elements; the long-term
// archive is not reached from here.
int find_comm_unic(uint32_t unic, char where, uint32_t* slot, int16_t*, int32_t*, char* kind, int32_t*) {
  if (where != ' ' && where != 'T') return 0;
  for (int32_t s = 1; QUE && s < EMK_TARX; ++s)
    if (QUE[s].nom_que < 3 && QUE[s].nom_napr != -1 && QUE[s].unic == unic) {
      if (slot) *slot = uint32_t(s);
      if (kind) *kind = 'T';
      return 1;
    }
  return 0;
}
