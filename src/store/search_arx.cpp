// The search of the long-term archive (store/search.h): the scan of the
// archive files' record catalogues and the reading of one archived
// telegram, through the archive's read side (archive/darx.h).
#include <cstdlib>
#include <cstring>
#include <string>

#include "archive/archive.h"
#include "config/services.h"
#include "console/kb.h"
#include "console/syswin.h"
#include "console/window.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/timers.h"
#include "platform/cp866.h"
#include "platform/le.h"
#include "standby/standby.h"
#include "store/route.h"
#include "store/store.h"
#include "store/search.h"
#include "tables/desln.h"
#include "tables/params.h"

int16_t PAR_KCC = 10;

namespace {

constexpr uint32_t CHUNK = 255;  // catalogue entries read at once (the most one read takes)

void yield(int visual) {
  if (visual) rs_go_fon();
  else rs_go();
}

void show(int visual, int col, const char* text) {
  WN_ts* w = wn[2];
  if (visual && w && w->displ == 2) WN_outtext(w, text, col, 6);
}

// The start of the first day and the end of the last day of a search's
// window, kept for the window and zone they were worked out for: a search
// looks at them for every archive file and again at every portion, and each
// conversion loads the zone's tables afresh.
struct DayBounds {
  uint32_t dt1 = 0, dt2 = 0, beg = 0, end = 0;
  std::string zone;
  bool set = false;
};
DayBounds g_days;

const DayBounds& day_bounds(const t_find* f) {
  const char* tz = std::getenv("TZ");
  const std::string zone = tz ? std::string("=") + tz : std::string();
  if (!g_days.set || g_days.dt1 != f->dt1 || g_days.dt2 != f->dt2 || g_days.zone != zone) {
    g_days.dt1 = f->dt1;
    g_days.dt2 = f->dt2;
    g_days.beg = ZUVbegUnixDate(f->dt1);
    g_days.end = ZUVendUnixDate(f->dt2);
    g_days.zone = zone;
    g_days.set = true;
  }
  return g_days;
}

// The archive file may hold what the criteria ask for.
bool file_may_hold(const t_find* f, const S_CATARX& c) {
  if (c.dtwork <= ZUV_TIME_FLOOR || c.kcomm == 0 || c.kcomm == DARX_KCOMM_NONE) return false;
  if (get_number_disc(char(c.ny)) < 1) return false;
  if (f->n1 != 0 && (c.unic_e < uint32_t(f->n1) || c.unic_s > uint32_t(f->n2))) return false;
  if (f->isFndDate || f->isFndTime) {
    const DayBounds& d = day_bounds(f);
    if (c.dtend < d.beg || c.dtstart > d.end) return false;
  }
  return true;
}

// The queue element the match looks at, taken straight from an archive
// copy's bytes (only the fields the match reads: a scan decodes the whole
// copy only for a hit).
SQUE element_of(const t_find* f, const uint8_t* c) {
  namespace o = catflop_off;
  // Only what the match reads is set: the rest of an element is never
  // looked at here.
  SQUE q;
  q.nom_napr = 0;
  q.kas_num1[0] = 0;
  q.nom_que = 2;
  q.line_tr = le::gets16(c + o::ln_tr);
  q.count_tr = le::gets16(c + o::ncom_tr);
  q.line_rc = le::gets16(c + o::ln_rec);
  q.count_rc = le::gets16(c + o::ncom_rec);
  q.unic = le::get32(c + o::unic);
  q.time_tr = le::get32(c + o::tr_time);
  q.time_rc = le::get32(c + o::rc_time);
  q.pr_opl = le::get32(c + o::tcost) > ZUV_TIME_FLOOR;
  std::memcpy(q.kas_num, c + o::kas_num, sizeof q.kas_num);
  q.type = le::gets16(c + o::type_tlg);
  q.dann_pod = le::gets32(c + o::dann_pod);
  if (f->r_route != -1 || f->s_route != -1)
    q.nom_napr = int16_t(test_index(int32_t(le::get16(c + o::route)) * 1000 + le::get16(c + o::index),
                                    le::gets16(c + o::type_net)));
  return q;
}

void take_hit(t_find* f, const S_CATFLOP& c, int16_t disc, int32_t at) {
  t_find_hit& h = f->hit[f->k_find++];
  h = t_find_hit{};
  h.np = c.dcom;
  h.flp = disc;
  h.off = int32_t(c.yk);
  h.unic = c.unic;
  h.dt = c.tr_time;
  h.time_rc = c.rc_time;
  h.line_tr = int16_t(c.ln_tr);
  h.count_trf = int16_t(c.ncom_tr);
  h.f_napr_tr = c.nnapr;
  h.line_rcf = int16_t(c.ln_rec);
  h.count_rcf = int16_t(c.ncom_rec);
  h.f_napr_rc = c.nnapr_rc;
  h.type_que = 2;
  h.f_rkn = c.rkn;
  h.f_rkn_count = c.rkn_cost;
  h.index = int16_t(c.index);
  h.route = int16_t(c.route);
  h.ctg = c.ctg;
  h.prt = c.prt;
  h.f_cost = c.cost;
  h.f_count = c.c_count_t;
  h.f_tcost = c.tcost;
  std::memcpy(h.f_kass_number, c.kas_num, sizeof h.f_kass_number);
  h.f_kass_number[sizeof h.f_kass_number - 1] = 0;
  h.f_pr_serv_tlg = c.pr_serv_tlg;
  h.f_type = int16_t(c.type);
  h.f_dann_pod = c.dann_pod;
  h.YB = c.YB;
  h.PR_CX = uint8_t(c.schem != 0);
  h.PR_ZAS = c.pr_zas;
  h.off_catflop = at;
}

}  // namespace

