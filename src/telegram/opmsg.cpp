// Operator messages (see opmsg.h). The message texts keep the letters the
// positions' teleprinters print (some are Latin look-alikes); most follow
// LF, CR and the Russian register shift (the prefix).
#include "telegram/opmsg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/services.h"
#include "kernel/kernel.h"
#include "platform/cp866.h"
#include "stat/stat.h"
#include "store/passport.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/strings.h"
#include "telegram/amount.h"
#include "telegram/answer.h"
#include "telegram/counters.h"
#include "telegram/format.h"
#include "telegram/forming.h"
#include "telegram/locln.h"
#include "telegram/tariff.h"

namespace {

const char* const PREFIX = "\n\r\xFA";

// The texts; `pre` marks those that follow the prefix.
struct Text {
  bool pre;
  const char* s;
};
const Text str0{true, ""};
const Text str1{true, "ОШИБКА В ФОРМАТЕ"_866};
const Text str2{true, "ВВЕДИТЕ НОМЕР НАБОРА "_866};
const Text str3{true, "ВВЕДИТЕ ДАННЫЕ ПОДАТЕЛЯ "_866};
const Text str4{true, "ПОВТОРИТЕ КОД "_866};
const Text str5{true, "ЗАПРЕЩЕННЫЙ КОД "_866};
const Text str6{true, "ПОДТВЕPДИТЕ P"_866};
const Text str7{true, "ЗУВ HЕ ПPИHЯЛ"_866};
const Text str8{true, "HЕ ЗАКPЫТА СЕPИЯ АВАHСОВЫХ ТЕЛЕГPАММ"_866};
const Text str9{true, "HЕСУЩЕСТВУЮЩИЙ HОМЕP СХЕМЫ"_866};
const Text str10{true, "HЕСУЩЕСТВУЮЩИЙ HОМЕP НАБОРА  "_866};
const Text str12{true, "ЗАПPЕЩЕHHАЯ КОМБИНАЦИЯ   "_866};
const Text str14{false, "ИНДЕКС АСУ  "_866};
const Text str15{true, "НЕТ ПАМЯТИ ДЛЯ "_866};
const Text str16{true, " ЖДИТЕ"_866};
const Text str17{false, " ТЕЛЕГРАММА НЕ АВАНСОВАЯ"_866};
const Text str18{false, "НННН"_866};
const Text str19{false, "ЗЦЗЦ"_866};
const Text str20{false, "НЕ УСТАНОВЛЕН РЕЖИМ ПЕРЕДАЧИ КРИПТОВ"_866};
const Text str21{true, "КОЛИЧЕСТВО СЛОВ В ТЕЛЕГРАММЕ-ПИСЬМЕ МЕНЬШЕ 25"_866};
const Text BUFOWER{true, "ДЛИHАТЛГ ПPЕВЫШАЕТ ДОПУСТИМУЮ"_866};
const Text wor{true, "СЛОВ - "_866};
const char* const s1 = "ПТ-"_866;
const char* const s2 = "НЛ-"_866;
const char* const s3 = "АВ-"_866;
const char* const s4 = "СЛ-"_866;
const char* const s5 = "HДС-"_866;
const char* const s6 = "ОПЛ-"_866;
const char* const blocks = "БЛОКОВ - "_866;
const char* const sales_tax = " НЛГ С ПРОДАЖ-"_866;
const char* const total = " ИТОГО-"_866;

// The limit that cat passes on, 375 bytes. It is right only for the record's buf or a local array
// of the same size; shorter buffers here are filled without cat.
constexpr size_t BUF_SIZE = sizeof(t_locln::buf);

// Appends within the line's message buffer.
void cat(char* buf, const char* t) { ff_strcat(buf, t, int(BUF_SIZE)); }
void cat(char* buf, const Text& t) {
  if (t.pre) cat(buf, PREFIX);
  cat(buf, t.s);
}

// Null when the running line has no record, so each caller tests it before use.
t_locln* record() { return locln(P_LINE); }

// The record's buf cleared and started with CR LF.
char* fresh(t_locln& l) {
  std::memset(l.buf, 0, sizeof l.buf);
  put_lf(l.buf);
  return l.buf;
}

// The answers by message code, with the dialog step each leads to.
struct Answer {
  int code;
  const Text* parts[3];
  int16_t state;
};
// Codes 2, 8, 9, 11 and 20, which the mark checks in marks.cpp return, have entries here. Code 11,
// for example, prints str9 and sets state_dil to 9. The format error must stay first, since it
// serves as the fallback.
const Answer answers[] = {
    {1, {&str1}, 9},          {2, {&str4}, 4},           {3, {&str3}, 3},
    {4, {&str0, &str2}, 2},   {8, {&str5}, 9},           {9, {&str6}, 9},
    {10, {&str8}, 9},         {11, {&str9}, 9},          {12, {&str0, &str10, &str2}, 2},
    {13, {&str0, &str10}, 9}, {15, {&BUFOWER}, 9},       {16, {&str12, &str18}, 9},
    {17, {&str0, &str14, &str2}, 2}, {18, {&str1, &str17}, 9}, {19, {&str12, &str19}, 9},
    {20, {&str20}, 9},        {21, {&str21}, 9},
};

// A count as three digits with leading zeros.
void count3(char* buf, int32_t n) { put_item(0, 3, n, buf); }

// One kind of payment of the shift: label, amount, blank, count.
void takings(char* buf, const char* label, int32_t sum, uint16_t count) {
  // Appends without a bound, like the other strcat calls below: the caller's buffer must hold a
  // terminated string and have room for the whole piece.
  std::strcat(buf, label);
  mess_cost(0, buf, sum);
  std::strcat(buf, " ");
  count3(buf, count);
}
// "HДС-" and the tax when there is any.
void vat(char* buf, int32_t nds) {
  // Without a positive tax the label is left out too, so callers need no test of their own.
  if (nds <= 0) return;
  std::strcat(buf, s5);
  mess_cost(0, buf, nds);
}

const DESLN* running() { return TABLIN && P_LINE < QLINES_TOTAL ? &TABLIN[P_LINE] : nullptr; }

}  // namespace

