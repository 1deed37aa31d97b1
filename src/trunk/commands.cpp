// Trunk commands and service functions: the command handler of the trunk
// process (the priority-0 transmission request from routing, the
// dispatcher's state changes, the counter settings, the stop and restart
// around a board reload), the receipt and the not-repeated notice as
// service telegrams, the service passport, the direction-state answer for
// a diagnostic request, the line of a direction by sector, and the check
// that a text carries the acceptance part a centre gives the telegrams it
// sends on.
//
// The command handler runs in the trunk line's process; the notices and
// the answer run in their caller's process. No memory for a receipt
// blocks the line; a failed store of a notice is not reported further.
#include <cstdio>
#include <cstring>

#include "config/linestate.h"
#include "config/services.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "lines/rsl.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "run/run.h"
#include "stat/stat.h"
#include "store/give.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/names.h"
#include "tables/params.h"
#include "tables/strings.h"
#include "telegram/counters.h"
#include "telegram/dialog.h"
#include "telegram/format.h"
#include "telegram/forming.h"
#include "telegram/lineerr.h"
#include "trunk/mag.h"
#include "trunk/trunk.h"

namespace {

DESLN& D() { return TABLIN[P_LINE]; }
t_stln state() { return D().state_line; }

const char* TL_end = " НННН  "_866;
const char* OGL_NAPR = "\n\r    СОСТОЯНИЕ НАПРАВЛЕНИЙ ПЕРЕДАЧИ Р СХЕМЫ "_866;
const char* BUFNO = "   НЕТ     "_866;
const char* lf = "\r\n";
int str = 0;  // the column counter of the direction-state answer

constexpr int NOTICE_SIZE = 200;

const STB_ROUTE* napr(int ndr) { return ndr > 0 && ndr < MAX_QNAPR ? TB_NAPR[ndr] : nullptr; }

// The pre-header and title of a service telegram counted on the console.
void notice_head(t_pascom* pas, char* t) {
  pas->ln_rec = NLINES_FON;
  pas->ncom_rec = inc_cnt_reciver(NLINES_FON);
  form_serv_ZZ(pas->ncom_rec, pas, t, tln_MAG, 0);
  form_intitle_serv(t, 940, pas->ncom_rec);
}

// The notice's body and end behind its head, stored (at the head of its
// queue when `head`); passport and text are given back.
void store_notice(t_pascom* pas, char* t, const char* body, int16_t id, bool head) {
  std::strncat(t, body, NOTICE_SIZE - 1 - std::strlen(t));
  std::strncat(t, TL_end, NOTICE_SIZE - 1 - std::strlen(t));
  pas->size = uint16_t(std::strlen(t));
  if (head) c_creat_s(pas, t);
  else c_creat(pas, t);
  free_mem(pas, 84);
  free_mem(t, id);
}

void no_memory() {
  t_error(68, nullptr);
  f0_go_BD(ERR_MEM);
}

void print_napr(char* buf, int32_t index, const STB_ROUTE* np, int st) {
  if (str % 69 > 52) std::strcat(buf, lf);
  put_item(0, 6, index, buf);
  if (np) {
    std::strcat(buf, " (");
    put_item(0, 3, np->num, buf);
    std::strcat(buf, ") ");
    std::strncat(buf, yk_stat(st), 4);
  } else {
    std::strcat(buf, BUFNO);
  }
  str += 17;
}

int sost_ln_rocket(const STB_ROUTE* np) {
  auto carries = [](const DESLN& d) { return d.type_line == tln_MAG || d.sign_r; };
  int l = np->line1;
  for (int k = 0; k < np->kline && l >= 0 && l < QLINES; ++k, l = TABLIN[l].next_ln_pr)
    if (carries(TABLIN[l]) && (TABLIN[l].state_line == S_PB || TABLIN[l].state_line == S_BP1)) return l;
  l = np->line1;
  for (int k = 0; k < np->kline && l >= 0 && l < QLINES; ++k, l = TABLIN[l].next_ln_pr) {
    const t_stln s = TABLIN[l].state_line;
    if (carries(TABLIN[l]) && (s == S_BA || s == S_BAr || s == S_PBR || s == S_CB || s == S_BP2)) return l;
  }
  return np->line1;
}

void anl_napr(char* buf, int32_t index, const STB_ROUTE* np) {
  if (np->status == S_BT || np->status == S_BD) {
    print_napr(buf, index, np, np->status);
  } else if (np->status == S_PB) {
    const int l = sost_ln_rocket(np);
    if (l >= 0 && l < QLINES && TABLIN[l].state_line != S_PB && TABLIN[l].state_line != S_BP1)
      print_napr(buf, index, np, TABLIN[l].state_line);
  }
}

}  // namespace

