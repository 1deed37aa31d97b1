// The journal replay on the reserve (replay.h, standby.h).
//
// The reserve line (type tln_RSV, body BrumReserv) follows the main's
// journal, read through the network drive, one record per round of the
// kernel while it is behind (it posts itself the line event 196 after each
// record), then every 550 ms and every TIMER_RSV seconds. Each record goes
// to the handler of its code, which makes the same change in the reserve's
// store, counters, statistics, clock and configuration without journaling
// it again; the store's queue events are mirrored step for step as the main
// made them, so that the reserve's files come out as the main's.
//
// Checks before use: every line, direction, slot, state and block size must
// lie within its table; a record that fails is reported in the protocol and
// passed over, never applied. A record that does not look written yet (its
// count is not the one after its slot) is read again later. The main's run
// number and laps are read before and after each record: a main that has
// started again is never followed into its new run with the old one's
// position, and a main that has gone a whole ring past the reserve's place
// (its laps tell it) is never followed into records of the next round; the
// reserve line then stops with an alarm (state S_BA, a protocol line, the
// error tone) and stays stopped until the reserve itself is restarted and
// takes the main's archive again.
#include "standby/replay.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "config/directions.h"
#include "config/napr_edit.h"
#include "config/lineparam.h"
#include "config/lines.h"
#include "config/linestate.h"
#include "config/services.h"
#include "config/subscribers.h"
#include "console/syswin.h"
#include "console/window.h"
#include "files/files.h"
#include "kernel/reset.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "lines/buffer.h"
#include "lines/prgrs.h"
#include "messages/messages.h"
#include "platform/clock.h"
#include "platform/cp866.h"
#include "platform/le.h"
#include "protlog/protlog.h"
#include "run/clock.h"
#include "run/run.h"
#include "standby/journal.h"
#include "standby/net.h"
#include "stat/stat.h"
#include "store/records.h"
#include "store/search.h"
#include "store/store.h"
#include "telegram/country.h"
#include "telegram/feetab.h"
#include "telegram/indextab.h"
#include "telegram/marktab.h"
#include "telegram/tariff.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "tables/parprot.h"
#include "tables/route_rec.h"
#include "tables/types.h"
#include "titlebar/cells.h"

int16_t TIMER_RSV = 1;
uint32_t RSV_RUN = 0, RSV_LAP = 0;
int16_t RSV_MAIN_RESTARTED = 0;
uint32_t RSV_REPLAYED = 0, RSV_REFUSED = 0;

