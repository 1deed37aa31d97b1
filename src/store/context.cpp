// The context file (store/context.h): the store's counters and every line's
// state and counters, kept across a restart.
//
// Owned by the store: F_SYS, NORMAL_RET and isRospSYS. Called by the
// storing (the counters record with every unique number), by every change
// of a line's counters or state (the line's record), by the start-up
// (cont_start_0, cont_start) and by F_END (file_sys_e). The counters record
// carries norm_ret 0 while the centre runs and 1 only after the orderly
// exit, so that the next start can tell an abnormal end (a file laid out
// at this start follows no run: no abnormal end).
#include <cstdio>

#include "archive/archive.h"
#include "config/linestate.h"
#include "config/services.h"
#include "files/files.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "protlog/protlog.h"
#include "run/run.h"
#include "standby/standby.h"
#include "store/records.h"
#include "store/store.h"
#include "store/storeio.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"

int16_t F_SYS = -1;
logical NORMAL_RET = FALSE;
int16_t isRospSYS = 0;

namespace {

uint32_t sys_size() { return uint32_t(QLINES_TOTAL) * uint32_t(S_SYSCONT_SIZE) + uint32_t(SYS_HEAD); }

S_SUNIC counters(logical norm, uint32_t t_time) {
  return S_SUNIC{norm, IDENT_COMM, T_DISCET, UNIC_COMM, UNIC_SERV, t_time};
}

int put_counters(const S_SUNIC& r) {
  uint8_t raw[S_SUNIC_SIZE];
  sunic_encode(r, raw);
  return store_io::put(F_SYS, 0, raw, uint16_t(S_SUNIC_SIZE));
}

// Opens the file for the run. A handle left from an earlier run was closed
// with every other file at its end, and its number may be another file's
// now: it is forgotten, not closed.
int open_sys() {
  F_SYS = int16_t(ZUV_open(NAME_SYS, F_RDWR));
  if (F_SYS >= 0) ZUV_durable(F_SYS, RANK_SYS);
  return F_SYS >= 0;
}

// The state a line comes back in after a restart, by its type.
t_stln restored_state(t_tpln type, int s) {
  const bool rsv = isRESERV != 0;
  auto is = [s](t_stln a) { return s == a; };
  int r;
  switch (type) {
    case tln_RKG: case tln_RKR: case tln_RT: case tln_IBM:
      r = is(S_BD) || is(S_BT) || (rsv && is(S_PB)) ? s : S_BA;
      break;
    case tln_AKC: case tln_ASY:
      r = S_PB;
      break;
    case tln_MT: case tln_OBT: case tln_IND: case tln_KCC:
    case kk_MAG: case kk_KMG: case kk_AB: case kk_PGA:
      r = is(S_BD) || is(S_BT) ? s : S_PB;
      break;
    case tln_MAG:
      r = rsv ? s : (is(S_BD) ? S_BD : S_CB);
      break;
    case tln_ODP: case tln_PT:
      r = is(S_BD) || is(S_BT) || is(S_BAsn) || (rsv && is(S_PB)) ? s : S_BA;
      break;
    case tln_RS:
      r = s;
      break;
    default:
      r = S_BA;
  }
  return r < 0 || r >= Q_STLN ? S_BD : t_stln(r);
}

}  // namespace

int cont_flush_id() {
  if (F_SYS < 0) return 0;
  S_SUNIC r = counters(FALSE, zuv_now());
  // On the disk before the next output leaves (a durable file): not synced
  // for each number.
  if (!put_counters(r)) return 0;
  if (jr_on()) SaveUniForRsv(&r);
  return 1;
}

int cont_flush_stat() { return 1; }

int cont_flush_line_n(int line) {
  if (line < 0 || line >= QLINES_TOTAL || !TABLIN || F_SYS < 0) return 0;
  const DESLN& d = TABLIN[line];
  S_SYSCONT r{d.state_line, d.state_line_priv, d.count_rc, d.count_tr, d.num_rc, d.num_tr};
  uint8_t raw[S_SYSCONT_SIZE];
  syscont_encode(r, raw);
  if (!store_io::put(F_SYS, uint32_t(SYS_HEAD) + uint32_t(S_SYSCONT_SIZE) * uint32_t(line), raw,
                     uint16_t(S_SYSCONT_SIZE)))
    return 0;
  if (jr_on()) SaveCntForRsv(line, &r);
  return 1;
}

LINESTATE_HOOK(state_set, cont_flush_line_n);

int cont_flush_line() { return cont_flush_line_n(P_LINE); }

int cont_flush_line_stday() {
  int r = cont_flush_line_n(P_LINE);
  ZUV_flush(F_SYS);
  return r;
}

int write_con_0() { return F_SYS >= 0 ? put_counters(counters(NORMAL_RET, zuv_now())) : 0; }

