// The start of the current archive (tarx_start): the three files at the
// size the capacity EMK_TARX requires, the queues and the bitmap, and the
// queues rebuilt from the queue file and the passports in their old order;
// store_present and store_reset.
//
// Owned by the store. Called once by the start-up sequence, before the
// processes exist: nothing here yields. A file that does not exist is laid
// out without a question (it holds nothing to lose); a file of the wrong
// size is laid out only when the operator agrees. A slot whose passport or
// text chain is not sound is freed; the report of such slots ("Comm.bad"),
// the copy from the main machine, the downtime added to the waiting times
// and the counters raised from the passports come with the recovery of the
// archive.
#include <algorithm>
#include <cstring>

#include "config/desln.h"
#include "config/directions.h"
#include "config/params.h"
#include "config/services.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/timers.h"
#include "platform/cp866.h"
#include "platform/durable.h"
#include "store/records.h"
#include "store/store.h"
#include "super/messages.h"
#include "super/start.h"

namespace {

struct ArxFile {
  char** name;
  int16_t* fd;
  uint32_t rec;
  const char* ask;
  int (*rosp)(int);
  int rank;
};

// 1 when the file has its size or was laid out; 0 when the operator kept a
// file of the wrong size; -1 when the lay-out failed.
int check_file(const ArxFile& f, bool force) {
  if (!*f.name) return -1;
  const int64_t want = int64_t(EMK_TARX) * f.rec;
  const int32_t have = isFileExist(*f.name) ? get_file_size(*f.name) : -1;
  if (!force && have == want) return 1;
  if (!force && have >= 0 && !t_ask_f(0, f.ask)) return 0;
  int fd = ZUV_creat(*f.name, 0);
  if (fd < 0) return -1;
  int ok = f.rosp(fd) && ZUV_flush(fd) == 0;
  ZUV_close(fd);
  return ok ? 1 : -1;
}

// As the context file's: a handle of an earlier run is forgotten, not closed.
bool open_file(const ArxFile& f) {
  *f.fd = int16_t(ZUV_open(*f.name, F_RDWR));
  if (*f.fd >= 0) ZUV_durable(*f.fd, f.rank);
  return *f.fd >= 0;
}

// A slot that cannot be restored is written free.
void drop(uint32_t slot) {
  SQUE& q = QUE[slot];
  q.lastEvent = 0;
  q.text_bl = INF_END;
  que_free_slot(slot, 7);
}

// Restores one slot from its record; 1 when it is queued again.
int restore(uint32_t slot, SQUE_D r, uint32_t now) {
  if (!napr_ok(r.nom_napr)) {
    if (!STB_SBR) return 0;
    r.nom_napr = STB_SBR->num;
  }
  t_pascom p{};
  if (!pasp_read(&p, slot, F_PASP) || p.dcom == 0 || p.dcom >= uint32_t(EMK_TARX)) return 0;
  r.pr_arx = 0;
  SQUE& q = QUE[slot];
  std::memset(&q, 0, sizeof q);
  q.next = q.priv = NO_SLOT;
  q.time_tr = p.tr_time;
  q.time_rc = p.rc_time;
  q.text_bl = r.text_bl;
  q.time_que = r.time_que > 0 ? r.time_que : 0;
  q.l_time = now;
  q.unic = r.unic;
  q.count_tr = int16_t(p.ncom_tr);
  q.line_tr = int16_t(p.ln_tr);
  q.line_rc = int16_t(p.ln_rec);
  q.count_rc = int16_t(p.ncom_rec);
  q.line = p.nline;
  q.pr_slow = r.pr_slow;
  q.pr_zav_rr = r.pr_zav_rr;
  q.disable_obx = p.numroute >= 2;
  q.dann_pod = p.dann_pod;
  q.type = p.type_tlg;
  std::memcpy(q.kas_num, p.kas_num, 15);
  std::memcpy(q.kas_num1, p.kas_num1, 15);
  q.pr_opl = p.tcost > ZUV_TIME_FLOOR ? 1 : 0;
  q.lastEvent = r.lastEvent;
  q.ord = r.count;
  q.nom_napr = r.nom_napr;
  q.nom_que = 3;  // in no list yet
  uint32_t blocks[MAX_CHAIN];
  int n = 0;
  if (!inf_nblt(slot, blocks, &n, F_COMM)) return 0;
  for (int i = 0; i < n; ++i)
    if (!inf_zan_zone(blocks[i])) {
      // A second chain through a block: the blocks taken for this one go back.
      for (int j = 0; j < i; ++j) inf_free_zone(blocks[j]);
      return 0;
    }
  bool rewrite = false;
  if (!napr_ok(p.nnapr)) {
    p.nnapr = r.nom_napr;
    rewrite = true;
  }
  const bool was_given = r.nom_que == 1;
  if (was_given) {
    r.nom_que = 0;
    if (p.type == 0) {
      p.status = 3;
      rewrite = true;
    }
  }
  if (rewrite) pasp_write(&p, slot);
  if (r.nom_que > 2 || r.nom_prt > 4 || !que_ins(slot, r.nom_napr, r.nom_que, r.nom_prt)) {
    for (int i = 0; i < n; ++i) inf_free_zone(blocks[i]);
    return 0;
  }
  if (r.nom_que == 0 && !p.schem) attention_include(&p, nullptr);
  if (was_given) write_que(slot, 0);
  tarx_corr_inc(r.nom_napr, r.nom_que);
  return 1;
}

// Restores the order of one list from the ordinals stored with its slots:
// the slots with an ordinal above 0 (as unsigned numbers) follow in
// ascending order of it, those with 0 stay in front in their old order; the
// slots moved get fresh tail ordinals. (The same order as choosing the
// greatest ordinal again and again, one slot at a time.)
void reorder(int napr, int que, int prt) {
  const SCAT& c = CAT[napr];
  const int l = que * 5 + prt;
  const uint32_t n = c.KCOMM[l];
  struct Pair {
    uint32_t ord, slot, at;
  };
  auto* pairs = static_cast<Pair*>(give_mem(n * uint32_t(sizeof(Pair)), 46));  // {ordinal, slot} in list order
  auto* chosen = static_cast<Pair*>(give_mem(n * uint32_t(sizeof(Pair)), 46));
  if (!pairs || !chosen) {
    if (pairs) free_mem(pairs, 46);
    if (chosen) free_mem(chosen, 46);
    return;
  }
  uint32_t k = 0, m = 0;
  for (uint32_t s = c.COMM[l]; s != NO_SLOT && k < n; ++k, s = QUE[s].next) pairs[k] = {QUE[s].ord, s, k};
  for (uint32_t i = 0; i < k; ++i)
    if (pairs[i].ord > 0) chosen[m++] = pairs[i];
  std::stable_sort(chosen, chosen + m, [](const Pair& a, const Pair& b) { return a.ord > b.ord; });
  if (m < k && pairs[0].ord == 0) chosen[m++] = pairs[0];
  // Each chosen slot went to the head of a scratch list, so they follow in
  // the reverse of the order chosen.
  for (uint32_t i = m; i-- > 0;) {
    const uint32_t s = chosen[i].slot;
    SQUE& q = QUE[s];
    const int32_t waited = q.time_que;
    const uint32_t since = q.l_time;
    que_del(s);
    q.time_que = waited;
    q.l_time = since;
    que_ins(s, napr, que, prt);
    write_que(s, get_ord_count(napr, que, 'E'));
  }
  free_mem(pairs, 46);
  free_mem(chosen, 46);
}

}  // namespace