namespace {

constexpr uint8_t RAW_NEXT = 88;    // posted as a line event; delivered as 196
constexpr uint8_t CODE_NEXT = 196;
constexpr int UNSEEN_TRIES = 20;    // reads of a record that does not look written yet

int g_unseen = 0;  // reads of the current record that did not look written

bool get_at(int fd, int32_t off, void* b, uint16_t n) {
  return fd >= 0 && off >= 0 && ZUV_lseek(fd, off, 0) == off && ZUV_read(fd, b, n) == int(n);
}
bool put_at(int fd, int32_t off, const void* b, uint16_t n) {
  return fd >= 0 && ZUV_lseek(fd, off, 0) == off && ZUV_write(fd, b, n) == int(n);
}

// The largest block a record may name.
uint8_t g_blk[HDR_PRM_SIZE + TRX_HEAD + TRX_TEXT_MAX];

// The block a record names at pos: its header must say 'A' and pos, and
// its size lie in lo..hi; then n of its bytes (0: all) into g_blk. Its
// size, or -1.
int read_block(int32_t pos, uint16_t lo, uint16_t hi, uint16_t n = 0) {
  if (pos < 0 || pos > TXT_EVNT_WRAP) return -1;
  uint8_t hb[HDR_PRM_SIZE];
  if (!get_at(F_LAN_TXT_EVNT, pos, hb, uint16_t(HDR_PRM_SIZE))) return -1;
  hdrPrmEvnt h;
  hdr_prm_decode(hb, h);
  if (h.id != PRM_ID || h.pos != pos || h.size < lo || h.size > hi) return -1;
  const uint16_t want = n ? n : h.size;
  if (want > sizeof g_blk || !get_at(F_LAN_TXT_EVNT, pos + int32_t(HDR_PRM_SIZE), g_blk, want)) return -1;
  return h.size;
}
// A block of exactly n bytes at the position in the record's bytes 12-15
// (counters and statistics) or 14-17 (the others).
bool fixed_block(const tEVNT& e, int pos_at, uint16_t n) {
  return read_block(int32_t(e.p32(pos_at)), n, n) == n;
}

void show_backlog(uint32_t n, uint8_t attr) {
  char t[12];
  std::snprintf(t, sizeof t, "%06lu", static_cast<unsigned long>(n));
  write_str(24, 55, t, attr);
}

void report(const tEVNT& e, uint32_t count) {
  ++RSV_REFUSED;
  char t[80];
  std::snprintf(t, sizeof t, "Резерв: запись %05lu (код %03d) не применена"_866, static_cast<unsigned long>(count),
                int(e.Cmd));
  write_prot(t, -1);
}

// --- queue events ------------------------------------------------------------

bool in_window(uint32_t id) { return serial_le(NStartEventSync, id) && serial_le(id, NLastEventSync); }

// A slot that the reserve still holds when the main stores into it: it
// leaves its list and its text blocks go back before it is reused.
void release(uint32_t slot) {
  SQUE& q = QUE[slot];
  if (q.nom_que < 3) {
    tarx_corr_dec(q.nom_napr, q.nom_que);
    que_del(slot);
    napr_line_dd(q.nom_napr);
  }
  pasp_destroy(slot);
  q.nom_napr = -1;
  q.nom_que = 3;
  q.nom_prt = 7;
}

int rsv_creat(const tEVNT& e, uint32_t slot, bool done) {
  const int size = read_block(int32_t(e.p32(4)), TRX_HEAD, uint16_t(TRX_HEAD + TRX_TEXT_MAX - 1));
  if (size < 0) return 0;
  SQUE r{};
  t_pascom p{};
  que_decode(g_blk, r);
  pascom_decode(g_blk + SQUE_SIZE, p);
  if (!napr_of(r.nom_napr) || r.nom_prt > 4) return 0;
  // A passport that names another slot is not this slot's telegram: stored
  // here it would give out another's text, and the next start would free
  // the slot it names.
  if (p.dcom != slot) return 0;
  if (done) return 1;
  SQUE& q = QUE[slot];
  if (q.nom_que < 3 || q.text_bl != INF_END) release(slot);
  const uint16_t len = uint16_t(size - TRX_HEAD);
  auto* text = static_cast<char*>(give_mem(uint32_t(len) + 1, 0));
  if (!text) return 0;
  std::memcpy(text, g_blk + TRX_HEAD, len);
  p.size = len;
  uint32_t first = INF_END;
  const int stored = len == 0 || inf_creat(slot, &first, text, len);
  free_mem(text, 0);
  if (!stored) return 0;
  const uint32_t ord = q.ord;
  q = r;
  q.next = q.priv = NO_SLOT;
  q.text_bl = first;
  q.text_mem = nullptr;
  q.sxem = nullptr;
  q.lastEvent = e.NlastEvent;
  q.ord = ord;
  q.nom_que = 3;
  pasp_write(&p, slot);
  que_ins(slot, r.nom_napr, 0, r.nom_prt);
  q.l_time = r.l_time;  // the main's times, not the moment of the replay
  q.time_que = r.time_que;
  write_que(slot, get_ord_count(r.nom_napr, 0, 'E'));
  tarx_corr_inc(r.nom_napr, 0);
  napr_line_dd(r.nom_napr);
  return 1;
}

// The transmission data of a confirmed telegram into the copy that the
// reserve keeps elsewhere (found by its unique number).
int update_copy(const t_pascom& r) {
  uint32_t slot = 0;
  if (r.unic == 0 || !find_comm_unic(r.unic, ' ', &slot, nullptr, nullptr, nullptr, nullptr)) return 0;
  t_pascom p{};
  if (!pasp_read(&p, slot, F_PASP) || p.unic != r.unic) return 0;
  p.lnapr = r.lnapr;
  p.nnapr = r.nnapr;
  p.nline = r.nline;
  p.ln_tr = r.ln_tr;
  p.ncom_tr = r.ncom_tr;
  p.ncoms_tr = r.ncoms_tr;
  p.tr_time = r.tr_time;
  p.index = r.index;
  p.route = r.route;
  std::memcpy(p.trass_obx, r.trass_obx, sizeof p.trass_obx);
  p.numroute = r.numroute;
  std::memcpy(p.auto_ans_tr, r.auto_ans_tr, sizeof p.auto_ans_tr);
  return pasp_write(&p, slot);
}

int rsv_sent(const tEVNT& e, uint32_t slot, bool done) {
  if (read_block(int32_t(e.p32(4)), TRX_HEAD, 0xFFFF, TRX_HEAD) < 0) return 0;
  SQUE r{};
  t_pascom p{};
  que_decode(g_blk, r);
  pascom_decode(g_blk + SQUE_SIZE, p);
  SQUE& q = QUE[slot];
  if (done && !(e.NlastEvent == q.lastEvent && q.nom_que != 2)) return 1;
  const bool free_slot = q.nom_napr == -1 && q.nom_que == 3 && q.nom_prt == 7;
  if (free_slot || (q.unic == p.unic && (q.pr_arx || (q.nom_que == 2 && q.nom_prt == 0)))) return update_copy(p);
  const int napr = p.nnapr;
  if (!napr_of(napr) || q.nom_que >= 3) return 0;
  const int old = q.nom_napr, que = q.nom_que, prt = q.nom_prt;
  const uint32_t next = q.next, priv = q.priv;
  tarx_corr_dec(old, que);
  pasp_write(&p, slot);
  if (que == 2) {
    que_del(slot);
    que_ins(slot, napr, 2, 0);
  } else if (que_ins(slot, napr, 2, 0)) {
    que_relink(priv, next, old, que, prt);
  }
  q.time_tr = p.tr_time;
  q.count_tr = int16_t(p.ncom_tr);
  q.line_tr = int16_t(p.ln_tr);
  std::memcpy(q.kas_num1, r.kas_num1, sizeof q.kas_num1);
  q.l_time = r.l_time;
  q.time_que = r.time_que;
  q.lastEvent = e.NlastEvent;
  tarx_corr_inc(napr, 2);
  write_que(slot, get_ord_count(napr, 2, 'E'));
  napr_line_dd(old);
  napr_line_dd(napr);
  return 1;
}

int rsv_delete(const tEVNT& e, uint32_t slot, bool done) {
  if (done) return 1;
  SQUE& q = QUE[slot];
  if (q.nom_que >= 3) return 0;
  const int napr = q.nom_napr;
  tarx_corr_dec(napr, q.nom_que);
  que_del(slot);
  napr_line_dd(napr);
  q.nom_napr = -1;
  q.nom_que = 3;
  q.nom_prt = 7;
  q.lastEvent = e.NlastEvent;
  write_que(slot, 0);
  pasp_destroy(slot);
  return 1;
}

int rsv_give(const tEVNT& e, uint32_t slot, bool done) {
  SQUE& q = QUE[slot];
  if (q.nom_que != 0) return 0;
  if (done) return 1;
  const int napr = q.nom_napr;
  int prt = q.nom_prt;
  t_pascom p{};
  if (pasp_read(&p, slot, F_PASP) && p.prt < 5) prt = p.prt;  // as the main chose it
  tarx_corr_dec(napr, 0);
  const int32_t waited = q.time_que;
  que_del(slot);
  q.time_que = waited;
  q.lastEvent = e.NlastEvent;
  que_ins(slot, napr, 1, prt);
  tarx_corr_inc(napr, 1);
  write_que(slot, 0);
  napr_line_dd(napr);
  return 1;
}

// A sent telegram back for repeat (the main's find_comm): from queue 2 to
// the head of queue 0 at priority 1, bound to the line that sent it, its
// waiting time kept, its passport marked as a repeat. The trunk's repair
// counts the repeat in count_rep, the operator's renumbering does not.
int rsv_repeat(uint32_t slot) {
  SQUE& q = QUE[slot];
  const int napr = q.nom_napr, line = q.line_tr;
  if (!napr_of(napr) || !TABLIN || line < 0 || line >= QLINES_TOTAL) return 0;
  t_pascom p{};
  if (!pasp_read(&p, slot, F_PASP)) return 0;
  tarx_corr_dec(napr, 2);
  const int32_t waited = q.time_que;
  que_del(slot);
  q.time_que = waited;
  que_ins_s(slot, napr, 0, 1);
  q.line = int16_t(line);
  tarx_corr_inc(napr, 0);
  if (TABLIN[line].type_line == tln_MAG) p.count_rep = uint8_t((p.count_rep + 1) & 15);
  p.status = 3;
  p.pr_not_rsv = 0;
  p.nline = int16_t(line);
  pasp_write(&p, slot);
  write_que(slot, get_ord_count(napr, 0, 'S'));
  napr_line_dd(napr);
  return 1;
}

// --- counters, statistics, clock -----------------------------------------------

int RsvRestoreUnic(const tEVNT& e) {
  if (!fixed_block(e, 2, uint16_t(S_SUNIC_SIZE)) || !put_at(F_SYS, 0, g_blk, uint16_t(S_SUNIC_SIZE))) return 0;
  S_SUNIC r{};
  sunic_decode(g_blk, r);
  NORMAL_RET = r.norm_ret;
  IDENT_COMM = r.id_comm;
  UNIC_COMM = r.un_comm;
  UNIC_SERV = r.un_serv;
  inf_id();
  return 1;
}

int RsvRestoreCntLine(const tEVNT& e) {
  const int line = e.p16(0);
  if (!TABLIN || line < 0 || line >= QLINES_TOTAL || !fixed_block(e, 2, uint16_t(S_SYSCONT_SIZE))) return 0;
  S_SYSCONT r{};
  syscont_decode(g_blk, r);
  if (r.state_line < 0 || r.state_line >= Q_STLN || r.state_line_priv < 0 || r.state_line_priv >= Q_STLN) return 0;
  if (!put_at(F_SYS, SYS_HEAD + int32_t(S_SYSCONT_SIZE) * line, g_blk, uint16_t(S_SYSCONT_SIZE))) return 0;
  DESLN& d = TABLIN[line];
  if (d.type_line != tln_RSV && d.type_line != tln_ARX) {
    d.state_line = t_stln(r.state_line);
    d.state_line_priv = t_stln(r.state_line_priv);
  }
  d.count_rc = r.count_rc;
  d.count_tr = r.count_tr;
  d.num_rc = r.num_rc;
  d.num_tr = r.num_tr;
  inf_line_diag_l(line);
  ZUV_flush(F_SYS);
  return 1;
}

// The day statistics file: the centre at 0, per line a header and its
// counters (206 bytes a line), then the directions.
int RsvRestoreSts(const tEVNT& e) {
  const int n = e.p16(0);
  int32_t at;
  uint16_t size;
  switch (e.Cmd) {
    case c_STS: at = 0, size = 292; break;
    case c_STS_HL:
      if (n < 0 || n >= QLINES_TOTAL) return 0;
      at = 292 + 206 * n, size = 36;
      break;
    case c_STS_L:
      if (n < 0 || n >= QLINES_TOTAL) return 0;
      at = 328 + 206 * n, size = 170;
      break;
    default:
      if (n < 1 || n >= MAX_QNAPR) return 0;
      at = 292 + 206 * int32_t(QLINES_TOTAL) + 36 * (n - 1), size = 36;
      break;
  }
  if (!fixed_block(e, 2, size) || !put_at(F_KK_STAT, at, g_blk, size)) return 0;
  // The counters the reserve keeps in memory take the same values, so that
  // its own writes after a switch-over go on from the main's counts.
  if (e.Cmd == c_STS) {
    stat_zuv_decode(g_blk, STAT_ZUV);
  } else if (e.Cmd == c_STS_L && TABLIN) {
    DESLN& d = TABLIN[n];
    if (d.stat_ln) stat_bd_decode(g_blk, *d.stat_ln);
    if (d.sit) stat_st_decode(g_blk + STAT_BD_SIZE, *d.sit);
  }
  return 1;
}

int RsvRestoreTmrEvnt(const tEVNT& e) {
  if (e.Cmd == c_EXIT) {
    char t[16];
    std::snprintf(t, sizeof t, "РЕЗЕРВ-%03d"_866, int(ROUTE_LOC));
    if (wn[0]) WN_outtxt(wn[0], t, 25, 1, 0x9E);
    return 1;
  }
  ZUVunixtodos(e.p32(0), &TEK_DAT, &TEK_TIME);
  plat::wall_set(tek_wall());
  clock_offset_save();
  time_print();
  if (e.Cmd == c_DAY) {
    isSendNewDayADarx = 0;
    // The main changed its call-record file at this new day; so does the
    // reserve, where the replayed call records go next.
    if (TALKHOOK.reserve_day) {
      char d[12];
      std::snprintf(d, sizeof d, "%02d%02d%04d", TEK_DAT.da_day % 100, TEK_DAT.da_mon % 100,
                    TEK_DAT.da_year % 10000);
      TALKHOOK.reserve_day(d);
    }
  }
  return 1;
}

// --- one step ----------------------------------------------------------------

int dispatch(tEVNT& e) {
  switch (e.Cmd) {
    case c_UNI: return RsvRestoreUnic(e);
    case c_CNT: return RsvRestoreCntLine(e);
    case c_CRT: case c_DST: case c_DEL: case c_GIVE: case c_BACK: return RsvRestoreEvntTarx(&e);
    case c_STS: case c_STS_HL: case c_STS_L: case c_STS_N: return RsvRestoreSts(e);
    case c_HOR: case c_DAY: case c_EXIT: return RsvRestoreTmrEvnt(e);
    case c_FABON: case c_FSXEM: case c_FNAPR: case c_FCOD: case c_FINDEX: return RsvRestoreEvntConfig(&e);
    default:
      if (e.Cmd == c_ClsStsCKK || (e.Cmd >= c_AddAb && e.Cmd <= c_MfyRedNaprPrt) ||
          (e.Cmd >= c_MfyCntTrf && e.Cmd <= c_DelIndex))
        return RsvRestoreCfgEvnts(&e);
      return -1;  // the LAN link's codes and the ones no writer makes: passed over
  }
}

// A record in slot c has been written in this run when its count is the one
// after c (a configuration file's record carries 0).
bool looks_written(const tEVNT& e, uint32_t c) {
  if (e.NCount == evnt_next(c)) return true;
  const bool file_code = (e.Cmd >= c_FABON && e.Cmd <= c_FCOD) || e.Cmd == c_FINDEX;
  return file_code && e.NCount == 0;
}

// The reserve no longer follows the main (why: 1 the main has started
// again, 2 the main has gone round its ring past the reserve's place).
void stop_following(int16_t why) {
  if (RSV_MAIN_RESTARTED) return;
  RSV_MAIN_RESTARTED = why;
  static const std::string state[2] = {" ОСНОВНОЙ ПЕРЕЗАПУЩЕН"_866, " РЕЗЕРВ ОТСТАЛ НА КРУГ"_866};
  static const std::string prot[2] = {"Резерв остановлен: основной перезапущен, перезапустите резерв"_866,
                                      "Резерв остановлен: отстал от журнала основного на круг, перезапустите резерв"_866};
  for (int l = 0; TABLIN && l < QLINES; ++l)
    if (TABLIN[l].type_line == tln_RSV) {
      set_state_line(l, S_BA, state[why - 1].c_str(), TRUE);
      break;
    }
  write_prot(prot[why - 1].c_str(), -1);
  sound_start(SOUND_ERRS, 1);
}
void main_restarted() { stop_following(1); }

// How far the main's run has come: its run and laps (read first: a lap is
// written after the header whose Count went back to 0, so that the place is
// never seen further on than it is), then its header.
bool main_place(uint32_t* run, int64_t* place, hdrFEVNT* h) {
  uint32_t lap = 0;
  *run = lan_run(&lap);
  if (!FixLanEvnt(h) || h->Count > EVNT_MAX_COUNT) return false;
  *place = int64_t(lap) * EVNT_SLOTS + h->Count;
  return true;
}
int64_t own_place() { return int64_t(RSV_LAP) * EVNT_SLOTS + CurHdrEvent.Count % EVNT_SLOTS; }

}  // namespace

