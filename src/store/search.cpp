// The telegram search (store/search.h): the search file and slots, the
// match of one telegram against the criteria, the scan of the current
// archive, the resumable search, and the reading of a found telegram.
#include "store/search.h"

#include <cstdio>
#include <cstring>

#include "console/kb.h"
#include "console/window.h"
#include "console/syswin.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/timers.h"
#include "platform/cp866.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/params.h"
#include "telegram/subtariff.h"

// Runs a telegram search as a resumable job over a file and table set up once by s_start_find.
// find_start lends the caller's criteria to a table entry and returns a slot number; each
// find_cont call then fills the criteria's own hit array with one portion, first from the current
// archive through find_t, then through find_d. The entry keeps the positions between calls, so a
// search goes on where the last portion stopped. The scan yields after each slot it examines, so
// entries are looked up again by slot number afterwards.
t_tek_find* TB_FIND = nullptr;
int16_t F_FIND = -1;
logical isESC = FALSE;

namespace {

constexpr uint32_t DESC_FIND_SIZE = 14;  // t_desc_find: unic, np, off (4 each), flp (2)
uint16_t next_gen = 1;

// A slot number is the index in its low 16 bits and the generation above.
int16_t slot_index(int32_t slot) { return int16_t(slot & 0xFFFF); }
// A stale number gives null: a closed entry has no criteria, and a reused one has another
// generation. Example: 196610 is 0x30002, entry 2 of generation 3, and is refused once entry 2 is
// taken again with generation 4.
t_tek_find* slot_of(int32_t slot) {
  if (!TB_FIND || slot < 0) return nullptr;
  const int i = slot_index(slot);
  if (i >= QTEK_FIND) return nullptr;
  t_tek_find& t = TB_FIND[i];
  if (!t.fnd || t.gen != uint16_t(uint32_t(slot) >> 16)) return nullptr;
  return &t;
}

// Lays the search file out anew: QD_FIND zero records, written beside the
// old file and put in its place.
int find_rosp() {
  const int fd = ZUV_creat_new(NAME_FIND);
  if (fd < 0) return 0;
  uint8_t zero[DESC_FIND_SIZE * 64] = {};
  int ok = 1;
  // At most 64 records go out per write: 100 records take one write of 896 bytes and one of 504. A
  // short write ends the loop, and ZUV_close_new is told the outcome.
  for (int32_t left = QD_FIND; ok && left > 0;) {
    const int n = left < 64 ? int(left) : 64;
    ok = ZUV_write(fd, zero, uint16_t(n * DESC_FIND_SIZE)) == int(n * DESC_FIND_SIZE);
    left -= n;
  }
  return ZUV_close_new(fd, NAME_FIND, ok);
}

void yield(int visual) {
  if (visual) rs_go_fon();
  else rs_go();
}

// Progress of a visual search on row 6 of the search window.
void show_progress(const t_find* f, uint32_t number, const char* place) {
  WN_ts* w = wn[2];
  if (!w || w->displ != 2) return;
  WN_printf(w, 1, 6, 0, "%06lu %s", (unsigned long)number, place);
  WN_printf(w, 62, 6, 469, long(f->k_find));
}

uint32_t day_of(uint32_t t) { return ZUVbegUnixDate(t); }

// Window test of a time against (from, to).
bool in_window(const t_find* f, uint32_t t, uint32_t from, uint32_t to) {
  // With both flags set, day and time of day are tested separately: 1 to 3 March, 10:00 to 12:00,
  // takes 2 March 11:00 but not 2 March 15:00. With one flag the window is a single unbroken
  // interval, both ends included.
  if (f->isFndDate && f->isFndTime)
    return day_of(t) >= day_of(from) && day_of(t) <= day_of(to) && ZUVgetUnixTime(t) >= ZUVgetUnixTime(from) &&
           ZUVgetUnixTime(t) <= ZUVgetUnixTime(to);
  if (f->isFndDate || f->isFndTime) return from <= t && t <= to;
  return true;
}

// Substring match on fields that need not end in a zero: both lengths are bounded by the field
// sizes. An empty needle matches nothing.
bool has_text(const char* hay, size_t n, const char* needle) {
  const size_t k = strnlen(needle, sizeof(t_find::kass_number));
  const size_t m = strnlen(hay, n);
  if (k == 0 || k > m) return false;
  for (size_t i = 0; i + k <= m; ++i)
    if (std::memcmp(hay + i, needle, k) == 0) return true;
  return false;
}

}  // namespace

