// The start of the current archive (tarx_start) and its recovery: the three
// files at the size the capacity EMK_TARX requires, the queues and the
// bitmap, on a reserve the copy of the main machine's archive, and the
// queues rebuilt from the queue file and the passports in their old order,
// with the damaged telegrams reported in "Comm.bad"; store_present and
// store_reset.
//
// Owned by the store. Called once by the start-up sequence, before the
// processes exist: nothing here yields. A file that does not exist is laid
// out without a question (it holds nothing to lose); a file of the wrong
// size, and on a reserve under the LAN any file, only when the operator
// agrees, and a refusal leads into the exit question. A lay-out is written beside the file
// and renamed over it once it is on the disk, so a start that stops half-way
// leaves the old file (or none) and never a file that looks laid out. A
// slot that cannot be restored is freed and reported in "Comm.bad" (the
// protocol is not written during the start-up).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "config/lineparam.h"
#include "config/services.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/timers.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "platform/durable.h"
#include "run/run.h"
#include "standby/replay.h"
#include "standby/standby.h"
#include "store/records.h"
#include "store/store.h"
#include "store/storeio.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"

int16_t PR_ROSP = 0;
int16_t NF_PASP = -1, NF_QUE = -1, NF_COMM = -1;

namespace {

struct ArxFile {
  char** name;
  int16_t* fd;
  uint32_t rec;
  const char* ask;      // the size changed
  const char* ask_rsv;  // a reserve under the LAN starts
  int (*rosp)(int, void (*)(uint32_t));
  int rank;
  int16_t msg;          // first of its three lay-out messages: create, open, write
  const char* prefix;   // before the record numbers shown
};

const char* g_prefix = "";

void show_count(uint32_t n) {
  char t[40];
  std::snprintf(t, sizeof t, "%s%06lu", g_prefix, (unsigned long)n);
  file_win_rewrite(t);
}

bool reserve_under_lan() { return isRESERV && isUnderLAN; }

// The name with another extension, in a buffer of the file layer's size.
std::string with_ext(const char* name, const char* ext) {
  char t[80];
  std::snprintf(t, sizeof t, "%s", name);
  getNewFileNameExt(t, ext);
  return t;
}

// Lays a file out beside the old one, syncs it, then puts it in the old
// one's place (keeping the old one as ".bak" on a reserve under the LAN).
// 1 done; 0 failed, with the message of what failed in *msg.
int lay_out(const ArxFile& f, int16_t* msg) {
  const std::string tmp = with_ext(*f.name, "$$$");
  ZUV_remove(tmp.c_str());
  const int fd = ZUV_creat(tmp.c_str(), 0);
  if (fd < 0) {
    *msg = f.msg;
    return 0;
  }
  g_prefix = f.prefix;
  file_win_write("");
  const int ok = f.rosp(fd, show_count) && ZUV_flush(fd) == 0;
  ZUV_close(fd);
  if (!ok) {
    ZUV_remove(tmp.c_str());
    *msg = int16_t(f.msg + 2);
    return 0;
  }
  if (isFileExist(*f.name)) {
    if (reserve_under_lan()) {
      const std::string bak = with_ext(*f.name, "bak");
      ZUV_remove(bak.c_str());
      ZUV_rename(*f.name, bak.c_str());
    } else {
      ZUV_remove(*f.name);
    }
  }
  if (ZUV_rename(tmp.c_str(), *f.name) != 0) {
    *msg = int16_t(f.msg + 1);
    return 0;
  }
  return 1;
}

// The size check and its question: 1 when the file is ready (laid out when
// it had to be or force is set), 0 when the operator refused the lay-out,
// -1 when the lay-out failed (*msg says what). A reserve under the LAN is
// asked whatever the size, and its no is a refusal too: the file it holds
// may keep telegrams the main has sent since, which a reserve following the
// main's journal would deliver again.
int check_file(const ArxFile& f, bool force, bool* laid, int16_t* msg) {
  *laid = false;
  if (!*f.name) {
    *msg = f.msg;
    return -1;
  }
  const int64_t want = int64_t(EMK_TARX) * f.rec;
  const int32_t have = isFileExist(*f.name) ? get_file_size(*f.name) : -1;
  bool go = force;
  if (!go && (have != want || reserve_under_lan())) {
    if (have < 0) {
      go = true;  // nothing there to lose
    } else if (t_ask_f(0, reserve_under_lan() ? f.ask_rsv : f.ask)) {
      go = true;
    } else {
      return 0;
    }
  }
  if (!go) return 1;
  if (!lay_out(f, msg)) return -1;
  *laid = true;
  return 1;
}

// As the context file's: a handle of an earlier run is forgotten, not closed.
bool open_file(const ArxFile& f) {
  *f.fd = int16_t(ZUV_open(*f.name, F_RDWR));
  if (*f.fd < 0) return false;
  ZUV_durable(*f.fd, f.rank);
  ZUV_flush(*f.fd);  // a name laid out just now is on the disk with its directory
  return true;
}

// The main machine's file of the same name on its data drive.
int16_t open_main(const char* name) {
  if (!name || !devLANtrx) return -1;
  std::string n = GetLANDNameTarx(name);
  return int16_t(ZUV_open(n.c_str(), F_RDONLY));
}

void close_main() {
  for (int16_t* fd : {&NF_PASP, &NF_QUE, &NF_COMM}) {
    if (*fd >= 0) ZUV_close(*fd);
    *fd = -1;
  }
}

// The work of one start: the files read from, the report of damaged slots.
struct Rebuild {
  uint32_t now;
  int16_t que_file, pasp_file, comm_file;
  int report = -1;  // "Comm.bad", opened at the first damaged slot
  uint32_t restored = 0;
  bool raised = false;       // the lines' counters raised from the passports
  bool unic_raised = false;  // the next unique number raised
  std::vector<t_pascom> taken;  // by line: the newest telegram it took in and counts
};

// A slot that cannot be restored is reported and written free.
void drop(Rebuild& b, uint32_t slot, const SQUE_D& r, const t_pascom* p, int16_t debug,
          const char* text = nullptr) {
  SaveBadBlockComm(slot, b.comm_file, &b.report, r, p);
  debug_prot(debug, int(P_LINE), text);
  SQUE& q = QUE[slot];
  q.lastEvent = 0;
  q.text_bl = INF_END;
  q.sxem = nullptr;
  q.text_mem = nullptr;
  que_free_slot(slot, 7);
}

// The next unique number goes past every stored telegram's, at every start:
// a counters record that had not reached the disk at a power cut hands no
// number out twice. Against a kept context file the numbers are compared on
// their cycle 1..UNIC_MAX (the store holds far fewer telegrams than half of
// it), so a counter that wrapped is not pulled back behind the old numbers;
// a file laid out anew knows no number, and the greatest wins.
void raise_unic(Rebuild& b, uint32_t unic) {
  if (unic == 0 || unic > UNIC_MAX) return;
  const bool taken = isRospSYS ? UNIC_COMM <= unic : (unic + UNIC_MAX - UNIC_COMM) % UNIC_MAX < UNIC_MAX / 2;
  if (!taken) return;
  UNIC_COMM = unic;
  next_unic();
  b.unic_raised = true;
}

// The lines' counters of a context file laid out anew are raised from the
// passports: to at least those of the telegrams they took in or sent.
void restore_fsys(Rebuild& b, const t_pascom& p) {
  auto raise = [&](uint16_t line, uint16_t count, uint16_t num, bool rec) {
    if (!TABLIN || line < 1 || line >= QLINES_TOTAL) return;
    DESLN& d = TABLIN[line];
    uint16_t& c = rec ? d.count_rc : d.count_tr;
    uint16_t& n = rec ? d.num_rc : d.num_tr;
    if (c < count) c = count;
    if (n < num) n = num;
  };
  raise(p.ln_rec, p.ncom_rec, p.ncoms_rec, true);
  raise(p.ln_tr, p.ncom_tr, p.ncoms_tr, false);
  b.raised = true;
}

// Office and trunk lines count a telegram they took in after storing it; a
// stop between the two leaves the newest stored telegram of the line
// uncounted. A telegram a line counts: neither service (category 5) nor of
// the centre's own making (type 1).
bool rc_counted_kind(const t_pascom& p) { return p.ctg != 5 && p.type != 1; }

void note_taken(Rebuild& b, const t_pascom& p) {
  if (!TABLIN || p.ln_rec >= QLINES_TOTAL || !rc_counted_kind(p)) return;
  const t_tpln type = TABLIN[p.ln_rec].type_line;
  if (type != tln_ODP && type != tln_MAG) return;
  if (b.taken.empty()) b.taken.assign(QLINES_TOTAL, t_pascom{});
  t_pascom& last = b.taken[p.ln_rec];
  // The newest by its unique number, which only grows (the clock may be set
  // back); a number that wrapped around only leaves the counts alone.
  if (last.unic == 0 || p.unic > last.unic) last = p;
}

// When copying from the main machine, the blocks go into the same numbers
// of the own text-block file.
int ReWriteInfFromLAN(const uint32_t* blocks, int n) {
  for (int i = 0; i < n; ++i) {
    uint8_t raw[S_INF_BUF_SIZE];
    const uint32_t off = blocks[i] * uint32_t(S_INF_BUF_SIZE);
    if (store_io::get(NF_COMM, off, raw, uint16_t(S_INF_BUF_SIZE)) != int(S_INF_BUF_SIZE) ||
        !store_io::put(F_COMM, off, raw, uint16_t(S_INF_BUF_SIZE)))
      return 0;
  }
  return 1;
}

// Restores one slot from its record (steps 4.1 to 4.10); 1 when it is
// queued again, else it is dropped.
}  // namespace