// ---- the answers ---------------------------------------------------------

void form_first_mess(int error) {
  // Builds the answer to an input from its result code and sets state_dil to the step that
  // follows. The text is only left in the record's buf; nothing is sent here.
  t_locln* l = record();
  if (!l) return;
  char* buf = fresh(*l);
  // fresh has already cleared buf and started the line, and massage appends to it.
  if (error == 0) {
    massage();
    l->state_dil = 5;
    return;
  }
  if (error == 5 || error == 6) {
    // An answer or a crypt is stored at once; its own message (or the
    // refusal) fills the buffer.
    if (owt_process()) l->state_dil = 8;
    else l->state_dil = 9;
    return;
  }
  // Codes 7 and 14, for example, have no entry and so print the format error.
  const Answer* a = &answers[0];  // every code not listed is a format error
  for (const Answer& x : answers)
    if (x.code == error) a = &x;
  // Unused places in parts are null and are skipped.
  for (const Text* t : a->parts)
    if (t) cat(buf, *t);
  l->state_dil = a->state;
}

// Appends to buf without clearing it, so the caller prepares the buffer, as form_first_mess does
// through fresh. The words, blocks and cost are put together in a local text, and the
// acceptance-point line follows in either case.
void massage() {
  t_locln* l = record();
  if (!l) return;
  char* buf = l->buf;
  t_tarif& trf = l->trf;
  // With the kassa-number mark, or with no cost, only the acceptance-point line is printed.
  if (!mark_in(trf, NUM_KASSA) && trf.full_cost > 0) {
    char t[BUF_SIZE] = {};
    cat(t, wor);
    put_item_bl(0, 0, trf.t_word, t);
    if (const int n = count_BL(&trf); n > 0) {
      std::strcat(t, blocks);
      put_item_bl(0, 0, n, t);
    }
    mess_cost(2, t, trf.full_cost);
    // The total is printed only when there is a tax; otherwise it would repeat the cost just
    // given.
    if (trf.nds_cost > 0 || trf.nal_cost > 0) {
      std::strcat(t, " ");
      vat(t, trf.nds_cost);
      if (trf.nal_cost > 0) {
        std::strcat(t, sales_tax);
        mess_cost(2, t, trf.nal_cost);
      }
      std::strcat(t, total);
      // The total comes from lwGetFullCost and is not summed here, so a change to the tax rules
      // has to be made there.
      mess_cost(2, t, lwGetFullCost(&trf));
    }
    put_lf(t);
    cat(buf, t);
  }
  char k[96] = {};
  mess_kass_num(1, k);
  cat(buf, k);
}

