// Stand-ins of telegram processing (telegram/telegram.h) until its room is
// built.
#include <cstring>

#include "config/directions.h"
#include "config/params.h"
#include "config/services.h"
#include "kernel/kernel.h"
#include "platform/cp866.h"
#include "store/store.h"
#include "telegram/telegram.h"

// The body of operator and telegraph lines: the idle body.
void proc1() { f_null(); }
// Load no country table and no tariff codes (results are not checked).
int count_st() { return 0; }
int proc1_st_cod() { return 0; }

// No country table: every text and every centre code has country 0.
int tx_give_country(const char*) { return 0; }
int ind_give_country(int) { return 0; }
// No tariffs: nothing to finish.
void end_tarif_at(t_pascom*) {}
// The letter of "РАСПБ", the last one for a priority out of range, as the
// room will.
char str_prior(int prt) {
  static const char* letters = "РАСПБ"_866;
  return letters[prt >= 0 && prt < 5 ? prt : 4];
}

// The service telegrams of the centre, as the room will make them: the
// passport of a service telegram to the direction's own index, the end
// signal appended when the text lacks one, stored with c_creat.
namespace {

// The direction's own 6-digit index and its network: its first 6-digit
// index, else (not for trunks) its first centre code with index 911.
int32_t full_index(const STB_ROUTE* np, t_net* net) {
  if (np->sp_ind6 && np->sp_ind6[0]) {
    *net = np->inet6[0];
    return np->sp_ind6[0];
  }
  bool trunk = np->type == tln_MAG || np->type == kk_MAG || np->type == kk_KMG;
  if (!trunk && np->sp_ind && np->sp_ind[0]) {
    *net = np->inet[0];
    return int32_t(np->sp_ind[0]) * 1000 + 911;
  }
  return 0;
}

bool has_end(const char* t) {
  size_t n = std::strlen(t);
  const char* tail = t + (n > 10 ? n - 10 : 0);
  for (const char* e : {"НННН  "_866, "NNNN  ", ",,,,  "})
    if (std::strstr(tail, e)) return true;
  return false;
}

}  // namespace

void c_pascom_BHC(t_pascom* p, int ndr, int line, uint16_t size) {
  t_net net = net_KC;
  int32_t ind = 0;
  if (TB_NAPR && ndr > 0 && ndr < MAX_QNAPR && TB_NAPR[ndr]) ind = full_index(TB_NAPR[ndr], &net);
  p->route = uint16_t(ind / 1000);
  p->index = uint16_t(ind % 1000);
  p->type = 1;
  p->size = size;
  p->ln_rec = uint16_t(P_LINE);
  p->prt = 3;
  p->ctg = 4;
  p->nline = int16_t(line);
  p->type_net = net;
  p->pp = 1;
  p->rc_time = zuv_now();
}

int c_creat_BHC_prt(char* text, int ndr, int line, int prt, int ctg) {
  if (!text) return 0;
  if (ndr < 1 || ndr >= MAX_QNAPR) {
    free_mem(text, 0);
    return 0;
  }
  auto* p = static_cast<t_pascom*>(give_mem(sizeof(t_pascom), 0));
  if (!p) {
    free_mem(text, 0);
    return 0;
  }
  const char* end = "\r\nНННН  "_866;
  char* longer = nullptr;
  const size_t n = std::strlen(text);
  if (!has_end(text) && n + std::strlen(end) + 1 < 5120) {
    longer = static_cast<char*>(give_mem(uint32_t(n + std::strlen(end) + 1), 0));
    if (!longer) {
      free_mem(text, 0);
      free_mem(p, 0);
      return 0;
    }
    std::memcpy(longer, text, n);
    std::strcpy(longer + n, end);
  }
  const char* stored = longer ? longer : text;
  c_pascom_BHC(p, ndr, line, uint16_t(std::strlen(stored)));
  p->status = 5;
  if (ctg != -1) p->ctg = uint8_t(ctg & 15);
  if (prt != -1) p->prt = uint8_t(prt & 7);
  int r = c_creat(p, stored);
  free_mem(p, 0);
  free_mem(text, 0);
  if (longer) free_mem(longer, 0);
  return r;
}

int c_creat_BHC(char* text, int ndr, int line, int ctg) {
  if (ndr < 1 || ndr > 999) {
    if (text) free_mem(text, 0);
    return 0;
  }
  return c_creat_BHC_prt(text, ndr, line, 3, ctg);
}

int c_creat_BHC_qu(char* text, int ndr, int line, int ctg) {
  return c_creat_BHC_prt(text, ndr, line, 2, ctg);
}
