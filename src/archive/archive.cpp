// The long-term archive's files (archive.h, darx.h): the start-up check of
// the catalogue and the per-file catalogues, the archive mark of a queue
// element, the walk over queue 2, the change of the current file, the
// drive's space, and the writing of one telegram into an archive file.
#include "archive/archive.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "archive/darx.h"
#include "config/params.h"
#include "config/services.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/timers.h"
#include "platform/drives.h"
#include "platform/durable.h"
#include "platform/le.h"
#include "platform/cp866.h"
#include "run/run.h"
#include "store/store.h"
#include "tables/params.h"

uint32_t TR_SOOB_ARX = 0;
uint16_t T_DISCET = 0;

namespace {
void archive_reset() {
  TR_SOOB_ARX = 0;
  T_DISCET = 0;
}
}  // namespace
RESET_ON(RESET_ROOMS, archive_reset);

// ------------------------------------------------------------- start-up

namespace {

// The catalogue is accepted when it holds exactly Q_DISCET records.
int catf_test() {
  const int fd = ZUV_open(NAME_CAT_DARX, F_RDONLY);
  if (fd < 0) return 0;
  const int32_t len = ZUV_lseek(fd, 0, 2);
  ZUV_close(fd);
  return len == int32_t(Q_DISCET) * int32_t(S_CATARX_SIZE) ? 1 : 0;
}

// Lays the catalogue out again, every record never prepared; written beside
// the old one and put in its place whole.
int rosp_cat_flop() {
  const int fd = ZUV_creat_new(NAME_CAT_DARX);
  if (fd < 0) return 0;
  int ok = 1;
  for (int k = 0; k < Q_DISCET && ok; ++k) {
    const S_CATARX r = catarx_unprepared(uint16_t(k));
    ok = WriteCatArx(fd, k, &r);
  }
  return ZUV_close_new(fd, NAME_CAT_DARX, ok);
}

// The directory of the per-file catalogues, made when missing.
void flop_dir() {
  std::string d = NAME_ZAP_FLOP ? NAME_ZAP_FLOP : "";
  const auto cut = d.find_last_of('\\');
  if (cut == std::string::npos) return;
  d.resize(cut + 1);
  CheckExistSubDirDarx(d.c_str());
}

int flop_file() {
  flop_dir();
  for (int k = 0; k < Q_DISCET; ++k) {
    const std::string name = darx_cat_name(k);
    char line[80];
    int fd = ZUV_open(name.c_str(), F_RDONLY);
    const char* how = " -- Есть"_866;
    if (fd < 0) {
      how = " -- Pасписан"_866;
      fd = ZUV_creat(name.c_str(), 0);
      if (fd < 0) {
        std::snprintf(line, sizeof line, "%03d%s", k, " -- Ошибка создания файла"_866);
        file_win_write(line);
        return 0;
      }
      ZUV_close(fd);
      fd = ZUV_open(name.c_str(), F_RDONLY);
      if (fd < 0) {
        std::snprintf(line, sizeof line, "%03d%s", k, " -- Ошибка откpытия файла"_866);
        file_win_write(line);
        return 0;
      }
    }
    ZUV_close(fd);
    std::snprintf(line, sizeof line, "%03d%s", k, how);
    file_win_write(line);
  }
  return 1;
}

}  // namespace

int start_arx() {
  if (F_CAT_DARX >= 0) {
    ZUV_close(F_CAT_DARX);
    F_CAT_DARX = -1;
  }
  if (Q_DISCET <= 0) return 0;  // a centre without a long-term archive
  if (!NAME_CAT_DARX) return 1;
  if (!catf_test() && !rosp_cat_flop()) return 1;
  F_CAT_DARX = int16_t(ZUV_open(NAME_CAT_DARX, F_RDWR));
  if (F_CAT_DARX < 0) return 1;
  // A catalogue record reaches the disk before the queue record that marks
  // its telegram archived (the queue file's rank is above it).
  ZUV_durable(F_CAT_DARX, RANK_SYS);
  if (T_DISCET >= Q_DISCET) T_DISCET = 0;
  if (!flop_file()) return 1;
  S_CATARX r{};
  read_cat_flop(T_DISCET, &r);
  return 0;
}

