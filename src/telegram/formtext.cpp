// The marks and title lines, the international end signal, the disarming
// of start signals and the whole text of a telegram typed on the running
// line, in the centre's own layout and in the international one (see
// forming.h).
//
// The typed text and destination live in area 0 of the running line's
// buffer. The whole text is built in a growing buffer and copied into a
// pool block of exactly its size, so that no mark, title or end signal can
// write past it; without memory the result is null.
#include <cstring>
#include <string>

#include "kernel/kernel.h"
#include "lines/buffer.h"
#include "platform/cp866.h"
#include "platform/settings.h"
#include "store/passport.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "telegram/amount.h"
#include "telegram/format.h"
#include "telegram/forming.h"
#include "telegram/opmsg.h"
#include "telegram/tariff.h"
#include "telegram/telegram.h"
#include "telegram/textscan.h"

const char MP_END[] = "\r\n\n\n\n\n\n\n\n\n\nNNNN\xF9\xF9\xF9\xF9\xF9\xF9\xF9\xF9\xF9\xF9";

namespace {

constexpr int16_t COUNTRY_KAZ = 15;
const char* MP_beg_end = "\r\n\n\n\n\n\n\n\n\n\nNNNN";
const char* MP_lf_end = "\r\n\n\n\n\n\n\n\n\n\nNNNN\r\n";
const char* MP_lat_end = "\xF9\xF9\xF9\xF9\xF9\xF9\xF9\xF9\xF9\xF9";
const std::string TLG_end_KAZ = std::string("\r\n\n\n\n\n\n\xF8\xF8\xF8\xF8\xF8\xF8") + "НННН  "_866;

const char* tlg_end() { return "\r\nНННН  "_866; }
const char* local_end() { return C_COUNTRY_LOC == COUNTRY_KAZ ? TLG_end_KAZ.c_str() : tlg_end(); }

const STB_ROUTE* direction() {
  return TABLIN && P_LINE < QLINES_TOTAL ? TABLIN[P_LINE].snp : nullptr;
}

uint16_t significant(const char* s, size_t cap) {
  size_t n = strnlen(s, cap);
  while (n > 0 && s[n - 1] == ' ') --n;
  return uint16_t(n);
}

// The marks of the set that print, in table order.
template <typename F>
void printed_marks(const t_tarif* trf, F f) {
  for (int k = 0; trf && TABCOD && k < KOL_COD && k < 256; ++k)
    if (mark_in(*trf, k) && TABCOD[k].word > 0) f(k);
}

std::string mark_value(const t_tarif* trf, int k) {
  if (k == NUM_WR) return std::string(trf->WR, strnlen(trf->WR, sizeof trf->WR));
  if (k == NUM_OT) {
    char w[200] = {};
    chis_to_sbuf(trf->OT, w);
    return w;
  }
  return {};
}

std::string marks_line(const t_tarif* trf) {
  std::string s;
  printed_marks(trf, [&](int k) {
    if (!s.empty()) s += ' ';
    s.append(TABCOD[k].text, strnlen(TABCOD[k].text, sizeof TABCOD[k].text));
    s += mark_value(trf, k);
  });
  if (!s.empty()) s += "\r\n";
  return s;
}

// Area 0 of the running line from off, dl bytes (up to a zero byte).
std::string area0(int off, int dl) {
  std::string s;
  if (dl <= 0) return s;
  buf_kyr(P_LINE, 0, off);
  uint8_t c = 0;
  for (int k = 0; k < dl && buf_read(P_LINE, 0, &c); ++k) s += char(c);
  return s;
}

// A text of the forming, appended to by the char* helpers through a
// scratch line of ample room.
struct Text {
  std::string s;
  template <typename F>
  void line(F f) {
    char t[512] = {};
    f(t);
    s += t;
  }
};

// The direction title; a dash that ends a title of more than one character
// is left out (dash: the address follows without a blank).
std::string title_of(const STB_ROUTE* np, bool& dash) {
  const uint16_t lt = dl_title_npr();
  std::string t = np && lt > 0 ? std::string(np->adr, lt) : std::string();
  dash = lt > 1 && t.back() == '-';
  if (dash) t.pop_back();
  return t;
}

// Two word counts of width wide as "a/b", a blank, the date in the given
// layout, a blank and the time: the counts of an international telegram.
void counts_date_time(char* s, int a, int b, int wide, int date_layout) {
  put_item(0, wide, a, s);
  std::strcat(s, "/");
  put_item_bl(0, wide, b, s);
  form_tek_date(s, date_layout);
  std::strcat(s, " ");
  form_tek_time(s, 0);
}

// The formed text in a pool block of exactly its size; null without memory.
char* pool_text(const std::string& s) {
  auto* out = static_cast<char*>(give_mem(uint32_t(s.size() + 1), 41));
  if (out) std::memcpy(out, s.c_str(), s.size() + 1);
  return out;
}

}  // namespace

