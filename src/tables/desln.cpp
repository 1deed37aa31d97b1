// The line table and its counts, the line descriptor's reset
// (clear_desc_line) and its 128-byte little-endian form for the reserve
// journal (desln_encode/desln_decode).
//
// The table itself is allocated by vob_st (config/hardware.cpp). The encoder writes
// the 16-bit layout of desln.h: pointers as four zero bytes, option bits
// packed lowest bit first by shift and mask. The decoder leaves the pointer
// fields of the target alone. Nothing here fails except a line number
// outside the table (clear_desc_line returns 0).
#include <cstring>

#include "tables/desln.h"

// Holds the line table's globals and converts one descriptor at a time between its in-memory
// struct and a fixed byte image. The reset works on TABLIN by index, while the encoder and decoder
// touch no globals and work only on the descriptor and buffer they are given. Both directions
// share the offsets of desln_off and the kBits tables, so a field moved there moves for writing
// and reading alike. A scalar field added to only one of the two functions would be lost on a
// round trip.
uint16_t QLINES = 0;
uint16_t QLINES_DOP = 2;
// While this is 0 every line number is refused by clear_desc_line, even if TABLIN is already set.
uint16_t QLINES_TOTAL = 0;
DESLN* TABLIN = nullptr;

// Saves six pointers, overwrites the whole descriptor with zeros, then puts them back. The
// pointers not saved, snp and pass, end up null, so the line leaves its direction and drops its
// passport.
int clear_desc_line(int line) {
  if (!TABLIN || line < 0 || line >= QLINES_TOTAL) return 0;
  DESLN& d = TABLIN[line];
  void* loc_ln = d.loc_ln;
  uint8_t* diag = d.diag;
  char* auto_ans = d.auto_ans;
  PARPROT* par = d.pParProt;
  t_stat_bd* stat_ln = d.stat_ln;
  t_stat_st* sit = d.sit;
  d = DESLN{};
  d.loc_ln = loc_ln;
  d.diag = diag;
  d.auto_ans = auto_ans;
  d.pParProt = par;
  d.stat_ln = stat_ln;
  d.sit = sit;
  d.ndr = -1;
  d.next_ln_pr = -1;
  d.num_exp_line = 0xFFFF;
  d.state_line = S_RS;
  d.type_line = tln_RS;
  d.num_line = uint16_t(line);
  d.p_break = 0;
  return 1;
}

namespace {
// Writing byte by byte keeps the image independent of the host's byte order and alignment: 0x1234
// becomes 34 12.
void put16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
void put32(uint8_t* p, uint32_t v) { for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i)); }
uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t get32(const uint8_t* p) {
  // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would
  // overflow when shifted by 24.
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// One packed field of an option word: member, first bit, width.
struct BitField {
  // A pointer to member lets one table row drive both pack and unpack.
  uint8_t DESLN::*m;
  uint8_t shift, width;
};
constexpr BitField kBits1[] = {
    {&DESLN::t_higher, 0, 1},  {&DESLN::t_rocket, 1, 1},   {&DESLN::t_cript, 2, 1},
    {&DESLN::t_inter, 3, 1},   {&DESLN::t_schem, 4, 1},    {&DESLN::sign_note, 5, 1},
    {&DESLN::sign_list, 6, 1}, {&DESLN::sign_kwit, 7, 1},  {&DESLN::sign_nabor, 8, 1},
    {&DESLN::sign_edit, 9, 1}, {&DESLN::sign_r, 10, 1},    {&DESLN::sign_pp, 11, 1},
    {&DESLN::sign_serii, 12, 1}, {&DESLN::t_auto, 13, 1},  {&DESLN::t_chk_ao, 14, 1},
    {&DESLN::t_odp, 15, 1}};
// These rows fill bits 0 to 14; bit 15 is written as 0 and ignored on reading.
constexpr BitField kBits2[] = {
    {&DESLN::t_cnt, 0, 1},    {&DESLN::t_note_razd, 1, 2}, {&DESLN::t_sound, 3, 1},
    {&DESLN::t_att, 4, 1},    {&DESLN::t_prot, 5, 2},      {&DESLN::t_switch, 7, 1},
    {&DESLN::busy, 8, 1},     {&DESLN::p_break, 9, 1},     {&DESLN::p_emulat, 10, 1},
    {&DESLN::cat_serv_line, 11, 4}};
constexpr BitField kBits3[] = {
    {&DESLN::s_power, 0, 2},     {&DESLN::sign_dop_inf, 2, 1}, {&DESLN::sign_idf, 3, 1},
    {&DESLN::t_req_break, 4, 1}, {&DESLN::sz_sign_tltp, 5, 6}};

template <size_t N>
uint16_t pack(const DESLN& d, const BitField (&f)[N]) {
  uint16_t w = 0;
  // The mask cuts an oversized value so it cannot spill into its neighbours: cat_serv_line 18
  // keeps 18 & 15 = 2, stored as 2 << 11 = 0x1000.
  for (const BitField& b : f) w |= uint16_t((d.*b.m & ((1u << b.width) - 1)) << b.shift);
  return w;
}
template <size_t N>
void unpack(DESLN& d, uint16_t w, const BitField (&f)[N]) {
  // The reverse step: 0x1000 >> 11 = 2, masked with 15, gives cat_serv_line 2.
  for (const BitField& b : f) d.*b.m = uint8_t((w >> b.shift) & ((1u << b.width) - 1));
}
}  // namespace

