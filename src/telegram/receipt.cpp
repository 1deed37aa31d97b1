// Receipts, delivery notes and notifications (see amount.h). Each text is
// built in a growing string and copied out at its end: into the caller's
// message buffer (within its room), or into a block of the kernel's pool
// sized to the text.
#include <algorithm>
#include <cstring>
#include <string>

#include "kernel/kernel.h"
#include "lines/buffer.h"
#include "platform/cp866.h"
#include "store/passport.h"
#include "store/route.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "telegram/amount.h"
#include "telegram/country.h"
#include "telegram/counters.h"
#include "telegram/dialog.h"
#include "telegram/format.h"
#include "telegram/forming.h"
#include "telegram/locln.h"
#include "telegram/opmsg.h"
#include "telegram/servtlg.h"
#include "telegram/tariff.h"
#include "telegram/textscan.h"

namespace {

// Composes the receipt, the delivery note and the notification messages from the running line's
// record, its tariff card and the text typed in area 0. Text grows in a string, and the shared
// appenders reach it through piece, which lends them a small C buffer. The receipt and the name
// line are appended to the caller's buffer; the other texts go through to_block into pool memory.
// The receive counters are read as they stand, so the telegram must already have been counted when
// its texts are built.
const char* const mk[8] = {"  МИНИСТЕРСТВО СВЯЗИ "_866, "КВИТАНЦИЯ ЗА ТЕЛЕГРАММУ"_866, "КУДА:"_866, "  СТОИМОСТЬ: "_866,
                           "  ПРЕТЕНЗИИ ПРИНИМАЮТСЯ"_866, "   B ТЕЧЕНИЕ 7 МЕСЯЦЕВ"_866, "     CО ДНЯ ПОДАЧИ"_866, " HДС: "_866};
const char* const ISSUER_1 = "  REVIZOZIVIRE ZUVER UV"_866;
const char* const ISSUER_15 = "  ОАО ДОРВЕНТАЛИКС"_866;
const char* const SALES_TAX = " НЛГ С ПРОДАЖ:"_866;
const char* const TOTAL = "  ИТОГО:"_866;
const std::string razdel = std::string(30, '-') + "\n\r\t\t" + " Р А С П И С К А "_866 + "\n\r" + "ПPИHЯТА "_866;
const std::string e_note = std::string("\n\n\r") + "ПОЛУЧИЛ:            ВPЕМЯ:"_866;
const std::string str_YB = std::string("СООБЩЕНИЕ ОБ УВЕДОМЛЕНИИ"_866) + "\n\r";
const char* const INF_IN = "ПОЛУЧАТЕЛЬ :"_866;
const char* const INF_OUT = "ОТПРАВИТЕЛЬ:"_866;

constexpr int NOTE_MAX = 200;  // the note holds at most this much of the telegram
constexpr int16_t ID_NOTE = 75, ID_YB = 76, ID_JOUR_YB = 77;

const char* CRLF = "\r\n";

// The appenders of the shared pieces write into a C buffer; a piece is at
// most about 160 characters.
template <class F>
void piece(std::string& s, F f) {
  // Zeroed because the appenders look for the end of the text already there. One that writes
  // nothing, such as mess_cost with too large an amount, simply leaves s unchanged.
  char t[192] = {};
  f(t);
  s += t;
}

t_locln* record() { return locln(P_LINE); }
const DESLN* running() { return TABLIN && P_LINE < QLINES_TOTAL ? &TABLIN[P_LINE] : nullptr; }

// The start of the typed telegram (the address) up to its first "=", at
// most max bytes.
std::string address(const t_locln& l, int max) {
  if (l.trf.dl_text <= 0) return {};
  std::string s;
  // The limit is the smaller of max and the text length: with max 40 and 25 characters typed, at
  // most 25 are read.
  piece(s, [&](char* t) { copy_text(P_LINE, l.trf.text, std::min<int>(max, l.trf.dl_text), t, '=', 0); });
  return s;
}

void money(std::string& s, int32_t x) {
  piece(s, [&](char* t) { mess_cost(2, t, x); });
}

// A block of the pool holding s, or null.
char* to_block(const std::string& s, int16_t id) {
  // The extra byte is for the end zero. Without memory the result is null, which callers have to
  // expect.
  auto* b = static_cast<char*>(give_mem(uint32_t(s.size() + 1), id));
  if (b) std::memcpy(b, s.c_str(), s.size() + 1);
  return b;
}

std::string name_ndr(int dlina) {
  const DESLN* d = running();
  const char* name = d && d->snp ? d->snp->adr : "";
  const int n = int(std::strlen(name));
  // Centres the name: 9 characters in a width of 23 get (23 - 9) / 2 = 7 blanks in front. A name
  // as long as the width or longer gets none and is not cut.
  std::string s = n < dlina ? std::string(size_t((dlina - n) / 2), ' ') : std::string();
  return s + name + CRLF;
}

std::string receipt(const t_locln& l) {
  const t_tarif& trf = l.trf;
  std::string s;
  if (C_COUNTRY_LOC == 1) s = ISSUER_1;
  else if (C_COUNTRY_LOC == 15) s = ISSUER_15;
  else s = std::string(mk[0]) + T_COUNTRY_DOC;
  s += CRLF;
  s += name_ndr(23);
  s += std::string(mk[1]) + CRLF;
  // The record may have no passport attached; the unique number is then formed from 0.
  piece(s, [&](char* t) { form_tek_unic(t, l.rc_pas ? l.rc_pas->unic : 0); });
  // Flag 0 prints the current channel number, whereas the passport was formed with flag 1 before
  // the counter moved on.
  piece(s, [&](char* t) { form_kass_num(0, t, trf.kassa); });
  s += ' ';
  piece(s, [&](char* t) { put_prt_cat(t, trf.mas_cod); });
  s += ' ';
  piece(s, [](char* t) { form_tek_date(t, 2); });
  s += ' ';
  piece(s, [](char* t) { form_tek_time(t, 0); });
  s += CRLF;
  s += std::string(mk[2]) + address(l, 40) + CRLF;
  s += mk[3];
  money(s, trf.full_cost);
  // The comma keeps label and amount under the same condition, so neither is printed without the
  // other.
  if (trf.nds_cost > 0) s += mk[7], money(s, trf.nds_cost);
  if (trf.nal_cost > 0) s += SALES_TAX, money(s, trf.nal_cost);
  s += CRLF;
  // A total is printed only when some tax is added to the cost: 1000 with taxes of 200 and 50
  // gives 1250. Without tax it would merely repeat the cost line.
  if (trf.nds_cost > 0 || trf.nal_cost > 0) {
    s += TOTAL;
    money(s, trf.full_cost + trf.nds_cost + trf.nal_cost);
    s += CRLF;
  }
  for (int k = 4; k <= 6; ++k) s += std::string(mk[k]) + CRLF;
  return s;
}

}  // namespace