int rsv_follow_main() {
  g_unseen = 0;
  // The laps before and after the header agree, or the ring went round
  // just then: read again.
  for (int k = 0; k < 3; ++k) {
    uint32_t before = 0, after = 0;
    RSV_RUN = lan_run(&before);
    if (!FixLanEvnt(&CurHdrEvent)) return 0;
    lan_run(&after);
    RSV_LAP = after;
    if (before == after) break;
  }
  return 1;
}

int RsvRestoreEvntTarx(tEVNT* e) {
  if (!e || !QUE) return 0;
  const uint32_t slot = e->p32(0);
  if (isInvalid(slot) || !que_yk(slot)) return 0;
  if (StartSyncTarxMode && !in_window(e->NlastEvent)) StartSyncTarxMode = 0;
  const bool done = StartSyncTarxMode && isDoneEvent(e->NlastEvent, QUE[slot].lastEvent);
  switch (e->Cmd) {
    case c_CRT: return rsv_creat(*e, slot, done);
    case c_DST: return rsv_sent(*e, slot, done);
    case c_DEL: return rsv_delete(*e, slot, done);
    case c_GIVE: return rsv_give(*e, slot, done);
    case c_BACK:
      // A slot in queue 2: a repeat's return (the main's find_comm). It
      // leaves no stamp of its own, so a copied archive holds it already
      // only when a later change stamped the slot.
      if (QUE[slot].nom_que == 2) return done && QUE[slot].lastEvent != e->NlastEvent ? 1 : rsv_repeat(slot);
      if (QUE[slot].nom_que != 1) return 0;
      return done ? 1 : RsvBackTlg(e, slot);
    default: return 0;
  }
}