int tarx_start() {
  time_read_dos();
  const uint32_t now = zuv_now();
  const ArxFile files[3] = {
      {&NAME_QUE, &F_QUE, uint32_t(SQUE_D_SIZE), "Изменилась длина файла очередей, расписать файл?"_866, que_rosp,
       RANK_QUE},
      {&NAME_PASP, &F_PASP, uint32_t(T_PASCOM_SIZE), "Изменилась длина файла паспортов, расписать файл?"_866,
       pasp_rosp, RANK_PASP},
      {&NAME_COMM, &F_COMM, uint32_t(S_INF_BUF_SIZE), "Изменилась длина файла сообщений, расписать файл?"_866,
       inf_rosp, RANK_COMM},
  };
  if (EMK_TARX < 2) return 3;
  plat::on_durable_synced(store_synced);
  bool laid_out = false;
  for (int i = 0; i < 3; ++i) {
    const bool had = isFileExist(*files[i].name) &&
                     get_file_size(*files[i].name) == int64_t(EMK_TARX) * files[i].rec;
    const int r = check_file(files[i], i == 2 && laid_out);
    if (r < 0) return i == 2 ? 2 : 3;
    if (r == 0) {
      zuv_end();
      return 3;
    }
    if (i < 2 && !had) laid_out = true;
  }
  if (!que_start() || !open_file(files[2]) || !inf_zone_start() || !open_file(files[1]) ||
      !open_file(files[0]))
    return 3;
  if (ARX_ERR) free_mem(ARX_ERR, 0);
  ARX_ERR = static_cast<uint8_t*>(give_mem(QLINES_TOTAL ? QLINES_TOTAL : 1, 45));
  if (!ARX_ERR) return 4;
  // The queue file, a batch of records at a time.
  constexpr uint32_t kBatch = 1000;
  auto* raw = static_cast<uint8_t*>(give_mem(kBatch * uint32_t(SQUE_D_SIZE), 46));
  if (!raw) return 3;
  for (uint32_t first = 1; first < uint32_t(EMK_TARX); first += kBatch) {
    const uint32_t n = std::min<uint32_t>(kBatch, uint32_t(EMK_TARX) - first);
    if (ZUV_lseek(F_QUE, int32_t(first * SQUE_D_SIZE), 0) < 0 ||
        ZUV_read(F_QUE, raw, uint16_t(n * SQUE_D_SIZE)) != int(n * SQUE_D_SIZE)) {
      free_mem(raw, 46);
      return 3;
    }
    for (uint32_t k = 0; k < n; ++k) {
      SQUE_D r;
      que_d_decode(raw + k * SQUE_D_SIZE, r);
      if (r.nom_napr == -1 || r.nom_napr == 0) continue;
      if (!restore(first + k, r, now)) drop(first + k);
    }
  }
  free_mem(raw, 46);
  for (int napr = 1; napr < MAX_QNAPR; ++napr) {
    if (!napr_ok(napr)) continue;
    for (int prt = 0; prt < 5; ++prt)
      if (c_give_comm(napr, 0, prt) > 1) reorder(napr, 0, prt);
    if (c_give_comm(napr, 2, 0) > 1) reorder(napr, 2, 0);
  }
  ZUV_flush(F_QUE);
  ZUV_flush(F_PASP);
  ZUV_flush(F_COMM);
  return 0;
}