void form_receipt(char* buf) {
  const t_locln* l = record();
  if (!buf || !l) return;
  // The limit is the size of the record's own buf, whatever buffer is passed, so a caller's buffer
  // must be at least as large.
  ff_strcat(buf, receipt(*l).c_str(), int(sizeof l->buf));
}

void put_name_ndr(char* buf, int dlina) {
  // Appended without a limit: the caller needs room for the whole name, its leading blanks and CR
  // LF.
  if (buf) std::strcat(buf, name_ndr(dlina).c_str());
}

char* form_note(const t_pascom* pass) {
  t_locln* l = record();
  if (!l || !pass) return nullptr;
  // The edited text is read by its length, wherever area 0's write index
  // stands: the note may be built after other output moved it.
  const int size = std::clamp<int>(l->ed_size, 0, BUF_AREA);
  // Starts at the full length, so a text with fewer than two "=" is taken whole, subject to the
  // cap below.
  int n = size, equals = 0;
  buf_kyr(P_LINE, 0, 0);
  for (int k = 0; k < size; ++k) {
    uint8_t c = 0;
    if (!buf_read(P_LINE, 0, &c)) break;
    // The note ends before the second "=": for "ADDR=TEXT=SIGN" n becomes 9 and "ADDR=TEXT"
    // remains.
    if (c == '=' && ++equals == 2) {
      n = k;
      break;
    }
  }
  // Applied after the search, so a second "=" at 350 still leaves just the first 200 characters.
  n = std::min(n, NOTE_MAX);
  std::string s = razdel;
  piece(s, [](char* t) { form_tek_time(t, 1); });
  s += ' ';
  piece(s, [](char* t) { form_tek_date(t, 2); });
  s += ' ';
  piece(s, [&](char* t) { form_tek_unic(t, pass->unic); });
  const DESLN* d = running();
  piece(s, [&](char* t) { put_item(0, 4, d ? d->num_line : 0, t); });
  s += ' ';
  piece(s, [](char* t) { put_item(0, 3, get_cnt_reciver(P_LINE), t); });
  s += ' ';
  // The outgoing number is the next one, hence the one added, while the receive number before it
  // is printed as it stands.
  piece(s, [](char* t) { put_item(0, 3, ower_count_op(get_cnt_transmit(P_LINE)) + 1, t); });
  s += std::string(CRLF) + CRLF;
  // The spare zero byte ends the text; it is then appended as a C string, so unused places behind
  // a short copy do not get into the note.
  std::string body(size_t(n) + 1, '\0');
  copy_d_m(0, body.data(), n);
  s += body.c_str();
  s += e_note;
  // The record and the caller receive the same block, so it must be freed once, not by both. It is
  // null when the pool has no memory.
  l->note = to_block(s, ID_NOTE);
  return l->note;
}