int f0_comm_sys4() {
  if (ACT_PROC.sourc != EV_CMD || !mag_loc(P_LINE)) return 2;
  DESLN& d = D();
  d.num_ck = ACT_PROC.s;
  d.p_ck1 = int16_t(ACT_PROC.p.inf[0]);
  d.p_ck2 = int16_t(ACT_PROC.p.inf[1]);
  switch (d.num_ck) {
    case 3:
      if (state() == S_PB && !LM().rep_tlg) f0_rocket();
      break;
    case 4: f0_status(d.p_ck1); break;
    case 10:
    case 11:
    case 12: f0_count(d.num_ck); break;
    case 34: f0_restart(); break;
    case 35: f0_sbros(); break;
    default: break;
  }
  d.num_ck = d.p_ck1 = d.p_ck2 = 0;
  return 2;
}

// The line-processing library hands the trunk its command events inside a step.
DIALOG_HOOK(sys_comm4, f0_comm_sys4);

void f0_status(int n) {
  t_loclnm& m = LM();
  const t_stln L = state();
  if (n == S_PB || n == S_CB) {
    f0_go_CB(ERR_LINE_DISP, 1);
    return;
  }
  if (n != S_BD) return;
  if (L == S_PB || L == S_BP1) {
    if (!empty(P_LINE)) {
      stop_rs_t(P_LINE);
      timer_start_ll(7, 3);
      m.type_com = TC_TLG_STOP;
      ++m.new_sost;
      return;
    }
    if (L == S_BP1) timer_end_ll(4);
    f0_go_BD(ERR_LINE_DISP);
  } else if (L == S_BD || L == S_BP2 || L == S_CB) {
    f0_go_BD(ERR_LINE_DISP);
  }
}

void f0_rocket() {
  t_loclnm& m = LM();
  if (state() != S_PB || m.ZKK_log == 2) return;
  set_state(S_BP1, 1);
  restart_line_timer();
  timer_start_ll(4, 3);
  m.state_p_1 = 0;
  m.l_count = 0;
  m.count_rep = 0;
  if (D().st1_line == S_CB0) {
    D().st1_line = S_NULL;
    f0_put_UK(P_LINE, 2);
  } else if (m.type_com == TC_TLG && !empty(P_LINE)) {
    timer_end_ll(5);
    stop_rs_t(P_LINE);
    timer_start_ll(7, 1);
    m.type_com = TC_TLG_STOP;
  }
}

int f0_count(int ck) {
  DESLN& d = D();
  if (ck == 11) {
    d.count_rc = uint16_t(d.p_ck1);
    d.count_tr = uint16_t(d.p_ck2);
  } else if (ck == 12) {
    put_num_reciver(P_LINE, uint16_t(d.p_ck1));
    put_num_transmit(P_LINE, uint16_t(d.p_ck2));
    control_stat_ln();
  }
  cont_flush_line_stday();
  return 2;
}