// ---------------------------------------------------------- archive mark

int set_pr_arx(uint32_t np) {
  SQUE* q = que_yk(np);
  if (!q || isInvalid(np) || q->nom_napr < 0) return 0;
  q->pr_arx = 1;
  return write_que_count(np);
}

void start_get_arx(t_fnarx* f) {
  if (!f) return;
  f->napr = 0;
  f->np = NO_SLOT;
}

int test_arx(const t_fnarx* f) {
  if (!f || isInvalid(f->np)) return 0;
  const SQUE& q = QUE[f->np];
  if (q.nom_napr < 0 || q.nom_que != 2) return 0;
  if (int(q.pr_arx) != f->pr_arx) return 0;
  if (f->dt1 >= ZUV_TIME_FLOOR && (q.time_tr < f->dt1 || q.time_tr > f->dt2)) return 0;
  return 1;
}

namespace {
uint32_t next_of(uint32_t np) {
  SQUE* q = que_yk(np);
  return q && !isInvalid(np) ? q->next : NO_SLOT;
}
}  // namespace

int test_get_arx(t_fnarx* f, uint32_t* np, int* napr) {
  if (!f || !QUE || !CAT) return 0;
  for (;;) {
    if (f->napr >= MAX_QNAPR) return 0;
    while (f->np == NO_SLOT) {
      if (++f->napr >= MAX_QNAPR) return 0;
      if (c_give_comm(f->napr, 2, 0) > 0) f->np = CAT[f->napr].COMM[2 * 5];
    }
    const int hit = test_arx(f);
    const uint32_t at = f->np;
    f->np = next_of(at);
    if (hit) {
      if (np) *np = at;
      if (napr) *napr = f->napr;
      return 1;
    }
  }
}

// ------------------------------------------------------------ the drives

int get_inf_flop(int drive, uint32_t* free, uint32_t* total) {
  const char letter = char('A' + drive - 1);
  if (drive < 1 || drive > 26) return 0;
  const int64_t f = plat::drive_free_space(letter);
  const int64_t t = plat::drive_total_space(letter);
  if (f < 0 || t < 0) return 0;
  auto clamp = [](int64_t v) { return v > int64_t(0xFFFFFFFFu) ? 0xFFFFFFFFu : uint32_t(v); };
  if (free) *free = clamp(f);
  if (total) *total = clamp(t);
  return 1;
}

int darx_drive_removable(char letter) { return plat::drive_removable(letter) ? 1 : 0; }

int smena_disc() {
  if (Q_DISCET <= 0) return 0;
  T_DISCET = uint16_t(T_DISCET + 1 >= Q_DISCET ? 0 : T_DISCET + 1);
  S_CATARX r{};
  read_cat_flop(T_DISCET, &r);
  return cont_flush_id() ? 1 : 0;
}

int save_farx(const char* path) {
  if (!path) return 1;
  char bak[96];
  std::snprintf(bak, sizeof bak, "%s", path);
  getNewFileNameExt(bak, "bak");
  ZUV_remove(bak);
  ZUV_rename(path, bak);
  return 1;
}

// ------------------------------------------------------ writing a record

void darx_kept_text(t_pascom* p, const char* text, uint16_t* len) {
  uint16_t n = 0;
  if (p && text && p->size) {
    n = p->size;
    if (p->ctg == 1 || p->prt == 0) {
      // Up to and including the first ')' and a zero byte; without a ')'
      // only the zero byte, so that the size says what was written.
      const void* at = std::memchr(text, ')', p->size);
      n = at ? uint16_t(static_cast<const char*>(at) - text + 2) : 1;
    }
  }
  if (p) p->size = n;
  if (len) *len = n;
}