void form_mess_YB(const t_pascom* pass) {
  const t_locln* l = record();
  const DESLN* d = running();
  if (!pass || !l || !d) return;
  std::string s = str_YB;
  piece(s, [&](char* t) { form_tek_unic(t, pass->unic); });
  piece(s, [&](char* t) { form_kass_num(0, t, l->trf.kassa); });
  s += ' ';
  piece(s, [](char* t) { form_tek_date(t, 2); });
  s += ' ';
  piece(s, [](char* t) { form_tek_time(t, 1); });
  // Only the first mark is tested and the other text is the fallback, so the telegram is expected
  // to carry NUM_YW or NUM_YS.
  s += mark_in(l->trf, NUM_YW) ? " УВ"_866 : " УС"_866;
  s += std::string(CRLF) + CRLF;
  s += INF_IN + address(*l, 60) + CRLF;
  const auto* given = reinterpret_cast<const char*>(pass->data_give);
  // The length is bounded by the field, so sender data filling it without an end zero is not read
  // past its end.
  s += INF_OUT + std::string(given, strnlen(given, sizeof pass->data_give)) + CRLF;
  char* text = to_block(s, ID_YB);
  if (!text) return;
  // The notification goes to the direction found for ROUTE_YB; if none is found, it goes to the
  // line's own direction, with this line named as well.
  const int np = test_index(ROUTE_YB, net_KC);
  if (np > 0) c_creat_BHC(text, np, -1, -1);
  else c_creat_BHC(text, d->ndr, P_LINE, -1);
}

void form_jour_YB(const t_pascom* pass, const char* text) {
  // The journal text comes through a hook that may be unset; without it, or when it returns
  // nothing, no message is made.
  char* jour = DLGHOOK.form_jour ? DLGHOOK.form_jour(pass, 1) : nullptr;
  if (!jour) return;
  const std::string s = str_YB + jour + CRLF + (text ? text : "");
  // The hook's block has been copied into s by now, so it is released here, before the steps below
  // that may return early.
  free_mem(jour, 0);
  char* block = to_block(s, ID_JOUR_YB);
  if (!block) return;
  // Without STB_KCC there is nowhere to send the text, so the block is given back here instead of
  // being handed to c_creat_BHC.
  if (!STB_KCC) return free_mem(block, 0);
  c_creat_BHC(block, STB_KCC->num, -1, -1);
}