void find_d(int visual, t_find* f, int16_t* disc, int32_t* off) {
  if (!f || !disc || !off) return;
  const bool reference = TABLIN && P_LINE < QLINES_TOTAL && TABLIN[P_LINE].type_line == tln_AKC;
  int opened = 0;
  // The chunk lives in the pool: a process's stack is small.
  uint8_t* buf = static_cast<uint8_t*>(give_mem(CHUNK * S_CATFLOP_SIZE, 116));
  if (!buf) return;
  struct Free {
    uint8_t* b;
    ~Free() { free_mem(b, 116); }
  } release{buf};
  for (; *disc < Q_DISCET; ++*disc, *off = 0) {
    yield(visual);
    S_CATARX cat{};
    if (!read_cat_flop(*disc, &cat) || !file_may_hold(f, cat)) continue;
    const std::string name = darx_cat_name(*disc);
    if (reference) {
      if (*disc == int16_t(T_DISCET) && searchFile(name.c_str()) >= 0) continue;
      if (opened >= PAR_KCC) {
        *off = 0;
        return;
      }
    }
    const int fd = ZUV_open(name.c_str(), F_RDONLY);
    if (fd < 0) continue;
    ++opened;
    if (visual) {
      char t[48];
      std::snprintf(t, sizeof t, " Д.аpхив  дискета %03d/%06lu"_866, int(*disc), (unsigned long)cat.kcomm);
      show(visual, 9, t);
    }
    uint32_t i = *off > 0 ? uint32_t(*off) / S_CATFLOP_SIZE : 0;
    bool ended = false;
    while (i < cat.kcomm && !ended) {
      const uint32_t n = cat.kcomm - i < CHUNK ? cat.kcomm - i : CHUNK;
      const int32_t at = int32_t(i * S_CATFLOP_SIZE);
      const int got = ZUV_lseek(fd, at, 0) == at ? ZUV_read(fd, buf, uint16_t(n * S_CATFLOP_SIZE)) : -1;
      const uint32_t whole = got > 0 ? uint32_t(got) / S_CATFLOP_SIZE : 0;
      // The progress row shows the entry reached and the hits so far; it
      // is written once per block and wherever the scan stops.
      auto progress = [&] {
        if (!visual) return;
        WN_printf(wn[2], 1, 6, 0, "%06lu", (unsigned long)i);
        WN_printf(wn[2], 62, 6, 469, long(f->k_find));
      };
      for (uint32_t k = 0; k < whole; ++k, ++i) {
        if (f->k_find >= FIND_PORTION) {
          *off = int32_t(i * S_CATFLOP_SIZE);
          ZUV_close(fd);
          progress();
          return;
        }
        if (visual && TestEsc()) {
          isESC = TRUE;
          ZUV_close(fd);
          progress();
          return;
        }
        const uint8_t* raw = buf + k * S_CATFLOP_SIZE;
        const SQUE q = element_of(f, raw);
        const bool route_ok = f->r_route == -1 || q.nom_napr == f->r_route || f->s_route != -1;
        if (route_ok && test_find(f, &q, q.type, 1)) {
          S_CATFLOP c{};
          catflop_decode(raw, c);
          take_hit(f, c, *disc, int32_t(i * S_CATFLOP_SIZE));
        }
      }
      progress();
      // Other processes run once per block read, not once per entry: a
      // block is a single read and its scan is short.
      if (whole > 0) yield(visual);
      if (whole < n) ended = true;  // a short read ends the file
    }
    ZUV_close(fd);
    if (f->k_find >= FIND_PORTION) {
      // Full at the file's last record: the next call starts on the next file.
      ++*disc;
      *off = 0;
      return;
    }
  }
  *off = 0;
}

