// The file line: a line without a channel that appends every service
// telegram routed to its direction to a text file of its own (the
// statistics directory's RI\, named by the direction's address), journals
// it and confirms it as sent. While the line's speed is not 50 it also
// shows a load meter of the kernel on the bottom row: how many of its own
// next-step events the kernel serves in a second, and the lowest count.
//
// Each telegram is appended as CR LF, its text without register bytes and
// the text's closing zero (none when the text ended exactly on a full
// 256-byte block). A write that fails cuts the file back to where the
// telegram began, so that its next try appends it once and whole; the
// telegram goes back to the store. An address whose name word would leave
// the directory ("/", "\", "..") gives no file: the line stays out of
// service. A state command 1 opens the file and puts the line in service,
// 3 closes it and takes the line out.
#include <cstdio>
#include <cstring>

#include "config/linestate.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "lines/buffer.h"
#include "lines/prgrs.h"
#include "lines/rsl.h"
#include "position/opout.h"
#include "service/service.h"
#include "store/passport.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "telegram/counters.h"
#include "telegram/dialog.h"
#include "telegram/edit.h"
#include "telegram/lineerr.h"
#include "telegram/passport.h"

namespace {

constexpr uint8_t RAW_NEXT = 88;    // posted as a line event; delivered as 196
constexpr uint8_t CODE_NEXT = 196;
constexpr int BLOCK = 256;

struct t_loc_fl {
  loc_dsc dsc;
  int F_PROC;
  char name_fl[80];
  unsigned K;
  unsigned minK;
  int32_t dtMinK;
  bool chain;  // a next-step event is on its way
};

struct SBLOCK_FL {
  int col;
  SBLOCK_FL* next;
  uint8_t buf[BLOCK];
  uint8_t end;
};

t_loc_fl* me() { return static_cast<t_loc_fl*>(TABLIN[P_LINE].loc_ln); }

bool register_byte(uint8_t c) { return c == 0xF8 || c == 0xF9 || c == 0xFA; }

void free_mem_bl(SBLOCK_FL* b) {
  while (b) {
    SBLOCK_FL* n = b->next;
    free_mem(b, 236);
    b = n;
  }
}

void next_step(t_loc_fl* l) {
  l->chain = true;
  write_inp_rs(make_siors(EV_LINE, uint16_t(P_LINE), RAW_NEXT));
}

void init_loc_fl() {
  auto* l = static_cast<t_loc_fl*>(init_loc(sizeof(t_loc_fl)));
  l->F_PROC = -1;
  l->minK = 0xFFFF;
}

// The writes of one telegram; false at the first that fails.
bool write_blocks(int fd, SBLOCK_FL* first) {
  if (ZUV_write(fd, "\r\n", 2) != 2) return false;
  for (SBLOCK_FL* b = first; b; b = b->next) {
    rs_go();
    if (b->col > 0 && ZUV_write(fd, b->buf, uint16_t(b->col)) != b->col) return false;
  }
  return true;
}

// Writes one telegram to the file; true when it was written and confirmed.
bool put_fl(t_pascom* pass) {
  t_loc_fl* l = me();
  const char* loaded = c_give_t(pass);
  // A text that could not be read this time is tried again later; only a
  // telegram without one is written as the notice of a text of no length.
  if (!loaded && pass->size > 0 && pass->size <= MAX_TEXT) {
    c_back(pass, 0);
    return false;
  }
  const char* text = loaded && *loaded ? loaded : ed_null;
  const auto len = uint16_t(std::strlen(text));
  const auto count = uint16_t((len + 255u) / 256u);
  SBLOCK_FL* first = nullptr;
  SBLOCK_FL** link = &first;
  bool ok = true;
  for (unsigned k = 0; k < (count ? count : 1u); ++k) {
    auto* b = static_cast<SBLOCK_FL*>(give_mem(sizeof(SBLOCK_FL), 236));
    if (!b) {
      ok = false;
      break;
    }
    std::memset(b, 0, sizeof *b);
    *link = b;
    link = &b->next;
  }
  // The text without its register bytes, the closing zero included,
  // block after block; a next block only while the text goes on.
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  for (SBLOCK_FL* b = ok ? first : nullptr; b; b = b->next) {
    bool ended = false;
    while (b->col < BLOCK && !ended) {
      const uint8_t c = *p;
      if (c && register_byte(c)) {
        ++p;
        continue;
      }
      b->buf[b->col++] = c;
      ended = c == 0;
      if (!ended) ++p;
    }
    if (ended || !*p) break;
  }
  clear_comm(pass->dcom);
  if (ok && l->F_PROC >= 0) {
    const int32_t start = ZUV_lseek(l->F_PROC, 0, 2);
    ok = start >= 0 && write_blocks(l->F_PROC, first);
    // What went out of a failed telegram is cut away: its next try
    // appends it whole, and once.
    if (!ok && start >= 0 && ZUV_chsize(l->F_PROC, start) == 0) ZUV_lseek(l->F_PROC, start, 0);
    if (ok) ZUV_flush(l->F_PROC);
  } else {
    ok = false;
  }
  free_mem_bl(first);
  if (!ok) {
    c_back(pass, 0);
    return false;
  }
  form_tr_pas(pass);
  out_jour_owt(pass);
  c_destroy(pass);
  inc_cnt_transmit(P_LINE);
  return true;
}

bool init_put_fl() {
  t_pascom* p = c_give();
  if (!p) return false;
  if (p->type == 1) return put_fl(p);
  c_back(p, 0);
  return false;
}

void fl_status(int command) {
  t_loc_fl* l = me();
  if (!l) return;
  DESLN& d = TABLIN[P_LINE];
  if (command == 1) {
    if (l->F_PROC >= 0) ZUV_close(l->F_PROC);  // one handle per line
    l->F_PROC = l->name_fl[0] ? ZUV_open(l->name_fl, 4) : -1;
    if (l->F_PROC >= 0 && ZUV_lseek(l->F_PROC, 0, 2) >= 0) {
      d.p_emulat = 1;
      set_state_inf(S_PB, ERR_LINE_DISP, TRUE);
    }
    timer_start_n(P_LINE, 1);
    // One chain of next-step events, however many commands come.
    if (!l->chain) next_step(l);
  } else if (command == 3) {
    if (l->F_PROC != -1) {
      ZUV_close(l->F_PROC);
      l->F_PROC = -1;
    }
    d.p_emulat = 0;
    set_state_inf(S_BD, ERR_LINE_DISP, TRUE);
    l->minK = 0xFFFF;
  }
}

void meter(t_loc_fl* l) {
  if (TABLIN[P_LINE].bod == 50) return;
  char t[40];
  std::snprintf(t, sizeof t, "%05u ", l->K & 0xFFFFu);
  write_str(24, 65, t, 135);
  if (l->K < l->minK) {
    l->minK = l->K;
    l->dtMinK = int32_t(zuv_now());
    ZDATE dd;
    ZTIME tt;
    ZUVunixtodos(uint32_t(l->dtMinK), &dd, &tt);
    std::snprintf(t, sizeof t, "min=%05u %02d:%02d", l->minK & 0xFFFFu, int(tt.ti_hour), int(tt.ti_min));
    write_str(24, 45, t, 7);
  }
  l->K = 0;
}

// Builds the name of the line's file and creates the file when it is
// missing: 1 when it existed, the close's result for a new one, -1 when
// there is none (no address, a name that would leave the directory, a
// file that cannot be created).
int make_name(char* name_fl) {
  name_fl[0] = 0;
  const STB_ROUTE* np = TABLIN[P_LINE].snp;
  if (!np || !NAME_KK_STAT) return -1;
  char word[9] = {};
  const char* a = np->adr;
  size_t k = 0, i = 0;
  while (i < 8 && a[i] == ' ') ++i;
  while (i < 8 && a[i] && a[i] != ' ') word[k++] = a[i++];
  // The name stays inside the directory: no separators, no way up.
  if (!word[0] || std::strchr(word, '/') || std::strchr(word, '\\') || std::strstr(word, "..") ||
      std::strchr(word, ':'))
    return -1;
  std::snprintf(name_fl, 80, "%.62sRI\\%s.tlg", NAME_KK_STAT, word);
  if (isFileExist(name_fl)) return 1;
  const int fd = ZUV_creat(name_fl, 0);
  if (fd < 0) return -1;
  return ZUV_close(fd);
}

}  // namespace

void proc_fl() {
  init_loc_fl();
  proc_wait_start_zuv();
  t_loc_fl* l = me();
  make_name(l->name_fl);
  send_yk(P_LINE, 4, 1, 0);
  timer_start_n(P_LINE, 1);
  for (;;) {
    get_rs_p();
    const SIORS& ev = ACT_PROC;
    if (test_timer()) {
      meter(l);
      timer_start_n(P_LINE, 1);
    } else if (ev.sourc == EV_LINE && ev.s == CODE_NEXT) {
      l->chain = false;
      if (TABLIN[P_LINE].bod != 50) {
        next_step(l);
        ++l->K;
      }
    } else if (ev.sourc == EV_LINE && ev.s == CODE_CLEAR) {
      put_rs_s(P_LINE, CODE_CLEAR);
    } else if (ev.sourc == EV_LINE && ev.s == CODE_ATTENTION) {
      if (TABLIN[P_LINE].state_line == S_PB) init_put_fl();
    } else if (ev.sourc == EV_CMD && ev.s == 4) {
      fl_status(int16_t(ev.p.inf[0]));
    }
  }
}
