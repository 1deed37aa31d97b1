// The long-term archive's records: every field of the catalogue record and
// of the archive copy at its offset, the copy's bit word (ctg and numroute
// swapped against the passport's), golden bytes, the record that was never
// prepared, the passport round trip and the names of the files.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "archive/darx.h"
#include "support/layout.h"
#include "tables/params.h"

namespace {

#define F(R, field, off, size) LAYOUT_FIELD(R, field, off, size)

TEST(DarxRecords, CatalogueRecordFieldsAtTheirOffsets) {
  using R = S_CATARX;
  static const zuvtest::Field<R> fields[] = {
      F(R, id, 0, 1),        F(R, nom, 2, 2),     F(R, ny, 4, 1),        F(R, kcomm, 6, 2),
      F(R, size, 8, 4),      F(R, dtwork, 12, 4), F(R, dtstart, 16, 4),  F(R, dtend, 20, 4),
      F(R, unic_s, 24, 4),   F(R, unic_e, 28, 4), F(R, free, 32, 4)};
  zuvtest::check_layout(fields, S_CATARX_SIZE, catarx_encode);
}

TEST(DarxRecords, ArchiveCopyFieldsAtTheirOffsets) {
  using R = S_CATFLOP;
  static const zuvtest::Field<R> fields[] = {
      F(R, yk, 0, 4), F(R, dcom, 4, 4), F(R, type_net, 8, 2), F(R, lnapr, 10, 2),
      F(R, nnapr, 12, 2), F(R, nnapr_rc, 14, 2), F(R, ln_rec, 16, 2), F(R, ln_tr, 18, 2),
      F(R, ncom_rec, 20, 2), F(R, ncoms_rec, 22, 2), F(R, ncom_tr, 24, 2), F(R, ncoms_tr, 26, 2),
      F(R, rc_time, 28, 4), F(R, tr_time, 32, 4), F(R, index, 36, 2), F(R, route, 38, 2),
      F(R, unic, 40, 4), F(R, size, 44, 2), F(R, type, 46, 2), F(R, status, 48, 2),
      F(R, type_tlg, 50, 2), F(R, auto_ans_rec[0], 55, 1), F(R, auto_ans_rec[20], 75, 1),
      F(R, auto_ans_tr[0], 76, 1), F(R, auto_ans_tr[20], 96, 1), F(R, data_give[0], 97, 1),
      F(R, data_give[69], 166, 1), F(R, dann_pod, 168, 4), F(R, schem, 172, 2),
      F(R, kas_num[0], 174, 1), F(R, kas_num[14], 188, 1), F(R, tcost, 190, 4), F(R, cost, 194, 4),
      F(R, c_count_t, 198, 2), F(R, rkn, 200, 2), F(R, rkn_cost, 202, 2),
      F(R, trass_obx[0].napr, 204, 2), F(R, trass_obx[0].line, 206, 2),
      F(R, trass_obx[1].napr, 208, 2), F(R, trass_obx[1].line, 210, 2), F(R, index_for, 212, 4),
      F(R, net_for, 216, 2), F(R, napr_for, 218, 2)};
  zuvtest::check_layout(fields, S_CATFLOP_SIZE, catflop_encode);
}

// Each field of the bit word at 52 and the bit byte at 54, all ones alone.
TEST(DarxRecords, TheCopysBitWordSwapsCategoryAndBypassesAgainstThePassport) {
  struct Bit {
    const char* name;
    uint8_t S_CATFLOP::*field;
    unsigned ones;
    uint16_t word52;
    uint8_t byte54;
  };
  static const Bit bits[] = {
      {"YB", &S_CATFLOP::YB, 1, 0x0001, 0},         {"transit", &S_CATFLOP::transit, 1, 0x0002, 0},
      {"t_ind", &S_CATFLOP::t_ind, 1, 0x0004, 0},   {"prt", &S_CATFLOP::prt, 7, 0x0038, 0},
      {"numroute", &S_CATFLOP::numroute, 3, 0x00C0, 0}, {"ctg", &S_CATFLOP::ctg, 15, 0x0F00, 0},
      {"pp", &S_CATFLOP::pp, 15, 0xF000, 0},        {"count_rep", &S_CATFLOP::count_rep, 15, 0, 0x0F},
      {"pr_zas", &S_CATFLOP::pr_zas, 1, 0, 0x10},   {"pr_serv_tlg", &S_CATFLOP::pr_serv_tlg, 1, 0, 0x20}};
  for (const Bit& b : bits) {
    S_CATFLOP c{};
    c.*b.field = uint8_t(b.ones);
    uint8_t out[S_CATFLOP_SIZE];
    catflop_encode(c, out);
    EXPECT_EQ(zuvtest::le16(out, 52), b.word52) << b.name;
    EXPECT_EQ(out[54], b.byte54) << b.name;
    S_CATFLOP back{};
    catflop_decode(out, back);
    EXPECT_EQ(unsigned(back.*b.field), b.ones) << b.name;
  }
}

TEST(DarxRecords, GoldenBytesOfANeverPreparedCatalogueRecordAndACopy) {
  uint8_t out[S_CATARX_SIZE];
  catarx_encode(catarx_unprepared(7), out);
  const uint8_t want[S_CATARX_SIZE] = {'A', 0, 7, 0, 1, 0, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0xFF,
                                       0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                       0, 0, 0, 0, 0, 0, 0, 0, 36, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(out, out + S_CATARX_SIZE), std::vector<uint8_t>(want, want + S_CATARX_SIZE));

  // A passport of priority 2, category 5, two bypasses, a notice.
  t_pascom p{};
  p.dcom = 0x12;
  p.nnapr = 11;
  p.unic = 0x01020304;
  p.size = 0x30;
  p.prt = 2;
  p.ctg = 5;
  p.numroute = 2;
  p.pr_YB = 1;  // YB of the copy is the passport's YB or pr_YB
  p.pr_zas = 1;
  std::memcpy(p.kas_num, "KAS", 3);
  S_CATFLOP c{};
  copy_pasp(&c, &p, 0x0105);
  uint8_t b[S_CATFLOP_SIZE];
  catflop_encode(c, b);
  std::vector<uint8_t> g(S_CATFLOP_SIZE, 0);
  g[0] = 0x05, g[1] = 0x01;            // yk
  g[4] = 0x12;                         // dcom
  g[12] = 11;                          // nnapr
  g[40] = 4, g[41] = 3, g[42] = 2, g[43] = 1;  // unic
  g[44] = 0x30;                        // size
  g[52] = 0x01 | 2 << 3 | 2 << 6;      // YB, prt, numroute
  g[53] = 5;                           // ctg in bits 8-11
  g[54] = 0x10;                        // pr_zas
  g[174] = 'K', g[175] = 'A', g[176] = 'S';
  EXPECT_EQ(std::vector<uint8_t>(b, b + S_CATFLOP_SIZE), g);

  t_pascom q{};
  q.nline = -1;
  pasp_copy(&q, &c);
  EXPECT_EQ(q.YB, 1);
  EXPECT_EQ(q.pr_zas, 0);  // not taken back
  EXPECT_EQ(q.nline, -1);  // not in the copy: as the caller put it
  EXPECT_EQ(q.unic, p.unic);
  EXPECT_EQ(q.ctg, 5);
  EXPECT_EQ(q.numroute, 2);
}

TEST(DarxRecords, TheNamesOfTheFiles) {
  char* dir = NAME_DIR_DARX;
  char* flop = NAME_ZAP_FLOP;
  struct Case {
    const char* dir;
    char drive;
    int k;
    const char* name;
  };
  static const Case cases[] = {{"ARX\\", 'C', 7, "C:ARX\\007"},
                               {"D:\\ZUV\\DARX\\", 'A', 12, "A:\\ZUV\\DARX\\012"},
                               {"D:\\ZUV\\DARX\\NAME.EXT", 'E', 0, "E:\\ZUV\\DARX\\000"},
                               {"", 'C', 999, "C:999"}};
  for (const Case& c : cases) {
    NAME_DIR_DARX = const_cast<char*>(c.dir);
    EXPECT_EQ(darx_data_name(c.drive, c.k), c.name) << c.dir;
  }
  EXPECT_EQ(formNameFDarx(nullptr, 'C', 1), 0);
  char flop_name[] = "FLOP\\";
  NAME_ZAP_FLOP = flop_name;
  EXPECT_EQ(darx_cat_name(3), "FLOP\\003");
  NAME_DIR_DARX = dir;
  NAME_ZAP_FLOP = flop;
}

}  // namespace
