// Lists of accepted telegrams (see lists.h). Every telegram of a list is
// one printed record of the line's area of the list file, written as it is
// accepted; the list's text is built from the records when it closes, in a
// growing string, and handed to the store as a service telegram.
//
// The records' zero padding keeps what the list needs to go on after a
// restart: the last 14 bytes of a telegram's record hold its cost, VAT and
// sales tax and the list's number (little-endian), which no printed line
// reaches. A list closed leaves its area zeroed, so a restart finds in the
// file exactly the telegrams of the list it left open.
#include "telegram/lists.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "files/files.h"
#include "kernel/kernel.h"
#include "lines/buffer.h"
#include "platform/cp866.h"
#include "store/passport.h"
#include "store/route.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "telegram/amount.h"
#include "telegram/country.h"
#include "telegram/destcheck.h"
#include "telegram/format.h"
#include "telegram/forming.h"
#include "telegram/locln.h"
#include "telegram/opmsg.h"
#include "telegram/passport.h"
#include "telegram/servtlg.h"
#include "telegram/tariff.h"
#include "telegram/textscan.h"

namespace {

const char* const CRLF = "\r\n";
const char* const RT_NDS = " НДС:"_866;
const char* const RT_NLG = " НЛГ:"_866;
const char* const RT_TOTAL = " ИТОГО:"_866;
const char* const ISSUER_1 = "        REVIZOZIVIRE ZUVER UV"_866;
const char* const ISSUER_15 = "        ОАО ДОРВЕНТАЛИКС"_866;
const char* const ISSUER = "        МИНИСТЕРСТВО СВЯЗИ "_866;
const char* const TITLE = "         ОПИСЬ ТЕЛЕГРАММ, ПРИНЯТЫХ В СЧЕТ АВАНСА"_866;
const char* const ACCOUNT = "АВ.СЧ.N "_866;
const char* const HEADS = "КАСС.N      КАТ.ВИД СЛОВ       Р.К.     ПОДПИСЬ       КУДА"_866;
const char* const ALL = "ВСЕГО ТЕЛЕГРАММ - "_866;
const char* const SUM = "СУММА: "_866;
// The advance form prints the VAT total under this label, as the printed
// documents have it.
const char* const RK_NDS = "  НЛГ: "_866;
const char* const RK_TOTAL = " Итого: "_866;
const char* const SIGNATURE = "     ПОДПИСЬ: "_866;
const std::string HYPHENS(67, '-');

constexpr int REC = int(OPI_REC_SIZE);
constexpr int RECS = int(OPI_RECS_PER_LINE);
// Record 0 of an area holds the account data, which leaves one record fewer for telegrams.
constexpr int MAX_TEL = RECS - 1;  // telegrams in one list
constexpr int TAIL = 14;           // the amounts and the list's number
// One byte less than the space before the tail, so a zero always stands between the printed line
// and the amounts.
constexpr int PRINTED = REC - TAIL - 1;
constexpr int16_t ID_LIST = 78;
constexpr int RANK_OPI = RANK_QUE + 1;

DESLN& D(int lin) { return TABLIN[lin]; }

// Pieces built by the appenders of the library into a C buffer.
template <class F>
void piece(std::string& s, F f) {
  // The buffer must start as an empty string because appenders such as mess_wid and mess_podp use
  // strcat. One piece, with its terminator, has to fit in 192 bytes.
  char t[192] = {};
  f(t);
  s += t;
}
std::string num(int type, int wide, int32_t x) {
  std::string s;
  piece(s, [&](char* t) { put_item(type, wide, x, t); });
  return s;
}
std::string right(int wide, int32_t x) {
  char t[16];
  std::snprintf(t, sizeof t, "%*ld", wide, long(x));
  return t;
}
std::string cost(int mode, int32_t x) {
  std::string s;
  piece(s, [&](char* t) { mess_cost(mode, t, x); });
  return s;
}
std::string day_month() {
  std::string s;
  piece(s, [](char* t) { form_tek_date(t, 2); });
  return s.substr(0, 5);
}
// The start of the telegram's text up to its first "=", at most n bytes.
std::string excerpt(int lin, const t_tarif& trf, int n) {
  if (trf.dl_text <= 0) return {};
  std::string s;
  // The shorter of n and the telegram's own length is the limit, so the excerpt does not run past
  // the telegram.
  piece(s, [&](char* t) { copy_text(lin, trf.text, std::min<int>(n, trf.dl_text), t, '=', 0); });
  return s;
}

void put32(uint8_t* p, int32_t v) {
  // Shifting an unsigned copy gives the same bytes for negative amounts too: -1 is stored as four
  // FF bytes, and get32 turns them back into -1.
  for (int k = 0; k < 4; ++k) p[k] = uint8_t(uint32_t(v) >> (8 * k));
}
int32_t get32(const uint8_t* p) {
  uint32_t v = 0;
  for (int k = 0; k < 4; ++k) v |= uint32_t(p[k]) << (8 * k);
  return int32_t(v);
}

logical rec_io(int lin, int n, char* buf, bool write) {
  if (F_OPI < 0 || !buf || lin < 0 || lin >= QLINES || n < 0 || n >= RECS) return FALSE;
  const int32_t at = int32_t(lin) * REC * RECS + n * REC;
  // A listed telegram has been answered as accepted: its record reaches
  // the disk before the next output, after the store's files.
  if (write) ZUV_durable(F_OPI, RANK_OPI);
  if (ZUV_lseek(F_OPI, at, 0) != at) return FALSE;
  const int r = write ? ZUV_write(F_OPI, buf, uint16_t(REC)) : ZUV_read(F_OPI, buf, uint16_t(REC));
  // A short read or write counts as a failure.
  return r == REC ? TRUE : FALSE;
}

// The account data of record 0.
std::string account_data(int lin) {
  // The buffer is zeroed first, so when rec_io refuses the request the account data comes out
  // empty.
  char r[REC + 1] = {};
  rd_rec_list_ln(lin, 0, r);
  return std::string(r, strnlen(r, REC - 1));
}

// ---- the short form (tln_RT lines) ---------------------------------------

std::string list_RT_title(int lin) {
  return std::string(CRLF) + num(0, 4, D(lin).num_list) + " " + account_data(lin);
}

std::string list_RT_record(int lin, const t_locln& l) {
  const t_tarif& trf = l.trf;
  std::string s = CRLF;
  piece(s, [&](char* t) { form_tek_unic(t, l.rc_pas ? l.rc_pas->unic : 0); });
  piece(s, [&](char* t) { form_kass_num(0, t, trf.kassa); });
  s += " " + day_month();
  piece(s, [&](char* t) { mess_wid(t, trf.mas_cod); });
  s += " " + num(0, 4, trf.t_word) + " " + cost(0, trf.full_cost);
  if (trf.nds_cost > 0) s += RT_NDS + cost(0, trf.nds_cost);
  if (trf.nal_cost > 0) s += RT_NLG + cost(0, trf.nal_cost);
  // The length includes the leading CR LF. Once the record has reached 59 bytes the excerpt moves
  // to a line of its own, otherwise it follows after a blank.
  s += s.size() >= 59 ? CRLF : " ";
  return s + excerpt(lin, trf, 11);
}

std::string list_RT_end(const t_list& list) {
  std::string s = std::string(CRLF) + " /" + cost(0, list.cost);
  if (list.nds > 0) s += RT_NDS + cost(0, list.nds);
  if (list.nal > 0) s += RT_NLG + cost(0, list.nal);
  // The total is printed only when there is a tax to add: cost 100, VAT 18 and sales tax 5 give
  // 123.
  if (list.nds > 0 || list.nal > 0) s += RT_TOTAL + cost(0, list.cost + list.nds + list.nal);
  std::string t;
  piece(t, [](char* b) { form_tek_time(b, 1); });
  return s + " " + t;
}

// ---- the advance-account form --------------------------------------------

std::string list_RK_title(int lin) {
  const std::string data = account_data(lin);
  std::string s = num(0, 0, D(lin).num_list);
  if (C_COUNTRY_LOC == 1) s += ISSUER_1;
  else if (C_COUNTRY_LOC == 15) s += ISSUER_15;
  else s += std::string(ISSUER) + T_COUNTRY_DOC;
  s += CRLF + day_month();
  piece(s, [](char* t) { put_name_ndr(t, 46); });
  s += std::string(TITLE) + CRLF;
  // The account is printed twice: its leading number padded by num, then the whole of record 0 in
  // brackets.
  s += ACCOUNT + num(0, 4, num_account(data.c_str())) + " (" + data + ")" + CRLF;
  s += HYPHENS + CRLF + HEADS + CRLF + HYPHENS + CRLF;
  return s;
}

std::string list_RK_record(int lin, const t_locln& l) {
  const t_tarif& trf = l.trf;
  std::string s;
  piece(s, [&](char* t) { form_kass_num(0, t, trf.kassa); });
  s += "  ";
  // A telegram without a passport is printed with category 4 and priority 3.
  piece(s, [&](char* t) { char_cat_prt(t, l.rc_pas ? l.rc_pas->ctg : 4, l.rc_pas ? l.rc_pas->prt : 3); });
  s += "  " + right(4, trf.t_word) + " " + cost(3, trf.full_cost) + " ";
  piece(s, [](char* t) { mess_podp(t); });
  return s + " " + excerpt(lin, trf, 15) + CRLF;
}

std::string list_RK_end(int lin, const t_list& list) {
  const int account = num_account(account_data(lin).c_str());
  std::string s = HYPHENS + CRLF + ALL + num(0, 2, list.count) + " " + SUM + cost(0, list.cost);
  if (list.nds > 0) s += RK_NDS + cost(0, list.nds) + RK_TOTAL + cost(0, list.cost + list.nds);
  s += std::string(CRLF) + CRLF + SIGNATURE + CRLF + CRLF;
  // Below the signature one line repeats the account, the sums, the count, the date and the list's
  // number.
  s += num(0, 4, account) + " " + cost(0, list.cost) + " ";
  if (list.nds > 0) s += cost(0, list.nds);
  s += right(2, list.count) + " " + day_month() + "  " + right(4, D(lin).num_list) + CRLF + CRLF;
  return s;
}

// The whole text of the line's list.
std::string list_text(int lin, const t_list& list) {
  const bool rt = D(lin).type_line == tln_RT;
  std::string s = rt ? list_RT_title(lin) : list_RK_title(lin);
  for (int n = 1; n <= list.count; ++n) {
    char r[REC + 1] = {};
    rd_rec_list_ln(lin, n, r);
    // Reading stops at PRINTED at the latest, so the binary amounts in the tail do not get into
    // the text.
    s += std::string(r, strnlen(r, PRINTED));
  }
  return s + (rt ? list_RT_end(list) : list_RK_end(lin, list));
}

void write_rec_dan(int lin, t_locln& l) {
  char r[REC] = {};
  // At most REC - 1 bytes are copied, which leaves a terminating zero in the record.
  std::memcpy(r, l.data_give, strnlen(l.data_give, REC - 1));
  wr_rec_list_ln(lin, 0, r);
}

// Stores the accepted telegram as the next record and adds its amounts to the totals in memory.
// list_restore computes the same totals from the tails, so a change to the layout here must be
// made there too.
void write_rec_tel(int lin, t_locln& l) {
  t_list& list = l.list_tel;
  const std::string line =
      D(lin).type_line == tln_RT ? list_RT_record(lin, l) : list_RK_record(lin, l);
  // The buffer is reused for each telegram. Without zeroing, the end of a longer earlier line
  // would remain behind a shorter one and be printed with it.
  std::memset(list.buf, 0, sizeof list.buf);
  std::memcpy(list.buf, line.data(), std::min<size_t>(line.size(), PRINTED));
  auto* tail = reinterpret_cast<uint8_t*>(list.buf) + REC - TAIL;
  put32(tail, l.trf.full_cost);
  put32(tail + 4, l.trf.nds_cost);
  put32(tail + 8, l.trf.nal_cost);
  // The low byte goes first: list 300 is stored as 44 and 1.
  tail[12] = uint8_t(D(lin).num_list), tail[13] = uint8_t(D(lin).num_list >> 8);
  // Counting before writing puts the first telegram in record 1, behind the account data.
  ++list.count;
  wr_rec_list_ln(lin, list.count, list.buf);
  list.cost += l.trf.full_cost;
  list.nds += l.trf.nds_cost;
  list.nal += l.trf.nal_cost;
}

// The line's area zeroed: no list left open in the file.
void clear_area(int lin) {
  // A zero first byte is what list_restore takes as the end of a list, so zeroed records read as
  // no list.
  char zero[REC] = {};
  for (int n = 0; n < RECS; ++n) wr_rec_list_ln(lin, n, zero);
}

}  // namespace

