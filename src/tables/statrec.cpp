// The line's records of the daily statistics file (see statrec.h):
// encoders and decoders of the fixed layouts; they never fail.
#include "tables/statrec.h"

#include <cstring>

#include "platform/le.h"

namespace {

// The fields of t_stat_bd in file order: offset, size (2 or 4), member.
struct BdField {
  // The accessor returns an untyped pointer, so size alone decides whether two or four bytes are
  // read or written; it must match the member's real width.
  int off, size;
  void* (*at)(t_stat_bd&);
};
// A lambda without captures converts to the plain function pointer that BdField holds.
#define BD(o, s, m) {o, s, [](t_stat_bd& b) -> void* { return &b.m; }}
// Offsets are explicit, so row order does not matter. The gap from 66 to 85 belongs to tran and
// slow, and REZ follows the last row at 118; those are handled outside the table.
const BdField bd_fields[] = {
    BD(0, 2, num_rc), BD(2, 2, num_tr), BD(4, 4, sum_popyl), BD(8, 4, sum_budget),
    BD(12, 4, sum_econ), BD(16, 2, n_cas_popyl), BD(18, 2, n_cas_budget), BD(20, 2, n_cas_econ),
    BD(22, 4, s_cas_popyl), BD(26, 4, s_cas_budget), BD(30, 4, s_cas_econ),
    BD(34, 2, n_adv_popyl), BD(36, 2, n_adv_budget), BD(38, 2, n_adv_econ),
    BD(40, 4, s_adv_popyl), BD(44, 4, s_adv_budget), BD(48, 4, s_adv_econ),
    BD(52, 2, num_repeat), BD(54, 4, sum_opl), BD(58, 2, n_rekl), BD(60, 2, num_ind),
    BD(62, 2, count_rc), BD(64, 2, count_tr), BD(86, 2, que), BD(88, 2, num_s_BD),
    BD(90, 4, time_s_BD), BD(94, 4, time_p_BD), BD(98, 2, num_s_BA), BD(100, 4, time_s_BA),
    BD(104, 4, time_p_BA), BD(108, 2, num_s_CB), BD(110, 4, time_s_CB), BD(114, 4, time_p_CB),
};
#undef BD

}  // namespace

void stat_bd_encode(const t_stat_bd& b, uint8_t* o) {
  std::memset(o, 0, STAT_BD_SIZE);
  // The accessors need a non-const record, but it is only read here.
  t_stat_bd& m = const_cast<t_stat_bd&>(b);
  for (const BdField& f : bd_fields) {
    // Signed members may be accessed through the unsigned type of the same width, so amounts keep
    // their bit pattern, negative ones included.
    if (f.size == 2) le::put16(o + f.off, *static_cast<uint16_t*>(f.at(m)));
    else le::put32(o + f.off, *static_cast<uint32_t*>(f.at(m)));
  }
  for (int k = 0; k < 5; ++k) le::put16(o + 66 + 2 * k, b.tran[k]);
  for (int k = 0; k < 5; ++k) le::put16(o + 76 + 2 * k, b.slow[k]);
  std::memcpy(o + 118, b.REZ, 10);
}

void stat_bd_decode(const uint8_t* o, t_stat_bd& b) {
  for (const BdField& f : bd_fields) {
    if (f.size == 2) *static_cast<uint16_t*>(f.at(b)) = le::get16(o + f.off);
    else *static_cast<uint32_t*>(f.at(b)) = le::get32(o + f.off);
  }
  for (int k = 0; k < 5; ++k) b.tran[k] = le::get16(o + 66 + 2 * k);
  for (int k = 0; k < 5; ++k) b.slow[k] = le::get16(o + 76 + 2 * k);
  std::memcpy(b.REZ, o + 118, 10);
}

// The fields fill the 42 bytes without a gap, so no clearing is needed.
void stat_st_encode(const t_stat_st& s, uint8_t* o) {
  le::put16(o, s.num_sit);
  // List position fixes the offset: summa_nds1 is entry 3 and goes to byte 14. The decoder's list
  // must match.
  const int32_t sums[] = {s.summa1, s.summa2, s.summa3, s.summa_nds1, s.summa_nds2, s.summa_nds3};
  for (int k = 0; k < 6; ++k) le::put32(o + 2 + 4 * k, uint32_t(sums[k]));
  le::put16(o + 26, s.count1);
  le::put16(o + 28, s.count2);
  le::put16(o + 30, s.count3);
  le::put32(o + 32, uint32_t(s.summa_opl));
  le::put16(o + 36, s.count_rm);
  le::put32(o + 38, uint32_t(s.summa_nal));
}

void stat_st_decode(const uint8_t* o, t_stat_st& s) {
  s.num_sit = le::get16(o);
  int32_t* sums[] = {&s.summa1, &s.summa2, &s.summa3, &s.summa_nds1, &s.summa_nds2, &s.summa_nds3};
  for (int k = 0; k < 6; ++k) *sums[k] = le::gets32(o + 2 + 4 * k);
  s.count1 = le::get16(o + 26);
  s.count2 = le::get16(o + 28);
  s.count3 = le::get16(o + 30);
  s.summa_opl = le::gets32(o + 32);
  s.count_rm = le::get16(o + 36);
  s.summa_nal = le::gets32(o + 38);
}

void stat_hd_encode(const t_stat_hd& h, uint8_t* o) {
  // The names end at byte 33, which no field uses; clearing keeps it zero and next_ln_pr stays on
  // the even offset 34.
  std::memset(o, 0, STAT_HD_SIZE);
  le::put16(o, h.num_logln);
  std::memcpy(o + 2, h.tpl, 4);
  le::put16(o + 6, uint16_t(h.ndr));
  std::memcpy(o + 8, h.name_dr, 15);
  std::memcpy(o + 23, h.name_exp, 10);
  le::put16(o + 34, uint16_t(h.next_ln_pr));
}

void stat_hd_decode(const uint8_t* o, t_stat_hd& h) {
  h.num_logln = le::get16(o);
  // The text fields are copied at full width and no terminator is added, so their length is
  // bounded by the array size.
  std::memcpy(h.tpl, o + 2, 4);
  h.ndr = le::gets16(o + 6);
  std::memcpy(h.name_dr, o + 8, 15);
  std::memcpy(h.name_exp, o + 23, 10);
  h.next_ln_pr = le::gets16(o + 34);
}