int store_present() { return QUE != nullptr; }

void store_reset() {
  // A work record may hang in more than one entry: each is freed once.
  while (S_ATTENTION* a = AT_QUE) {
    if (S_WORK_SXEM* w = a->swx) {
      for (S_ATTENTION* b = a->next; b; b = b->next)
        if (b->swx == w) b->swx = nullptr;
      destroy_sxem(w);
    }
    att_att_del(a);
  }
  for (int32_t s = 0; QUE && s < EMK_TARX; ++s) clear_comm(uint32_t(s));
  if (QUE) free_mem(QUE, 0);
  if (CAT) free_mem(CAT, 0);
  if (inf_zone) free_mem(inf_zone, 0);
  if (inf_wait) free_mem(inf_wait, 0);
  if (que_wait) free_mem(que_wait, 0);
  if (ARX_ERR) free_mem(ARX_ERR, 0);
  QUE = nullptr;
  CAT = nullptr;
  inf_zone = nullptr;
  inf_wait = nullptr;
  que_wait = nullptr;
  WAIT_ZONE = WAIT_QUE = 0;
  ARX_ERR = nullptr;
  FREE_ZONE = ZAN_ZONE = YK_ZONE = 0;
  F_QUE = F_PASP = F_COMM = F_SYS = -1;
  IDENT_COMM = 0;
  UNIC_COMM = UNIC_SERV = 1;
  IdEVENT = 0;
  SRED = 0;
  NORMAL_RET = FALSE;
  isRospSYS = 0;
  TB_SXEM = nullptr;
  Q_SXEM = 0;
}
// The one reset of the program resets the store as well (kernel/reset.h).
RESET_ON(RESET_ROOMS, store_reset);