// The cast only lets both directions share rec_io; when writing, the buffer goes to ZUV_write and
// not to ZUV_read.
logical wr_rec_list_ln(int lin, int n, const char* buf) { return rec_io(lin, n, const_cast<char*>(buf), true); }
logical rd_rec_list_ln(int lin, int n, char* buf) { return rec_io(lin, n, buf, false); }
logical wr_rec_list(int n, const char* buf) { return wr_rec_list_ln(P_LINE, n, buf); }
logical rd_rec_list(int n, char* buf) { return rd_rec_list_ln(P_LINE, n, buf); }

void mess_wid(char* adr, const uint16_t* cod) {
  if (!adr || !cod) return;
  int total = 0;
  for (int k = 0; k < KOL_COD && k < 256; ++k) {
    if (!mark_in(cod, k)) continue;
    const char* name = TABCOD[k].inf;
    const int n = int(strnlen(name, sizeof TABCOD[k].inf));
    if (n == 0) continue;
    // Names go in whole or not at all, each counted with its blank, up to 20 characters: four
    // names of 4 letters fill the field. The first that does not fit ends the list, even if a
    // later one is shorter.
    if (total + n + 1 > 20) break;
    total += n + 1;
    std::strcat(adr, " ");
    std::strncat(adr, name, size_t(n));
  }
}