void form_mark(const t_tarif* trf, char* text) {
  if (text) std::strcat(text, marks_line(trf).c_str());
}

uint16_t size_mark_cod(const t_tarif* trf) { return uint16_t(marks_line(trf).size()); }

uint16_t dl_title_npr() {
  const STB_ROUTE* np = direction();
  return np ? significant(np->adr, sizeof np->adr) : 0;
}

uint16_t dl_dop_adr_npr() {
  const STB_ROUTE* np = direction();
  return np ? significant(np->dop_adr, sizeof np->dop_adr) : 0;
}

void form_title(const t_tarif* trf, char* text) {
  if (!trf || !text) return;
  const STB_ROUTE* np = direction();
  const uint16_t la = dl_dop_adr_npr();
  bool dash = false;
  std::string s = title_of(np, dash);
  if (!dash) s += ' ';
  if (np && la > 0) {
    const int room = 39 - int(s.size());
    s.append(np->dop_adr, size_t(room > 0 ? (la < room ? la : room) : 0));
    s += ' ';
  } else if (dash) {
    s += ' ';
  }
  std::strcat(text, s.c_str());
  if (mark_in(*trf, NUM_KASSA)) std::strncat(text, trf->NUM, strnlen(trf->NUM, sizeof trf->NUM));
  else form_kass_num(1, text, trf->kassa);
  std::strcat(text, " ");
  put_item_bl(0, 0, trf->d_word, text);
  form_tek_date(text, 0);
  std::strcat(text, " ");
  form_tek_time(text, 0);
  std::strcat(text, "=\r\n\n");
}

void form_title_mt(const t_tarif* trf, char* text) {
  if (!trf || !text) return;
  const STB_ROUTE* np = direction();
  form_kass_num(1, text, trf->kassa);
  std::strcat(text, "\r\n");
  const uint16_t la = dl_dop_adr_npr();
  bool dash = false;
  const std::string t = title_of(np, dash);
  lat_bufmem(text, t.c_str(), int(t.size()));
  if (!dash) std::strcat(text, " ");
  if (np && la > 0) lat_bufmem(text, np->dop_adr, la);
  if (dash || (np && la > 0)) std::strcat(text, " ");
  counts_date_time(text, trf->t_word, trf->d_word, 0, 3);
  std::strcat(text, "\r\n\n\n");
}

int test_title_tlg(const t_tarif* trf) {
  if (!trf) return 0;
  for (int n : {NUM_RR, NUM_ZK, NUM_CZ, NUM_IP, NUM_IS})
    if (mark_in(*trf, n)) return 0;
  return trf->kassa != 9 && trf->kassa != 11;
}

int test_ndr_index(const STB_ROUTE* stb, int32_t index) {
  if (!stb || !stb->sp_ind6) return 0;
  for (const int32_t* p = stb->sp_ind6; *p; ++p)
    if (*p == index) return 1;
  return 0;
}

int find_MP_end(int off, int dl, const char* end, int BUF_L) {
  if (!end) return 0;
  const int n = int(std::strlen(end));
  if (n >= dl || n >= 30) return 0;
  buf_kyr(P_LINE, BUF_L, off + dl - n);
  uint8_t c = 0;
  for (int k = 0; k < n; ++k)
    if (!buf_read(P_LINE, BUF_L, &c) || c != uint8_t(end[k])) return 0;
  return 1;
}

int MP_end_comm(int off, int dl, int* lf, int BUF_L) {
  int l = 0, r = 0;
  if (find_MP_end(off, dl, MP_beg_end, BUF_L)) r = 1;
  else if (find_MP_end(off, dl, MP_lf_end, BUF_L)) r = l = 1;
  if (lf) *lf = l;
  return r;
}

void put_MP_end(char* text, int matched, int lf) {
  if (!text) return;
  if (!matched) {
    std::strcat(text, MP_END);
    return;
  }
  if (lf) {
    const size_t n = std::strlen(text);
    text[n >= 2 ? n - 2 : 0] = 0;
  }
  std::strcat(text, MP_lat_end);
}