char* find_get_td(int16_t file, int32_t off, t_pascom* p, int* code, int check) {
  int dummy = 0;
  int& why = code ? *code : dummy;
  why = 0;
  S_CATARX cat{};
  if (!read_cat_flop(file, &cat) || !catarx_prepared(cat)) {
    why = 1;
    return nullptr;
  }
  if (check && !test_wint(get_number_disc(char(cat.ny)))) {
    why = 2;
    return nullptr;
  }
  const int fd = ZUV_open(darx_data_name(char(cat.ny), file).c_str(), F_RDONLY);
  if (fd < 0) {
    why = 3;
    return nullptr;
  }
  S_CATFLOP c{};
  char* text = nullptr;
  if (off >= 0 && darx_read_rec(fd, uint32_t(off), nullptr, &c, nullptr, 0) == DARX_OK && c.size > 0 &&
      c.size <= MAX_TEXT) {
    text = static_cast<char*>(give_mem(uint32_t(c.size) + 1, 114));
    if (text && darx_read_rec(fd, uint32_t(off), nullptr, &c, text, uint32_t(c.size) + 1) != DARX_OK) {
      free_mem(text, 114);
      text = nullptr;
    }
  }
  ZUV_close(fd);
  if (!text) {
    why = 4;
    return nullptr;
  }
  if (p) pasp_copy(p, &c);
  return text;
}

namespace {
void search_arx_reset() {
  PAR_KCC = 10;
  g_days = DayBounds{};
}
}  // namespace
RESET_ON(RESET_ROOMS, search_arx_reset);

// ------------------------------------------------------------ payment mark