void que_element_from(SQUE& q, const t_pascom& p, const SQUE_D& r) {
  std::memset(&q, 0, sizeof q);
  q.next = q.priv = NO_SLOT;
  q.time_tr = p.tr_time;
  q.time_rc = p.rc_time;
  q.text_bl = r.text_bl;
  q.unic = r.unic;
  q.count_tr = int16_t(p.ncom_tr);
  q.line_tr = int16_t(p.ln_tr);
  q.line_rc = int16_t(p.ln_rec);
  q.count_rc = int16_t(p.ncom_rec);
  q.line = p.nline;
  q.pr_slow = r.pr_slow;
  q.pr_arx = r.pr_arx;
  q.pr_zav_rr = r.pr_zav_rr;
  q.disable_obx = p.numroute >= 2;
  q.dann_pod = p.dann_pod;
  q.type = p.type_tlg;
  std::memcpy(q.kas_num, p.kas_num, 15);
  std::memcpy(q.kas_num1, p.kas_num1, 15);
  q.pr_opl = p.tcost > ZUV_TIME_FLOOR ? 1 : 0;
  q.lastEvent = r.lastEvent;
  q.nom_que = 3;  // in no list yet
}

namespace {

int restore(Rebuild& b, uint32_t slot, SQUE_D r) {
  if (!napr_ok(r.nom_napr)) {
    if (!STB_SBR) {
      drop(b, slot, r, nullptr, 694);
      return 0;
    }
    r.nom_napr = STB_SBR->num;
  }
  t_pascom p{};
  const bool read = pasp_read(&p, slot, b.pasp_file) != 0;
  // A passport that is not this slot's telegram (never written, half
  // written, or an earlier telegram's) is damaged too.
  if (!read || p.dcom == 0 || p.dcom >= uint32_t(EMK_TARX) || p.dcom != slot || p.unic != r.unic) {
    char t[48];
    std::snprintf(t, sizeof t, "Испорченный паспорт %lu"_866, (unsigned long)slot);
    drop(b, slot, r, nullptr, 0, t);
    return 0;
  }
  // The archive mark stays: a telegram already in the long-term archive is
  // not written there again after the restart.
  if (r.nom_que != 2) r.pr_arx = 0;
  raise_unic(b, p.unic);
  if (isRospSYS) restore_fsys(b, p);
  SQUE& q = QUE[slot];
  que_element_from(q, p, r);
  int64_t waited = r.time_que;
  if (r.l_time > ZUV_TIME_FLOOR) {
    uint32_t now = b.now, since = r.l_time;
    const int64_t off = int64_t(skip_BT_in_slow(r.nom_napr, &now, &since));
    waited += int64_t(now) - int64_t(since) - off;
  }
  q.time_que = waited > 0 ? int32_t(std::min<int64_t>(waited, INT32_MAX)) : 0;
  q.l_time = b.now;
  q.ord = r.count;
  q.nom_napr = r.nom_napr;
  q.nom_que = 3;  // in no list yet
  // The text: a whole chain of this slot's blocks, as long as the passport
  // says, each block taken once.
  uint32_t blocks[MAX_CHAIN];
  int n = 0;
  const bool chain = inf_chain(slot, r.text_bl, blocks, &n, b.comm_file) && n == p.size / INF_TEXT + 1;
  if (!chain) {
    drop(b, slot, r, &p, 692);
    return 0;
  }
  for (int i = 0; i < n; ++i)
    if (!inf_zan_zone(blocks[i])) {
      // A second chain through a block: the blocks taken for this one go
      // back at once.
      for (int j = 0; j < i; ++j) inf_free_zone(blocks[j]);
      drop(b, slot, r, &p, 693);
      return 0;
    }
  bool rewrite = false;
  if (!napr_ok(p.nnapr)) {
    p.nnapr = r.nom_napr;
    rewrite = true;
  }
  const bool copying = RsvTarxRestoreFromLan != 0;
  if (copying && !ReWriteInfFromLAN(blocks, n)) {
    for (int i = 0; i < n; ++i) inf_free_zone(blocks[i]);
    drop(b, slot, r, &p, 692);
    return 0;
  }
  const bool was_given = r.nom_que == 1;
  if (was_given && !copying) {
    r.nom_que = 0;
    if (p.type == 0) {
      p.status = 3;
      rewrite = true;
    }
  }
  if (rewrite || copying) pasp_write(&p, slot);
  if (r.nom_que > 2 || r.nom_prt > 4 || !que_ins(slot, r.nom_napr, r.nom_que, r.nom_prt)) {
    for (int i = 0; i < n; ++i) inf_free_zone(blocks[i]);
    drop(b, slot, r, &p, 694);
    return 0;
  }
  if (r.nom_que == 0 && !p.schem) attention_include(&p, nullptr);
  note_taken(b, p);
  // que_ins wrote the record with the stored ordinal; a telegram that was
  // being given gets ordinal 0 (the front of its list after the ordering).
  if (was_given) write_que(slot, 0);
  ++b.restored;
  tarx_corr_inc(r.nom_napr, r.nom_que);
  return 1;
}

void show_progress(const Rebuild& b) {
  const uint32_t emk = uint32_t(EMK_TARX);
  const int free_slots = emk ? int(100.0 * (emk - 1 - std::min(b.restored, emk - 1)) / (emk - 1) + 0.5) : 0;
  const int free_blocks = emk ? int(100.0 * inf_free() / emk + 0.5) : 0;
  char t[80];
  std::snprintf(t, sizeof t, "%06lu  %06lu     %03d%%        %03d%%", (unsigned long)b.restored,
                (unsigned long)inf_zan(), free_slots, free_blocks);
  file_win_rewrite(t);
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
    uint32_t ord, slot;
  };
  file_win_write(make_msg(233));
  auto* pairs = static_cast<Pair*>(give_mem(n * uint32_t(sizeof(Pair)), 46));  // {ordinal, slot} in list order
  auto* chosen = static_cast<Pair*>(give_mem(n * uint32_t(sizeof(Pair)), 46));
  if (!pairs || !chosen) {
    if (pairs) free_mem(pairs, 46);
    if (chosen) free_mem(chosen, 46);
    return;
  }
  uint32_t k = 0, m = 0;
  for (uint32_t s = c.COMM[l]; s != NO_SLOT && k < n; ++k, s = QUE[s].next) pairs[k] = {QUE[s].ord, s};
  for (uint32_t i = 0; i < k; ++i)
    if (pairs[i].ord > 0) chosen[m++] = pairs[i];
  std::stable_sort(chosen, chosen + m, [](const Pair& a, const Pair& b) { return a.ord > b.ord; });
  if (m < k && pairs[0].ord == 0) chosen[m++] = pairs[0];
  file_win_write(make_msg(234));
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

// Step 2: on a reserve under the LAN, the copy of the main machine's
// archive when the operator wants it. 0 no copy, 1 copying, -1 the main
// machine's files cannot be opened.
int ask_copy() {
  if (!reserve_under_lan()) return 0;
  if (!t_ask_f(0, "Восст текущий архив Резерва по сети из БРУМа ?"_866)) return 0;
  NF_PASP = open_main(NAME_PASP);
  NF_QUE = open_main(NAME_QUE);
  NF_COMM = open_main(NAME_COMM);
  if (NF_PASP < 0 || NF_QUE < 0 || NF_COMM < 0) {
    close_main();
    return -1;
  }
  file_win_write("Восстановление текущего аpхива из сети:"_866);
  RsvTarxRestoreFromLan = 1;
  return 1;
}

// Step 3: the journal numbers.
void journal_numbers(bool copying) {
  if (copying) {
    StartSyncTarxMode = 1;
    // The reserve's place in the main's journal (its run and laps too): the
    // replay goes on from here, whatever the main journals during the copy.
    rsv_follow_main();
    NStartEventSync = NLastEventSync = CurHdrEvent.lastEvent;
    IdEVENT = CurHdrEvent.lastEvent;
  } else if (jr_on()) {
    IdEVENT = GetLastEvent();
  } else {
    NStartEventSync = NLastEventSync = 0;
  }
}

}  // namespace