int RsvBackTlg(tEVNT* e, uint32_t slot) {
  SQUE* qp = que_yk(slot);
  if (isInvalid(slot) || !qp || qp->nom_que != 1) return 0;
  SQUE& q = *qp;
  const int napr = q.nom_napr, prt = q.nom_prt < 5 ? q.nom_prt : 4;
  tarx_corr_dec(napr, 1);
  const int32_t waited = q.time_que;
  que_del(slot);
  q.time_que = waited;
  q.lastEvent = e ? e->NlastEvent : getNewIdEvent();
  // Back where the main put it: at the head of its queue 0.
  que_ins_s(slot, napr, 0, prt);
  q.kpow = uint8_t((q.kpow + 1) & 15);
  tarx_corr_inc(napr, 0);
  write_que(slot, get_ord_count(napr, 0, 'S'));
  napr_line_dd(napr);
  return 1;
}

int RsvBackAllTlg() {
  for (int n = 1; QUE && CAT && n < MAX_QNAPR; ++n) {
    if (!napr_of(n)) continue;
    int32_t moved = 0;
    for (int prt = 0; prt < 5; ++prt) {
      // From the tail: each goes to the head, so the list keeps its order.
      uint32_t s = CAT[n].COMME[5 + prt];
      while (s != NO_SLOT && moved++ < EMK_TARX) {
        const uint32_t before = QUE[s].priv;
        if (!RsvBackTlg(nullptr, s)) break;
        s = before;
      }
    }
  }
  return 1;
}