namespace {

// The archive file and per-file catalogue offset of the newest record of a
// unique number; false when no archive file holds it.
bool find_arx_unic(uint32_t unic, int16_t* file, int32_t* at, S_CATFLOP* copy, S_CATARX* cat) {
  bool found = false;
  for (int16_t k = 0; k < Q_DISCET; ++k) {
    S_CATARX c{};
    if (!read_cat_flop(k, &c) || !catarx_prepared(c) || c.kcomm == 0 || c.kcomm == DARX_KCOMM_NONE) continue;
    if (unic < c.unic_s || unic > c.unic_e) continue;
    const int fd = ZUV_open(darx_cat_name(k).c_str(), F_RDONLY);
    if (fd < 0) continue;
    uint8_t buf[S_CATFLOP_SIZE];
    for (uint32_t i = 0; i < c.kcomm; ++i) {
      if (ZUV_read(fd, buf, uint16_t(S_CATFLOP_SIZE)) != int(S_CATFLOP_SIZE)) break;
      S_CATFLOP e{};
      catflop_decode(buf, e);
      if (e.unic != unic) continue;
      *file = k, *at = int32_t(i * S_CATFLOP_SIZE), *copy = e, *cat = c;
      found = true;
    }
    ZUV_close(fd);
  }
  return found;
}

int put_copy(int fd, int32_t at, const S_CATFLOP& c) {
  uint8_t buf[S_CATFLOP_SIZE];
  catflop_encode(c, buf);
  return ZUV_lseek(fd, at, 0) == at && ZUV_write(fd, buf, uint16_t(S_CATFLOP_SIZE)) == int(S_CATFLOP_SIZE);
}

int cost_current(uint32_t slot, t_pascom* p, int16_t rkn) {
  char* text = find_get_ta(p, slot);
  if (!text) return 1;
  find_free_text(text);
  SQUE& q = QUE[slot];
  if (q.type != 1 && q.type != 2) return 3;
  if (q.pr_opl) return 2;
  p->tcost = zuv_now();
  p->rkn_cost = rkn;
  if (!pasp_write(p, slot)) return 1;
  q.pr_opl = 1;
  return 0;
}

// The mark goes into the data record and the per-file catalogue entry, or
// into neither: the data record is checked first, and a failed second
// write takes the first back.
int cost_archive(uint32_t unic, t_pascom* p, int16_t rkn) {
  int16_t k = -1;
  int32_t at = 0;
  S_CATFLOP c{};
  S_CATARX cat{};
  if (!find_arx_unic(unic, &k, &at, &c, &cat)) return 1;
  p->unic = c.unic;
  p->route = c.route;
  p->index = c.index;
  p->ctg = c.ctg;
  p->prt = c.prt;
  p->c_count_t = c.c_count_t;
  p->cost = c.cost;
  p->rkn_cost = c.rkn_cost;
  p->rc_time = c.rc_time;
  p->tcost = c.tcost;
  if (c.type_tlg != 1 && c.type_tlg != 2) return 3;
  if (c.rkn_cost != 0) return 2;
  const int data = ZUV_open(darx_data_name(char(cat.ny), k).c_str(), F_RDWR);
  if (data < 0) return 1;
  S_CATFLOP in_data{};
  if (darx_read_rec(data, c.yk, nullptr, &in_data, nullptr, 0) != DARX_OK || in_data.unic != unic) {
    ZUV_close(data);
    return 1;
  }
  const int cf = ZUV_open(darx_cat_name(k).c_str(), F_RDWR);
  if (cf < 0) {
    ZUV_close(data);
    return 1;
  }
  S_CATFLOP marked = in_data;
  marked.tcost = zuv_now();
  marked.rkn_cost = rkn;
  S_CATFLOP entry = c;
  entry.tcost = marked.tcost;
  entry.rkn_cost = rkn;
  const int32_t copy_at = int32_t(c.yk + 5);
  int r = 1;
  if (put_copy(data, copy_at, marked)) {
    if (put_copy(cf, at, entry)) r = 0;
    else put_copy(data, copy_at, in_data);
  }
  ZUV_close(cf);
  ZUV_close(data);
  if (r == 0) {
    p->tcost = marked.tcost;
    p->rkn_cost = rkn;
  }
  return r;
}

}  // namespace

int find_cost(uint32_t unic, t_pascom* p, int16_t rkn) {
  if (!p || unic == 0) return 1;
  uint32_t slot = 0;
  char kind = 0;
  int r;
  if (find_comm_unic(unic, 'T', &slot, nullptr, nullptr, &kind, nullptr))
    r = cost_current(slot, p, rkn);
  else
    r = cost_archive(unic, p, rkn);
  if (r == 0 && jr_on()) {
    tEVNT ev{};
    ev.Cmd = c_SetPrOpl;
    ev.set32(0, unic);
    ev.set16(4, rkn);
    SaveEvntCfgForRsv(&ev, nullptr);
  }
  return r;
}

int rsv_set_pr_opl(uint32_t unic, int16_t rkn) {
  t_pascom p{};
  return find_cost(unic, &p, rkn);
}