namespace {

// The archive's files reach the disk before the queue file that marks or
// deletes their telegrams (a lower rank).
constexpr int RANK_DARX = RANK_SYS;
// The longest record: its head and the longest text with its zero.
constexpr uint32_t DARX_REC_MAX = DARX_REC_HEAD + MAX_TEXT + 1;

int32_t file_length(int fd) { return ZUV_lseek(fd, 0, 2); }

// Cuts what a stop left half-written at the end of the two files: an
// entry that is not whole, an entry whose record is not in the data file,
// and bytes after the last catalogued record. A tail longer than one record
// is not the catalogue's: 0, and nothing is cut.
int darx_tail_repair(DarxWriter* w) {
  int32_t clen = file_length(w->cat_fd);
  int32_t dlen = file_length(w->data);
  if (clen < 0 || dlen < 0) return 0;
  if (clen % int32_t(S_CATFLOP_SIZE)) {
    clen -= clen % int32_t(S_CATFLOP_SIZE);
    if (ZUV_chsize(w->cat_fd, clen) != 0) return 0;
  }
  uint32_t entries = uint32_t(clen) / S_CATFLOP_SIZE;
  uint32_t end = 0;
  while (entries > 0) {
    uint8_t buf[S_CATFLOP_SIZE];
    const int32_t at = int32_t((entries - 1) * S_CATFLOP_SIZE);
    if (ZUV_lseek(w->cat_fd, at, 0) != at || ZUV_read(w->cat_fd, buf, S_CATFLOP_SIZE) != int(S_CATFLOP_SIZE))
      return 0;
    S_CATFLOP c{};
    catflop_decode(buf, c);
    end = c.yk + DARX_REC_HEAD + c.size;
    if (end <= uint32_t(dlen)) break;
    if (ZUV_chsize(w->cat_fd, at) != 0) return 0;  // its record never reached the file
    --entries;
    end = 0;
  }
  if (uint32_t(dlen) > end) {
    if (uint32_t(dlen) - end > DARX_REC_MAX) return 0;
    if (ZUV_chsize(w->data, int32_t(end)) != 0) return 0;
  }
  w->entries = entries;
  w->end = end;
  return 1;
}

}  // namespace

int darx_writer_open(DarxWriter* w, int k, int* why) {
  int fail = 0;
  if (!w) return 0;
  *w = DarxWriter{};
  if (!read_cat_flop(k, &w->cat) || !catarx_prepared(w->cat)) fail = 1;
  if (!fail) {
    w->cat_fd = ZUV_open(darx_cat_name(k).c_str(), F_RDWR);
    if (w->cat_fd < 0) fail = 2;
  }
  if (!fail) {
    w->data = ZUV_open(darx_data_name(char(w->cat.ny), k).c_str(), F_RDWR);
    if (w->data < 0) fail = 3;
  }
  if (!fail && !darx_tail_repair(w)) fail = 3;
  if (fail) {
    darx_writer_close(w);
    if (why) *why = fail;
    return 0;
  }
  ZUV_durable(w->data, RANK_DARX);
  ZUV_durable(w->cat_fd, RANK_DARX);
  w->k = k;
  if (w->cat.kcomm != w->entries) {
    // The per-file catalogue is what the file holds.
    w->cat.kcomm = uint16_t(w->entries);
    w->cat.free = w->cat.size > w->end ? w->cat.size - w->end : 0;
    write_cat_flop(k, &w->cat);
    if (k == T_DISCET) TR_SOOB_ARX = w->cat.kcomm;
  }
  return 1;
}

int darx_writer_sync(DarxWriter* w) {
  if (!w) return 0;
  int ok = 1;
  if (w->data >= 0 && ZUV_flush(w->data) != 0) ok = 0;
  if (w->cat_fd >= 0 && ZUV_flush(w->cat_fd) != 0) ok = 0;
  if (F_CAT_DARX >= 0 && ZUV_flush(F_CAT_DARX) != 0) ok = 0;
  return ok;
}

void darx_writer_close(DarxWriter* w) {
  if (!w) return;
  if (w->k >= 0) darx_writer_sync(w);
  if (w->data >= 0) ZUV_close(w->data);
  if (w->cat_fd >= 0) ZUV_close(w->cat_fd);
  w->data = w->cat_fd = -1;
  w->k = -1;
}

