// The telegram search on the real kernel and a temporary data directory:
// the search file laid out at start; the match of one telegram as a table
// over every criterion; a search of the current archive in portions of 10
// with its slot's generation, and on into the long-term archive; the submitting office of a text; and the
// dBASE III table of search results byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "archive/archive.h"
#include "files/files.h"
#include "platform/fileio.h"
#include "platform/keyboard.h"
#include "platform/settings.h"
#include "store/findwin.h"
#include "store/dbf.h"
#include "store/search.h"
#include "store/archive_files.h"
#include "store/store_fixture.h"
#include "store/zrn.h"

namespace {

class Search : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_EQ(s_start_find(), 1);
  }
  // Telegrams to direction 20, stored by line 20 with reception counters
  // 1..n; the first `sent` of them transmitted an hour later.
  void store(int n, int sent = 0) {
    in_line(20, [&] {
      for (int i = 1; i <= n; ++i) {
        t_pascom p = tln(200001);
        const std::string text = "ZCZC (1234 567 TEXT";
        p.size = uint16_t(text.size());
        p.ln_rec = 20;
        p.ncom_rec = uint16_t(i);
        ASSERT_EQ(c_creat(&p, text.c_str()), 1);
        QUE[p.dcom].line_rc = 20;
        QUE[p.dcom].count_rc = int16_t(i);
        if (i <= sent) QUE[p.dcom].time_tr = zuv_now() + 3600;
      }
    });
  }
};

TEST_F(Search, TheSearchFileIsLaidOutBesideAndKeptOpen) {
  EXPECT_EQ(get("FIND.DAT"), std::string(1000 * 14, '\0'));
  EXPECT_GE(F_FIND, 0);
  // A file of another size is laid out again; one of the right size is kept.
  put("FIND.DAT", "short");
  ASSERT_EQ(s_start_find(), 1);
  EXPECT_EQ(get("FIND.DAT").size(), 14000u);
  std::string kept(14000, '\0');
  kept[0] = 7;
  put("FIND.DAT", kept);
  ASSERT_EQ(s_start_find(), 1);
  EXPECT_EQ(get("FIND.DAT"), kept);
  EXPECT_FALSE(std::filesystem::exists(root + "/FIND.DA$"));
}

