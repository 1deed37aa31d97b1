// Delivery notices: the notice of delivery that a telegram asking for it
// gets once it has been handed to its recipient (a subscriber reached
// through the exchange or the subscriber-telegraph trunk, or a duplex
// office), addressed back to the sender, or a journal entry in its place
// when an operator indexed the telegram; and the notice of reception of
// a telegram that asks for it, sent to the notification direction.
//
// Both texts are built in growing strings and copied into a pool block of
// their real size. A notice that cannot be addressed (no reference in
// parentheses), that finds no memory, or that the store refuses, is lost
// quietly: the delivery itself never depends on it.
#include <cstdio>
#include <cstring>
#include <string>

#include "exchange/exchange.h"
#include "exchange/notices.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "platform/cp866.h"
#include "run/run.h"
#include "store/passport.h"
#include "store/route.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "telegram/amount.h"
#include "telegram/counters.h"
#include "telegram/format.h"
#include "telegram/forming.h"
#include "telegram/servtlg.h"

namespace {

constexpr int16_t ID_NOTICE = 81, ID_NOTICE_RC = 82;
constexpr size_t AO = 20;  // characters of an answer-back

const char* const str_YB = "СООБЩЕНИЕ ОБ УВЕДОМЛЕНИИ\n\r"_866;

// The answer-back marks a delivered text may carry before the recipient's
// answer-back, in the order they are looked for: Latin, mixed, Cyrillic,
// and the two with the register shifts a teleprinter types between them.
const char* const AO_MARKS[6] = {
    "A/O", "A/\x8E", "\x80/\x8E", "\x80/O", "\x80\xF9/\xFA\x8E", "\x80\xF8/\xFA\x8E",
};

// A C buffer's worth appended by one of the shared formatters.
template <class F>
void piece(std::string& s, F f) {
  char t[96] = {};
  f(t);
  s += t;
}

// At most n characters of a fixed field, without CR and LF.
std::string field(const char* f, size_t n) {
  std::string s;
  for (size_t i = 0; i < n && f[i]; ++i)
    if (f[i] != '\r' && f[i] != '\n') s += f[i];
  return s;
}

char* to_block(const std::string& s, int16_t id) {
  auto* b = static_cast<char*>(give_mem(uint32_t(s.size() + 1), id));
  if (b) std::memcpy(b, s.c_str(), s.size() + 1);
  return b;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The running line's direction, null outside a line.
const STB_ROUTE* running_napr() {
  return TABLIN && P_LINE < QLINES_TOTAL ? TABLIN[P_LINE].snp : nullptr;
}

}  // namespace

int32_t findroin(const char* t, int size) {
  if (!t) return 0;
  int i = 0;
  while (i < size && t[i] && t[i] != ' ') ++i;
  if (i >= size || t[i] != ' ') return 0;
  ++i;
  char six[7] = {};
  for (int k = 0; k < 6 && i + k < size && t[i + k]; ++k) six[k] = t[i + k];
  long v = 0;
  return std::sscanf(six, "%06ld", &v) == 1 ? int32_t(v) : 0;
}

int32_t find_nmb_ao(const char* a) {
  if (!a) return 0;
  int i = 0;
  auto skip = [&] {
    while (i < int(AO) && a[i] && !is_digit(a[i])) ++i;
    return i < int(AO) && a[i];
  };
  auto take = [&](int32_t* v) {
    int n = 0;
    *v = 0;
    while (n < 6 && i < int(AO) && is_digit(a[i])) *v = *v * 10 + (a[i++] - '0'), ++n;
    return n;
  };
  int32_t v = 0;
  if (!skip()) return 0;
  if (take(&v) == 6) return v;
  if (!skip()) return 0;
  take(&v);
  return v;
}

void form_serv_YB(t_pascom* pass, char* t, t_net net_op, int32_t roindex) {
  if (!pass || !t) return;
  const size_t size = strnlen(t, pass->size);
  char* open = static_cast<char*>(std::memchr(t, '(', size));
  if (!open) return;
  char* close = static_cast<char*>(std::memchr(open, ')', size - size_t(open - t)));
  if (!close) return;
  *close = 0;
  const std::string ref(open, close);
  if (roindex == 0) roindex = findroin(ref.c_str(), int(ref.size()));

  t_pascom p{};
  p.type_net = net_op;
  p.route = uint16_t(roindex / 1000);
  p.index = uint16_t(roindex % 1000);
  p.ctg = 5;
  p.prt = 2;
  p.rc_time = zuv_now();
  p.nline = -1;
  p.pp = 1;
  if (const STB_ROUTE* r = running_napr()) p.nnapr_rc = r->num;
  p.ln_rec = NLINES_FON;
  p.ncom_rec = inc_cnt_reciver(NLINES_FON);

  std::string s;
  piece(s, [&](char* b) { form_serv_ZZ(p.ncom_rec, &p, b, TABLIN ? TABLIN[P_LINE].type_line : 0, 0); });
  piece(s, [&](char* b) { form_intitle_serv(b, 940, p.ncom_rec); });
  s += "ВАША ТЕЛЕГРАММА A/O "_866;
  s += field(pass->auto_ans_rec, AO) + " \n\r";
  s += ref;
  s += "=\r\nПЕРЕДАНА НА А/О "_866;
  s += field(pass->auto_ans_tr, AO) + " ";
  piece(s, [](char* b) { form_tek_time(b, 0); });
  s += ' ';
  piece(s, [](char* b) { form_tek_date(b, 1); });
  s += "\r\nЗУВ-А "_866;
  char route[8];
  std::snprintf(route, sizeof route, "%03d", int(ROUTE_LOC) % 1000);
  s += route;
  if (TABLIN && pass->ln_tr >= 1 && pass->ln_tr < QLINES_TOTAL) {
    char name[16] = {};
    form_exp_number(pass->ln_tr, TABLIN[pass->ln_tr].snp, name);
    char num[8];
    std::snprintf(num, sizeof num, "%04u", unsigned(pass->ncom_tr % 10000));
    s += std::string(" ") + name + " " + num + " ";
  }
  s += "=";
  s += "  НННН  "_866;
  p.size = uint16_t(s.size());
  char* text = to_block(s, ID_NOTICE);
  if (!text) return;
  c_creat(&p, text);
  free_mem(text, ID_NOTICE);
}

void at_message_YB(const char* text, t_pascom* psp) {
  if (!text || !psp) return;
  // The delivered text up to its second "=", else its first 200 characters.
  std::string t(text);
  const size_t e1 = t.find('=');
  const size_t e2 = e1 == std::string::npos ? e1 : t.find('=', e1 + 1);
  t.resize(e2 != std::string::npos ? e2 : std::min<size_t>(t.size(), 200));
  t_net net = net_KC;  // network 0 without a mark
  int32_t number = 0;
  for (const char* mark : AO_MARKS) {
    const size_t at = t.find(mark);
    if (at == std::string::npos) continue;
    const char* after = t.c_str() + at + std::strlen(mark);
    net = net_AT;
    number = find_nmb_ao(after);
    std::memset(psp->auto_ans_rec, 0, sizeof psp->auto_ans_rec);
    std::strncpy(psp->auto_ans_rec, after, AO);
    break;
  }
  if (psp->t_ind) return form_jour_YB(psp, t.c_str());
  // The reference is looked for within the passport's size.
  t.resize(std::min<size_t>(t.size(), psp->size ? psp->size : t.size()));
  form_serv_YB(psp, t.data(), net, number);
}

void form_mess_YB_AT(const t_pascom* psp, const char* text) {
  if (!psp || !text) return;
  const std::string t(text);
  const size_t e1 = t.find('=');
  const size_t e2 = e1 == std::string::npos ? e1 : t.find('=', e1 + 1);
  const size_t len = std::min(t.size(), e2 != std::string::npos ? e2 : size_t(150));
  std::string s = str_YB;
  const auto* given = reinterpret_cast<const char*>(psp->data_give);
  s.append(given, strnlen(given, sizeof psp->data_give));
  s += ' ';
  piece(s, [&](char* b) { form_tek_unic(b, psp->unic); });
  s += ' ';
  piece(s, [](char* b) { form_tek_date(b, 2); });
  s += ' ';
  piece(s, [](char* b) { form_tek_time(b, 1); });
  s += "\r\n\r\n";
  if (len > 2) s.append(t, 2, len - 2);
  s += "\r\n";
  char* block = to_block(s, ID_NOTICE_RC);
  if (!block) return;
  const int np = test_index(ROUTE_YB, net_KC);
  if (np > 0) c_creat_BHC(block, np, -1, -1);
  else if (STB_KCC) c_creat_BHC(block, STB_KCC->num, -1, -1);
  else free_mem(block, ID_NOTICE_RC);
}
// The LAN link's receiving line forms the notice of reception of a telegram
// that asks for one.
EXCH_HOOK(notice_rc, form_mess_YB_AT);