int darx_put(DarxWriter* w, t_pascom* p, uint32_t* chain, S_CATFLOP* copy) {
  if (!w || !p || !copy || w->data < 0) return 2;
  if (uint64_t(w->end) + p->size + DARX_REC_HEAD >= w->cat.size) return 3;
  const uint32_t at = w->end;
  const char* text = p->size ? c_give_t(p) : nullptr;
  uint16_t len = 0;
  darx_kept_text(p, text, &len);
  copy_pasp(copy, p, at);
  static uint8_t rec[DARX_REC_MAX];
  rec[0] = DARX_ID;
  le::put32(rec + 1, chain ? *chain : 0);
  catflop_encode(*copy, rec + 5);
  if (len) std::memcpy(rec + DARX_REC_HEAD, text, len - ((p->ctg == 1 || p->prt == 0) ? 1 : 0));
  if (len && (p->ctg == 1 || p->prt == 0)) rec[DARX_REC_HEAD + len - 1] = 0;
  const uint16_t n = uint16_t(DARX_REC_HEAD + len);
  clear_comm(p->dcom);
  if (ZUV_lseek(w->data, int32_t(at), 0) != int32_t(at) || ZUV_write(w->data, rec, n) != n) {
    ZUV_chsize(w->data, int32_t(at));  // nothing half-written stays behind
    return 2;
  }
  w->end = at + n;
  if (chain) *chain = w->end;
  return 0;
}

namespace {
// Times as the catalogue keeps them, as a DOS date and time would: anything
// before 1990 is the floor (the conversion itself is not made for every
// telegram: it reads the time zone each time).
uint32_t dos_time(uint32_t t) { return t < ZUV_TIME_FLOOR ? ZUV_TIME_FLOOR : t; }
}  // namespace

int darx_commit(DarxWriter* w, const S_CATFLOP& c, bool automatic, int* why) {
  if (!w || w->cat_fd < 0) return 0;
  S_CATARX& r = w->cat;
  r.kcomm = uint16_t(r.kcomm + 1);
  r.free = r.size > w->end ? r.size - w->end : 0;
  if (r.unic_s == 0 || r.unic_s > c.unic) r.unic_s = c.unic;
  if (r.unic_e < c.unic) r.unic_e = c.unic;
  const uint32_t rc = dos_time(c.rc_time);
  if (r.dtstart <= ZUV_TIME_FLOOR) {
    r.dtstart = r.dtend = rc;
  } else {
    if (rc < r.dtstart) r.dtstart = rc;
    if (rc > r.dtend) r.dtend = rc;
  }
  if (automatic) {
    const uint32_t tr = dos_time(c.tr_time);
    if (tr > r.dtend) r.dtend = tr;
    r.dtwork = r.dtend;
  } else {
    r.dtwork = zuv_now();
  }
  uint8_t buf[S_CATFLOP_SIZE];
  catflop_encode(c, buf);
  const int32_t at = int32_t(w->entries * S_CATFLOP_SIZE);
  if (ZUV_lseek(w->cat_fd, at, 0) != at || ZUV_write(w->cat_fd, buf, S_CATFLOP_SIZE) != int(S_CATFLOP_SIZE)) {
    ZUV_chsize(w->cat_fd, at);
    if (why) *why = 1;
    return 0;
  }
  ++w->entries;
  if (!write_cat_flop(w->k, &r)) {
    if (why) *why = 2;
    return 0;
  }
  if (w->k == T_DISCET) TR_SOOB_ARX = r.kcomm;
  return 1;
}

// -------------------------------------------------- after a stop, rebuild

int darx_reconcile(int k, bool delete_mode) {
  DarxFile f;
  if (!darx_open(k, &f)) return 0;
  int marked = 0;
  const uint32_t n = darx_entries(f);
  for (uint32_t i = 0; i < n; ++i) {
    S_CATFLOP c{};
    if (!darx_entry(f, i, &c)) break;
    SQUE* q = que_yk(c.dcom);
    if (!q || isInvalid(c.dcom) || q->nom_napr < 0 || q->nom_que != 2 || q->unic != c.unic) continue;
    if (q->pr_arx && !delete_mode) continue;
    // Its record is in the file: marked now, not written a second time (in
    // the delete mode deleted, as the stop did not get to).
    if (!q->pr_arx) {
      set_pr_arx(c.dcom);
      ++marked;
    }
    if (delete_mode)
      if (t_pascom* p = c_give_arx(c.dcom))
        if (!c_delete(p)) free_mem(p, 42);
  }
  darx_close(&f);
  return marked;
}