// One telegram against one criterion at a time.
TEST_F(Search, TestFindOverEveryCriterion) {
  const uint32_t rc = 660000000u, tr = rc + 600;  // 1990-12-01, ten minutes apart
  SQUE q{};
  q.unic = 500;
  q.nom_napr = 20;
  q.line_tr = 21;
  q.count_tr = 7;
  q.line_rc = 5;
  q.count_rc = 9;
  q.time_rc = rc;
  q.time_tr = tr;
  q.dann_pod = 123456;
  std::memcpy(q.kas_num, "KASSA-17", 9);
  std::memcpy(q.kas_num1, "POINT-4", 8);
  q.pr_opl = 1;
  TABLIN[5].ndr = 30;
  struct Case {
    const char* what;
    void (*set)(t_find&);
    int want;
  };
  const Case cases[] = {
      {"no criterion finds nothing", [](t_find&) {}, 0},
      {"unique number in range", [](t_find& f) { f.n1 = 400, f.n2 = 500; }, 1},
      {"unique number outside", [](t_find& f) { f.n1 = 501, f.n2 = 900; }, 0},
      {"direction of transmission", [](t_find& f) { f.r_route = 20; }, 1},
      {"another direction", [](t_find& f) { f.r_route = 21; }, 0},
      {"direction of the receiving line", [](t_find& f) { f.s_route = 30; }, 1},
      {"receiving line of another direction", [](t_find& f) { f.s_route = 31; }, 0},
      {"transmission line", [](t_find& f) { f.line = 21; }, 1},
      {"another transmission line", [](t_find& f) { f.line = 22; }, 0},
      {"transmission counter", [](t_find& f) { f.count_tr = 7; }, 1},
      {"reception line", [](t_find& f) { f.line_rc = 5; }, 1},
      {"reception counter", [](t_find& f) { f.count_rc = 8; }, 0},
      {"type", [](t_find& f) { f.type = 2; }, 1},
      {"another type", [](t_find& f) { f.type = 0; }, 0},
      {"dann_pod", [](t_find& f) { f.dann_pod = 123456; }, 1},
      {"acceptance point in kas_num", [](t_find& f) { std::strcpy(f.kass_number, "SA-1"); }, 1},
      {"acceptance point in kas_num1", [](t_find& f) { std::strcpy(f.kass_number, "NT-4"); }, 1},
      {"acceptance point nowhere", [](t_find& f) { std::strcpy(f.kass_number, "XX"); }, 0},
      {"paid", [](t_find& f) { f.opl = 1; }, 1},
      {"unpaid", [](t_find& f) { f.opl = 2; }, 0},
      {"date window holds the transmission",
       [](t_find& f) { f.isFndDate = 1, f.dt1 = 660000000u + 300, f.dt2 = 660000000u + 900; }, 1},
      {"date window holds only the reception",
       [](t_find& f) { f.isFndDate = 1, f.dt1 = 660000000u - 60, f.dt2 = 660000000u + 60; }, 0},
      {"a reception line tests the reception window",
       [](t_find& f) {
         f.line_rc = 5, f.isFndDate = 1, f.dt1_rc = 660000000u - 60, f.dt2_rc = 660000000u + 60;
         f.dt1 = f.dt2 = 1;
       },
       1},
      {"date and time: days and times of day each in range",
       [](t_find& f) {
         f.isFndDate = f.isFndTime = 1;
         f.dt1 = 660000000u - 86400 * 3 + 500;  // three days before, from earlier in the day
         f.dt2 = 660000000u + 86400 * 2 + 700;  // to later in the day, two days after
       },
       1},
      {"date and time: time of day outside",
       [](t_find& f) {
         f.isFndDate = f.isFndTime = 1;
         f.dt1 = 660000000u - 86400 + 700;
         f.dt2 = 660000000u + 86400 + 900;
       },
       0},
  };
  for (const Case& c : cases) {
    t_find f;
    clear_find(&f);
    c.set(f);
    EXPECT_EQ(test_find(&f, &q, 2, 1), c.want) << c.what;
  }
  // A telegram never transmitted: refused when only sent ones are asked
  // for, else judged by its reception time.
  q.time_tr = 0;
  t_find f;
  clear_find(&f);
  f.isFndDate = 1;
  f.dt1_rc = rc - 60;
  f.dt2_rc = rc + 60;
  EXPECT_EQ(test_find(&f, &q, 2, 1), 0);
  EXPECT_EQ(test_find(&f, &q, 2, 0), 1);
  q.unic = 0;
  EXPECT_EQ(test_find(&f, &q, 2, 0), 0) << "an empty slot";
}

TEST_F(Search, TheCurrentArchiveInPortionsOfTenWithGenerations) {
  store(25, 3);
  t_find f;
  clear_find(&f);
  f.line_rc = 20;
  const int32_t slot = find_start(0, &f);
  ASSERT_GE(slot, 0);
  std::vector<int> counters;
  for (int portion : {10, 10, 5}) {
    find_cont(slot, 1, 0);
    ASSERT_EQ(f.k_find, portion);
    for (int k = 0; k < f.k_find; ++k) {
      const t_find_hit& h = f.hit[k];
      counters.push_back(h.count_rcf);
      EXPECT_EQ(h.flp, -1);
      EXPECT_EQ(h.off, -1);
      EXPECT_EQ(h.type_que, 0);
      EXPECT_EQ(h.f_napr_tr, 20);
      EXPECT_EQ(QUE[h.np].unic, h.unic);
      EXPECT_EQ(h.dt, h.count_rcf <= 3 ? QUE[h.np].time_tr : QUE[h.np].time_rc);
    }
  }
  std::vector<int> want;
  for (int i = 1; i <= 25; ++i) want.push_back(i);
  EXPECT_EQ(counters, want) << "every telegram once, in slot order";
  // The portion without a hit ends the search and frees the slot.
  find_cont(slot, 1, 0);
  EXPECT_EQ(f.k_find, 0);
  EXPECT_FALSE(find_alive(slot));
  // A line's search takes the same slot; closing the ended search frees
  // nothing of it, and continuing it finds nothing.
  t_find g;
  clear_find(&g);
  g.n1 = 1;
  g.n2 = 2;
  const int32_t line_slot = find_start(0, &g);
  ASSERT_GE(line_slot, 0);
  EXPECT_EQ(line_slot & 0xFFFF, slot & 0xFFFF);
  EXPECT_NE(line_slot, slot);
  find_close(slot);
  find_cont(slot, 1, 0);
  EXPECT_TRUE(find_alive(line_slot));
  find_cont(line_slot, 0, 1);
  EXPECT_EQ(g.k_find, 2);
  // A search of the current archive alone keeps its slot until closed.
  find_cont(line_slot, 0, 1);
  EXPECT_EQ(g.k_find, 0);
  EXPECT_TRUE(find_alive(line_slot));
  find_close(line_slot);
  EXPECT_FALSE(find_alive(line_slot));
}