void f0_sbros() {
  t_loclnm& m = LM();
  if (!empty(P_LINE)) {
    timer_end_ll(5);
    stop_rs_y(P_LINE);
  }
  back_PAS(m.pr_repeat || m.end_pr_crpt ? 1 : 0);
  m.pr_repeat = 0;
  m.end_pr_crpt = 0;
  D().state_line_priv = D().state_line;
  f0_go_BD(ERR_VOB);
}

void f0_restart() {
  stop_rs_y(P_LINE);
  if (D().state_line_priv != S_BD) {
    f0_go_CB(ERR_VOB, 1);
  } else {
    set_state(S_BD, 1);
    f0_put_UK(P_LINE, 5);
  }
}

t_pascom* f0_pas_serv(int prt, int ctg, int ndr, int size, int nline) {
  auto* p = static_cast<t_pascom*>(give_mem(sizeof(t_pascom), 84));
  if (!p) {
    t_error(68, nullptr);
    return nullptr;
  }
  p->prt = uint8_t(prt);
  p->ctg = uint8_t(ctg);
  if (prt == 1) {
    p->ctg = 8;
    p->type = 0;
  }
  t_net net = net_KC;
  if (TABLIN && P_LINE < QLINES_TOTAL && D().type_line == tln_MAG) {
    p->route = napr(ndr) ? getMagIndexNapr(napr(ndr), &net) : 0;
    p->index = uint16_t(get_n_index_OBT(ndr));
    if (prt == 1) {
      p->KCC = 1;
      p->index = 987;
    }
  } else {
    p->route = uint16_t(ROUTE_LOC);
    p->index = napr(ndr) ? getLocIndexNapr(napr(ndr), &net) : 0;
  }
  p->type_net = net_KC;
  p->rc_time = zuv_now();
  p->size = uint16_t(size);
  p->pp = 1;
  p->nline = int16_t(nline);
  p->route_pod = uint16_t(ROUTE_LOC);
  return p;
}

int get_n_index_OBT(int ndr) {
  const STB_ROUTE* np = napr(ndr);
  if (!np || !np->sp_ind6 || !np->sp_ind6[0]) return 900;
  for (const int32_t* i = np->sp_ind6; *i; ++i)
    if (*i % 1000 == 900) return 900;
  return np->sp_ind6[0] % 1000;
}

int f0_cc(int ctg, int nline) {
  char* t = static_cast<char*>(give_mem(NOTICE_SIZE, 82));
  if (!t) {
    no_memory();
    return 2;
  }
  t_pascom* pas = f0_pas_serv(2, 4, D().ndr, 0, nline);
  if (!pas) {
    free_mem(t, 82);
    f0_go_BD(ERR_MEM);
    return 2;
  }
  notice_head(pas, t);
  char forma[40];
  std::memcpy(forma, "ВАШ К ХХХХ ХХХХХХ/ХХ ПРИНЯТ ХХХХ "_866, 34);
  static const char* letters = "ВКМП С"_866;
  forma[4] = ctg >= 0 && ctg <= 5 ? letters[ctg] : ' ';
  put_fild(6, 4, D().count_rc, forma);
  char k[16] = {};
  form_kass_number(&D(), k);
  std::memset(forma + 11, ' ', 9);
  std::memcpy(forma + 11, k, std::min<size_t>(9, std::strlen(k)));
  put_fild(28, 2, TEK_TIME.ti_hour, forma);
  put_fild(30, 2, TEK_TIME.ti_min, forma);
  store_notice(pas, t, forma, 82, false);
  return 2;
}