int s_start_find() {
  if (QD_FIND < 0 || QTEK_FIND < 0 || !NAME_FIND) return 0;
  // A size other than QD_FIND records means the file was laid out for another setting, so it is
  // replaced by zero records and its old content is lost.
  if (get_file_size(NAME_FIND) != int32_t(QD_FIND * DESC_FIND_SIZE)) {
    if (isFileExist(NAME_FIND)) ZUV_remove(NAME_FIND);
    if (!find_rosp()) return 0;
  }
  if (TB_FIND) free_mem(TB_FIND, 0);
  TB_FIND = nullptr;
  if (QTEK_FIND > 0) {
    TB_FIND = static_cast<t_tek_find*>(give_mem(uint32_t(QTEK_FIND) * sizeof(t_tek_find), 113));
    if (!TB_FIND) return 0;
  }
  F_FIND = int16_t(ZUV_open(NAME_FIND, F_RDWR));
  return F_FIND >= 0;
}

void clear_find(t_find* f) {
  if (!f) return;
  std::memset(f, 0, sizeof *f);
  const uint32_t day = ZUVbegUnixDate(0);
  f->dt1 = f->dt2 = f->dt1_rc = f->dt2_rc = day;
  // Zero is a valid line or count, so -1 marks these criteria as unset; for type the unset value
  // is 4. test_find relies on exactly these values.
  f->line = f->count_tr = f->line_rc = f->count_rc = -1;
  f->dann_pod = -1;
  f->r_route = f->s_route = -1;
  f->type = 4;
}

// The entry keeps the pointer, not a copy, so the criteria must outlive the search. Returns -1
// when every entry is taken.
int32_t find_start(int visual, t_find* f) {
  if (!TB_FIND || !f) return -1;
  for (int i = 0; i < QTEK_FIND; ++i) {
    t_tek_find& t = TB_FIND[i];
    if (t.fnd) continue;
    t = t_tek_find{};
    t.visual = uint8_t(visual != 0);
    t.fnd = f;
    t.gen = next_gen;
    // Generations stay within 1..0x7FFF, which keeps the slot number positive and distinct from
    // the -1 of a failed start.
    next_gen = uint16_t(next_gen == 0x7FFF ? 1 : next_gen + 1);
    return int32_t(uint32_t(t.gen) << 16 | uint32_t(i));
  }
  return -1;
}

void find_close(int32_t slot) {
  if (t_tek_find* t = slot_of(slot)) *t = t_tek_find{};
}

int find_alive(int32_t slot) { return slot_of(slot) != nullptr; }

