// Line-to-direction operations and the speed to the board (config/lines.h).
//
// A reserve line is attached to a direction, a line of a direction taken
// into the reserve or replaced by a reserve line; each move restarts the
// line's process with its new type's body, writes the line's context record
// and its protocol lines, and is journalled for the reserve (codes 38 and
// 39, the values in the record itself).
#include <cstdio>
#include <cstring>
#include <new>

#include "config/directions.h"
#include "config/lineparam.h"
#include "config/lines.h"
#include "config/linestate.h"
#include "config/services.h"
#include "console/field.h"
#include "console/syswin.h"
#include "console/window.h"
#include "kernel/kernel.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "lines/rsl.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "protlog/protlog.h"
#include "run/run.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "tables/parprot.h"
#include "tables/statrec.h"
#include "tables/strings.h"

LineOpsHooks LINEOPS{};

namespace {

constexpr int16_t ID_STS = 65;    // the cash statistics, as the directions reader takes them
constexpr uint8_t EV_DEL_LINE = 39;  // "'": a line out of its direction
constexpr uint8_t EV_ADD_LINE = 38;  // "&": a line into a direction

void refuse() { sound_start(SOUND_ERRS, 1); }

DESLN* line_of(int line) { return TABLIN && line >= 0 && line < QLINES ? &TABLIN[line] : nullptr; }

STB_ROUTE* dir_of(int n) { return TB_NAPR && n > 0 && n < MAX_QNAPR ? TB_NAPR[n] : nullptr; }

bool speed_ok(int s) { return s == 0 || s == 50 || s == 100 || s == 200 || s == 400 || s == 800; }

// A notice of the question window with the error tone.
void notice(const char* text) {
  refuse();
  const int16_t viz = P_VIZ;
  P_VIZ = 0;
  t_error(0, text);
  P_VIZ = viz;
}
void message(int16_t n) {
  refuse();
  const int16_t viz = P_VIZ;
  P_VIZ = 0;
  t_error(n, nullptr);
  P_VIZ = viz;
}
int question(const char* text) {
  const int16_t viz = P_VIZ;
  P_VIZ = 0;
  const int r = t_ask(0, text);
  P_VIZ = viz;
  return r == 1;
}

// A line move for the reserve: the direction, the line and two values.
void journal_move(uint8_t code, int dir, int line, int a, int b) {
  if (isRESERV || !isUnderLAN || !LINEOPS.journal) return;
  uint8_t v[8];
  const int w[4] = {dir, line, a, b};
  for (int k = 0; k < 4; ++k) {
    v[2 * k] = uint8_t(w[k]);
    v[2 * k + 1] = uint8_t(unsigned(w[k]) >> 8);
  }
  LINEOPS.journal(code, v, nullptr);
}

void restart(int line, t_tpln type) {
  if (LINEOPS.restart) LINEOPS.restart(line, type);
}
void context(int line) {
  if (LSHOOK.state_set) LSHOOK.state_set(line);
}
void line_stat(int line) {
  if (LSHOOK.stat_changed) LSHOOK.stat_changed(line);
}
void dir_stat(int napr, int line) {
  if (LINEOPS.dir_stat) LINEOPS.dir_stat(napr, line);
}

// A time line and the text.
void protocol(const char* text) {
  write_prot_time(-1);
  write_prot(text, -1);
}

t_stat_st* shared_sit() {
  if (!SIT) {
    SIT = static_cast<t_stat_st*>(give_mem(sizeof(t_stat_st), ID_STS));
    if (SIT) std::memset(static_cast<void*>(SIT), 0, sizeof(t_stat_st));
  }
  return SIT;
}

// Gives back a line's own cash statistics; the line takes the shared SIT.
void drop_own_sit(DESLN* d) {
  if (d->sit && d->sit != SIT) free_mem(d->sit, ID_STS);
  d->sit = shared_sit();
}

// The number typed into a field of n places at (x, y) of w after the prompt
// at (6, y); -1 on Esc, -2 when nothing readable was typed.
int ask_number(WN_ts* w, int y, const char* prompt, int x, int n) {
  WN_clear(w);
  WN_displ(w);
  WN_outtext(w, prompt, 6, y);
  char buf[8];
  std::memset(buf, ' ', size_t(n));
  buf[n] = 0;
  const int r = WN_inp_i(w, y, x, n, buf, 31);
  WN_undispl(w);
  if (r != 0) return -1;
  buf[n] = 0;
  int v = 0;
  if (std::sscanf(buf, "%d", &v) != 1) return -2;
  return v;
}

// After a line has joined a direction: the speed to the board, "y" when the
// direction's busy signal is off, then the line's break mode.
void line_to_work(int line, DESLN* d) {
  load_baud(line, d);
  if (d->snp && !d->snp->pr_BSY) put_rs_byte(line, 121);
  put_rs_byte(line, is_brk_line(line) ? 'R' : 'S');
}

bool replaceable(t_tpln t) {
  switch (t) {
    case tln_AKC: case tln_RS: case tln_IBM: case tln_IBM2: case tln_ASY: case tln_FIL:
    case tln_ARX: case tln_LNI: case tln_LNO: case tln_RSV:
      return false;
    default:
      return true;
  }
}

// The descriptor `from` in `to`, keeping what belongs to `to`'s own line
// (its LAN binding, status cell, statistics, answer-back, cash statistics
// and timings); until it joins a chain the line is in none.
void take_place(DESLN* to, const DESLN& from) {
  const DESLN own = *to;
  *to = from;
  to->loc_ln = own.loc_ln;
  to->diag = own.diag;
  to->stat_ln = own.stat_ln;
  to->auto_ans = own.auto_ans;
  to->num_line = own.num_line;
  to->sit = own.sit;
  to->pParProt = own.pParProt;
  to->next_ln_pr = -1;
}

// The new line of a replacement gets timings of its own equal to the old
// line's (or none when the old line had none): two lines never share one
// record.
void own_timings(DESLN* nd, PARPROT* old) {
  if (!old) {
    delete nd->pParProt;
    nd->pParProt = nullptr;
    return;
  }
  if (!nd->pParProt) nd->pParProt = new PARPROT(nd);
  if (!nd->pParProt) return;
  for (int i = 0; i < Q_PARPROT; ++i) nd->pParProt->item(i) = old->item(i);
  nd->pParProt->ptb = nd;
}

}  // namespace

