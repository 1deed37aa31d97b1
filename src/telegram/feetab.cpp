/*
 * Keeps the tariff regions in S_TARIF in step with the rate tables, packs changed records into
 * little-endian blocks for the reserve, and applies such records on the reserve's side. A region
 * is known by its row, and the same row selects three longs in the rate tables, so adding or
 * removing one must change S_TARIF, the rates and Q_TARIF in the same call. The region functions
 * change memory and journal nothing themselves; that is a separate call. A replayed removal runs
 * the same region_remove, so later rows get the same new numbers on both sides.
 */
#include "telegram/feetab.h"

#include <cstring>

#include "config/directions.h"
#include "config/services.h"
#include "platform/le.h"
#include "run/run.h"
#include "standby/standby.h"
#include "telegram/marktab.h"
#include "telegram/tariff.h"

namespace {

void put_longs(const int32_t* v, int n, uint8_t* out) {
  for (int k = 0; k < n; ++k) le::put32(out + 4 * k, uint32_t(v[k]));
}
void get_longs(const uint8_t* in, int n, int32_t* v) {
  for (int k = 0; k < n; ++k) v[k] = le::gets32(in + 4 * k);
}

// The hook is tested along with the two state flags, so journal can call it without a check of its
// own. Callers test this first too, to avoid encoding a block that would go nowhere.
bool with_reserve() { return !isRESERV && isUnderLAN && CONFHOOK.event_for_reserve; }

void journal(int code, int first, int second, const uint8_t* block) {
  if (with_reserve()) CONFHOOK.event_for_reserve(code, first, second, block);
}

// Every table with one row of three payer classes per region.
template <typename Fn>
void each_rate_table(Fn fn) {
  fn(TABCOST.PDP);
  fn(TABCOST.TEL);
  fn(TABCOST.NDS);
  fn(TABCOST.NAL);
  fn(TAB_CATNEW.cost);
  // Runs to KOL_COD_MAX, not KOL_COD, so places beyond the marks in use have their rates cleared
  // and shifted as well. Without TABCOD the five fixed tables are still handled.
  for (int k = 0; TABCOD && k < KOL_COD_MAX; ++k) fn(TABCOD[k].tarif);
}

void clear_rates(int row) {
  each_rate_table([row](int32_t* t) { std::memset(t + 3 * row, 0, 3 * sizeof(int32_t)); });
}

// The rows after `row` move up one; the last row of the table is cleared.
void remove_rates(int row) {
  each_rate_table([row](int32_t* t) {
    // Source and destination overlap, hence memmove. For row 2 the longs from index 9 on move to
    // index 6; for the last row the length is 0 and just the clearing below has an effect.
    std::memmove(t + 3 * row, t + 3 * (row + 1), sizeof(int32_t) * size_t(3 * (Q_TARIF_MAX - 1 - row)));
    std::memset(t + 3 * (Q_TARIF_MAX - 1), 0, 3 * sizeof(int32_t));
  });
}

// The marks the program knows by their place stay bound whatever a region
// does with them.
bool known_mark(int pos) {
  const int16_t known[] = {
      NUM_PR_TLG, NUM_KASSA, NUM_SR, NUM_YW, NUM_YS, NUM_PZ, NUM_WR, NUM_OT, NUM_KX, NUM_KB, NUM_ZA, NUM_KO,
      NUM_OP,     NUM_AP,    NUM_AS, NUM_PM, NUM_CM, NUM_ZP, NUM_ZR, NUM_ZV, NUM_RR, NUM_WP, NUM_PR, NUM_SX,
      NUM_PX,     NUM_PK,    NUM_SK, NUM_IP, NUM_IS, NUM_ZZ, NUM_ZE, NUM_ME, NUM_MZ, NUM_MF, NUM_MW, NUM_MM,
      NUM_MO,     NUM_CZ,    NUM_BP, NUM_BS, NUM_PF, NUM_SF, NUM_ZK, NUM_RF, NUM_PI, NUM_ZT, NUM_AB, NUM_RS,
      NUM_BL,     NUM_ABA};
  for (int16_t n : known)
    if (n == pos) return true;
  return false;
}

// The limit is KOL_COD, the marks in use, which is narrower than the KOL_COD_MAX that rsv_mfy_trf
// accepts.
bool mark_at(int pos) { return TABCOD && pos >= 0 && pos < KOL_COD; }

// The mark at pos is no longer region row's: unbound unless the program
// knows it or another region holds it.
void give_up_mark(int pos, int row) {
  // Depends on the region rows still being in place: the search skips `row` by its number, so it
  // must run before that row is overwritten by a shift.
  if (!mark_at(pos) || known_mark(pos)) return;
  for (int g = 1; g < Q_TARIF; ++g)
    if (g != row && S_TARIF[g].num == pos) return;
  TABCOD[pos].del = 0;
}

// Row 0 passes here, so it can list countries, while region_remove and region_set_mark refuse it.
bool region_row(int row) { return S_TARIF && row >= 0 && row < Q_TARIF; }

}  // namespace