// Each set criterion must hold. Two flags are gathered on the way: any, that something was asked
// for at all, and reception, that the reception window applies instead of the transmission one.
int test_find(const t_find* f, const SQUE* que, int type, int is_send) {
  if (!f || !que || que->unic == 0) return 0;
  bool any = false;
  if (f->n1 != 0) {
    if (int32_t(que->unic) < f->n1 || int32_t(que->unic) > f->n2) return 0;
    any = true;
  }
  bool reception = false;
  if (f->r_route != -1) {
    if (que->nom_napr != f->r_route) return 0;
    any = reception = true;
  }
  if (f->s_route != -1) {
    // The sending direction is not in the queue record; it is taken from the reception line's
    // table entry, hence the bounds check first.
    const int l = que->line_rc;
    if (!TABLIN || l < 0 || l >= QLINES || TABLIN[l].ndr != f->s_route) return 0;
    any = true;
  }
  if (f->line != -1) {
    if (que->line_tr != f->line) return 0;
    any = true;
  }
  if (f->count_tr != -1) {
    if (que->count_tr != f->count_tr) return 0;
    any = true;
  }
  if (f->line_rc != -1) {
    if (que->line_rc != f->line_rc) return 0;
    any = reception = true;
  }
  if (f->count_rc != -1) {
    if (que->count_rc != f->count_rc) return 0;
    any = reception = true;
  }
  if (f->type != 4) {
    if (type != f->type) return 0;
    any = reception = true;
  }
  if (f->dann_pod != -1) {
    if (que->dann_pod != f->dann_pod) return 0;
    any = true;
  }
  if (f->kass_number[0]) {
    if (!has_text(que->kas_num, sizeof que->kas_num, f->kass_number) &&
        !has_text(que->kas_num1, sizeof que->kas_num1, f->kass_number))
      return 0;
    any = true;
  }
  // No transmission time yet: with is_send set and no reception criterion the telegram is refused,
  // otherwise its reception time is judged.
  if (que->time_tr <= ZUV_TIME_FLOOR) {
    if (!reception && is_send) return 0;
    if (!in_window(f, que->time_rc, f->dt1_rc, f->dt2_rc)) return 0;
  } else if (reception) {
    if (!in_window(f, que->time_rc, f->dt1_rc, f->dt2_rc)) return 0;
  } else if (!in_window(f, que->time_tr, f->dt1, f->dt2)) {
    return 0;
  }
  if (f->opl == 1) {
    if (!que->pr_opl) return 0;
    any = true;
  } else if (f->opl == 2) {
    if (que->pr_opl) return 0;
    any = true;
  }
  // Criteria left as clear_find sets them match nothing, rather than the whole archive.
  return f->isFndDate || f->isFndTime || any ? 1 : 0;
}

void find_t(int visual, t_find* f, uint32_t* np, int is_send) {
  if (!f || !np || !QUE) return;
  for (; *np < uint32_t(EMK_TARX); ++*np) {
    if (visual && TestEsc()) {
      // Moving the position to the end marks the archive scan as finished, and isESC makes
      // find_cont return before find_d.
      isESC = TRUE;
      *np = uint32_t(EMK_TARX);
      return;
    }
    // Checked before the slot is examined, so a full portion leaves *np on the first slot not yet
    // seen and the next call loses none.
    if (f->k_find >= FIND_PORTION) return;
    const uint32_t s = *np;
    if (s == 0) continue;
    const SQUE& q = QUE[s];
    // The queue record in memory is tested first, so the passport is read only for matches; if
    // that read fails, the slot gives no hit.
    if (q.nom_que < 3 && q.nom_napr != -1 && q.nom_napr != 0 && test_find(f, &q, q.type, is_send)) {
      t_pascom p{};
      if (pasp_read(&p, s, F_PASP)) {
        t_find_hit& h = f->hit[f->k_find];
        h = t_find_hit{};
        h.unic = q.unic;
        h.time_rc = q.time_rc;
        h.line_tr = q.line_tr;
        h.count_trf = q.count_tr;
        h.line_rcf = q.line_rc;
        h.count_rcf = q.count_rc;
        h.type_que = q.nom_que;
        h.f_type = q.type;
        h.f_dann_pod = q.dann_pod;
        std::memcpy(h.f_kass_number, q.kas_num, sizeof h.f_kass_number);
        h.f_kass_number[sizeof h.f_kass_number - 1] = 0;
        h.dt = q.time_tr ? q.time_tr : q.time_rc;
        h.f_napr_tr = p.nnapr;
        h.f_napr_rc = p.nnapr_rc;
        h.f_rkn = p.rkn;
        h.f_rkn_count = p.rkn_cost;
        h.index = int16_t(p.index);
        h.route = int16_t(p.route);
        h.ctg = p.ctg;
        h.prt = p.prt;
        h.f_cost = p.cost;
        h.f_count = p.c_count_t;
        h.f_tcost = p.tcost;
        h.f_pr_serv_tlg = p.pr_serv_tlg;
        h.YB = uint8_t(p.YB || p.pr_YB);
        h.PR_CX = uint8_t(p.schem != 0);
        h.PR_ZAS = p.pr_zas;
        h.np = s;
        // A hit from the current archive is located by its slot in np alone; the file positions
        // stay -1.
        h.flp = -1;
        h.off = -1;
        h.off_catflop = -1;
        ++f->k_find;
      }
    }
    if (visual) show_progress(f, s, "Т.аpхив"_866);
    yield(visual);
  }
}