// Appends exactly 13 characters, blanks when there is no signature, so whatever follows keeps its
// column. The line is that of the current event, not a parameter.
void mess_podp(char* adr) {
  if (!adr) return;
  const t_locln* l = locln(ACT_PROC.line);
  std::string s;
  if (l && equal()) piece(s, [&](char* t) { copy_text(ACT_PROC.line, l->equal, std::min<int>(13, l->qequal), t, 0, 0); });
  s.resize(13, ' ');
  std::strcat(adr, s.c_str());
}

// Reads up to four leading digits and stops at a blank: "12 AB" gives 12 and "12345" gives 1234.
// Another character among the first four, as in "12A", makes the result 0, as does a null or empty
// string.
int num_account(const char* s) {
  int v = 0;
  for (int k = 0; s && k < 4 && s[k] && s[k] != ' '; ++k) {
    if (s[k] < '0' || s[k] > '9') return 0;
    v = v * 10 + (s[k] - '0');
  }
  return v;
}

int count_list() {
  const t_locln* l = locln(P_LINE);
  return l ? l->list_tel.count : 0;
}

void open_list() {
  const int lin = P_LINE;
  t_locln* l = locln(lin);
  if (!l) return;
  l->list_tel = t_list{};
  write_rec_dan(lin, *l);
  // The number is raised before the first telegram is written, because write_rec_tel stores it in
  // the tail of each record.
  ++D(lin).num_list;
  D(lin).sign_serii = 1;
}