int RsvRestoreEvntConfig(tEVNT* e) {
  if (!e) return 0;
  // The reserve writes its own file from its tables; the directions, the
  // schemes, the subscriber, the tariff codes and the country files have
  // their writers here yet.
  switch (e->Cmd) {
    case c_FABON: return save_abon();
    case c_FSXEM: return save_sxem();
    case c_FNAPR: return save_napr();
    case c_FCOD: return proc1_wr_cod();
    case c_FINDEX: return save_index();
    default: return 0;
  }
}

int RsvRestoreCfgEvnts(tEVNT* e) {
  if (!e) return 0;
  switch (e->Cmd) {
    case c_ClsStsCKK:
      // A closed call: its record written at the place the main wrote it.
      if (!fixed_block(*e, 4, uint16_t(evnt_block_size(c_ClsStsCKK)))) return 0;
      return TALKHOOK.replay ? TALKHOOK.replay(g_blk) : 0;
    case c_QueCopyNP: {
      if (!fixed_block(*e, 4, uint16_t(T_QCNP_SIZE))) return 0;
      t_qcnp b{};
      qcnp_decode(g_blk, b);
      if (isInvalid(b.np) || !napr_of(b.nom_napr) || b.nom_que < 0 || b.nom_que > 2 || b.nom_prt < 0 || b.nom_prt > 4)
        return 0;
      return rsv_que_copy_np(uint32_t(uint16_t(b.nom_napr)) | uint32_t(b.nom_que) << 16, b.nom_prt, b.np, e->p32(0));
    }
    case c_SetPrOpl: return rsv_set_pr_opl(e->p32(0), e->p16(4)) == 0;
    case c_MfyStsNapr: {
      const int state = e->p16(2);
      if (state < 0 || state > 15) return 0;
      return rsv_mfy_sts_napr(napr_of(e->p16(0)), t_stln(state));
    }
    case c_DelNapr: {
      const int n = e->p16(0);
      uint32_t waiting = 0;
      if (const SCAT* c = napr_of(n) ? cat_yk(n) : nullptr)
        for (int p = 0; p < 5; ++p) waiting += c->KCOMM[p];
      return rsv_del_napr(n, waiting);
    }
    case c_MfyParNapr: {
      if (!fixed_block(*e, 4, uint16_t(STB_ROUTE_SIZE))) return 0;
      STB_ROUTE b{};
      stb_route_decode(g_blk, b);
      return rsv_mfy_par_napr(e->p16(0), &b);
    }
    case c_AddInd3Napr: case c_DelInd3Napr: {
      if (!fixed_block(*e, 4, uint16_t(IND_3_SIZE))) return 0;
      IND_3 b{};
      ind3_decode(g_blk, b);
      return e->Cmd == c_AddInd3Napr ? rsv_ins_ind3_napr(e->p16(0), &b) : rsv_del_ind3_napr(e->p16(0), &b);
    }
    case c_AddInd6Napr: case c_DelInd6Napr: {
      if (!fixed_block(*e, 4, uint16_t(IND_6_SIZE))) return 0;
      IND_6 b{};
      ind6_decode(g_blk, b);
      return e->Cmd == c_AddInd6Napr ? rsv_ins_ind6_napr(e->p16(0), &b) : rsv_del_ind6_napr(e->p16(0), &b);
    }
    case c_MfyRaspNapr: {
      if (!fixed_block(*e, 4, uint16_t(SBL_TIM_SIZE))) return 0;
      SBL_TIM t{};
      sbl_tim_decode(g_blk, t);
      return rsv_mfy_rasp_napr(e->p16(0), e->p16(2), &t);
    }
    case c_MfyRedNaprPrt: {
      if (!fixed_block(*e, 4, uint16_t(SRED_BY_PRT_SIZE))) return 0;
      SRED_BY_PRT r{};
      sred_by_prt_decode(g_blk, r);
      return rsv_mfy_red_napr_prt(e->p16(0), &r);
    }
    case c_MfyRedNapr: {
      if (!fixed_block(*e, 4, uint16_t(SRED_BY_CTG_SIZE))) return 0;
      SRED_BY_CTG r{};
      sred_by_ctg_decode(g_blk, r);
      return rsv_mfy_red_napr(e->p16(0), &r);
    }
    case c_MfyObxNapr: {
      if (!fixed_block(*e, 4, uint16_t(SAVR_OBX_SIZE))) return 0;
      SAVR_OBX o{};
      savr_obx_decode(g_blk, o);
      return rsv_mfy_obx_napr(e->p16(0), &o);
    }
    case c_MfyKTrf: {
      if (!fixed_block(*e, 4, uint16_t(K_TRF_D_SIZE))) return 0;
      K_TRF_D k;
      k_trf_decode(g_blk, k);
      return rsv_mfy_k_trf(e->p16(0), k.k_trf);
    }
    // The subscribers window: the record of the subscriber.
    case c_AddAb: case c_MfyAb: case c_DelAb: {
      if (!fixed_block(*e, 4, uint16_t(T_ABON_SIZE))) return 0;
      t_abon a{};
      abon_decode(g_blk, a);
      return e->Cmd == c_AddAb ? rsv_insert_ab(&a) : e->Cmd == c_MfyAb ? rsv_modify_ab(&a) : rsv_delete_ab(&a);
    }
    // The tariff marks window: the mark's place, then its record.
    case c_AddMrk: case c_MfyMrk: case c_DelMrk: {
      if (!fixed_block(*e, 4, uint16_t(TAB_COD_SIZE))) return 0;
      tab_cod c{};
      tab_cod_decode(g_blk, c);
      return e->Cmd == c_AddMrk ? rsv_add_mrk(&c) : e->Cmd == c_MfyMrk ? rsv_mfy_mrk(e->p16(0), &c)
                                                                      : rsv_del_mrk(e->p16(0), &c);
    }
    // The schemes window: a scheme, or the scheme's number, a member's
    // position and the member.
    case c_CrtSx: case c_DelSx: {
      if (!fixed_block(*e, 4, uint16_t(S_SXEM_SIZE))) return 0;
      S_SXEM s{};
      sxem_decode(g_blk, s);
      return e->Cmd == c_CrtSx ? rsv_insert_sxm(&s) : rsv_delete_sxm(&s);
    }
    case c_AddIndSx: case c_MfyIndSx: case c_DelIndSx: {
      if (!fixed_block(*e, 4, uint16_t(S_SXIND_SIZE))) return 0;
      S_SXIND m{};
      sxind_decode(g_blk, m);
      if (e->Cmd == c_AddIndSx) return rsv_add_ind_sxm(e->p16(0), &m);
      return e->Cmd == c_MfyIndSx ? rsv_mfy_ind_sxm(e->p16(0), e->p16(2), &m) : rsv_del_ind_sxm(e->p16(0), e->p16(2), &m);
    }
    // The fee and tariff windows: the whole table changed.
    case c_MfyCost: case c_MfyNDS: case c_MfyNalSP: {
      if (!fixed_block(*e, 4, uint16_t(TAB_COST_SIZE))) return 0;
      tab_cost t{};
      tab_cost_decode(g_blk, t);
      return rsv_mfy_cost(&t);
    }
    case c_MfyMinTrfLtr: {
      if (!fixed_block(*e, 4, uint16_t(TAB_CAT_NEW_SIZE))) return 0;
      tab_cat_new t{};
      tab_cat_new_decode(g_blk, t);
      return rsv_mfy_ltr(&t);
    }
    case c_MfyIKwit: {
      if (!fixed_block(*e, 4, uint16_t(TAB_I_COST_SIZE))) return 0;
      tab_i_cost t{};
      tab_i_cost_decode(g_blk, t);
      return rsv_mfy_i_cost(&t);
    }
    case c_MfyTrf: {
      if (!fixed_block(*e, 4, uint16_t(TAB_COD_SIZE))) return 0;
      tab_cod c{};
      tab_cod_decode(g_blk, c);
      return rsv_mfy_trf(e->p16(0), &c);
    }
    case c_MfyITrf: {
      if (!fixed_block(*e, 4, uint16_t(TAB_INTER_SIZE))) return 0;
      tab_inter t{};
      tab_inter_decode(g_blk, t);
      return rsv_mfy_i_trf(e->p16(0), &t);
    }
    // The regions window: the region's row, then its record.
    case c_MfyCntTrf: case c_InsCntTrf: case c_DelCntTrf: {
      if (!fixed_block(*e, 4, uint16_t(TAB_CNT_TARIF_SIZE))) return 0;
      tab_cnt_tarif t{};
      tab_cnt_tarif_decode(g_blk, t);
      return rsv_mfy_tab_cnt_tarif(e->Cmd, e->p16(0), &t);
    }
    // The index window: the index's row.
    case c_AddIndex: case c_MfyIndex: case c_DelIndex: {
      if (!fixed_block(*e, 4, uint16_t(T_INDEX_SIZE))) return 0;
      t_index r{};
      t_index_decode(g_blk, r);
      return e->Cmd == c_AddIndex ? rsv_add_index(&r) : e->Cmd == c_MfyIndex ? rsv_mfy_index(&r) : rsv_del_index(&r);
    }
    // The lines window's moves: the values in the record itself.
    case c_DelLnNapr: return rsv_del_ln_napr(e->p16(0), e->p16(2));
    case c_AddLnNapr: return rsv_add_ln_napr(e->p16(0), e->p16(2), e->p16(4), e->p16(6));
    // The line parameter editor: the line, then its block.
    case c_MfyParLine: {
      if (!fixed_block(*e, 4, uint16_t(DESLN_SIZE))) return 0;
      DESLN d{};
      desln_decode(g_blk, d);
      return rsv_mfy_par_line(e->p16(0), &d);
    }
    case c_MfyParLAO:
      if (!fixed_block(*e, 4, uint16_t(A_ANSWER_REC))) return 0;
      return rsv_mfy_par_AO(e->p16(0), reinterpret_cast<const char*>(g_blk));
    case c_MfyParLNotes:
      if (!fixed_block(*e, 4, uint16_t(NOTES_REC))) return 0;
      return rsv_mfy_par_notes(e->p16(0), reinterpret_cast<const char*>(g_blk));
    default:
      // A record of a kind this centre does not know: passed over.
      return 0;
  }
}