void find_cont(int32_t slot, int is_send, int where) {
  t_tek_find* t = slot_of(slot);
  if (!t) return;
  t_find* f = t->fnd;
  const int visual = t->visual;
  // Each call overwrites the previous portion, so the caller must take its hits first.
  f->k_find = 0;
  isESC = FALSE;
  if (where == 0 || where == 1) {
    find_t(visual, f, &t->np, is_send);
    // The yields of the scan may have let the slot go (never by this
    // search's own caller, who waits here): look it up again.
    if (!(t = slot_of(slot))) return;
    // With where 0, a scan that reaches the end goes on into find_d and tops up the same portion.
    if (isESC || where == 1 || (t->np < uint32_t(EMK_TARX) && f->k_find >= FIND_PORTION)) return;
  }
  find_d(visual, f, &t->flp, &t->off);
  if (!(t = slot_of(slot))) return;
  // An empty portion ends the search: the entry is released and find_alive turns 0.
  if (f->k_find == 0) *t = t_tek_find{};
}

char* find_get_ta(t_pascom* p, uint32_t slot) {
  if (!p || isInvalid(slot) || !pasp_read(p, slot, F_PASP)) return nullptr;
  if (p->size == 0 || p->size > MAX_TEXT) return nullptr;
  // Copies of a scheme telegram name the first copy in schem_head, and the text is read from that
  // slot, with the size from this copy's own passport.
  const uint32_t from = p->schem && !isInvalid(p->schem_head) ? p->schem_head : slot;
  char* text = static_cast<char*>(give_mem(uint32_t(p->size) + 1, 114));
  if (!text) return nullptr;
  if (!pasp_read_inf(from, text, p->size, F_COMM)) {
    free_mem(text, 114);
    return nullptr;
  }
  text[p->size] = 0;
  return text;
}

void find_free_text(char* text) {
  if (text) free_mem(text, 114);
}

// Reads the index after the first bracket within 300 characters. "(AB 128900" gives route 128,
// index 900; "(123 45" has fewer than six digits, so the word before the space is the route: 123
// and 45. Without a bracket, or when the first word does not end in a space, all results are 0.
void get_pod(const char* text, int16_t* route, int16_t* index, int16_t* count, const t_pascom* p) {
  int16_t r = 0, i = 0, c = 0;
  const char* par = nullptr;
  for (int k = 0; text && k < 300 && text[k]; ++k)
    if (text[k] == '(') {
      par = text + k;
      break;
    }
  const char* at = par ? par + 1 : nullptr;
  char first[5] = {};
  int n = 0;
  for (; at && *at && *at != ' ' && *at != '\r' && *at != '\n'; ++at) {
    const uint8_t b = uint8_t(*at);
    // These bytes are skipped without taking one of the four places kept for the first word.
    if (b == 0xF8 || b == 0xF9 || b == 0xFA) continue;
    if (n < 4) first[n++] = *at;
  }
  if (at && *at == ' ') {
    int a = 0;
    if (std::sscanf(first, "%06d", &a) != 1) a = 0;
    ++at;
    char digits[7] = {};
    int d = 0;
    while (d < 6 && at[d] >= '0' && at[d] <= '9') {
      digits[d] = at[d];
      ++d;
    }
    if (d == 6) {
      long v = 0;
      std::sscanf(digits, "%6ld", &v);
      r = int16_t(v / 1000);
      i = int16_t(v % 1000);
    } else {
      int v = 0;
      if (d > 0) std::sscanf(digits, "%6d", &v);
      r = int16_t(a);
      i = int16_t(v);
    }
    if (count) c = int16_t(get_count_word_MAG(text, int(std::strlen(text)), p));
  }
  if (route) *route = r;
  if (index) *index = i;
  if (count) *count = c;
}

namespace {
// With the table gone, older slot numbers are refused and find_start gives -1 until s_start_find
// runs again.
void search_reset() {
  TB_FIND = nullptr;  // the pool is released with the kernel
  F_FIND = -1;
  isESC = FALSE;
  next_gen = 1;
}
}  // namespace
RESET_ON(RESET_ROOMS, search_reset);
