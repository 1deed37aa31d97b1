/*
 * Keeps the index table ordered by number, turns its rows into fixed-size records and back, and
 * prints it in pages. Adding and removing build a complete new array and pass it to swap_in, which
 * replaces the shared S_INDEX and Q_INDEX. The rsv_ functions find their row by index number and
 * reduce the results to 1 or 0. Journalling is a separate call, since neither index_add nor
 * index_remove does it.
 */
#include "telegram/indextab.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "config/directions.h"
#include "kernel/kernel.h"
#include "platform/cp866.h"
#include "platform/le.h"
#include "run/run.h"
#include "standby/standby.h"
#include "telegram/country.h"

namespace {

constexpr int16_t MEM_INDEX = 217, MEM_PRINT = 218;

// The table becomes the n rows of a new array (null for none), the old
// array freed only once the new one is in place.
void swap_in(t_index* rows, int n) {
  t_index* old = S_INDEX;
  S_INDEX = rows;
  Q_INDEX = int16_t(n);
  if (old) free_mem(old, MEM_INDEX);
}

}  // namespace

void t_index_encode(const t_index& r, uint8_t* out) {
  // Zeroing first gives the spare last byte a fixed value, as the fields fill only 25 of the 26
  // bytes.
  std::memset(out, 0, T_INDEX_SIZE);
  le::put16(out, uint16_t(r.cod));
  le::put16(out + 2, uint16_t(r.index));
  std::memcpy(out + 4, r.city, 21);
}
void t_index_decode(const uint8_t* in, t_index& r) {
  r = t_index{};
  r.cod = le::gets16(in);
  r.index = le::gets16(in + 2);
  std::memcpy(r.city, in + 4, 21);
  // A city that fills all 21 bytes is cut to 20 characters, so it is always terminated.
  r.city[20] = 0;
}
static_assert(2 + 2 + 21 + 1 == T_INDEX_SIZE);

int find_num_index(int index, int* pos) {
  for (int k = 0; S_INDEX && k < Q_INDEX; ++k)
    if (S_INDEX[k].index == index) {
      if (pos) *pos = k;
      return 1;
    }
  return 0;
}

int index_add(const t_index& r) {
  // The count is kept in an int16_t, so a table of 32767 rows takes no more.
  if (r.index < 1 || r.index > 999 || find_num_index(r.index, nullptr) || Q_INDEX >= 32767) return -1;
  const int n = Q_INDEX + 1;
  auto* rows = static_cast<t_index*>(give_mem(uint32_t(sizeof(t_index) * size_t(n)), MEM_INDEX));
  if (!rows) return -2;
  int at = 0;
  while (at < Q_INDEX && S_INDEX[at].index < r.index) ++at;
  for (int k = 0; k < at; ++k) rows[k] = S_INDEX[k];
  rows[at] = r;
  for (int k = at; k < Q_INDEX; ++k) rows[k + 1] = S_INDEX[k];
  swap_in(rows, n);
  return at;
}

int index_remove(int pos) {
  if (!S_INDEX || pos < 0 || pos >= Q_INDEX) return 0;
  // The last row leaves no array at all, which is why readers test S_INDEX before using it.
  if (Q_INDEX == 1) {
    swap_in(nullptr, 0);
    return 1;
  }
  const int n = Q_INDEX - 1;
  auto* rows = static_cast<t_index*>(give_mem(uint32_t(sizeof(t_index) * size_t(n)), MEM_INDEX));
  if (!rows) return -2;
  for (int k = 0, j = 0; k < Q_INDEX; ++k)
    if (k != pos) rows[j++] = S_INDEX[k];
  swap_in(rows, n);
  return 1;
}

void index_journal(int code, const t_index& r) {
  if (isRESERV || !isUnderLAN || !CONFHOOK.event_for_reserve) return;
  uint8_t b[T_INDEX_SIZE];
  t_index_encode(r, b);
  CONFHOOK.event_for_reserve(code, 0, 0, b);
}

int index_print(const std::function<void(char*)>& send) {
  constexpr size_t ROOM = 4070;
  std::string text;
  int page = 0;
  auto header = [&] {
    char h[120];
    std::snprintf(h, sizeof h, "ИНДЕКСЫ БРУМ-Э: Всего индексов: %03d Стр: %02d\r\nNN  Индекс/Страна/Город\r\n"_866,
                  int(Q_INDEX), ++page);
    text = h;
  };
  auto give = [&] {
    char* buf = static_cast<char*>(give_mem(uint32_t(ROOM + 1), MEM_PRINT));
    if (!buf) return false;
    std::memcpy(buf, text.c_str(), text.size() + 1);
    send(buf);
    text.clear();
    return true;
  };
  header();
  for (int k = 0; S_INDEX && k < Q_INDEX; ++k) {
    if (text.empty()) header();
    const char* country = cn_give_country_t(S_INDEX[k].cod);
    char e[80];
    std::snprintf(e, sizeof e, "%03d:%03d/%.12s/%.20s\r\n", k + 1, int(S_INDEX[k].index), country ? country : "",
                  S_INDEX[k].city);
    text += e;
    // An entry takes at most 48 bytes, so 69 free bytes always hold the next one. A page therefore
    // goes out once it passes 4001 characters.
    if (text.size() + 69 > ROOM && !give()) return 0;
  }
  // The text is empty here when the last row has just completed a page, and no page with a bare
  // header follows.
  return text.empty() || give() ? 1 : 0;
}

int rsv_add_index(const t_index* r) { return r && index_add(*r) >= 0 ? 1 : 0; }

int rsv_mfy_index(const t_index* r) {
  int pos = 0;
  if (!r || !find_num_index(r->index, &pos)) return 0;
  // The new row has the same index as the old one, so the order by number holds.
  S_INDEX[pos] = *r;
  return 1;
}

int rsv_del_index(const t_index* r) {
  int pos = 0;
  if (!r || !find_num_index(r->index, &pos)) return 0;
  // The -2 for no memory must not count as a change, hence the comparison with 1.
  return index_remove(pos) == 1 ? 1 : 0;
}
