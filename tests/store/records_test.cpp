// The store's records on disk and in the journal: every field at its
// offset, every bit field of the packed words, golden bytes of whole
// records, and round trips through the decoders.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "store/records.h"
#include "support/layout.h"

using zuvtest::le16;

namespace {

// The record type is passed as R, so the alias each test declares picks the record, and a row
// reads as member, byte offset and byte width on disk.
#define F(R, field, off, size) LAYOUT_FIELD(R, field, off, size)

TEST(StoreRecords, PassportFieldsAtTheirOffsets) {
  using R = t_pascom;
  // Arrays are listed by their first and last element, which pins both start and length:
  // data_give[0] at 98 and data_give[69] at 167 leave room for 70 single bytes. The places with no
  // row are the packed bit words from 54 and 230 on, tested on their own below, and pad bytes such
  // as 223. A field added to the record needs a row here.
  static const zuvtest::Field<R> fields[] = {
      F(R, dcom, 0, 4), F(R, lastEvent, 4, 4), F(R, lnapr, 8, 2), F(R, nnapr, 10, 2),
      F(R, nnapr_rc, 12, 2), F(R, ln_rec, 14, 2), F(R, ln_tr, 16, 2), F(R, ncom_rec, 18, 2),
      F(R, ncoms_rec, 20, 2), F(R, ncom_tr, 22, 2), F(R, ncoms_tr, 24, 2), F(R, nline, 26, 2),
      F(R, rc_time, 28, 4), F(R, tr_time, 32, 4), F(R, index, 36, 2), F(R, route, 38, 2),
      F(R, route_pod, 40, 2), F(R, type, 42, 2), F(R, status, 44, 2),
      F(R, trass_obx[0].napr, 46, 2), F(R, trass_obx[0].line, 48, 2),
      F(R, trass_obx[1].napr, 50, 2), F(R, trass_obx[1].line, 52, 2),
      F(R, auto_ans_rec[0], 56, 1), F(R, auto_ans_rec[20], 76, 1), F(R, auto_ans_tr[0], 77, 1),
      F(R, auto_ans_tr[20], 97, 1), F(R, data_give[0], 98, 1), F(R, data_give[69], 167, 1),
      F(R, schem, 168, 2), F(R, schem_head, 170, 4), F(R, MG, 174, 2), F(R, size, 176, 2),
      F(R, kas_num[0], 178, 1), F(R, kas_num[14], 192, 1), F(R, kas_num1[0], 193, 1),
      F(R, kas_num1[14], 207, 1), F(R, kas_num_pod[0], 208, 1), F(R, kas_num_pod[14], 222, 1),
      F(R, type_net, 224, 2), F(R, unic, 226, 4), F(R, cost, 236, 4), F(R, c_count_d, 240, 2),
      F(R, c_count_t, 242, 2), F(R, rkn, 244, 2), F(R, rkn_cost, 246, 2), F(R, tcost, 248, 4),
      F(R, dann_pod, 252, 4), F(R, type_tlg, 256, 2), F(R, throwIND.lineInd, 258, 1),
      F(R, throwIND.ncomInd, 260, 2), F(R, throwIND.index, 262, 4), F(R, throwIND.net, 266, 2),
      F(R, throwIND.naprTrn, 268, 2), F(R, index_for, 270, 4), F(R, net_for, 274, 2),
      F(R, napr_for, 276, 2)};
  zuvtest::check_layout(fields, T_PASCOM_SIZE, pascom_encode);
}

// Every bit field of the passport's three words: set to all ones alone it
// fills exactly its bits, and it comes back.
TEST(StoreRecords, PassportBitWordsPackEachFieldInItsBits) {
  // One row per bit field: the byte offset of its word, its position and width as the codec
  // declares them, and a pair of accessors. Plain function pointers let fields of different types
  // share one table, since the lambdas capture nothing.
  struct Bit {
    const char* name;
    size_t word;
    pascom_bits::F f;
    void (*set)(t_pascom&, unsigned);
    unsigned (*get)(const t_pascom&);
  };
// The cast goes to the field's own declared type, so the same macro serves whatever type the
// member has. The stringized name is what a failing check prints.
#define B(field, word) \
  Bit { #field, word, pascom_bits::field, [](t_pascom& p, unsigned v) { p.field = decltype(p.field)(v); }, \
        [](const t_pascom& p) { return unsigned(p.field); } }
  static const Bit bits[] = {
      B(YB, 54), B(KCC, 54), B(doxod, 54), B(country, 54),
      B(transit, 230), B(t_ind, 230), B(pr_arx, 230), B(prt, 230), B(ctg, 230), B(numroute, 230),
      B(pp, 230),
      B(count_rep, 232), B(t_asy_cost, 232), B(pr_cng, 232), B(pr_ser, 232), B(pr_sx, 232),
      B(pr_zas, 232), B(pr_region, 232), B(pr_serv_tlg, 232), B(pr_YB, 232),
      B(pr_not_rsv, 234)};
#undef B
  // Bits claimed so far in the words at 54, 230 and 232. The word at 234 has a single row and is
  // not tracked, as it is not expected to be full.
  uint16_t covered[3] = {};
  for (const Bit& b : bits) {
    t_pascom p{};
    // A field of width 3 gives 7, the largest value it can hold, so a field packed too narrow
    // loses a bit and one placed wrongly lands on other bits.
    const unsigned ones = (1u << b.f.width) - 1;
    b.set(p, ones);
    uint8_t raw[T_PASCOM_SIZE];
    pascom_encode(p, raw);
    // The other three words are read too and must be zero: everything else in p is zero, so a set
    // bit there means the field spilled out of its own word.
    for (size_t w : {size_t(54), size_t(230), size_t(232), size_t(234)})
      EXPECT_EQ(le16(raw, w), w == b.word ? uint16_t(ones << b.f.at) : 0) << b.name << " word " << w;
    t_pascom back{};
    pascom_decode(raw, back);
    EXPECT_EQ(b.get(back), ones) << b.name;
    const int k = b.word == 54 ? 0 : b.word == 230 ? 1 : b.word == 232 ? 2 : -1;
    if (k >= 0) {
      // Tested before the bits are merged in, because afterwards a bit claimed by two fields would
      // look the same as a bit claimed once.
      EXPECT_EQ(covered[k] & (ones << b.f.at), 0) << b.name << " overlaps";
      covered[k] = uint16_t(covered[k] | (ones << b.f.at));
    }
  }
  // With no overlaps found above, 0xFFFF means the fields tile the 16 bits without a gap. A new
  // field must therefore take its bits from an existing one, and a removed one leaves a hole that
  // fails here.
  EXPECT_EQ(covered[0], 0xFFFF);
  EXPECT_EQ(covered[1], 0xFFFF);
  EXPECT_EQ(covered[2], 0xFFFF);
}

TEST(StoreRecords, PassportRoundTripKeepsEveryField) {
  t_pascom p{};
  p.dcom = 0x01020304;
  p.lastEvent = 0xFFFFFFFE;
  p.lnapr = tln_MAG;
  p.nnapr = 999;
  p.nnapr_rc = -1;
  p.ln_rec = 1021;
  p.ncom_rec = 9999;
  p.nline = -1;
  p.rc_time = 0xF0000000u;  // read as unsigned: later than 2038
  p.index = 911;
  p.route = 123;
  p.trass_obx[1] = {-2, 17};
  // Needs 13 bits, just what the three other fields of its word can leave it.
  p.country = 0x1ABC;
  p.KCC = 1;
  std::strcpy(p.auto_ans_rec, "ANSWER-BACK");
  p.schem_head = 77;
  p.size = 5119;
  std::strcpy(p.kas_num1, "123456/02");
  p.type_net = net_AT;
  p.unic = 99999998;
  p.prt = 4;
  p.ctg = 15;
  p.numroute = 2;
  p.pr_region = 31;
  p.pr_not_rsv = 1;
  p.cost = -5;
  p.throwIND = {9, -3, 128900, net_KC, 12};
  p.index_for = 128900;
  p.napr_for = 31;
  uint8_t a[T_PASCOM_SIZE], b[T_PASCOM_SIZE];
  pascom_encode(p, a);
  t_pascom back{};
  pascom_decode(a, back);
  pascom_encode(back, b);
  // The two encoded images are compared, not the structs, whose padding is unspecified. A value
  // the encoder dropped would be absent from both images alike, so some fields are also checked
  // against what was put in.
  EXPECT_EQ(std::memcmp(a, b, T_PASCOM_SIZE), 0);
  EXPECT_EQ(back.rc_time, 0xF0000000u);
  EXPECT_EQ(back.trass_obx[1].napr, -2);
  EXPECT_EQ(back.country, 0x1ABC);
  EXPECT_STREQ(back.kas_num1, "123456/02");
  EXPECT_EQ(back.throwIND.index, 128900);
  EXPECT_EQ(a[223], 0) << "the pad byte";
}

// A queue record in full, byte for byte.
TEST(StoreRecords, QueueRecordGoldenBytes) {
  SQUE_D r{};
  r.lastEvent = 0x11223344;
  r.nom_napr = 0x0506;
  r.time_que = -2;
  r.l_time = 631170000u;
  r.text_bl = INF_END;
  r.unic = 12345678;
  r.count = 0xFFFFFFFF;  // a head ordinal: -1 sign-extended
  r.nom_que = 2;
  r.nom_prt = 4;
  r.pr_slow = 1;
  r.pr_arx = 0;
  r.pr_zav_rr = 1;
  // The last word is 2 + 16 + 512 + 2048 = 0x0A12, stored low byte first like the other numbers.
  const uint8_t golden[SQUE_D_SIZE] = {
      0x44, 0x33, 0x22, 0x11,  // lastEvent
      0x06, 0x05,              // nom_napr
      0xFE, 0xFF, 0xFF, 0xFF,  // time_que
      0xD0, 0xE3, 0x9E, 0x25,  // l_time 631170000
      0xFF, 0xFF, 0xFF, 0xFF,  // text_bl
      0x4E, 0x61, 0xBC, 0x00,  // unic
      0xFF, 0xFF, 0xFF, 0xFF,  // count
      0x12, 0x0A,  // nom_que 2 | nom_prt 4 << 2 | pr_slow << 9 | pr_zav_rr << 11
  };
  uint8_t out[SQUE_D_SIZE];
  que_d_encode(r, out);
  EXPECT_EQ(std::vector<uint8_t>(out, out + SQUE_D_SIZE), std::vector<uint8_t>(golden, golden + SQUE_D_SIZE));
  SQUE_D back{};
  // Decoding starts from the hand-written bytes, not from the encoder's output, so an error made
  // the same way in both directions cannot cancel out.
  que_d_decode(golden, back);
  EXPECT_EQ(back.nom_napr, 0x0506);
  EXPECT_EQ(back.time_que, -2);
  EXPECT_EQ(back.count, 0xFFFFFFFFu);
  EXPECT_EQ(back.nom_prt, 4);
  EXPECT_EQ(back.pr_zav_rr, 1);
}

TEST(StoreRecords, QueueRecordBitsAndKpowNotKept) {
  SQUE_D r{};
  r.nom_que = 3;
  r.nom_prt = 7;
  uint8_t out[SQUE_D_SIZE];
  que_d_encode(r, out);
  // 3 | 7 << 2 is 0x1F: the two fields fill bits 0 to 4. Bits 5 to 8, where the journal form of
  // SQUE carries kpow, stay zero.
  EXPECT_EQ(le16(out, 26), 0x001F);
  r = SQUE_D{};
  r.pr_arx = 1;
  que_d_encode(r, out);
  EXPECT_EQ(le16(out, 26), 0x0400);
}

TEST(StoreRecords, QueueElementJournalForm) {
  using R = SQUE;
  static const zuvtest::Field<R> fields[] = {
      F(R, next, 0, 4), F(R, priv, 4, 4), F(R, nom_napr, 8, 2), F(R, text_bl, 14, 4),
      F(R, time_que, 18, 4), F(R, l_time, 22, 4), F(R, count_tr, 26, 2), F(R, line_tr, 28, 2),
      F(R, count_rc, 30, 2), F(R, line_rc, 32, 2), F(R, line, 34, 2), F(R, time_tr, 36, 4),
      F(R, time_rc, 40, 4), F(R, unic, 44, 4), F(R, pr_opl, 54, 2), F(R, dann_pod, 56, 4),
      F(R, type, 60, 2), F(R, kas_num[0], 62, 1), F(R, kas_num[14], 76, 1), F(R, kas_num1[0], 77, 1),
      F(R, kas_num1[14], 91, 1), F(R, m_time, 92, 4), F(R, lastEvent, 96, 4), F(R, REZ[0], 100, 1),
      F(R, REZ[27], 127, 1)};
  zuvtest::check_layout(fields, SQUE_SIZE, que_encode);
  // The pointers travel as zeros; the bit word packs its seven fields.
  SQUE q{};
  // Real addresses are stored so that zero bytes in the output show the encoder ignores the
  // pointers; null pointers would prove nothing.
  q.text_mem = reinterpret_cast<char*>(&q);
  q.sxem = reinterpret_cast<S_WORK_SXEM*>(&q);
  q.nom_que = 1;
  q.nom_prt = 2;
  q.kpow = 15;
  q.disable_obx = 1;
  uint8_t out[SQUE_SIZE];
  que_encode(q, out);
  for (size_t i : {size_t(10), size_t(11), size_t(12), size_t(13), size_t(48), size_t(51)})
    EXPECT_EQ(out[i], 0) << i;
  // 1 + 8 + 480 + 4096 = 0x11E9; kpow at its maximum of 15 fills bits 5 to 8, and bits 9 to 11
  // remain clear because their fields are zero.
  EXPECT_EQ(le16(out, 52), 0x1 | 2 << 2 | 15 << 5 | 1 << 12);
  SQUE back{};
  que_decode(out, back);
  EXPECT_EQ(back.kpow, 15);
  EXPECT_EQ(back.disable_obx, 1);
  EXPECT_EQ(back.nom_prt, 2);
}

TEST(StoreRecords, TextBlockAndContextRecordsGoldenBytes) {
  S_INF_BUF b{};
  b.buf[0] = 'A';
  b.buf[503] = 'Z';
  b.nom = 7;
  b.sled = INF_END;
  uint8_t blk[S_INF_BUF_SIZE];
  inf_buf_encode(b, blk);
  EXPECT_EQ(blk[0], 'A');
  EXPECT_EQ(blk[503], 'Z');
  EXPECT_EQ(std::vector<uint8_t>(blk + 504, blk + 512),
            (std::vector<uint8_t>{7, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));

  // The image is packed: the four-byte 0x00000102 begins at byte 2, and 99999998 is 0x05F5E0FE at
  // byte 8.
  const S_SUNIC u{1, 0x00000102, 0x0304, 99999998, 9999, 0x66554433};
  uint8_t su[S_SUNIC_SIZE];
  sunic_encode(u, su);
  EXPECT_EQ(std::vector<uint8_t>(su, su + S_SUNIC_SIZE),
            (std::vector<uint8_t>{1, 0, 2, 1, 0, 0, 4, 3, 0xFE, 0xE0, 0xF5, 0x05, 0x0F, 0x27, 0, 0, 0x33,
                                  0x44, 0x55, 0x66}));
  S_SUNIC u2{};
  sunic_decode(su, u2);
  EXPECT_EQ(u2.un_comm, 99999998u);
  EXPECT_EQ(u2.t_disc, 0x0304);

  const S_SYSCONT c{S_BA, -1, 1, 2, 0x0304, 0xFFFF};
  uint8_t sc[S_SYSCONT_SIZE];
  syscont_encode(c, sc);
  EXPECT_EQ(std::vector<uint8_t>(sc, sc + S_SYSCONT_SIZE),
            (std::vector<uint8_t>{4, 0, 0xFF, 0xFF, 1, 0, 2, 0, 4, 3, 0xFF, 0xFF}));
  S_SYSCONT c2{};
  syscont_decode(sc, c2);
  EXPECT_EQ(c2.state_line_priv, -1);
  EXPECT_EQ(c2.num_tr, 0xFFFF);
}

TEST(StoreRecords, MoveBlockAndSchemeGoldenBytes) {
  const t_qcnp m{0x01020304, 999, 0, 4};
  uint8_t q[T_QCNP_SIZE];
  qcnp_encode(m, q);
  EXPECT_EQ(std::vector<uint8_t>(q, q + T_QCNP_SIZE), (std::vector<uint8_t>{4, 3, 2, 1, 0xE7, 3, 0, 0, 4, 0}));
  t_qcnp m2{};
  qcnp_decode(q, m2);
  EXPECT_EQ(m2.np, 0x01020304u);
  EXPECT_EQ(m2.nom_napr, 999);
  EXPECT_EQ(m2.nom_prt, 4);

  S_SXIND one{128900, 1, 0, net_KC};
  const S_SXEM s{12, 1000, &one};
  // One byte more than the record, holding a marker that must survive: an encoder writing past
  // S_SXEM_SIZE would overwrite 0xEE.
  uint8_t x[S_SXEM_SIZE + 1];
  x[S_SXEM_SIZE] = 0xEE;
  sxem_encode(s, x);
  EXPECT_EQ(std::vector<uint8_t>(x, x + S_SXEM_SIZE + 1), (std::vector<uint8_t>{12, 0, 0xE8, 3, 0, 0, 0, 0, 0xEE}));
  // The pointer is set beforehand because its four bytes in the record are zeros; whoever decodes
  // a record has to supply ind separately.
  S_SXEM s2{0, 0, &one};
  sxem_decode(x, s2);
  EXPECT_EQ(s2.n_por, 12);
  EXPECT_EQ(s2.k_member, 1000);
  EXPECT_EQ(s2.ind, &one) << "the pointer is left as it was";
}

}  // namespace