void tab_cost_encode(const tab_cost& t, uint8_t* out) {
  put_longs(t.PDP, Q_TYPE, out);
  put_longs(t.TEL, Q_TYPE, out + 180);
  put_longs(t.NDS, Q_TYPE, out + 360);
  put_longs(t.NAL, Q_TYPE, out + 540);
}
void tab_cost_decode(const uint8_t* in, tab_cost& t) {
  get_longs(in, Q_TYPE, t.PDP);
  get_longs(in + 180, Q_TYPE, t.TEL);
  get_longs(in + 360, Q_TYPE, t.NDS);
  get_longs(in + 540, Q_TYPE, t.NAL);
}
// Ties the written offsets to the array size: 720 bytes over four tables of 4-byte longs gives 45
// longs, or 180 bytes, for each table.
static_assert(4 * 4 * Q_TYPE == TAB_COST_SIZE);

void tab_cat_new_encode(const tab_cat_new& t, uint8_t* out) { put_longs(t.cost, Q_TYPE, out); }
void tab_cat_new_decode(const uint8_t* in, tab_cat_new& t) { get_longs(in, Q_TYPE, t.cost); }
static_assert(4 * Q_TYPE == TAB_CAT_NEW_SIZE);

// The two-dimensional array is written as one run of 18 longs, row after row, which makes 72
// bytes.
void tab_inter_encode(const tab_inter& t, uint8_t* out) { put_longs(&t.tarif[0][0], 18, out); }
void tab_inter_decode(const uint8_t* in, tab_inter& t) { get_longs(in, 18, &t.tarif[0][0]); }
static_assert(sizeof(tab_inter::tarif) == TAB_INTER_SIZE);

void tab_i_cost_encode(const tab_i_cost& t, uint8_t* out) { put_longs(t.cost, 3, out); }
void tab_i_cost_decode(const uint8_t* in, tab_i_cost& t) { get_longs(in, 3, t.cost); }
static_assert(sizeof(tab_i_cost::cost) == TAB_I_COST_SIZE);

// The block holds the code at 0, the name at 3, the mark's place at 16, fifteen countries at 18 to
// 47 and their count at 48. Changing a field's width moves all that follow it, and the decoder
// must change with it.
void tab_cnt_tarif_encode(const tab_cnt_tarif& t, uint8_t* out) {
  std::memset(out, 0, TAB_CNT_TARIF_SIZE);
  std::memcpy(out, t.cod, 3);
  std::memcpy(out + 3, t.cnt, 13);
  le::put16(out + 16, uint16_t(t.num));
  for (int k = 0; k < 15; ++k) le::put16(out + 18 + 2 * k, uint16_t(t.country[k]));
  le::put16(out + 48, uint16_t(t.c_num));
}
void tab_cnt_tarif_decode(const uint8_t* in, tab_cnt_tarif& t) {
  t = tab_cnt_tarif{};
  std::memcpy(t.cod, in, 3);
  // The closing zeros are forced here and for the name, so a block with full fields still decodes
  // to terminated strings.
  t.cod[2] = 0;
  std::memcpy(t.cnt, in + 3, 13);
  t.cnt[12] = 0;
  t.num = le::gets16(in + 16);
  for (int k = 0; k < 15; ++k) t.country[k] = le::gets16(in + 18 + 2 * k);
  t.c_num = le::gets16(in + 48);
}
static_assert(3 + 13 + 2 + 2 * 15 + 2 == TAB_CNT_TARIF_SIZE);

