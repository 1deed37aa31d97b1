// Service telegrams of the centre (see servtlg.h).
#include "telegram/servtlg.h"

#include <cstring>

#include "boards/panel.h"
#include "config/lines.h"
#include "config/services.h"
#include "kernel/kernel.h"
#include "platform/cp866.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "telegram/counters.h"
#include "telegram/format.h"
#include "telegram/lineerr.h"

namespace {

// Turns a ready text into a stored service telegram by making its passport, adding an end signal
// where wanted and passing both to the store. The c_creat_BHC calls settle the direction limit,
// priority and category and go through store_free, which frees the text whatever the outcome;
// c_creat_BHC_unfree goes straight to store and leaves the text with its caller. Readers of
// answer-backs are reached through the hook table EXCHHOOK, and dpod_prepare uses them to put the
// payer into an ordinary passport.
constexpr size_t TEXT_LIMIT = 5120;  // a stored text stays below the line buffer
const char* TLG_end = "\r\nНННН  "_866;

bool napr_in(int ndr, int top) { return ndr >= 1 && ndr <= top && ndr < MAX_QNAPR; }

// The store's part common to every operation; buf is the caller's.
int store(const char* buf, int ndr, int line, int prt, int ctg, bool with_end, bool status5,
          bool head) {
  auto* p = static_cast<t_pascom*>(give_mem(sizeof(t_pascom), 0));
  if (!p) return FALSE;
  char* longer = nullptr;
  const size_t n = std::strlen(buf);
  const size_t e = std::strlen(TLG_end);
  // The signal takes 8 bytes in CP866, so a text of up to 5110 bytes can still be given it; a
  // longer one is stored as it came, and so is one that already ends with the signal.
  if (with_end && !test_end_HH(buf) && n + e + 1 < TEXT_LIMIT) {
    longer = static_cast<char*>(give_mem(uint32_t(n + e + 1), 0));
    if (!longer) {
      free_mem(p, 0);
      return FALSE;
    }
    std::memcpy(longer, buf, n);
    std::strcpy(longer + n, TLG_end);
  }
  const char* text = longer ? longer : buf;
  // The size is taken from the text actually stored, added end signal included. This call sets
  // priority and category too, so the overrides below have to follow it.
  c_pascom_BHC(p, ndr, line, uint16_t(std::strlen(text)));
  if (status5) p->status = 5;
  // The test for -1 must come before the mask, which would turn -1 into category 15. Category
  // keeps 4 bits and priority 3.
  if (ctg != -1) p->ctg = uint8_t(ctg & 15);
  if (prt != -1) p->prt = uint8_t(prt & 7);
  const int r = head ? c_creat_s(p, text) : c_creat(p, text);
  free_mem(p, 0);
  if (longer) free_mem(longer, 0);
  return r ? TRUE : FALSE;
}

int store_free(char* buf, int ndr, int line, int prt, int ctg, int top, bool head) {
  if (!buf) return FALSE;
  // A head-of-queue text goes to c_creat_s without an end signal and without status 5; the others
  // get both. After a refused direction r is FALSE and the text is still freed below.
  int r = napr_in(ndr, top) ? store(buf, ndr, line, prt, ctg, !head, !head, head) : FALSE;
  free_mem(buf, 0);
  return r;
}

}  // namespace

void c_pascom_BHC(t_pascom* pass, int ndr, int line, uint16_t size) {
  if (!pass) return;
  t_net net = net_KC;
  int32_t ind = 0;
  // A direction outside the table or with an empty slot leaves net_KC and a zero index, so the
  // passport is filled in either case.
  if (TB_NAPR && ndr > 0 && ndr < MAX_QNAPR && TB_NAPR[ndr]) ind = getFullIndexNapr(TB_NAPR[ndr], &net);
  // The full index is split by thousands: 123456 gives route 123 and index 456.
  pass->route = uint16_t(ind / 1000);
  pass->index = uint16_t(ind % 1000);
  pass->type = 1;
  pass->size = size;
  pass->ln_rec = TABLIN && P_LINE < QLINES_TOTAL ? TABLIN[P_LINE].num_line : P_LINE;
  pass->prt = 3;
  pass->ctg = 4;
  pass->nline = int16_t(line);
  pass->type_net = net;
  pass->pp = 1;
  pass->rc_time = zuv_now();
}

int c_creat_BHC_prt(char* buf, int ndr, int line, int prt, int ctg) {
  return store_free(buf, ndr, line, prt, ctg, MAX_QNAPR - 1, false);
}

int c_creat_BHC(char* buf, int ndr, int line, int ctg) { return store_free(buf, ndr, line, 3, ctg, 999, false); }

// The commutation panels print as service telegrams to a direction.
namespace {
int kmt_service_telegram(char* text, int direction) { return c_creat_BHC(text, direction, -1, -1); }
}  // namespace
LEND_HOOK(KMTHOOK, service_telegram, kmt_service_telegram);

int c_creat_BHC_qu(char* buf, int ndr, int line, int ctg) {
  return store_free(buf, ndr, line, 2, ctg, MAX_QNAPR - 1, false);
}

int c_creat_BHC_unfree(char* buf, int ndr, int line, int prt, int ctg) {
  // A refusal here does not free buf either, so the caller frees it in both cases.
  if (!buf || !napr_in(ndr, 999)) return FALSE;
  return store(buf, ndr, line, prt, ctg, false, false, false);
}

int c_creat_BHC_s(char* buf, int ndr, int line, int ctg) { return store_free(buf, ndr, line, -1, ctg, 999, true); }

// Zero-filled at load, so an unset hook is a null pointer; the two wrappers below turn that into
// "not an answer-back".
ExchangeHooks EXCHHOOK = {};

namespace {
int test_auto_USSR(const char* ao, int16_t* net, int32_t* num) {
  return EXCHHOOK.auto_ussr ? EXCHHOOK.auto_ussr(ao, net, num) : 0;
}
int test_auto_TELEX(const char* ao, int32_t* num) { return EXCHHOOK.auto_telex ? EXCHHOOK.auto_telex(ao, num) : 0; }
}  // namespace

namespace {
// The line parameter editor warns of an answer-back of neither form.
int answer_back_standard(const char* ao) {
  int16_t net = 0;
  int32_t num = 0;
  return test_auto_USSR(ao, &net, &num) || test_auto_TELEX(ao, &num);
}
}  // namespace
LINEOPS_HOOK(answer_back_standard, answer_back_standard);

void dpod_prepare(t_pascom* psp) {
  if (!psp) return;
  const char* data = reinterpret_cast<const char*>(psp->data_give);
  char d[71];
  // The reader functions take a string, so the 70 data bytes are copied and closed with a zero.
  std::memcpy(d, data, 70);
  d[70] = 0;
  switch (psp->type_tlg) {
    case 1: get_count_numb(&psp->dann_pod, d); break;
    case 2: get_tele_numb(&psp->dann_pod, d); break;
    case 3: {
      int16_t net = net_KC;
      int32_t num = 0;
      // The telex form is tried after the national one fails; if neither fits, dann_pod keeps its
      // value.
      if (test_auto_USSR(d, &net, &num) || test_auto_TELEX(d, &num)) psp->dann_pod = num;
      break;
    }
    // A nonzero tcost makes end_tarif_at leave the telegram alone, so these types are marked as
    // settled at reception.
    default: psp->tcost = psp->rc_time; break;
  }
}
