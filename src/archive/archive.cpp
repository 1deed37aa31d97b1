// The long-term archive's files (archive.h, darx.h): the start-up check of
// the catalogue and the per-file catalogues, the archive mark of a queue
// element, the walk over queue 2, the change of the current file, the
// drive's space, and the writing of one telegram into an archive file.
#include "archive/archive.h"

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