int isLineOfType(int line, t_tpln type) {
  const DESLN* d = line_of(line);
  return d && d->type_line == type ? 1 : 0;
}

int next_line_dir(int line) {
  const DESLN* d = line_of(line);
  if (!d) return 0;
  if (!d->snp || d->state_line == S_RS) return line;
  int n = d->next_ln_pr;
  if (n < 0) n = d->snp->line1;
  return n >= 0 && n < QLINES ? n : 0;
}

void load_baud(int line, DESLN* d) {
  if (!d) return;
  char letter;
  switch (d->bod) {
    case 50: letter = '@'; break;
    case 100: letter = 'A'; break;
    case 200: letter = 'B'; break;
    case 400: letter = 'I'; break;
    case 800: letter = 'x'; break;
    default: letter = 'F'; break;
  }
  const char mode = is_brk_line(line) ? 'R' : 'S';
  int port = 0, channel = 0;
  if (get_n_vob(line, &port, &channel)) {
    SIORS ev = make_siors(uint8_t(port), uint16_t(channel), uint8_t(letter));
    X_X_X_out_rs(&ev);
    if (letter != 'F') {
      ev.s = uint8_t(mode);
      X_X_X_out_rs(&ev);
    }
  }
  put_rs_byte(line, uint8_t(mode));
}