void fee_journal(int code) {
  if (!with_reserve()) return;
  // Sized for the largest of the three blocks; the 180 and 12 byte ones use its beginning.
  uint8_t b[TAB_COST_SIZE];
  if (code == c_MfyMinTrfLtr) tab_cat_new_encode(TAB_CATNEW, b);
  else if (code == c_MfyIKwit) tab_i_cost_encode(TAB_ICOST, b);
  else tab_cost_encode(TABCOST, b);
  journal(code, 0, 0, b);
}

void fee_journal_mark(int pos) {
  if (mark_at(pos)) mark_journal(c_MfyTrf, pos, TABCOD[pos]);
}

void fee_journal_inter(int mark, int zone) {
  if (!TABINTER || mark < 0 || mark >= KOL_INTER || !with_reserve()) return;
  uint8_t b[TAB_INTER_SIZE];
  tab_inter_encode(TABINTER[mark], b);
  journal(c_MfyITrf, mark, zone, b);
}

// The record comes from the caller instead of S_TARIF[row], so a removed region can be journaled
// after its row has been taken over by the next one.
void region_journal(int code, int row, const tab_cnt_tarif& rec) {
  if (!with_reserve()) return;
  uint8_t b[TAB_CNT_TARIF_SIZE];
  tab_cnt_tarif_encode(rec, b);
  journal(code, row, 0, b);
}

// Two characters decide, and the lowest matching row wins. A null code or an absent table gives
// -1.
int region_of_mark(const char* cod) {
  for (int g = 1; S_TARIF && cod && g < Q_TARIF; ++g)
    if (std::strncmp(S_TARIF[g].cod, cod, 2) == 0) return g;
  return -1;
}

int region_of_country(int n) {
  // Row 0 is searched too, unlike in region_of_mark. The limit of 15 keeps the scan inside the
  // list even when c_num is larger.
  for (int g = 0; S_TARIF && g < Q_TARIF; ++g)
    for (int k = 0; k < S_TARIF[g].c_num && k < 15; ++k)
      if (S_TARIF[g].country[k] == n) return g;
  return -1;
}

int region_append(const char* name, int pos) {
  if (!S_TARIF || Q_TARIF >= Q_TARIF_MAX || !mark_at(pos)) return -1;
  const int row = Q_TARIF;
  tab_cnt_tarif& r = S_TARIF[row];
  r = tab_cnt_tarif{};
  std::strncpy(r.cnt, name ? name : "", sizeof r.cnt - 1);
  std::memcpy(r.cod, TABCOD[pos].cod, 3);
  r.num = int16_t(pos);
  // Cleared before Q_TARIF grows, so the row does not come into use with rates left from earlier.
  clear_rates(row);
  ++Q_TARIF;
  TABCOD[pos].del = 1;
  TABCOD[pos].kassa = 0;
  return row;
}

int region_remove(int row) {
  if (!S_TARIF || row < 1 || row >= Q_TARIF) return 0;
  const int mark = S_TARIF[row].num;
  // The mark is released while the row still stands at its old place; after the shift `row` would
  // name the following region and that one's claim would be skipped.
  give_up_mark(mark, row);
  // With five regions, removing row 2 turns rows 3 and 4 into 2 and 3 and leaves Q_TARIF at 4. Row
  // numbers held by a caller are stale afterwards.
  std::memmove(S_TARIF + row, S_TARIF + row + 1, sizeof(tab_cnt_tarif) * size_t(Q_TARIF_MAX - 1 - row));
  S_TARIF[Q_TARIF_MAX - 1] = tab_cnt_tarif{};
  remove_rates(row);
  --Q_TARIF;
  return 1;
}

