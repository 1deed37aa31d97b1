// Immediate acceptance of answer and crypt telegrams (see answer.h). Runs
// in the operator line's process on its record; the formed text and the
// passport are pool blocks taken and freed here, whatever the outcome.
#include "telegram/answer.h"

#include <cstring>

#include "config/services.h"
#include "kernel/kernel.h"
#include "platform/cp866.h"
#include "store/passport.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/strings.h"
#include "tables/types.h"
#include "telegram/counters.h"
#include "telegram/destcheck.h"
#include "telegram/dialog.h"
#include "telegram/format.h"
#include "telegram/forming.h"
#include "telegram/locln.h"
#include "telegram/opmsg.h"
#include "telegram/oppass.h"
#include "telegram/oprecords.h"
#include "telegram/servtlg.h"
#include "telegram/subtariff.h"
#include "telegram/tariff.h"

namespace {

// The longest text of a typed telegram: what output editing can take.
constexpr int RC_COMM_MAX = 5120;
constexpr int16_t ID_COPY = 81;

void cat(char* buf, const char* t) {
  std::strncat(buf, t, sizeof(t_locln::buf) - 1 - std::strlen(buf));
}

// "ПРИНЯТА " after a Russian shift.
void rg(char* buf) {
  cat(buf, "\xFA");
  cat(buf, "ПРИНЯТА "_866);
}
const char* const COPY_HEAD = "     КОПИЯ ТЕЛЕГРАММЫ\r\n"_866;

bool crypt(const t_tarif& trf) { return mark_in(trf, NUM_PK) || mark_in(trf, NUM_SK); }

int obt() { return STB_OBT ? STB_OBT->num : 0; }

// The message buffer cleared and started with CR LF.
char* message(t_locln* l) {
  std::memset(l->buf, 0, sizeof l->buf);
  cat(l->buf, "\r\n");
  return l->buf;
}

void date_and_time(char* buf) {
  form_tek_date(buf, 2);
  cat(buf, " ");
  form_tek_time(buf, 1);
}

void counter(char* buf, int wide) {
  char t[16] = {};
  put_item_bl(0, wide, get_cnt_reciver(P_LINE), t);
  cat(buf, t);
}

void unic(char* buf, const t_locln* l) {
  char t[16] = {};
  form_tek_unic(t, l->rc_pas ? l->rc_pas->unic : 0);
  cat(buf, t);
}

void release(t_locln* l) {
  if (l->rc_comm) free_mem(l->rc_comm, 0);
  if (l->rc_pas) free_mem(l->rc_pas, 0);
  l->rc_comm = nullptr;
  l->rc_pas = nullptr;
}

int refuse(t_locln* l) {
  release(l);
  form_error_mess(0);
  return 0;
}

}  // namespace

int analiz_owt() {
  const t_locln* l = locln(P_LINE);
  if (!l) return 0;
  const int r = mark_in(l->trf, NUM_RR) ? 5 : crypt(l->trf) ? 6 : 0;
  if (r == 0) return 0;
  if (analiz_nabor() != 0) return 13;
  // The size test of every typed telegram: these skip the checks that hold it.
  if (size_rc_comm(&l->trf) > RC_COMM_MAX) return 15;
  return r;
}

int owt_process() {
  t_locln* l = locln(P_LINE);
  if (!l) return 0;
  release(l);
  l->rc_comm = form_rc_comm(&l->trf, l->nab, l->dl_nab);
  if (!l->rc_comm) return refuse(l);
  if (crypt(l->trf)) {
    // A crypt's words are those its own service line gives.
    l->trf.t_word = l->trf.d_word = int16_t(find_count_word_MAG(l->rc_comm));
    cost_tlg_proc1(&l->trf);
  }
  l->rc_pas = form_rc_pas();
  if (!l->rc_pas || !c_creat(l->rc_pas, l->rc_comm)) return refuse(l);
  form_rc_stat(l->rc_pas);
  in_jour_owt(l);
  in_mess_owt(l);
  dubl_rocket(l);
  release(l);
  return 1;
}

void in_jour_owt(t_locln* l) {
  const t_pascom* p = l ? l->rc_pas : nullptr;
  if (!p) return;
  if (p->prt > 0) {
    if (char* j = form_in_jour(p, 1)) c_creat_BHC_qu(j, obt(), -1, -1);
  } else {
    f0_diag_P(p, 0);
  }
}

void in_mess_owt(t_locln* l) {
  if (!l || !l->rc_pas) return;
  if (l->rc_pas->prt > 0) form_mes_KR();
  else form_mes_RR();
}

void form_mes_KR() {
  t_locln* l = locln(P_LINE);
  if (!l) return;
  char* b = message(l);
  unic(b, l);
  cat(b, "К "_866);
  counter(b, 3);
  rg(b);
  date_and_time(b);
}

void form_mes_RR() {
  t_locln* l = locln(P_LINE);
  if (!l) return;
  char* b = message(l);
  unic(b, l);
  const DESLN& d = TABLIN[P_LINE];
  if (d.type_line == tln_OBT) {
    rg(b);
    cat(b, "Р "_866);
    char t[16] = {};
    put_item_bl(0, 3, d.num_line, t);
    cat(b, t);
    char k[16] = {};
    form_kass_number(&d, k);
    cat(b, k);
    cat(b, " ");
    counter(b, 4);
  } else {
    cat(b, "Р "_866);
    counter(b, 3);
    rg(b);
  }
  date_and_time(b);
}

void dubl_rocket(t_locln* l) {
  const t_pascom* p = l ? l->rc_pas : nullptr;
  if (!p || p->prt != 0 || !l->rc_comm) return;
  const size_t n = std::strlen(l->rc_comm);
  auto* copy = static_cast<char*>(give_mem(uint32_t(n + 25), ID_COPY));
  if (!copy) return;
  std::strcpy(copy, COPY_HEAD);
  std::strcat(copy, l->rc_comm);
  c_creat_BHC_unfree(copy, obt(), -1, -1, 4);
  free_mem(copy, ID_COPY);
}