void set_dflt_par_line(DESLN* d) {
  if (!d) return;
  switch (d->type_line) {
    case tln_RKG: case tln_ODP: case tln_RKR: {
      const bool rkr = d->type_line == tln_RKR;
      d->t_higher = 1, d->t_rocket = 0, d->t_cript = 1, d->t_inter = 1, d->t_schem = 0;
      d->sign_note = rkr ? 0 : 1, d->sign_list = 0, d->sign_kwit = rkr ? 0 : 1;
      d->sign_nabor = 1, d->sign_edit = 1, d->sign_r = 0, d->t_auto = 1, d->t_odp = 1, d->t_cnt = 1;
      d->t_note_razd = 0;
      d->type_trans = t_out;
      d->t_req_break = 0;
      break;
    }
    case kk_KMG: case kk_AB:
      d->sign_nabor = 1;
      d->sign_pp = 1;
      break;
    default:
      break;
  }
}

int cpy_sts_line(DESLN* dst, const DESLN* src) {
  if (!dst || !src) return 0;
  dst->type_trans = src->type_trans;
  dst->t_higher = src->t_higher, dst->t_rocket = src->t_rocket, dst->t_cript = src->t_cript;
  dst->t_inter = src->t_inter, dst->t_schem = src->t_schem;
  dst->sign_note = src->sign_note, dst->sign_list = src->sign_list, dst->sign_kwit = src->sign_kwit;
  dst->sign_nabor = src->sign_nabor, dst->sign_edit = src->sign_edit, dst->sign_r = src->sign_r;
  dst->sign_serii = src->sign_serii, dst->t_auto = src->t_auto, dst->t_chk_ao = src->t_chk_ao;
  dst->t_odp = src->t_odp, dst->t_cnt = src->t_cnt, dst->t_note_razd = src->t_note_razd;
  dst->t_sound = src->t_sound, dst->t_att = src->t_att, dst->t_prot = src->t_prot;
  dst->cat_serv_line = src->cat_serv_line, dst->s_power = src->s_power;
  dst->sign_dop_inf = src->sign_dop_inf, dst->sign_idf = src->sign_idf;
  dst->bod = src->bod;
  return 1;
}

int line_delete_napr(DESLN* d) {
  if (!d || !d->snp || !TABLIN) return 0;
  STB_ROUTE* np = d->snp;
  int prev = -1, l = np->line1;
  for (int guard = 0; l >= 0 && l < QLINES_TOTAL && guard <= QLINES_TOTAL; ++guard) {
    if (TABLIN[l].num_line == d->num_line) break;
    prev = l;
    l = TABLIN[l].next_ln_pr;
  }
  if (l < 0 || l >= QLINES_TOTAL || TABLIN[l].num_line != d->num_line) return 0;
  const int line = l;
  if (LINEOPS.lan_unbind) LINEOPS.lan_unbind(line);
  // A channel-switch line's partner clears its far end and waits for a
  // partner again.
  if (d->type_line == kk_SWT && LINEOPS.switch_partner) {
    const int partner = LINEOPS.switch_partner(line);
    if (partner >= 0) send_yk(partner, 20, -1, int16_t(partner));
  }
  if (prev < 0) np->line1 = d->next_ln_pr;
  else TABLIN[prev].next_ln_pr = d->next_ln_pr;
  if (np->kline > 0) --np->kline;
  d->next_ln_pr = -1;
  d->snp = nullptr;
  d->ndr = -1;
  d->num_exp_line = 0xFFFF;
  drop_own_sit(d);
  journal_move(EV_DEL_LINE, np->num, line, 0, 0);
  dir_stat(np->num, line);
  return 1;
}

int line_include_napr(DESLN* d) {
  if (!d || !d->snp || d->ndr < 0 || !TABLIN) return 0;
  STB_ROUTE* np = d->snp;
  const int line = d->num_line;
  if (is_enable_sts(d->type_line)) {
    if (!d->sit || d->sit == SIT) d->sit = static_cast<t_stat_st*>(give_mem(sizeof(t_stat_st), ID_STS));
    if (!d->sit) {
      d->sit = shared_sit();
      message(361);
      return 0;
    }
    std::memset(static_cast<void*>(d->sit), 0, sizeof(t_stat_st));
  } else {
    drop_own_sit(d);
  }
  if (np->line1 < 0 || np->kline <= 0) {
    np->line1 = int16_t(line);
    np->kline = 1;
    d->num_exp_line = 1;
    d->next_ln_pr = -1;
  } else {
    int last = -1;
    for (int l = np->line1, guard = 0; l >= 0 && l < QLINES_TOTAL && guard <= QLINES_TOTAL;
         l = TABLIN[l].next_ln_pr, ++guard) {
      if (l != line && TABLIN[l].num_sect == d->num_sect) {
        drop_own_sit(d);
        return 0;
      }
      last = l;
    }
    if (last < 0) return 0;
    d->num_exp_line = uint16_t(TABLIN[last].num_exp_line + 1);
    d->next_ln_pr = -1;
    TABLIN[last].next_ln_pr = int16_t(line);
    ++np->kline;
  }
  set_dflt_par_line(d);
  journal_move(EV_ADD_LINE, np->num, line, d->num_sect, d->bod);
  return 1;
}