int16_t RsvGetNxtEvent() {
  hdrFEVNT h;
  uint32_t run = 0;
  int64_t place = 0;
  if (!main_place(&run, &place, &h)) return 0;
  if (RSV_RUN != 0 && run == 0) return 0;  // the run file cannot be read now
  if (run != RSV_RUN) {
    main_restarted();
    return 0;
  }
  // A whole ring ahead: the record the reserve wants is gone, or goes with
  // the main's next write (the ring's arithmetic alone would show no
  // backlog at all).
  if (place - own_place() >= int64_t(EVNT_SLOTS)) {
    stop_following(2);
    return 0;
  }
  if (CurHdrEvent.Count == h.Count) {
    show_backlog(0, 0x07);
    return 0;
  }
  const uint32_t backlog = evnt_backlog(h.Count, CurHdrEvent.Count);
  IdEVENT = h.lastEvent;
  uint8_t probe[32];
  if (!get_at(F_LAN_TXT_EVNT, 0, probe, sizeof probe)) return 0;
  show_backlog(backlog, 0x70);
  uint8_t rec[TEVNT_SIZE];
  const uint32_t at = CurHdrEvent.Count % EVNT_SLOTS;
  if (!get_at(F_LAN_EVNT, evnt_slot_offset(at), rec, uint16_t(TEVNT_SIZE))) return 0;
  tEVNT e;
  tevnt_decode(rec, e);
  // What was read belongs to the run the reserve follows only if the run
  // has not changed meanwhile, nor the main's ring gone over its slot.
  if (!main_place(&run, &place, &h)) return 0;
  if (run != RSV_RUN) {
    main_restarted();
    return 0;
  }
  if (place - own_place() > int64_t(EVNT_SLOTS)) {
    stop_following(2);
    return 0;
  }
  if (!looks_written(e, at) && ++g_unseen < UNSEEN_TRIES) return 0;
  const bool seen = looks_written(e, at);
  g_unseen = 0;
  const int r = seen ? dispatch(e) : 0;
  if (r == 0) report(e, at);
  if (r == 1) ++RSV_REPLAYED;
  CurHdrEvent.Count = evnt_next(at);
  if (CurHdrEvent.Count == 0) ++RSV_LAP;
  return 1;
}