int region_set_mark(int row, int pos) {
  if (!S_TARIF || row < 1 || row >= Q_TARIF || !mark_at(pos)) return 0;
  tab_cnt_tarif& r = S_TARIF[row];
  // Choosing the mark already held skips the release and just refreshes code and binding. Unlike
  // region_append, the mark's cash desk is left as it was.
  if (r.num != pos) give_up_mark(r.num, row);
  std::memcpy(r.cod, TABCOD[pos].cod, 3);
  r.num = int16_t(pos);
  TABCOD[pos].del = 1;
  return 1;
}

int region_add_country(int row, int n) {
  // A country belongs to at most one region through this call: a number listed in any row, this
  // one included, is refused, as is a sixteenth entry.
  if (!region_row(row) || S_TARIF[row].c_num >= 15 || region_of_country(n) >= 0) return 0;
  tab_cnt_tarif& r = S_TARIF[row];
  r.country[r.c_num++] = int16_t(n);
  return 1;
}

int region_remove_country(int row, int n) {
  if (!region_row(row)) return 0;
  tab_cnt_tarif& r = S_TARIF[row];
  for (int k = 0; k < r.c_num && k < 15; ++k)
    if (r.country[k] == n) {
      // Closes the gap so that the first c_num slots stay the valid ones: 7, 9, 12 without 9
      // becomes 7, 12, 0 with a count of 2.
      for (int j = k; j + 1 < 15; ++j) r.country[j] = r.country[j + 1];
      r.country[14] = 0;
      --r.c_num;
      return 1;
    }
  return 0;
}

int rsv_mfy_cost(const tab_cost* t) {
  if (!t) return 0;
  TABCOST = *t;
  return 1;
}

int rsv_mfy_ltr(const tab_cat_new* t) {
  if (!t) return 0;
  TAB_CATNEW = *t;
  return 1;
}

int rsv_mfy_trf(int pos, const tab_cod* rec) {
  if (!rec || !TABCOD || pos < 0 || pos >= KOL_COD_MAX) return 0;
  TABCOD[pos] = *rec;
  // The place overrides whatever number the record carries, so a mark's number and its index
  // agree.
  TABCOD[pos].number = int16_t(pos);
  return 1;
}

int rsv_mfy_i_trf(int mark, const tab_inter* t) {
  if (!t || !TABINTER || mark < 0 || mark > 6 || mark >= KOL_INTER) return 0;
  TABINTER[mark] = *t;
  return 1;
}

int rsv_mfy_i_cost(const tab_i_cost* t) {
  if (!t) return 0;
  TAB_ICOST = *t;
  return 1;
}

int rsv_mfy_tab_cnt_tarif(int code, int row, const tab_cnt_tarif* t) {
  if (Q_TARIF <= 0 || !S_TARIF || !t || row < 0 || row >= Q_TARIF_MAX) return 0;
  switch (code) {
    case c_MfyCntTrf:
      // A change needs an existing row, while an insertion needs the row equal to Q_TARIF: with
      // four regions row 3 can be changed and row 4 inserted. An insertion replayed twice is
      // refused the second time.
      if (row >= Q_TARIF) return 0;
      S_TARIF[row] = *t;
      return 1;
    case c_InsCntTrf:
      // The main appends: the new row is the one after the last.
      if (row != Q_TARIF || Q_TARIF >= Q_TARIF_MAX) return 0;
      S_TARIF[row] = *t;
      clear_rates(row);
      ++Q_TARIF;
      return 1;
    case c_DelCntTrf: return region_remove(row);
    default: return 0;
  }
}
