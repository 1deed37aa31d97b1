/*
 * Changes the marks table in place and keeps it dense: adding, rewriting and removing all leave a
 * touched record's number equal to its place, which lets other code use a mark's number as an
 * index. The editing functions do not journal; mark_journal is a separate call that encodes the
 * record and hands it to the reserve hook. On the reserve the rsv_ functions replay the change
 * through the same add and delete code, so both tables keep the same order.
 */
#include "telegram/marktab.h"

#include <cstring>

#include "config/directions.h"
#include "config/services.h"
#include "kernel/kernel.h"
#include "platform/cp866.h"
#include "platform/le.h"
#include "run/run.h"
#include "telegram/tariff.h"

namespace {

// The flag bits of the record's second word.
constexpr uint16_t F_TEL = 1, F_COST = 2, F_DOXOD = 4, F_DEL = 8, F_MONEY = 16;

bool in_table(int pos) { return TABCOD && pos >= 0 && pos < KOL_COD; }

}  // namespace

void tab_cod_encode(const tab_cod& c, uint8_t* out) {
  std::memset(out, 0, TAB_COD_SIZE);
  le::put16(out, uint16_t(c.number));
  const uint16_t f = uint16_t((c.tel ? F_TEL : 0) | (c.cost ? F_COST : 0) | (c.doxod ? F_DOXOD : 0) |
                              (c.del ? F_DEL : 0) | (c.money ? F_MONEY : 0));
  le::put16(out + 2, f);
  le::put16(out + 4, uint16_t(c.kassa));
  le::put16(out + 6, uint16_t(c.word));
  for (int k = 0; k < Q_TYPE; ++k) le::put32(out + 8 + 4 * k, uint32_t(c.tarif[k]));
  uint8_t* p = out + 8 + 4 * Q_TYPE;  // 188
  std::memcpy(p, c.cod, 3);
  std::memcpy(p + 3, c.inf, 5);
  p[8] = uint8_t(c.categ);
  p[9] = uint8_t(c.prior);
  std::memcpy(p + 10, c.text, 40);
}

// The text fields get their terminating zeros by force, so they are valid strings whatever bytes
// arrive.
void tab_cod_decode(const uint8_t* in, tab_cod& c) {
  c = tab_cod{};
  c.number = int16_t(le::get16(in));
  const uint16_t f = le::get16(in + 2);
  c.tel = (f & F_TEL) != 0;
  c.cost = (f & F_COST) != 0;
  c.doxod = (f & F_DOXOD) != 0;
  c.del = (f & F_DEL) != 0;
  c.money = (f & F_MONEY) != 0;
  c.kassa = int16_t(le::get16(in + 4));
  c.word = int16_t(le::get16(in + 6));
  for (int k = 0; k < Q_TYPE; ++k) c.tarif[k] = int32_t(le::get32(in + 8 + 4 * k));
  const uint8_t* p = in + 8 + 4 * Q_TYPE;
  std::memcpy(c.cod, p, 3);
  c.cod[2] = 0;
  std::memcpy(c.inf, p + 3, 5);
  c.inf[4] = 0;
  c.categ = char(p[8]);
  c.prior = char(p[9]);
  std::memcpy(c.text, p + 10, 40);
  c.text[39] = 0;
}
// The fixed part and tariffs take 188 bytes and the tail 3 + 5 + 1 + 1 + 40 = 50, together 238.
static_assert(8 + 4 * Q_TYPE + 3 + 5 + 1 + 1 + 40 == TAB_COD_SIZE);

// Returns the place, whereas tab_find_cod returns the number field.
int find_mark(const char* cod) {
  if (!TABCOD || !cod) return -1;
  for (int k = 0; k < KOL_COD; ++k)
    if (std::strncmp(TABCOD[k].cod, cod, 2) == 0) return k;
  return -1;
}

int mark_add(const char* cod) {
  // Stops one short of KOL_COD_MAX, so adding never fills the last place.
  if (!TABCOD || KOL_COD + 1 >= KOL_COD_MAX || find_mark(cod) >= 0) return -1;
  const int pos = KOL_COD;
  tab_cod& c = TABCOD[pos];
  c = tab_cod{};
  std::memcpy(c.cod, cod, 2);
  c.cod[2] = 0;
  c.prior = "П"_866[0];
  c.categ = '-';
  c.number = int16_t(pos);
  ++KOL_COD;
  return pos;
}

// Later marks would move up, so one with del set anywhere from pos to the end forbids the removal.
int mark_removable(int pos) {
  if (!in_table(pos)) return 0;
  for (int k = pos; k < KOL_COD; ++k)
    if (TABCOD[k].del) return 0;
  return 1;
}

int mark_delete(int pos) {
  if (!mark_removable(pos)) return 0;
  // Removing place 5 of 8 moves marks 6 and 7 to 5 and 6 with those numbers; place 7 is then
  // cleared.
  for (int k = pos; k + 1 < KOL_COD; ++k) {
    TABCOD[k] = TABCOD[k + 1];
    TABCOD[k].number = int16_t(k);
  }
  --KOL_COD;
  TABCOD[KOL_COD] = tab_cod{};
  return 1;
}

void mark_journal(int code, int pos, const tab_cod& rec) {
  if (isRESERV || !isUnderLAN || !CONFHOOK.event_for_reserve) return;
  uint8_t b[TAB_COD_SIZE];
  tab_cod_encode(rec, b);
  CONFHOOK.event_for_reserve(code, pos, 0, b);
}

// Only the code is taken from the record; the other fields get mark_add's defaults.
int rsv_add_mrk(const tab_cod* rec) { return rec && mark_add(rec->cod) >= 0 ? 1 : 0; }

int rsv_mfy_mrk(int pos, const tab_cod* rec) {
  if (!rec || !in_table(pos)) return 0;
  TABCOD[pos] = *rec;
  TABCOD[pos].number = int16_t(pos);
  return 1;
}

// The code must match as well as the place, so a table that differs does not lose another mark.
int rsv_del_mrk(int pos, const tab_cod* rec) {
  if (!rec || !in_table(pos) || std::strncmp(TABCOD[pos].cod, rec->cod, 2) != 0) return 0;
  return mark_delete(pos);
}
