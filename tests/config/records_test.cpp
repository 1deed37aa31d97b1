// The 16-bit forms of the descriptor, the protocol timings and the tariff
// coefficients: sizes, field offsets, bit packing and round trips.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tables/desln.h"
#include "tables/parprot.h"

namespace {

// Both helpers build the value from single bytes, low byte first, so the expected numbers hold
// whatever the host's byte order: 02 01 reads as 0x0102.
uint16_t le16(const uint8_t* b, size_t off) { return uint16_t(b[off] | b[off + 1] << 8); }
uint32_t le32(const uint8_t* b, size_t off) {
  // Each byte is widened before its shift; a top byte of 0x80 or more, as in the encoded clock of
  // -5, would not fit a signed int after << 24.
  return uint32_t(b[off]) | uint32_t(b[off + 1]) << 8 | uint32_t(b[off + 2]) << 16 |
         uint32_t(b[off + 3]) << 24;
}

// A descriptor whose every plain field holds a value of its own.
DESLN sample() {
  // Zeroing first leaves the option bits and pointers at 0, which the layout test relies on when
  // it expects 0 for bits1 to bits3.
  DESLN d{};
  d.state_line = S_BA;
  d.state_line_priv = S_PB;
  d.st1_line = S_CB0;
  d.num_line = 0x0102;
  // Negative values check the two's complement form: -2 must come out as 0xFFFE.
  d.ndr = -2;
  d.next_ln_pr = 0x0304;
  d.num_exp_line = 0x0506;
  d.num_sect = 0x0708;
  d.type_line = kk_SWT;
  d.count_rc = 0x1112;
  d.count_tr = 0x1314;
  d.num_rc = 0x1516;
  d.num_tr = 0x1718;
  d.count_rc_zuv = 0x191A;
  d.count_tr_zuv = 0x1B1C;
  d.count_si = 0x1D1E;
  d.count_rep = 0x1F20;
  d.type_trans = t_inp;
  d.num_list = 0x2122;
  d.num_abon = 0x2324;
  d.signal = 0x2526;
  d.timer = 0x2728;
  d.num_ck = -3;
  d.p_ck1 = 0x292A;
  d.p_ck2 = 0x2B2C;
  d.num_si = 0x2D2E;
  d.dsost = 0x31;
  d.color = 0x32;
  d.tm_seans = 0x41424344;
  d.line_corr = 0x4546;
  d.clock = -5;
  d.bod = 0x4748;
  for (int i = 0; i < 23; ++i) d.REZ[i] = uint8_t(0x60 + i);
  return d;
}

TEST(DeslnForm, FieldOffsetsOfThe128ByteLayout) {
  DESLN d = sample();
  int x = 0;
  // Non-null on purpose: with null pointers, zero bytes in the output would prove nothing.
  d.snp = reinterpret_cast<STB_ROUTE*>(&x);  // pointers never reach the bytes
  d.loc_ln = &x;
  d.auto_ans = reinterpret_cast<char*>(&x);
  // One byte more than the form needs, holding a mark that an overlong write would change.
  uint8_t b[DESLN_SIZE + 1];
  b[DESLN_SIZE] = 0xEE;
  desln_encode(d, b);
  EXPECT_EQ(b[DESLN_SIZE], 0xEE) << "wrote past 128 bytes";
  using namespace desln_off;
  // The rows must stay in layout order, since the loop below takes each row's end as the next
  // row's offset.
  struct F { size_t off; uint32_t want; int width; } fields[] = {
      {state_line, S_BA, 2},         {state_line_priv, S_PB, 2}, {st1_line, S_CB0, 2},
      {num_line, 0x0102, 2},         {ndr, 0xFFFE, 2},           {snp, 0, 4},
      {next_ln_pr, 0x0304, 2},       {auto_ans, 0, 4},           {num_exp_line, 0x0506, 2},
      {num_sect, 0x0708, 2},         {type_line, 32, 2},         {count_rc, 0x1112, 2},
      {count_tr, 0x1314, 2},         {num_rc, 0x1516, 2},        {num_tr, 0x1718, 2},
      {count_rc_zuv, 0x191A, 2},     {count_tr_zuv, 0x1B1C, 2},  {count_si, 0x1D1E, 2},
      {count_rep, 0x1F20, 2},        {type_trans, 2, 2},         {bits1, 0, 2},
      {bits2, 0, 2},                 {bits3, 0, 2},              {num_list, 0x2122, 2},
      {num_abon, 0x2324, 2},         {desln_off::signal, 0x2526, 2},        {timer, 0x2728, 2},
      {pass, 0, 4},                  {loc_ln, 0, 4},             {num_ck, 0xFFFD, 2},
      {p_ck1, 0x292A, 2},            {p_ck2, 0x2B2C, 2},         {num_si, 0x2D2E, 2},
      {diag, 0, 4},                  {dsost, 0x31, 1},           {color, 0x32, 1},
      {stat_ln, 0, 4},               {sit, 0, 4},                {tm_seans, 0x41424344, 4},
      {line_corr, 0x4546, 2},        {desln_off::clock, 0xFFFFFFFB, 4},     {bod, 0x4748, 2},
      {pParProt, 0, 4},
  };
  // Running end of the fields seen so far: state_line starts at 0 and takes 2, so state_line_priv
  // must be at 2, and so on up to 104, where REZ begins.
  size_t next = 0;
  for (const F& f : fields) {
    EXPECT_EQ(f.off, next) << "gap or overlap before offset " << f.off;
    uint32_t got = f.width == 1 ? b[f.off] : f.width == 2 ? le16(b, f.off) : le32(b, f.off);
    EXPECT_EQ(got, f.want) << "offset " << f.off;
    next = f.off + size_t(f.width);
  }
  EXPECT_EQ(next, REZ);
  for (int i = 0; i < 23; ++i) EXPECT_EQ(b[REZ + i], 0x60 + i);
  // The 23 bytes from 104 end at 127, which leaves one byte of the 128 for padding.
  EXPECT_EQ(REZ + 23, end);
  EXPECT_EQ(b[127], 0) << "pad byte";
}

TEST(DeslnForm, OptionBitsPackedLowestFirst) {
  // Here word is the byte offset of a 16-bit option word, and bits is the value shifted to its
  // place: 3 in t_note_razd, which starts at bit 1, gives 0x0006. A value too wide is cut to its
  // field, so 16 in the four bits of cat_serv_line gives 0 and must not spill into bit 15.
  struct Bit { uint8_t DESLN::*m; uint8_t value; size_t word; uint16_t bits; } cases[] = {
      {&DESLN::t_higher, 1, 44, 0x0001},     {&DESLN::sign_note, 1, 44, 0x0020},
      {&DESLN::sign_nabor, 1, 44, 0x0100},   {&DESLN::t_odp, 1, 44, 0x8000},
      {&DESLN::t_cnt, 1, 46, 0x0001},        {&DESLN::t_note_razd, 3, 46, 0x0006},
      {&DESLN::t_note_razd, 2, 46, 0x0004},  {&DESLN::t_prot, 3, 46, 0x0060},
      {&DESLN::busy, 1, 46, 0x0100},         {&DESLN::p_break, 1, 46, 0x0200},
      {&DESLN::cat_serv_line, 15, 46, 0x7800}, {&DESLN::cat_serv_line, 16, 46, 0x0000},
      {&DESLN::s_power, 3, 48, 0x0003},      {&DESLN::sign_idf, 1, 48, 0x0008},
      {&DESLN::t_req_break, 1, 48, 0x0010},  {&DESLN::sz_sign_tltp, 63, 48, 0x07E0},
  };
  for (const Bit& c : cases) {
    // A fresh zeroed descriptor per case, so that a set bit can come only from the field under
    // test.
    DESLN d{};
    d.*c.m = c.value;
    uint8_t b[DESLN_SIZE];
    desln_encode(d, b);
    // All three words are read, so a bit that lands in the wrong word fails as well.
    for (size_t w : {size_t(44), size_t(46), size_t(48)})
      EXPECT_EQ(le16(b, w), w == c.word ? c.bits : 0) << "word " << w << " value " << int(c.value);
  }
}

TEST(DeslnForm, RoundTripKeepsTheTargetsPointers) {
  DESLN a = sample();
  a.t_rocket = a.sign_r = a.t_chk_ao = 1;
  a.t_note_razd = 2;
  a.cat_serv_line = 9;
  a.sz_sign_tltp = 33;
  a.s_power = 2;
  uint8_t b[DESLN_SIZE];
  desln_encode(a, b);
  DESLN c{};
  int x = 0;
  // Set before decoding, because the decoder must leave the pointers of its target alone.
  c.loc_ln = &x;
  c.auto_ans = reinterpret_cast<char*>(&x);
  desln_decode(b, c);
  EXPECT_EQ(c.loc_ln, &x);
  EXPECT_EQ(c.auto_ans, reinterpret_cast<char*>(&x));
  uint8_t b2[DESLN_SIZE];
  // Encoding the copy again compares all the stored fields at once; its non-null pointers do not
  // disturb this, as they are written as zeros.
  desln_encode(c, b2);
  EXPECT_EQ(0, std::memcmp(b, b2, DESLN_SIZE));
  // The byte comparison cannot see a lost sign, since 65534 and -2 give the same two bytes, so
  // signed fields are checked by value.
  EXPECT_EQ(c.ndr, -2);
  EXPECT_EQ(c.clock, -5);
  EXPECT_EQ(c.sz_sign_tltp, 33);
  EXPECT_EQ(c.type_line, kk_SWT);
}

TEST(TimingForm, GoldenBytes) {
  PARPROT p;
  p.sign = -1;
  uint8_t b[PARPROT_SIZE];
  parprot_encode(p, b);
  // Sixteen one-byte timings at their defaults, then sign as a 16-bit -1, then zeros.
  const uint8_t want[PARPROT_SIZE] = {5,  15, 17,  45,  25, 3, 10, 60, 40, 60, 16, 160, 240,
                                      30, 5,  3,   0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(b, want, PARPROT_SIZE));
  PARPROT q;
  // Moved off its default of 30, so that the 30 found afterwards must have come from the bytes.
  q.bInt_Break = 99;
  parprot_decode(b, q);
  EXPECT_EQ(q.bInt_Break, 30);
  EXPECT_EQ(q.sign, -1);

  K_TRF_D k;
  k.k_trf[0] = 150;
  k.k_trf[2] = 9999;
  uint8_t kb[K_TRF_D_SIZE];
  k_trf_encode(k, kb);
  // Two bytes for each coefficient, low byte first: 9999 is 0x270F, stored as 0F 27. The middle
  // one was not set and shows the default of 100.
  const uint8_t kw[K_TRF_D_SIZE] = {150, 0, 100, 0, 0x0F, 0x27};
  EXPECT_EQ(0, std::memcmp(kb, kw, K_TRF_D_SIZE));
  K_TRF_D k2;
  k_trf_decode(kb, k2);
  EXPECT_EQ(k2.k_trf[2], 9999);
}

}  // namespace
