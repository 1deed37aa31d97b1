// The preamble and intitle lines of telegram texts (see forming.h).
#include "telegram/forming.h"

#include <cstring>
#include <string>

#include "kernel/kernel.h"
#include "platform/cp866.h"
#include "store/passport.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "telegram/counters.h"
#include "telegram/format.h"
#include "telegram/passport.h"
#include "telegram/tariff.h"
#include "telegram/telegram.h"

namespace {

// Priority and category letters of preambles; category 4 has none.
const char* ch_prt = "РАСПБ"_866;
const char* ch_ctg = "ВКМП СИ*&"_866;
const char* ed_rus_KAZ = "\n\xFA\xFA\xFA";
constexpr int16_t COUNTRY_KAZ = 15;

void add(char* s, const char* t) { std::strcat(s, t); }
void add(char* s, char c) {
  const size_t n = std::strlen(s);
  s[n] = c;
  s[n + 1] = 0;
}

// The priority and category letters of a preamble.
void prt_ctg(char* s, int prt, int ctg) {
  // A priority outside 0 to 4 takes the last letter, so the index never leaves the string.
  add(s, ch_prt[prt >= 0 && prt < 5 ? prt : 4]);
  // Categories 5, 7 and 8 have characters in the table but are left out here, while put_prt_cat
  // writes them.
  if (ctg >= 0 && ctg < 9 && ch_ctg[ctg] != ' ' && ctg != 5 && ctg != 7 && ctg != 8) add(s, ch_ctg[ctg]);
}

// The marks ask for a notification of delivery.
bool notified(const uint16_t* cod) {
  if (!cod) return false;
  // The marks are a bit set in 16-bit words: mark 35 is bit 3 of word 2. The range test keeps the
  // index within the 16 words of 256 marks.
  for (int n : {int(NUM_YW), int(NUM_YS)})
    if (n >= 0 && n < 256 && ((cod[n / 16] >> (n % 16)) & 1)) return true;
  return false;
}

const DESLN* running() { return TABLIN && P_LINE < QLINES_TOTAL ? &TABLIN[P_LINE] : nullptr; }

}  // namespace

// A count of 998 gives channel number 999 once the caller adds 1; a count of 999 gives 0 and the
// numbering starts again at 1.
uint16_t ower_count_op(uint16_t count) { return count < 999 ? count : 0; }

void put_prt_cat(char* text, const uint16_t* cod) {
  if (!text) return;
  int ctg = 4;
  uint16_t prt = 4;
  state_pr_cat(&ctg, &prt, cod);
  add(text, ch_prt[prt < 5 ? prt : 4]);
  if (ctg >= 0 && ctg < 9 && ch_ctg[ctg] != ' ') add(text, ch_ctg[ctg]);
  if (notified(cod)) add(text, "У"_866);
}

void form_ZZ(char* text, const uint16_t* cod, int schem, int index, int dl, int at_net) {
  if (!text) return;
  add(text, "ЗЦЗЦ "_866);
  add(text, "\xF8");
  // Reads the counter without advancing it. form_intitle computes its number the same way, so both
  // lines agree as long as the counter does not change between the two calls.
  put_item_bl(0, 3, ower_count_op(get_cnt_reciver(P_LINE)) + 1, text);
  int ctg = 4;
  uint16_t prt = 4;
  state_pr_cat(&ctg, &prt, cod);
  // Category 6 is sent with the last priority whatever the marks say; form_serv_ZZ applies the
  // same rule.
  if (ctg == 6) prt = 4;
  prt_ctg(text, prt, ctg);
  if (notified(cod)) add(text, "У"_866);
  if (at_net) add(text, "02 ");
  char dest[8] = {};
  // At most six characters are taken, even when dl is 7 for six digits and a dash, and the zeroed
  // array of eight keeps them terminated.
  if (dl) copy_text(P_LINE, index, 6, dest, 0, 0);
  if (schem <= 0) {
    if (dl) {
      const std::string d(dest);
      // "123456" is written as "123 456". A destination of three characters or fewer leaves the
      // second group empty, and the length test keeps substr from starting past the end.
      add(text, d.substr(0, 3).c_str());
      add(text, " ");
      add(text, d.size() > 3 ? d.substr(3, 3).c_str() : "");
    } else {
      add(text, "000 000");
    }
  } else {
    // The scheme is written twice around the equals sign, so scheme 12 gives "012=012" after the
    // letter; the destination then follows unsplit.
    add(text, "Ц"_866);
    put_item(0, 3, schem, text);
    add(text, "=");
    put_item(0, 3, schem, text);
    if (dl) {
      add(text, " ");
      add(text, dest);
    }
  }
  add(text, " 1");
  put_lf(text);
}