TEST_F(Search, PortionFullAtTheLastSlotGoesOnIntoTheLongTermArchive) {
  store(10);
  t_find f;
  clear_find(&f);
  f.r_route = 20;
  // The portion fills at the tenth telegram: the rest of the archive is
  // examined by the next call, which then goes on into the long-term one.
  const int32_t slot = find_start(0, &f);
  find_cont(slot, 0, 0);
  ASSERT_EQ(f.k_find, 10);
  EXPECT_LT(TB_FIND[slot & 0xFFFF].np, uint32_t(EMK_TARX));
  find_cont(slot, 0, 0);
  EXPECT_EQ(f.k_find, 0);
  EXPECT_FALSE(find_alive(slot));
}

TEST_F(Search, NoFreeSlotGivesMinusOne) {
  std::vector<t_find> all(size_t(QTEK_FIND) + 1);
  for (int i = 0; i < QTEK_FIND; ++i) EXPECT_GE(find_start(0, &all[size_t(i)]), 0);
  EXPECT_EQ(find_start(0, &all.back()), -1);
}

TEST_F(Search, AcrossTheCurrentAndTheLongTermArchiveInPortionsOfTen) {
  ASSERT_EQ(start_arx(), 0);
  store(7);
  // File 0: 9 telegrams of line 20 and one of line 21; file 1 never
  // prepared; file 2: 6 of line 20.
  std::vector<S_CATFLOP> f0, f2;
  std::vector<std::string> t0, t2;
  for (int i = 0; i < 10; ++i) {
    f0.push_back(copy_of(uint32_t(1000 + i), i == 4 ? 21 : 20, 100 + i));
    t0.push_back("ARCHIVED TEXT " + std::to_string(i));
  }
  for (int i = 0; i < 6; ++i) {
    f2.push_back(copy_of(uint32_t(2000 + i), 20, 200 + i));
    t2.push_back("SECOND FILE " + std::to_string(i));
  }
  archive_file(0, f0, t0);
  archive_file(2, f2, t2);
  t_find f;
  clear_find(&f);
  f.line_rc = 20;
  const int32_t slot = find_start(0, &f);
  std::vector<std::pair<int, uint32_t>> seen;  // file, unique number
  std::vector<int> portions;
  for (int n = 0; n < 6 && find_alive(slot); ++n) {
    find_cont(slot, 1, 0);
    portions.push_back(int(f.k_find));
    for (int k = 0; k < f.k_find; ++k) seen.push_back({f.hit[k].flp, f.hit[k].unic});
  }
  EXPECT_EQ(portions, (std::vector<int>{10, 10, 2, 0}));
  ASSERT_EQ(seen.size(), 22u);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(seen[size_t(i)].first, -1);
  std::vector<uint32_t> archived;
  for (size_t i = 7; i < seen.size(); ++i) archived.push_back(seen[i].second);
  EXPECT_EQ(archived, (std::vector<uint32_t>{1000, 1001, 1002, 1003, 1005, 1006, 1007, 1008, 1009, 2000, 2001,
                                             2002, 2003, 2004, 2005}));
  EXPECT_FALSE(find_alive(slot)) << "the portion without hits ended the search";

  // Only the long-term archive, by unique number: the hit says where the
  // record lies, and the record reads back as passport and text.
  clear_find(&f);
  f.n1 = 2003;
  f.n2 = 2003;
  const int32_t one = find_start(0, &f);
  find_cont(one, 1, 2);
  ASSERT_EQ(f.k_find, 1);
  const t_find_hit h = f.hit[0];
  EXPECT_EQ(h.flp, 2);
  EXPECT_EQ(h.off_catflop, 3 * 256);
  EXPECT_EQ(h.type_que, 2);
  EXPECT_EQ(h.np, 77u);
  t_pascom p{};
  int code = -1;
  char* text = find_get_td(h.flp, h.off, &p, &code, 1);
  ASSERT_NE(text, nullptr) << code;
  EXPECT_EQ(code, 0);
  EXPECT_STREQ(text, "SECOND FILE 3");
  EXPECT_EQ(p.unic, 2003u);
  find_free_text(text);
  find_close(one);
  EXPECT_EQ(find_get_td(1, 0, &p, &code, 0), nullptr);
  EXPECT_EQ(code, 1) << "a file never prepared";
  EXPECT_EQ(find_get_td(2, 5, &p, &code, 0), nullptr);
  EXPECT_EQ(code, 4) << "no record at that offset";
}