std::string GetLANDNameTarx(const char* name) {
  std::string n = name ? name : "";
  if (n.size() >= 2 && n[1] == ':') n[0] = devLANtrx;
  else n = std::string(1, devLANtrx) + ":\\" + n;
  return n;
}

int rc_raise_after_stop(int line, const t_pascom& newest, uint32_t now) {
  if (!TABLIN || line < 1 || line >= QLINES_TOTAL || newest.ln_rec != line) return 0;
  DESLN& d = TABLIN[line];
  if ((d.type_line != tln_ODP && d.type_line != tln_MAG) || !rc_counted_kind(newest)) return 0;
  // The number after the line's count on its cycle, as the line counts.
  const uint16_t next = d.type_line == tln_MAG ? uint16_t(d.count_rc >= 9999 ? 0 : d.count_rc + 1)
                                               : uint16_t(d.count_rc >= 999 ? 1 : d.count_rc + 1);
  // The day's count tells a telegram never counted from one counted before
  // the numbering was set back (the office's new numbering, an operator):
  // counted, it would have raised the day's count to its own. It is zeroed
  // at the change of day, so a telegram of an earlier day is left alone.
  if (newest.ncom_rec != next || newest.ncoms_rec != uint16_t(d.num_rc + 1)) return 0;
  if (ZUVbegUnixDate(newest.rc_time) != ZUVbegUnixDate(now)) return 0;
  d.count_rc = next;
  d.num_rc = newest.ncoms_rec;
  return 1;
}