void form_serv_ZZ(uint16_t num, const t_pascom* pass, char* text, int type_ln, int mag) {
  if (!pass || !text) return;
  add(text, "ЗЦЗЦ "_866);
  add(text, "\xF8");
  put_item_bl(0, 3, num, text);
  int prt = pass->prt, ctg = pass->ctg;
  if (ctg == 6) {
    prt = 4;
    // Category 4 has no letter, so for category 6 with mag set the preamble carries the priority
    // letter alone.
    if (mag) ctg = 4;
  }
  prt_ctg(text, prt, ctg);
  if (pass->YB) add(text, "У"_866);
  if (pass->type_net == net_AT && pass->schem == 0) add(text, "02 ");
  if (pass->schem > 0) {
    add(text, "Ц"_866);
    put_item(0, 3, pass->schem, text);
    add(text, "=");
    put_item(0, 3, pass->schem, text);
    // With a scheme the address is six digits without a blank: route 3 and index 45 give
    // "-003045-" in transit. On a tln_MAG line the dashes depend on numroute, blanks standing in
    // their place when it is 0. Without a scheme the groups stay apart as "003 045 ".
    if (pass->transit) {
      add(text, "-");
      put_item(0, 3, pass->route, text);
      put_item(0, 3, pass->index, text);
      add(text, "-");
    } else if (type_ln == tln_MAG) {
      const char* sep = pass->numroute ? "-" : " ";
      add(text, sep);
      put_item(0, 3, pass->route, text);
      put_item(0, 3, pass->index, text);
      add(text, sep);
    } else {
      add(text, " ");
    }
  } else {
    put_item_bl(0, 3, pass->route, text);
    put_item_bl(0, 3, pass->index, text);
  }
  put_item(0, 1, pass->pp, text);
  put_lf(text);
}

// Priority and category go out as the passport holds them, without the category 6 rule or the
// notification letter of form_serv_ZZ.
void form_serv_ZZCX(uint16_t num, const t_pascom* pass, char* text) {
  if (!pass || !text) return;
  add(text, "ЗЦЗЦ "_866);
  add(text, "\xF8");
  put_item_bl(0, 3, num, text);
  prt_ctg(text, pass->prt, pass->ctg);
  add(text, "Ц"_866);
  put_item(0, 3, pass->schem, text);
  add(text, "=");
  put_item_bl(0, 3, pass->schem, text);
  put_item(0, 1, pass->pp, text);
  put_lf(text);
}

void form_serv_CCC(const t_pascom* pass, char* text) {
  if (!pass || !text) return;
  add(text, "ЗЦЗЦ ССС "_866);
  put_item_bl(0, 3, pass->route, text);
  put_item_bl(0, 3, pass->index, text);
  put_item(0, 1, pass->pp, text);
  put_lf(text);
}

void form_intitle(char* text) {
  const DESLN* d = running();
  // Without a running line nothing at all is appended, so the text also lacks the line ends and
  // the country's shifts.
  if (!text || !d) return;
  add(text, "(");
  put_item_bl(0, 3, ROUTE_LOC, text);
  char name[10];
  form_exp_number(P_LINE, d->snp, name);
  add(text, name);
  add(text, " ");
  put_item_bl(0, 4, ower_count_op(get_cnt_reciver(P_LINE)) + 1, text);
  form_tek_time(text, 0);
  add(text, " ");
  form_tek_date(text, 1);
  add(text, ")");
  const t_tpln t = d->type_line;
  // These line types, and directions of net_AT, get a second line with the answer-back. Its
  // heading is written even when put_ao_op finds no answer-back to add.
  if (t == kk_PGA || t == kk_MAG || t == kk_KMG || t == kk_AB || (d->snp && d->snp->net == net_AT)) {
    add(text, "\r\nА"_866);
    add(text, "\xF8/\xFA");
    add(text, "О "_866);
    put_ao_op(text);
  }
  add(text, "\r\n\n");
  if (C_COUNTRY_LOC == COUNTRY_KAZ) add(text, ed_rus_KAZ);
}

void form_intitle_serv(char* text, int ind, int num) {
  if (!text) return;
  add(text, "(");
  // The centre's route appears alone and again as the first half of a six-digit number: route 12
  // with ind 5 gives "012 012005/01 ". The channel number is the caller's, written without the
  // wrap to 1.
  put_item_bl(0, 3, ROUTE_LOC, text);
  put_item(0, 3, ROUTE_LOC, text);
  put_item(0, 3, ind, text);
  add(text, "/01 ");
  put_item_bl(0, 4, num, text);
  form_tek_time(text, 0);
  add(text, " ");
  form_tek_date(text, 1);
  add(text, ")\r\n\n");
  if (C_COUNTRY_LOC == COUNTRY_KAZ) add(text, ed_rus_KAZ);
}

void put_ao_op(char* s) {
  const DESLN* d = running();
  if (!s || !d || !d->auto_ans) return;
  // Positions 3 to 19 are examined, and a skipped control character uses up its position, so the
  // result can be shorter than 17 characters. Dropping CR and LF keeps the answer-back on one
  // line.
  for (int i = 3; i < 20 && d->auto_ans[i]; ++i) {
    const uint8_t c = uint8_t(d->auto_ans[i]);
    if (c != '\r' && c != '\n' && c != 0xF8 && c != 0xF9 && c != 0xFA) add(s, char(c));
  }
}

void put_lf(char* buf) {
  if (buf) add(buf, "\r\n");
}