TEST_F(Search, ThePaymentMarkInBothArchives) {
  ASSERT_EQ(start_arx(), 0);
  store(3);
  QUE[1].type = 2;
  QUE[3].type = 0;
  t_pascom p{};
  EXPECT_EQ(find_cost(QUE[1].unic, &p, 17), 0);
  EXPECT_EQ(QUE[1].pr_opl, 1);
  EXPECT_EQ(stored_passport(1).rkn_cost, 17);
  EXPECT_GT(stored_passport(1).tcost, ZUV_TIME_FLOOR);
  EXPECT_EQ(find_cost(QUE[1].unic, &p, 18), 2) << "already paid";
  EXPECT_EQ(stored_passport(1).rkn_cost, 17);
  EXPECT_EQ(find_cost(QUE[3].unic, &p, 17), 3) << "not a type 1 or 2 telegram";
  EXPECT_EQ(find_cost(4242, &p, 17), 1) << "nowhere";

  std::vector<S_CATFLOP> f0 = {copy_of(5000, 20, 1), copy_of(5001, 20, 2), copy_of(5002, 20, 3)};
  f0[2].type_tlg = 0;
  archive_file(0, f0, {"FIRST", "SECOND", "THIRD"});
  EXPECT_EQ(find_cost(5000, &p, 33), 0);
  EXPECT_EQ(p.unic, 5000u);
  const std::string cat = get("FLOP/000"), data = get("ARX/000");
  S_CATFLOP c{}, d{};
  catflop_decode(reinterpret_cast<const uint8_t*>(cat.data()), c);
  catflop_decode(reinterpret_cast<const uint8_t*>(data.data()) + 5, d);
  EXPECT_EQ(c.rkn_cost, 33);
  EXPECT_EQ(d.rkn_cost, 33) << "the data record has the mark too";
  EXPECT_EQ(d.tcost, c.tcost);
  EXPECT_EQ(find_cost(5000, &p, 34), 2);
  EXPECT_EQ(find_cost(5002, &p, 34), 3);
  // A data record that is not the catalogue's: neither gets the mark.
  std::string broken = data;
  broken[DARX_REC_HEAD + 5] = 'X';  // the second record's first byte
  put("ARX/000", broken);
  EXPECT_EQ(find_cost(5001, &p, 35), 1);
  catflop_decode(reinterpret_cast<const uint8_t*>(get("FLOP/000").data()) + 256, c);
  EXPECT_EQ(c.rkn_cost, 0) << "the catalogue is left as it was";
}