// Writes either a receipt or a short confirmation with the telegram's unic number and the
// acceptance-point line, then moves the dialog to state 8.
void form_second_mess() {
  t_locln* l = record();
  if (!l) return;
  char* buf = fresh(*l);
  const DESLN& d = TABLIN[P_LINE];
  const t_tarif& trf = l->trf;
  const bool international = mark_in(trf, NUM_PM) || mark_in(trf, NUM_CM);
  // A receipt needs sign_kwit on a line other than tln_RT, and kassa 2, or kassa 5 together with
  // NUM_PM or NUM_CM. Kassa 2 is also what f_kassa gives by default on such lines, tln_PT apart.
  if (d.type_line != tln_RT && d.sign_kwit && (trf.kassa == 2 || (trf.kassa == 5 && international))) {
    form_receipt(buf);
  } else {
    char t[96] = {};
    // Without an accepted telegram in rc_pas the number is formed from 0.
    form_tek_unic(t, l->rc_pas ? l->rc_pas->unic : 0);
    mess_kass_num(0, t);
    cat(buf, t);
  }
  l->state_dil = 8;
}

// Flag 0 reports str7; any other flag reports lack of memory, naming a different object on tln_RT
// lines. Both end with the request to wait and leave state_dil at 9.
void form_error_mess(int flag) {
  t_locln* l = record();
  if (!l) return;
  char* buf = fresh(*l);
  if (flag == 0) {
    cat(buf, str7);
  } else {
    cat(buf, str15);
    cat(buf, TABLIN[P_LINE].type_line == tln_RT ? "РИ"_866 : "ОПИСИ"_866);
  }
  cat(buf, str16);
  put_lf(buf);
  l->state_dil = 9;
}

// ---- the pieces ----------------------------------------------------------

void mess_kass_num(int flag, char* buf) {
  // Appends the acceptance-point number, date and time and ends the line. The callers here give it
  // 96-byte buffers. A line without a record counts as kassa 0.
  if (!buf) return;
  const t_locln* l = record();
  form_kass_num(flag, buf, l ? l->trf.kassa : 0);
  std::strcat(buf, " ");
  form_tek_date(buf, 2);
  std::strcat(buf, " ");
  form_tek_time(buf, 1);
  put_lf(buf);
}

// Uses the running line's own type; form_kass_num_top lets the caller choose the type that decides
// whether the kassa is printed.
void form_kass_num(int flag, char* buf, int kassa) {
  const DESLN* d = running();
  form_kass_num_top(flag, buf, kassa, d ? d->type_line : tln_NULL);
}

void form_kass_num_top(int flag, char* buf, int kassa, int type) {
  const DESLN* d = running();
  if (!buf || !d) return;
  char k[16] = {};
  form_kass_number(d, k);
  std::strcat(buf, k);
  // On tln_RT and tln_PT the kassa is left out, so the counter follows the acceptance-point number
  // directly.
  if (type != tln_RT && type != tln_PT) put_item(0, 0, kassa, buf);
  const uint16_t counter = get_cnt_reciver(P_LINE);
  // Flag 1 prints one more than ower_count_op gives for the counter, flag 0 the counter as it
  // stands. form_first_mess reaches this with flag 1 through massage, form_second_mess with flag
  // 0.
  count3(buf, flag ? ower_count_op(counter) + 1 : counter);
}