void form_list() {
  const int lin = P_LINE;
  t_locln* l = locln(lin);
  if (!l) return;
  const DESLN& d = D(lin);
  // A tln_RT line lists telegrams whatever their cash number; other lines list only those charged
  // to an advance account.
  if (d.type_line != tln_RT && !is_advance(l->trf.kassa)) return;
  if (mark_in(l->trf, NUM_KASSA)) return;
  // A new list starts when none is open, when the input brought sender data, or when the records
  // for telegrams are used up.
  if (!d.sign_serii || l->dl_dan > 0 || l->list_tel.count >= MAX_TEL) open_list();
  write_rec_tel(lin, *l);
  if (l->sign_end) close_list(lin);
}

// The buffer comes from give_mem and passes to the caller. The result is null when the line has no
// descriptor or there is no memory.
char* form_list_mem(int lin) {
  const t_locln* l = locln(lin);
  if (!l) return nullptr;
  const std::string s = list_text(lin, l->list_tel);
  auto* b = static_cast<char*>(give_mem(uint32_t(s.size() + 1), ID_LIST));
  if (b) std::memcpy(b, s.c_str(), s.size() + 1);
  return b;
}

// Builds the text, hands it on as a service telegram and only then resets the list.
logical close_list(int lin) {
  t_locln* l = locln(lin);
  if (!l) return TRUE;
  DESLN& d = D(lin);
  char* text = form_list_mem(lin);
  if (!text) {
    // Nothing has been cleared at this point, so records and totals stay complete and sign_close
    // marks the closing as still to be done.
    l->sign_close = TRUE;
    return FALSE;
  }
  if (d.type_line == tln_RT) {
    int np = test_index(ROUTE_OPIS, net_KC), line = -1;
    // Without a direction for ROUTE_OPIS the list goes to the line's own direction, and only then
    // is the line itself named.
    if (np <= 0) np = d.ndr, line = lin;
    const STB_ROUTE* to = np > 0 && np < MAX_QNAPR && TB_NAPR ? TB_NAPR[np] : nullptr;
    if (to && to->type == tln_FIL) {
      c_creat_BHC_unfree(text, np, line, 3, 4);
      // This variant leaves the buffer here, so it is freed here; the other calls pass the buffer
      // on and it must not be touched after them.
      free_mem(text, 0);
    } else {
      c_creat_BHC(text, np, line, -1);
    }
  } else {
    c_creat_BHC(text, d.ndr, lin, -1);
  }
  // The records are zeroed only after the text has been handed on; the other way round, a restart
  // between the two steps would lose the list.
  clear_area(lin);
  l->list_tel = t_list{};
  d.sign_serii = 0;
  l->sign_close = FALSE;
  return TRUE;
}

// Rebuilds an open list from the line's area when the descriptor is created, for lines with
// sign_list set. The printed lines stay in the file; only the count, the totals and the list's
// number return to memory.
void list_restore(int lin) {
  t_locln* l = locln(lin);
  if (!l || lin < 0 || lin >= QLINES || !D(lin).sign_list) return;
  t_list list{};
  uint16_t number = 0;
  for (int n = 1; n <= MAX_TEL; ++n) {
    char r[REC] = {};
    // Records are written without gaps from 1 upwards, so the first empty or unreadable one ends
    // the list.
    if (!rd_rec_list_ln(lin, n, r) || r[0] == 0) break;
    const auto* tail = reinterpret_cast<const uint8_t*>(r) + REC - TAIL;
    list.cost += get32(tail);
    list.nds += get32(tail + 4);
    list.nal += get32(tail + 8);
    // Each record carries the number, so the value kept is that of the last one read.
    number = uint16_t(tail[12] | tail[13] << 8);
    list.count = int16_t(n);
  }
  // With nothing to restore, num_list keeps its value and the next open_list counts on from it.
  if (list.count == 0) return;
  l->list_tel = list;
  D(lin).num_list = number;
  D(lin).sign_serii = 1;
}