// A diskette that fills up in the middle of an output with texts: the
// operator puts in another one (Y), the same two names are written there,
// and its text file's offsets start at its own beginning.
TEST_F(Search, ResultsWithTextsOntoASecondDiskette) {
  std::filesystem::create_directories(root + "/FLOPPY");
  plat::settings_set("drives", "A", root + "/FLOPPY");
  Devices[2] = HardDrv{'A', 0, 1, 0, 0};  // in the disk table, not a hard disk
  struct Swap : plat::FileIoFilter {
    std::string dir;
    int swaps = 0;
    using plat::FileIoFilter::FileIoFilter;
    // Asked for the free space of the new diskette: the first one's files
    // leave with it.
    int64_t free_space(const std::string&) override {
      ++swaps;
      for (const char* f : {"/T.ZRN", "/T.TXT"})
        std::filesystem::rename(dir + f, dir + f + std::string(".FIRST"));
      return 100000;
    }
  } swap(plat::unix_fileio());
  swap.dir = root + "/FLOPPY";
  store(3);
  t_find f;
  clear_find(&f);
  f.line_rc = 20;
  const int32_t slot = find_start(0, &f);
  find_cont(slot, 1, 1);
  ASSERT_EQ(f.k_find, 3);
  const std::string zrn = "A:\\T.ZRN", txt = "A:\\T.TXT";
  int fd = ZUV_creat_new(zrn.c_str()), ft = ZUV_creat_new(txt.c_str());
  ASSERT_GE(fd, 0);
  ASSERT_GE(ft, 0);
  const std::string text = "ZCZC (1234 567 TEXT";  // 19 bytes: two records of 117 fit in 300
  int64_t free = 300;
  int32_t offset = 0;
  plat::set_fileio(&swap);
  P_LINE = NLINES_FON;  // the question is the console's
  plat::key_inject(21, 'Y');
  EXPECT_EQ(asy_file_sbr_t(&fd, &ft, &f, zrn, txt, &offset, &free), 1);
  ZUV_close_new(fd, zrn.c_str(), 1);
  ZUV_close_new(ft, txt.c_str(), 1);
  plat::set_fileio(nullptr);
  P_LINE = 0;
  EXPECT_EQ(swap.swaps, 1);
  auto offsets = [](const std::string& records) {
    std::vector<int> v;
    for (size_t at = 0; at + T_ASY_SIZE <= records.size(); at += T_ASY_SIZE)
      v.push_back(int(uint8_t(records[at + 86]) | uint8_t(records[at + 87]) << 8));
    return v;
  };
  EXPECT_EQ(offsets(get("FLOPPY/T.ZRN.FIRST")), (std::vector<int>{0, 19}));
  EXPECT_EQ(get("FLOPPY/T.TXT.FIRST"), text + text);
  EXPECT_EQ(offsets(get("FLOPPY/T.ZRN")), (std::vector<int>{0})) << "the second diskette's text starts at 0";
  EXPECT_EQ(get("FLOPPY/T.TXT"), text);
  EXPECT_EQ(offset, 19);
  EXPECT_EQ(free, 100000 - 117);
}

TEST_F(Search, AFoundTelegramSentAgainIsANewTelegramToTheNewIndex) {
  store(2);
  t_find f;
  clear_find(&f);
  f.line_rc = 20;
  const int32_t slot = find_start(0, &f);
  find_cont(slot, 0, 1);
  ASSERT_EQ(f.k_find, 2);
  uint32_t unic = 0;
  int code = -1;
  in_line(20, [&] { unic = find_send_to(f.hit[0], 300001, net_KC, &code); });
  EXPECT_EQ(code, 0);
  ASSERT_NE(unic, 0u);
  EXPECT_NE(unic, f.hit[0].unic);
  const std::vector<uint32_t> to21 = list(21, 0, 3);
  ASSERT_EQ(to21.size(), 1u) << "routed by the new destination";
  const t_pascom p = stored_passport(to21[0]);
  EXPECT_EQ(p.unic, unic);
  EXPECT_EQ(p.route, 300);
  EXPECT_EQ(p.index, 1);
  EXPECT_EQ(p.status, 3);
  EXPECT_EQ(stored_text(to21[0]), "ZCZC (1234 567 TEXT");
  // A hit whose telegram has left the archive meanwhile sends nothing.
  t_find_hit gone = f.hit[1];
  gone.np = 999;
  in_line(20, [&] { EXPECT_EQ(find_send_to(gone, 300001, net_KC, &code), 0u); });
  EXPECT_EQ(code, 5);
  EXPECT_EQ(list(21, 0, 3).size(), 1u);
}

TEST(GetPod, SubmittingOfficeOfAText) {
  struct Case {
    const char* text;
    int route, index;
  };
  const Case cases[] = {
      {"ZCZC (1234 567 TEXT", 1234, 567},
      {"ZCZC (12 200345 TEXT", 200, 345},         // six digits: a 6-digit index
      {"ZCZC (\xF8" "77\xF9 12 X", 77, 12},       // shift bytes skipped
      {"ZCZC (123456 9 X", 1234, 9},              // the first four characters of the word
      {"ZCZC (MOSKVA 45 X", 0, 45},               // a word that is no number
      {"ZCZC (1234", 0, 0},                       // no blank after the word
      {"ZCZC NO PARENTHESIS 12 34", 0, 0},
  };
  for (const Case& c : cases) {
    int16_t r = -1, i = -1, n = -1;
    get_pod(c.text, &r, &i, &n, nullptr);
    EXPECT_EQ(r, c.route) << c.text;
    EXPECT_EQ(i, c.index) << c.text;
    EXPECT_EQ(n, 0) << c.text;
  }
  std::string far(300, 'x');
  far += "(1234 567";
  int16_t r = -1, i = -1;
  get_pod(far.c_str(), &r, &i, nullptr, nullptr);
  EXPECT_EQ(r, 0) << "a '(' beyond the first 300 characters is not looked at";
  EXPECT_EQ(i, 0);
}