void file_sys_e() {
  if (F_SYS < 0) return;
  NORMAL_RET = TRUE;
  write_con_0();
  ZUV_flush(F_SYS);
  char t[96];
  write_prot("\n", -1);
  write_prot_t_time(-1);
  std::snprintf(t, sizeof t, " -- Выход  К.сообщ=%06lu"_866, (unsigned long)inf_tarx_qs());
  write_prot(t, -1);
  std::snprintf(t, sizeof t, "  Тек.ид.а=%06ld  Тек.ид=%06ld"_866, long(IDENT_COMM), long(UNIC_COMM));
  write_prot(t, -1);
}

int rosp_sys() {
  NORMAL_RET = FALSE;
  if (F_SYS < 0 || ZUV_chsize(F_SYS, 0) != 0 || ZUV_lseek(F_SYS, 0, 0) != 0) return 0;
  static const uint8_t zero[512] = {};
  for (uint32_t done = 0, n = sys_size(); done < n;) {
    uint16_t k = uint16_t(n - done < sizeof zero ? n - done : sizeof zero);
    if (ZUV_write(F_SYS, zero, k) != k) return 0;
    done += k;
  }
  isRospSYS = 1;
  if (!put_counters(counters(FALSE, 0))) return 0;
  ZUV_flush(F_SYS);
  return 1;
}

int cont_start_0() {
  if (!NAME_SYS) return 1;
  // A reserve starts from the main's context file, copied over the network
  // drive.
  if (!reserve_copy(NAME_SYS)) return 1;
  bool laid_out = false;
  if (!open_sys()) {
    F_SYS = int16_t(ZUV_creat(NAME_SYS, 0));
    if (F_SYS >= 0) ZUV_durable(F_SYS, RANK_SYS);
    if (F_SYS < 0 || !rosp_sys()) return 1;
    laid_out = true;
  }
  if (ZUV_lseek(F_SYS, 0, 2) != int32_t(sys_size())) {
    if (!t_ask(0, "Размер файла счетчиков не соотв конф-меняем его размер?"_866)) return 1;
    if (ZUV_chsize(F_SYS, int32_t(sys_size())) != 0) return 1;
  }
  uint8_t raw[S_SUNIC_SIZE];
  if (store_io::get(F_SYS, 0, raw, uint16_t(S_SUNIC_SIZE)) != int(S_SUNIC_SIZE)) return 1;
  S_SUNIC r;
  sunic_decode(raw, r);
  // A file laid out just now follows no run that could have ended badly.
  NORMAL_RET = laid_out ? TRUE : r.norm_ret;
  // A counter outside its range (a damaged record) starts again at 1: the
  // next unique number, the second counter, and the slots, which are taken
  // from slot 1 on again.
  IDENT_COMM = r.id_comm < uint32_t(EMK_TARX > 0 ? EMK_TARX : 0) ? r.id_comm : 0;
  T_DISCET = r.t_disc;
  UNIC_COMM = r.un_comm >= 1 && r.un_comm <= UNIC_MAX ? r.un_comm : 1;
  UNIC_SERV = r.un_serv >= 1 && r.un_serv <= 9999 ? r.un_serv : 1;
  // From now on the file says "running": an end other than the orderly
  // exit leaves 0 for the next start to see. The time of the last save
  // stays, for the stop statistics of the start-up.
  r.norm_ret = FALSE;
  if (!put_counters(r)) return 1;
  ZUV_flush(F_SYS);
  return laid_out ? 2 : 0;
}

int cont_start() {
  if (F_SYS < 0 || !TABLIN) return 1;
  for (int line = 0; line < QLINES_TOTAL; ++line) {
    uint8_t raw[S_SYSCONT_SIZE];
    for (auto& b : raw) b = 0xFF;  // a record beyond the end reads as state -1
    if (store_io::get(F_SYS, uint32_t(SYS_HEAD) + uint32_t(S_SYSCONT_SIZE) * uint32_t(line), raw,
                      uint16_t(S_SYSCONT_SIZE)) < 0)
      return 1;
    S_SYSCONT r;
    syscont_decode(raw, r);
    DESLN& d = TABLIN[line];
    d.state_line = restored_state(d.type_line, r.state_line);
    d.count_rc = r.count_rc;
    d.count_tr = r.count_tr;
    d.num_rc = r.num_rc;
    d.num_tr = r.num_tr;
  }
  for (int n = 1; TB_NAPR && n < MAX_QNAPR; ++n) {
    STB_ROUTE* np = TB_NAPR[n];
    if (!np || np->type == tln_IND || np->type == tln_MAG) continue;
    const bool exchange = np->type == kk_MAG || np->type == kk_KMG || np->type == kk_AB;
    if (exchange && np->kline == 0) np->status = S_BD;
    else if (!prow_bw(n)) np->status = S_BT;
  }
  return 0;
}