int tarx_start() {
  time_read_dos();
  const uint32_t now = zuv_now();
  const ArxFile files[3] = {
      {&NAME_QUE, &F_QUE, uint32_t(SQUE_D_SIZE), "Изменилась длина файла очередей, расписать файл?"_866,
       "Запуск Тарха Резерва, расписать файл очередей?"_866, que_rosp, RANK_QUE, 521, ""},
      {&NAME_PASP, &F_PASP, uint32_t(T_PASCOM_SIZE), "Изменилась длина файла паспортов, расписать файл?"_866,
       "Запуск Тарха Резерва, расписать файл паспортов?"_866, pasp_rosp, RANK_PASP, 524, ""},
      {&NAME_COMM, &F_COMM, uint32_t(S_INF_BUF_SIZE), "Изменилась длина файла сообщений, расписать файл?"_866,
       "Запуск Тарха Резерва, расписать файл сообщений?"_866, inf_rosp, RANK_COMM, 530, "Блок:"_866},
  };
  if (EMK_TARX < 2) return 3;
  plat::on_durable_synced(store_synced);
  RsvTarxRestoreFromLan = 0;
  StartSyncTarxMode = 0;
  PR_ROSP = 0;
  // Step 1: the files.
  for (int i = 0; i < 3; ++i) {
    bool laid = false;
    int16_t msg = 0;
    const int r = check_file(files[i], i == 2 && PR_ROSP, &laid, &msg);
    if (r < 0) {
      if (i == 2) {
        file_win_write(make_msg(msg));
        return 2;
      }
      fatal_error(msg, nullptr);
    }
    if (r == 0) {
      zuv_end();
      return 3;
    }
    if (i < 2 && laid) PR_ROSP = 1;
    if (i == 2 && laid) PR_ROSP = 0;
  }
  if (!que_start()) return 3;
  if (!open_file(files[2])) {
    file_win_write(make_msg(214));
    return 3;
  }
  if (!inf_zone_start()) {
    file_win_write(make_msg(215));
    return 3;
  }
  if (!open_file(files[1])) {
    file_win_write(make_msg(218));
    return 3;
  }
  if (!open_file(files[0])) {
    file_win_write(make_msg(226));
    return 3;
  }
  // Steps 2 and 3.
  const int copy = ask_copy();
  if (copy < 0) return 2;
  journal_numbers(copy == 1);
  // Step 4: the slots.
  if (ARX_ERR) free_mem(ARX_ERR, 0);
  ARX_ERR = static_cast<uint8_t*>(give_mem(QLINES_TOTAL ? QLINES_TOTAL : 1, 45));
  if (!ARX_ERR) {
    close_main();
    return 4;
  }
  for (int16_t m : {235, 236, 237}) file_win_write(make_msg(m));
  file_win_write("");
  Rebuild b;
  b.now = now;
  b.que_file = copy == 1 ? NF_QUE : F_QUE;
  b.pasp_file = copy == 1 ? NF_PASP : F_PASP;
  b.comm_file = copy == 1 ? NF_COMM : F_COMM;
  // The queue file, a batch of records at a time.
  constexpr uint32_t kBatch = 1000;
  auto* raw = static_cast<uint8_t*>(give_mem(kBatch * uint32_t(SQUE_D_SIZE), 46));
  if (!raw) {
    close_main();
    return 3;
  }
  for (uint32_t first = 1; first < uint32_t(EMK_TARX); first += kBatch) {
    const uint32_t n = std::min<uint32_t>(kBatch, uint32_t(EMK_TARX) - first);
    if (ZUV_lseek(b.que_file, int32_t(first * SQUE_D_SIZE), 0) < 0 ||
        ZUV_read(b.que_file, raw, uint16_t(n * SQUE_D_SIZE)) != int(n * SQUE_D_SIZE)) {
      free_mem(raw, 46);
      close_main();
      return 3;
    }
    for (uint32_t k = 0; k < n; ++k) {
      SQUE_D r;
      que_d_decode(raw + k * SQUE_D_SIZE, r);
      if (r.nom_napr == -1 || r.nom_napr == 0) continue;
      restore(b, first + k, r);
      show_progress(b);
    }
  }
  free_mem(raw, 46);
  // Step 5.
  if (b.report >= 0) {
    ZUV_flush(b.report);
    ZUV_close(b.report);
    t_ask_f(0, "Создан файл испорченных тлг COMM.BAD !!!"_866);
  }
  if (copy == 1) {
    NLastEventSync = GetLastLANEvent();
    char t[80];
    std::snprintf(t, sizeof t, "NStartEventSync=%lu NLastEventSync=%lu", (unsigned long)NStartEventSync,
                  (unsigned long)NLastEventSync);
    toProtocol(t);
  }
  for (size_t line = 0; line < b.taken.size(); ++line)
    if (b.taken[line].unic && rc_raise_after_stop(int(line), b.taken[line], now)) b.raised = true;
  if (b.raised || b.unic_raised) cont_flush_id();
  if (b.raised) {
    for (int line = 0; line < QLINES_TOTAL; ++line) cont_flush_line_n(line);
  }
  file_win_write("Восстановление порядка в очередях"_866);
  // Step 6: the order of the queues.
  for (int napr = 1; napr < MAX_QNAPR; ++napr) {
    if (!napr_ok(napr)) continue;
    if (c_give_comm_all(napr, 0) == 0 && c_give_comm(napr, 2, 0) == 0) continue;
    char t[80];
    std::snprintf(t, sizeof t, "%s %03d", make_msg(240), napr);
    file_win_write(t);
    // A list of one is numbered afresh as well: an ordinal of the run
    // before would not compare with the ones counted from now on.
    for (int prt = 0; prt < 5; ++prt)
      if (c_give_comm(napr, 0, prt) > 0) reorder(napr, 0, prt);
    if (c_give_comm(napr, 2, 0) > 0) reorder(napr, 2, 0);
  }
  // RsvTarxRestoreFromLan stays set: the reserve line keeps the place in
  // the main's journal taken before the copy.
  close_main();
  ZUV_flush(F_COMM);
  ZUV_flush(F_PASP);
  ZUV_flush(F_QUE);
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
  NF_PASP = NF_QUE = NF_COMM = -1;
  RsvTarxRestoreFromLan = PR_ROSP = 0;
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