void f0_ccA(const t_pascom* pp, int num, int nline) {
  char* t = static_cast<char*>(give_mem(NOTICE_SIZE, 83));
  if (!t) {
    t_error(68, nullptr);
    send_yk(P_LINE, 4, S_BD, 0);
    return;
  }
  const int ndr = TABLIN && P_LINE < QLINES_TOTAL ? D().ndr : 0;
  t_pascom* pas = f0_pas_serv(1, 4, ndr, 0, nline);
  if (!pas) {
    free_mem(t, 83);
    send_yk(P_LINE, 4, S_BD, 0);
    return;
  }
  notice_head(pas, t);
  char tpl[64];
  std::memcpy(tpl, "ЗУВ НЕ ПОВТОРИЛ        /    ИСХ      ДАТА   .   ВРЕМЯ   .  "_866, 60);
  tpl[59] = tpl[60] = 0;
  char k[16] = {};
  if (TABLIN && P_LINE < QLINES_TOTAL) form_kass_number(&D(), k);
  for (int i = 0; i < 9 && k[i]; ++i) tpl[16 + i] = k[i];
  put_fild(32, 4, num, tpl);
  ZDATE dt = TEK_DAT;
  ZTIME tm = TEK_TIME;
  if (pp) ZUVunixtodos(pp->rc_time, &dt, &tm);
  put_fild(42, 2, dt.da_day, tpl);
  put_fild(45, 2, dt.da_mon, tpl);
  put_fild(54, 2, tm.ti_hour, tpl);
  put_fild(57, 2, tm.ti_min, tpl);
  store_notice(pas, t, tpl, 83, true);
}

// The store's repeat search queues it for a telegram it cannot repeat.
GIVE_HOOK(not_repeated, f0_ccA);

char* f0_diag_canal(const t_pascom* pas) {
  if (!pas) return nullptr;
  if (pas->schem) {
    str = 0;
    const S_SXEM* sx = find_sxem(pas->schem);
    if (!sx) return nullptr;
    const int members = sx->k_member > 0 ? sx->k_member : 0;
    char* buf = static_cast<char*>(give_mem(uint32_t(20 * members + 80), 86));
    if (!buf) return nullptr;
    std::strcat(buf, OGL_NAPR);
    put_item(0, 3, pas->schem, buf);
    std::strcat(buf, lf);
    for (int k = 0; k < members; ++k) {
      const int32_t ind = sx->ind[k].ind;
      const int n = test_index(ind, sx->ind[k].net);
      const STB_ROUTE* np = napr(n);
      if (np) anl_napr(buf, ind, np);
      else print_napr(buf, ind, nullptr, 0);
    }
    return buf;
  }
  char* buf = static_cast<char*>(give_mem(80, 85));
  if (!buf) return nullptr;
  const int32_t ind = int32_t(pas->route) * 1000 + pas->index;
  const STB_ROUTE* np = napr(test_index(ind, pas->type_net));
  if (!np) {
    free_mem(buf, 85);
    return nullptr;
  }
  anl_napr(buf, ind, np);
  return buf;
}
// The line-processing library's diagnostic telegrams carry the state of the
// directions.
DIALOG_HOOK(diag_canal, f0_diag_canal);

logical tlg_zas(const char* t) {
  if (!t) return FALSE;
  auto shift = [](char c) { return uint8_t(c) >= 0xF8 && uint8_t(c) <= 0xFA; };
  int i = 0;
  while (i < 300 && t[i] && t[i] != '(') ++i;
  if (t[i] != '(') return FALSE;
  ++i;
  // The centre's number: at most four characters before the blank.
  char num[5] = {};
  int n = 0;
  for (; t[i] && t[i] != ' '; ++i) {
    if (shift(t[i])) continue;
    if (n == 4) return FALSE;
    num[n++] = t[i];
  }
  int centre = 0;
  if (t[i] != ' ' || std::sscanf(num, "%03d", &centre) != 1 || centre < 1 || centre > 999) return FALSE;
  ++i;
  // The acceptance point: three digits and six more characters, a blank.
  for (int k = 0; k < 3; ++k, ++i)
    if (t[i] < '0' || t[i] > '9') return FALSE;
  for (int k = 0; k < 6; ++k, ++i)
    if (!t[i]) return FALSE;
  if (t[i] != ' ') return FALSE;
  // The incoming number's group, closed by a blank.
  for (++i; t[i]; ++i)
    if (t[i] == ' ') return TRUE;
  return FALSE;
}