void BrumReserv() {
  const int me = P_LINE;
  auto* loc = static_cast<t_loc_lan*>(give_mem(sizeof(t_loc_lan), 0));
  if (!loc) {
    t_error(64, nullptr);
    F_END();
  }
  if (TABLIN && me < QLINES) TABLIN[me].loc_ln = loc;
  InitLocBuffers(me, loc->dsc.buffers);
  proc_wait_start_zuv();
  DESLN* d = TABLIN && me < QLINES ? &TABLIN[me] : nullptr;
  if (d) initLANdesc(d, d->snp);
  if (!isRESERV) {
    set_state(S_BD, TRUE);
    for (;;) get_rs_p();
  }
  if (d) d->p_emulat = 0;
  set_state(S_PB, TRUE);
  // After a copy of the main's archive the place was taken before the copy,
  // so that what the main journaled meanwhile is replayed too.
  if (!RsvTarxRestoreFromLan) rsv_follow_main();
  auto state = [&] { return d ? d->state_line : S_NULL; };
  auto next_step = [&] { write_inp_rs(make_siors(EV_LINE, uint16_t(me), RAW_NEXT)); };
  TIMER_RSV = 1;
  timer_start_n(me, TIMER_RSV);
  for (;;) {
    get_rs_p();
    const SIORS ev = ACT_PROC;
    if (ev.sourc == EV_TIMER) {
      TIMER_RSV = 1;
      if (state() == S_PB && isRESERV && isUnderLAN && RsvGetNxtEvent()) next_step();
      timer_start_n(me, TIMER_RSV);
    } else if (ev.sourc == EV_CMD) {
      TIMER_RSV = 1;
      if (ev.s == 4) {
        const int want = int16_t(ev.p.inf[0]);
        static const std::string disp = "Команда диспетчера"_866;
        if (want == S_PB && state() != S_PB && !RSV_MAIN_RESTARTED) {
          set_state_inf(S_PB, disp.c_str(), TRUE);
        } else if (want == S_BD) {
          if (state() != S_BD) {
            if (d) d->p_emulat = 0;
            set_state_inf(S_BD, disp.c_str(), TRUE);
          }
          TIMER_RSV = 3;
        } else if (want == S_BT) {
          if (state() != S_BT && d) {
            TIMER_RSV = 3;
            static const std::string bt = " ПО PАСПИСАHИЮ"_866;
            d->p_emulat = 0;
            if (state() == S_BD) {
              d->state_line_priv = S_BD;
              set_state_inf(S_BT, bt.c_str(), TRUE);
            } else {
              set_state_inf(S_BT, bt.c_str(), TRUE);
              d->state_line_priv = d->state_line;
            }
          }
        }
      }
      timer_start_n(me, TIMER_RSV);
    } else if (ev.sourc == EV_LINE) {
      if (ev.s == CODE_NEXT && state() == S_PB) {
        TIMER_RSV = 1;
        if (isRESERV && RsvGetNxtEvent()) {
          next_step();
          timer_start_n(me, TIMER_RSV);
        } else {
          timer_start_n_55(me, 10);
        }
      } else {
        timer_start_n(me, TIMER_RSV);
      }
    }
  }
}

void SendNewDayADarx() {
  for (int l = 0; TABLIN && l < QLINES; ++l)
    if (TABLIN[l].type_line == tln_ARX) {
      send_yk(l, 13, 0, 0);
      return;
    }
}

namespace {
void replay_reset() {
  TIMER_RSV = 1;
  RSV_RUN = RSV_LAP = 0;
  RSV_MAIN_RESTARTED = 0;
  RSV_REPLAYED = RSV_REFUSED = 0;
  g_unseen = 0;
}
}  // namespace
RESET_ON(RESET_ROOMS, replay_reset);