// Appends an amount given in kopecks in the layout chosen by type; an unknown type appends
// nothing.
void mess_cost(int type, char* buf, int32_t x) {
  if (!buf) return;
  const int64_t v = x;
  // Both parts are taken without sign and the minus is put back from v, because the rouble part
  // may be zero: -50 has r = 0 and k = 50 and must print "-0.50".
  const int64_t r = std::llabs(v / 100), k = std::llabs(v % 100);
  // From 10000000 roubles, that is 1000000000 kopecks, nothing is appended at all.
  if (r > 9999999) return;
  char roubles[16];
  std::snprintf(roubles, sizeof roubles, "%s%lld", v < 0 ? "-" : "", static_cast<long long>(r));
  char t[40];
  switch (type) {
    case 0: case 2: std::snprintf(t, sizeof t, "%s.%02lld", roubles, static_cast<long long>(k)); break;
    // Types 1 and 3 pad the roubles with blanks to 4 and 10 places to align columns: 1250 gives "
    // 12.50" in type 1.
    case 1: std::snprintf(t, sizeof t, "%4s.%02lld", roubles, static_cast<long long>(k)); break;
    case 3: std::snprintf(t, sizeof t, "%10s.%02lld", roubles, static_cast<long long>(k)); break;
    case 4: std::snprintf(t, sizeof t, "%s%s%02lld%s", roubles, " РУБ "_866, static_cast<long long>(k), " КОП"_866); break;
    default: return;
  }
  std::strcat(buf, t);
}

// After the time and date come two pairs, reception and then transmission, each a three-digit
// counter, a slash and the line's number for that direction.
void mess_count(int lin, char* buf) {
  if (!buf) return;
  form_tek_time(buf, 1);
  std::strcat(buf, " ");
  form_tek_date(buf, 2);
  std::strcat(buf, " ПР-"_866);
  count3(buf, get_cnt_reciver(lin));
  std::strcat(buf, "/");
  put_item(0, 4, get_num_reciver(lin), buf);
  std::strcat(buf, " ПЕР-"_866);
  count3(buf, get_cnt_transmit(lin));
  std::strcat(buf, "/");
  put_item(0, 4, get_num_transmit(lin), buf);
}

void mess_stat(int lin, char* buf) {
  if (!buf || !TABLIN || lin < 0 || lin >= QLINES_TOTAL) return;
  const DESLN& d = TABLIN[lin];
  // A line with no statistics of its own, or one that points to the common SIT, adds nothing;
  // otherwise the common sums would appear as the line's.
  if (!d.sit || d.sit == SIT) return;
  const t_stat_st& s = *d.sit;
  // A tln_RT line with takings prints only this group and returns. With summa1 at zero it goes on
  // to the tests below.
  if (d.type_line == tln_RT && s.summa1 > 0) {
    takings(buf, s1, s.summa1, s.count1);
    if (s.summa_nds1 > 0) std::strcat(buf, " "), vat(buf, s.summa_nds1);
    if (s.summa_nal > 0) std::strcat(buf, sales_tax), mess_cost(0, buf, s.summa_nal);
    return;
  }
  // Each kind of payment appears only when its sum is positive, so a shift without takings adds
  // none of these groups.
  if (s.summa1 > 0) {
    takings(buf, s2, s.summa1, s.count1);
    std::strcat(buf, " ");
    vat(buf, s.summa_nds1);
    if (s.summa_nal > 0) std::strcat(buf, sales_tax), mess_cost(0, buf, s.summa_nal);
    std::strcat(buf, " ");
  }
  if (s.summa2 > 0) {
    takings(buf, s3, s.summa2, s.count2);
    std::strcat(buf, " ");
    vat(buf, s.summa_nds2);
    std::strcat(buf, " ");
  }
  if (s.summa3 > 0) {
    takings(buf, s4, s.summa3, s.count3);
    vat(buf, s.summa_nds3);
    std::strcat(buf, " ");
  }
  if (s.summa_opl > 0) std::strcat(buf, s6), mess_cost(0, buf, s.summa_opl);
  // Tested by count, not by sum, and printed without an amount.
  if (s.count_rm != 0) std::strcat(buf, " РМ-"_866), count3(buf, s.count_rm);
}

// Zero or a negative n appends nothing.
void put_n_lf(int n, char* buf) {
  for (int k = 0; k < n; ++k) put_lf(buf);
}