void line_to_reserve(int line) {
  restart(line, tln_RS);
  clear_desc_line(line);
  context(line);
}

void line_left_direction(int line, const char* text) {
  DESLN* d = line_of(line);
  if (!d) return;
  char t[96];
  write_prot_time(-1);
  write_prot(text, -1);
  std::snprintf(t, sizeof t, " СЧЕТЧИКИ:  Ц.ПР-%03d Ц.ПРД-%03d С.ПР-%04d С.ПРД-%04d\n\r"_866, d->count_rc,
                d->count_tr, d->num_rc, d->num_tr);
  write_prot(t, -1);
  start_conf();
  line_to_reserve(line);
}

void line_reserv_l(int line) {
  DESLN* d = line_of(line);
  if (!d) return;
  if (!d->snp) {
    notice("Линия не в направлении"_866);
    return;
  }
  if (d->state_line != S_BD && d->snp != STB_AKC && d->snp != STB_ASY && d->snp != STB_PROT) {
    refuse();
    if (!question("Линия не блокирована - будем удалять?"_866)) return;
  }
  char kass[16] = {};
  form_kass_number(d, kass);
  const int napr = d->snp->num;
  if (!line_delete_napr(d)) {
    message(458);
    return;
  }
  char t[96];
  std::snprintf(t, sizeof t, " ЛИНИЯ %03d %s ОТКЛЮЧЕНА ОТ НАП. %03d ПЕРЕВ. В РЕЗЕРВ"_866, line, kass, napr);
  line_left_direction(line, t);
  line_displ();
}

int line_podkl_rt(int line, STB_ROUTE* dir) {
  DESLN* d = line_of(line);
  if (!d || !dir) return 0;
  if (d->type_line != tln_RS) {
    message(464);
    return 0;
  }
  for (;;) {
    const int16_t viz = P_VIZ;
    P_VIZ = 0;
    const int sect = ask_number(wn[7], 5, "Номер сектора :"_866, 21, 2);
    P_VIZ = viz;
    if (sect == -1) return 0;
    if (dir->type == tln_PRT && (sect < 1 || sect > 3)) {
      notice("Ошибка в номере сектора"_866);
      continue;
    }
    if (sect < 1 || sect > 99) {
      message(465);
      continue;
    }
    d->type_line = dir->type;
    if (dir->type == tln_MAG) d->t_rocket = d->t_schem = 1;
    d->state_line = S_BD;
    d->ndr = dir->num;
    d->snp = dir;
    d->num_sect = uint16_t(sect);
    if (!line_include_napr(d)) {
      // The section is taken: the line stays a reserve line.
      d->type_line = tln_RS;
      d->state_line = S_RS;
      d->ndr = -1;
      d->snp = nullptr;
      d->t_rocket = d->t_schem = 0;
      notice("Ошибка в номере сектора"_866);
      continue;
    }
    break;
  }
  restart(line, d->type_line);
  char kass[16] = {};
  form_kass_number(d, kass);
  char t[96];
  std::snprintf(t, sizeof t, " ЛИНИЯ %03d %s ПОДКЛЮЧЕНА К НАПРАВЛЕНИЮ %03d\n\r"_866, line, kass, dir->num);
  protocol(t);
  start_conf();
  context(line);
  line_to_work(line, d);
  return 1;
}