class Dbf : public StoreTest {
 protected:
  // Writes a search-result table of the records and reads it back.
  std::string table(const std::vector<t_asy>& records) {
    const int fd = ZUV_creat("C:\\T.DBF", 0);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(def_dbf_ZRN(fd), 1);
    for (const t_asy& a : records) EXPECT_EQ(put_dbf_rec_ZRN(fd, a), 1);
    EXPECT_EQ(f_put_delimiter(fd, 0x1A), 1);
    EXPECT_EQ(write_EOF_DBF(fd), 1);
    ZUV_close(fd);
    return get("T.DBF");
  }
  static std::string le16(int v) { return {char(v & 0xFF), char((v >> 8) & 0xFF)}; }
  static std::string num(const char* ten) { return std::string(ten) + std::string(6, '\0'); }
  static std::string chr(const std::string& t) { return t + std::string(22 - t.size(), ' '); }
};

TEST_F(Dbf, HeaderDescriptorsAndRecordsByteForByte) {
  const std::string empty = table({});
  ASSERT_EQ(empty.size(), 1025u + 1);
  // 2026-12-21: 126, 12, 21; no records; header 1,025; record 455.
  EXPECT_EQ(empty.substr(0, 12), std::string("\x03\x7E\x0C\x15\0\0\0\0", 8) + le16(1025) + le16(455));
  EXPECT_EQ(empty.substr(12, 20), std::string(20, '\0'));
  const char* names[31] = {"DATERC", "TIMERC",   "DATETR",   "TIMETR",  "DATECOST", "TIMECOST", "RKN",
                           "RKNCOST", "TYPE",    "UNIC",     "PRIOR",   "CATEG",    "ROUTE",    "INDEX",
                           "ROUTEPOD", "INDEXPOD", "COUNT",  "COST",    "DANNPOD",  "LINRCV",   "LINTRN",
                           "NAPRRCV", "NAPRSND", "OFFSET",   "YB",      "KASSNMB",  "AUTOANS",  "CXEMA",
                           "SEND_UP", "NUMRC",   "NUMTR"};
  int offset = 1;
  for (int k = 0; k < 31; ++k) {
    const char type = k < 6 ? (k % 2 ? 'C' : 'D') : (k == 25 || k == 26 ? 'C' : 'N');
    const int width = k < 6 ? (k % 2 ? 6 : 8) : (type == 'C' ? 22 : 16);
    std::string d(names[k]);
    d.resize(11, '\0');
    d += type;
    d += le16(offset) + std::string(2, '\0') + char(width) + std::string(15, '\0');
    EXPECT_EQ(empty.substr(size_t(32 + 32 * k), 32), d) << names[k];
    offset += width;
  }
  EXPECT_EQ(offset, 455);
  EXPECT_EQ(empty[1024], '\x0D');
  EXPECT_EQ(empty[1025], '\x1A');

  t_asy a{};
  a.time_rc = 0;  // an empty time: 1990-01-01 00:00
  ZDATE d{2026, 21, 12};
  ZTIME t{34, 10, 0, 0};
  a.time_tr = ZUVdostounix(&d, &t);
  a.time_cost = 0;
  a.rkn = -5;
  a.rkn_cost = 7;
  a.type = 1;
  a.unic = 12345678;
  a.prt = 3;
  a.ctg = 4;
  a.route = 200;
  a.index = 1;
  a.route_pod = 1234;
  a.index_pod = 567;
  a.count = 9;
  a.cost = 150000;
  a.dann_pod = 42;
  a.line_rc = 20;
  a.line_tr = 21;
  a.napr_rc = 11;
  a.napr_tr = 20;
  a.offset = 98;
  a.YB = 1;
  std::strcpy(a.kass_number, "KASSA-17");
  std::strcpy(a.auto_ans, "");
  a.pr_cx = 1;
  t_asy b = a;
  std::strcpy(b.kass_number, "12345678901234");
  const std::string two = table({a, b});
  ASSERT_EQ(two.size(), 1025u + 2 * 455 + 1);
  EXPECT_EQ(two.substr(4, 4), std::string("\x02\0\0\0", 4)) << "the record count";
  std::string rec = " 1990010100:00" + std::string(1, '\0') + "2026122110:34" + std::string(1, '\0') +
                    "1990010100:00" + std::string(1, '\0');
  for (const char* v : {"-000000005", "0000000007", "0000000001", "0012345678", "0000000003", "0000000004",
                        "0000000200", "0000000001", "0000001234", "0000000567", "0000000009", "0000150000",
                        "0000000042", "0000000020", "0000000021", "0000000011", "0000000020", "0000000098",
                        "0000000001"})
    rec += num(v);
  rec += chr("KASSA-17") + chr("");
  for (const char* v : {"0000000001", "0000000000", "0000000000", "0000000000"}) rec += num(v);
  ASSERT_EQ(rec.size(), 455u);
  EXPECT_EQ(two.substr(1025, 455), rec);
  EXPECT_EQ(two.substr(1025 + 455 + 1 + 8 * 3 + 6 * 3 + 16 * 19, 22), chr("12345678901234"));
  EXPECT_EQ(two.back(), '\x1A');
  // A second table of the run has the same descriptors.
  EXPECT_EQ(table({}).substr(32, 993), empty.substr(32, 993));
}