// The buffer must have room for DESLN_SIZE bytes, all of which are written.
void desln_encode(const DESLN& d, uint8_t* out) {
  using namespace desln_off;
  memset(out, 0, DESLN_SIZE);  // pointers, padding
  // Unqualified names here are byte offsets from desln_off; the fields are reached through d.
  put16(out + state_line, uint16_t(d.state_line));
  put16(out + state_line_priv, uint16_t(d.state_line_priv));
  put16(out + st1_line, uint16_t(d.st1_line));
  put16(out + num_line, d.num_line);
  put16(out + ndr, uint16_t(d.ndr));
  put16(out + next_ln_pr, uint16_t(d.next_ln_pr));
  put16(out + num_exp_line, d.num_exp_line);
  put16(out + num_sect, d.num_sect);
  put16(out + type_line, uint16_t(d.type_line));
  put16(out + count_rc, d.count_rc);
  put16(out + count_tr, d.count_tr);
  put16(out + num_rc, d.num_rc);
  put16(out + num_tr, d.num_tr);
  put16(out + count_rc_zuv, d.count_rc_zuv);
  put16(out + count_tr_zuv, d.count_tr_zuv);
  put16(out + count_si, d.count_si);
  put16(out + count_rep, d.count_rep);
  put16(out + type_trans, uint16_t(d.type_trans));
  put16(out + bits1, pack(d, kBits1));
  put16(out + bits2, pack(d, kBits2));
  put16(out + bits3, pack(d, kBits3));
  put16(out + num_list, d.num_list);
  put16(out + num_abon, d.num_abon);
  put16(out + signal, d.signal);
  put16(out + timer, d.timer);
  put16(out + num_ck, uint16_t(d.num_ck));
  put16(out + p_ck1, uint16_t(d.p_ck1));
  put16(out + p_ck2, uint16_t(d.p_ck2));
  put16(out + num_si, d.num_si);
  out[dsost] = d.dsost;
  out[color] = d.color;
  put32(out + tm_seans, uint32_t(d.tm_seans));
  put16(out + line_corr, uint16_t(d.line_corr));
  // Offset 94 is not a multiple of 4, which put32 handles because it stores single bytes.
  put32(out + clock, uint32_t(d.clock));
  put16(out + bod, d.bod);
  memcpy(out + REZ, d.REZ, sizeof d.REZ);
}

void desln_decode(const uint8_t* in, DESLN& d) {
  using namespace desln_off;
  // The step through int16_t restores the sign: bytes FF FF give -1, not 65535. The same holds for
  // ndr and next_ln_pr, where -1 has a meaning.
  d.state_line = t_stln(int16_t(get16(in + state_line)));
  d.state_line_priv = t_stln(int16_t(get16(in + state_line_priv)));
  d.st1_line = t_stln(int16_t(get16(in + st1_line)));
  d.num_line = get16(in + num_line);
  d.ndr = int16_t(get16(in + ndr));
  d.next_ln_pr = int16_t(get16(in + next_ln_pr));
  d.num_exp_line = get16(in + num_exp_line);
  d.num_sect = get16(in + num_sect);
  d.type_line = t_tpln(int16_t(get16(in + type_line)));
  d.count_rc = get16(in + count_rc);
  d.count_tr = get16(in + count_tr);
  d.num_rc = get16(in + num_rc);
  d.num_tr = get16(in + num_tr);
  d.count_rc_zuv = get16(in + count_rc_zuv);
  d.count_tr_zuv = get16(in + count_tr_zuv);
  d.count_si = get16(in + count_si);
  d.count_rep = get16(in + count_rep);
  d.type_trans = t_type_trans(int16_t(get16(in + type_trans)));
  unpack(d, get16(in + bits1), kBits1);
  unpack(d, get16(in + bits2), kBits2);
  unpack(d, get16(in + bits3), kBits3);
  d.num_list = get16(in + num_list);
  d.num_abon = get16(in + num_abon);
  d.signal = get16(in + signal);
  d.timer = get16(in + timer);
  d.num_ck = int16_t(get16(in + num_ck));
  d.p_ck1 = int16_t(get16(in + p_ck1));
  d.p_ck2 = int16_t(get16(in + p_ck2));
  d.num_si = get16(in + num_si);
  d.dsost = in[dsost];
  d.color = in[color];
  d.tm_seans = int32_t(get32(in + tm_seans));
  d.line_corr = int16_t(get16(in + line_corr));
  d.clock = int32_t(get32(in + clock));
  d.bod = get16(in + bod);
  memcpy(d.REZ, in + REZ, sizeof d.REZ);
}