namespace {

// Buffered reads of a data file for the rebuild's scan.
struct Scan {
  int fd;
  int32_t len;
  int get(uint32_t off, void* buf, uint32_t n) {
    if (int64_t(off) + n > len) return 0;
    if (ZUV_lseek(fd, int32_t(off), 0) != int32_t(off)) return 0;
    return ZUV_read(fd, buf, uint16_t(n)) == int(n) ? 1 : 0;
  }
  // The next 'A' at or after off; -1 at the end.
  int64_t next_a(uint32_t off) {
    uint8_t buf[4096];
    while (int64_t(off) < len) {
      const uint32_t n = uint32_t(std::min<int64_t>(sizeof buf, len - off));
      if (!get(off, buf, n)) return -1;
      if (const void* a = std::memchr(buf, DARX_ID, n)) return off + uint32_t(static_cast<const uint8_t*>(a) - buf);
      off += n;
    }
    return -1;
  }
};

}  // namespace

int darx_rebuild(int k, char drive, bool (*ask)(uint32_t n), int* why) {
  const std::string cname = darx_cat_name(k);
  if (searchFile(cname.c_str()) >= 0) {
    if (why) *why = 1;
    return -1;
  }
  S_CATARX r{};
  r.id = DARX_ID;
  r.nom = uint16_t(k);
  r.ny = uint8_t(drive);
  r.kcomm = 0;
  r.size = r.free = DARX_SIZE_REBUILT;
  r.dtwork = r.dtstart = r.dtend = ZUV_TIME_FLOOR;
  const int data = ZUV_open(darx_data_name(drive, k).c_str(), F_RDONLY);
  if (data < 0) {
    if (why) *why = 2;
    return -1;
  }
  const int cat = ZUV_creat_new(cname.c_str());
  if (cat < 0) {
    ZUV_close(data);
    if (why) *why = 1;
    return -1;
  }
  Scan s{data, file_length(data)};
  uint32_t off = 0, corr = 0, found = 0;
  bool agreed = false, ok = true;
  for (;;) {
    rs_go();
    const int64_t a = s.next_a(off);
    if (a < 0) break;
    off = uint32_t(a);
    uint8_t head[DARX_REC_HEAD];
    if (!s.get(off, head, DARX_REC_HEAD)) break;
    const uint32_t chain = le::get32(head + 1);
    if (chain != off && chain != off + corr && off != 0 && !agreed) {
      if (!ask || !ask(found)) break;
      agreed = true;
    }
    S_CATFLOP c{};
    catflop_decode(head + 5, c);
    if ((c.ctg == 1 || c.prt == 0) && c.size < 5120) {
      char text[5120];
      if (c.size && s.get(off + DARX_REC_HEAD, text, c.size))
        if (const void* p = std::memchr(text, ')', c.size)) {
          const uint16_t cut = uint16_t(static_cast<const char*>(p) - text + 2);
          corr = c.size - cut;
          c.size = cut;
        }
    }
    c.yk = off;
    uint8_t buf[S_CATFLOP_SIZE];
    catflop_encode(c, buf);
    if (ZUV_write(cat, buf, S_CATFLOP_SIZE) != int(S_CATFLOP_SIZE)) {
      ok = false;
      if (why) *why = 3;
      break;
    }
    ++found;
    r.kcomm = uint16_t(found);
    if (r.unic_s == 0 || r.unic_s > c.unic) r.unic_s = c.unic;
    if (r.unic_e < c.unic) r.unic_e = c.unic;
    const uint32_t rc = dos_time(c.rc_time), tr = dos_time(c.tr_time);
    if (r.dtstart <= ZUV_TIME_FLOOR) r.dtstart = r.dtend = rc;
    else {
      r.dtstart = std::min(r.dtstart, rc);
      r.dtend = std::max(r.dtend, rc);
    }
    r.dtend = std::max(r.dtend, tr);
    r.dtwork = r.dtend;
    const uint32_t next = off + DARX_REC_HEAD + c.size;
    r.free = r.size > next ? r.size - next : 0;
    write_cat_flop(k, &r);
    off = next;
    if (found >= DARX_MAX_RECORDS - 1) break;
  }
  ZUV_close(data);
  if (!ZUV_close_new(cat, cname.c_str(), ok ? 1 : 0)) {
    if (why && ok) *why = 3;
    return -1;
  }
  if (k == T_DISCET) TR_SOOB_ARX = r.kcomm;
  return int(found);
}