uint16_t find_ZZ(int off, int dl) {
  const std::string t = area0(off, dl);
  for (size_t k = 0; k < t.size();) {
    while (k < t.size() && (t[k] == ' ' || t[k] == '\r' || t[k] == '\n')) ++k;
    size_t e = k;
    while (e < t.size() && t[e] != ' ' && t[e] != '\r' && t[e] != '\n') ++e;
    const std::string w = t.substr(k, e - k);
    if (w == "ЗЦЗЦ"_866 || w == "ZCZC" || w == "+:+:") {
      buf_kyw(P_LINE, 0, off + int(k));
      buf_write(P_LINE, 0, ' ');
      buf_write(P_LINE, 0, ' ');
    }
    k = e;
  }
  return 0;
}

uint16_t size_rc_comm(const t_tarif* trf) {
  if (!trf) return 0;
  const int m = size_mark_cod(trf), d = trf->dl_text;
  int s = trf->kassa == 5 ? m + 2 * d + 210
          : (mark_in(*trf, NUM_IP) || mark_in(*trf, NUM_IS)) ? m + d + 195
                                                              : m + d + 169;
  if (C_COUNTRY_LOC == COUNTRY_KAZ) s += 23;
  return uint16_t(s > 0xFFFF ? 0xFFFF : s);
}

char* form_rc_comm(const t_tarif* trf, int nab, int dl) {
  if (!trf) return nullptr;
  Text t;
  // Six digits and "-" are a number of the subscriber network (type_net).
  t.line([&](char* s) { form_ZZ(s, trf->mas_cod, trf->schem, nab, dl, dl == 7); });
  auto intitle = [&] { t.line([](char* s) { form_intitle(s); }); };
  auto marks = [&] { t.s += marks_line(trf); };
  auto title = [&] { t.line([&](char* s) { form_title(trf, s); }); };
  auto typed = [&] { t.s += area0(trf->text, trf->dl_text); };
  auto international = [&] {
    int lf = 0;
    const int m = MP_end_comm(trf->text, trf->dl_text, &lf, 0);
    // The end of the formed text may lose its typed CR LF: work on a copy
    // of ample room.
    std::string tail(t.s.size() + 64, '\0');
    std::memcpy(tail.data(), t.s.data(), t.s.size());
    put_MP_end(tail.data(), m, lf);
    t.s.assign(tail.c_str());
  };
  const char* end = local_end();
  if (mark_in(*trf, NUM_KASSA)) {
    intitle(), marks(), title(), typed();
  } else if (mark_in(*trf, NUM_RR)) {
    intitle(), marks(), typed();
  } else if (mark_in(*trf, NUM_ZK)) {
    intitle(), typed();
  } else if (mark_in(*trf, NUM_CZ)) {
    find_ZZ(trf->text, trf->dl_text);
    intitle(), marks(), typed();
    end = tlg_end();
  } else if (mark_in(*trf, NUM_IP) || mark_in(*trf, NUM_IS)) {
    intitle(), typed(), international();
  } else if (trf->kassa == 5) {
    intitle();
    t.s += "\r\n";
    t.line([&](char* s) { form_title_mt(trf, s); });
    marks();
    std::string lat(size_t(2 * trf->dl_text + 1), '\0');
    lat_bufdisk(lat.data(), trf->text, trf->dl_text, 0);
    t.s += lat.c_str();
    international();
  } else if (trf->kassa == 9) {
    if (mark_in(*trf, NUM_SK) && !mark_in(*trf, NUM_PK)) find_ZZ(trf->text, trf->dl_text);
    intitle(), marks(), typed();
  } else if (trf->kassa == 11) {
    intitle(), typed();
  } else {
    intitle(), title(), marks(), typed();
  }
  t.s += end;
  return pool_text(t.s);
}

char* form_rc_comm_mt(const t_tarif* trf, int nab, int dl, const t_pascom* psp) {
  if (!trf || !psp) return nullptr;
  Text t;
  t.line([&](char* s) { form_ZZ(s, trf->mas_cod, trf->schem, nab, dl); });
  t.line([](char* s) { form_intitle(s); });
  t.s += "\r\n\xFA\xFA\xFA\r\n";
  t.s.append(psp->kas_num, strnlen(psp->kas_num, sizeof psp->kas_num));
  t.s += "\r\n";
  t.s += plat::setting("centre", "name_lat", "DEMONSTRACIONNYJ CENTR");
  t.s += " URSS ";
  t.line([&](char* s) { counts_date_time(s, trf->d_word, trf->t_word, 3, 0); });
  t.s += "\r\n\n\nSUTM\r\n\n\n";
  t.s += area0(trf->text, trf->dl_text);
  t.s += MP_END;
  t.s += tlg_end();
  return pool_text(t.s);
}