TEST_F(Dbf, FieldWritersCutAndFill) {
  const int fd = ZUV_creat("C:\\F.DBF", 0);
  ASSERT_GE(fd, 0);
  FstDefDec = 1;
  EXPECT_EQ(put_def_fld(fd, "averyverylongname", 'N', 16, 0), 1);
  EXPECT_EQ(f_put_character(fd, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 1);
  EXPECT_EQ(f_put_numeric(fd, -5), 1);
  ZUV_close(fd);
  const std::string f = get("F.DBF");
  EXPECT_EQ(f.substr(0, 12), std::string("AVERYVERYLO") + 'N');
  EXPECT_EQ(FstDefDec, 17);
  EXPECT_EQ(f.substr(32, 22), "ABCDEFGHIJKLMNOPQRSTUV");
  EXPECT_EQ(f.substr(54), std::string("-000000005") + std::string(6, '\0'));
}

// More than 32,767 hits are counted in the header.
TEST_F(Dbf, TheRecordCountIs32Bit) {
  const int fd = ZUV_creat("C:\\N.DBF", 0);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(def_dbf_ZRN(fd), 1);
  Nrec = 40000;
  ASSERT_EQ(write_EOF_DBF(fd), 1);
  ZUV_close(fd);
  EXPECT_EQ(get("N.DBF").substr(4, 4), std::string("\x40\x9C\0\0", 4));
}

TEST(Asy, TheResultRecordIs98Bytes) {
  t_asy a{};
  a.rkn = 1;
  a.unic = 0x01020304;
  a.ctg = 5;
  a.count = 9;
  std::strcpy(a.kass_number, "K");
  a.offset = 0x0A0B;
  a.YB = 1;
  a.num_tr = 2;
  uint8_t out[T_ASY_SIZE];
  asy_encode(a, out);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[6], 4);
  EXPECT_EQ(out[9], 1);
  EXPECT_EQ(out[15], 5);
  EXPECT_EQ(out[24], 9);
  EXPECT_EQ(out[50], 'K');
  EXPECT_EQ(out[86], 0x0B);
  EXPECT_EQ(out[87], 0x0A);
  EXPECT_EQ(out[90], 1);
  EXPECT_EQ(out[96], 2);
  t_find_hit h{};
  h.f_pr_serv_tlg = 1;
  h.ctg = 2;
  h.f_count = 0;
  EXPECT_EQ(asy_of_hit(h, "ZCZC (1234 567 T", nullptr).ctg, 5) << "a service telegram's category is 5";
  EXPECT_EQ(asy_of_hit(h, "ZCZC (1234 567 T", nullptr).route_pod, 1234);
}

}  // namespace