void line_zamena(int line) {
  DESLN* d = line_of(line);
  if (!d) return;
  if (!replaceable(d->type_line)) {
    notice("Неверный тип заменяемой линии"_866);
    return;
  }
  const int16_t viz = P_VIZ;
  P_VIZ = 0;
  const int to = ask_number(wn[6], 1, "Номер линии замены:"_866, 25, 3);
  P_VIZ = viz;
  if (to == -1) return;
  if (to < 0 || to >= QLINES) {
    notice("Ошибочный номер линии замены"_866);
    return;
  }
  DESLN* nd = &TABLIN[to];
  const bool self = to == line;
  if (self) {
    if (!question("Подтвердите замену линии"_866)) return;
  } else if (d->state_line != S_BD) {
    notice("Заменяемая линия не в БД"_866);
    return;
  } else if (nd->type_line != tln_RS) {
    notice("Линия замены не в резерве"_866);
    return;
  }
  if (!d->snp) {
    notice("Линия не в направлении"_866);
    return;
  }
  // What the old line had, taken before it goes into the reserve (which
  // gives back its own cash statistics).
  const DESLN kept = *d;
  t_stat_bd day{};
  if (d->stat_ln) day = *d->stat_ln;
  t_stat_st cash{};
  const bool own_cash = d->sit && d->sit != SIT;
  if (own_cash) cash = *d->sit;
  char answer[20] = {};
  if (d->auto_ans) std::memcpy(answer, d->auto_ans, 20);
  const DESLN spare = *nd;
  if (!self) {
    // The new line takes the old one's place and settings; its timings
    // become a copy of the old line's once it has joined the chain.
    take_place(nd, *d);
    nd->state_line = S_BD;
  }
  line_reserv_l(line);
  if (d->snp) {
    // Not taken out (the operator said no, or it failed): the reserve line
    // stays as it was.
    if (!self) *nd = spare;
    return;
  }
  if (self) {
    take_place(d, kept);
    nd = d;
  }
  if (!line_include_napr(nd)) {
    message(458);
    if (!self) clear_desc_line(to);
    return;
  }
  if (!self) {
    own_timings(nd, kept.pParProt);
    if (nd->stat_ln) *nd->stat_ln = day;
    if (nd->auto_ans) std::memcpy(nd->auto_ans, answer, 20);
    if (own_cash && nd->sit && nd->sit != SIT) *nd->sit = cash;
  } else if (own_cash && nd->sit && nd->sit != SIT) {
    *nd->sit = cash;
  }
  cpy_sts_line(nd, &kept);
  journal_line_par(to);  // the reserve takes the options the defaults overwrote
  restart(to, nd->type_line);
  char t[64];
  std::snprintf(t, sizeof t, " ЗАМЕНА ЛИНИИ %03d НА ЛИНИЮ %03d\n\r"_866, line, to);
  protocol(t);
  start_conf();
  context(to);
  line_displ();
  line_to_work(to, nd);
  dir_stat(nd->ndr, to);
  line_stat(to);
}

int rsv_del_ln_napr(int dir, int line) {
  STB_ROUTE* np = dir_of(dir);
  DESLN* d = line_of(line);
  if (!np || !d || d->snp != np) return 0;
  if (!line_delete_napr(d)) return 0;
  line_to_reserve(line);
  return 1;
}

int rsv_add_ln_napr(int dir, int line, int sect, int speed) {
  STB_ROUTE* np = dir_of(dir);
  DESLN* d = line_of(line);
  if (!np || !d || d->type_line != tln_RS || sect < 1 || sect > 99 || !speed_ok(speed)) return 0;
  const DESLN before = *d;
  d->type_line = np->type;
  if (np->type == tln_MAG) d->t_rocket = d->t_schem = 1;
  d->state_line = S_BD;
  d->snp = np;
  d->ndr = np->num;
  d->num_sect = uint16_t(sect);
  d->bod = uint16_t(speed);
  if (!line_include_napr(d)) {
    *d = before;
    return 0;
  }
  restart(line, d->type_line);
  context(line);
  return 1;
}