// ------------------------------------------- the interval and the counts

uint32_t K_DARX_TLG = 0, K_DARX_TLG_TEK = 0;
uint32_t DARX_DT_MIN = 0, DARX_DT_MAX = 0;

namespace {
uint32_t g_fdt1 = 0, g_fdt2 = 0;
void interval_reset() {
  K_DARX_TLG = K_DARX_TLG_TEK = 0;
  DARX_DT_MIN = DARX_DT_MAX = 0;
  g_fdt1 = g_fdt2 = 0;
}

// Every queue-2 element, direction by direction, at most EMK_TARX of them.
template <typename Fn>
void walk_queue2(Fn fn) {
  DARX_DT_MIN = DARX_DT_MAX = 0;
  int32_t seen = 0;
  for (int napr = 0; CAT && QUE && napr < MAX_QNAPR; ++napr)
    for (int prt = 0; prt < 5; ++prt)
      for (uint32_t s = CAT[napr].COMM[2 * 5 + prt]; s != NO_SLOT && !isInvalid(s) && seen < EMK_TARX;
           s = QUE[s].next, ++seen) {
        SQUE& q = QUE[s];
        if (q.nom_que != 2) continue;
        if (q.time_tr > ZUV_TIME_FLOOR) {
          if (DARX_DT_MIN == 0 || q.time_tr < DARX_DT_MIN) DARX_DT_MIN = q.time_tr;
          if (q.time_tr > DARX_DT_MAX) DARX_DT_MAX = q.time_tr;
        }
        fn(q);
      }
}

bool in_interval(const SQUE& q, const uint32_t* dt1, const uint32_t* dt2) {
  if (!dt1 || !dt2 || *dt1 <= ZUV_TIME_FLOOR) return true;
  return q.time_tr >= *dt1 && q.time_tr <= *dt2;
}
}  // namespace
RESET_ON(RESET_ROOMS, interval_reset);

void GetIntervalDat(uint32_t* dt1, uint32_t* dt2) {
  if (dt1) *dt1 = g_fdt1;
  if (dt2) *dt2 = g_fdt2;
}

void SetIntervalDat(uint32_t dt1, uint32_t dt2) {
  g_fdt1 = dt1;
  g_fdt2 = dt2;
}

int32_t inf_darx(const uint32_t* dt1, const uint32_t* dt2) {
  int32_t n = 0;
  walk_queue2([&](SQUE& q) {
    if (!q.pr_arx && in_interval(q, dt1, dt2)) ++n;
  });
  return n;
}

int32_t inf_clear_darx(const uint32_t* dt1, const uint32_t* dt2) {
  int32_t n = 0;
  walk_queue2([&](SQUE& q) {
    if (q.pr_arx && in_interval(q, dt1, dt2)) {
      q.pr_arx = 0;
      ++n;
    }
  });
  return n;
}

// ------------------------------------------------------ laying a file out

int darx_lay_out(int k, const S_CATARX& c, bool keep_asked) {
  const std::string data = darx_data_name(char(c.ny), k);
  if (!keep_asked && get_file_size(data.c_str()) > 0) save_farx(data.c_str());
  if (!write_cat_flop(k, &c)) return 0;
  ZUV_flush(F_CAT_DARX);
  const std::string cat = darx_cat_name(k);
  ZUV_remove(cat.c_str());
  int fd = ZUV_creat(cat.c_str(), 0);
  if (fd < 0) return 0;
  ZUV_close(fd);
  // The data files' directory on a drive that has none yet (a new diskette).
  std::string dir = data;
  const auto cut = dir.find_last_of('\\');
  if (cut != std::string::npos && cut > 2) {
    dir.resize(cut + 1);
    CheckExistSubDirDarx(dir.c_str());
  }
  fd = ZUV_creat(data.c_str(), 0);
  if (fd < 0) return 0;
  ZUV_close(fd);
  if (k == T_DISCET) TR_SOOB_ARX = c.kcomm;
  return 1;
}
