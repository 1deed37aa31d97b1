// A centre's store with its long-term archive started (10 archive files,
// the data files in ARX\ of drive C, the per-file catalogues in FLOP\), and
// helpers: sent telegrams in queue 2, a prepared archive file, the records
// of a data file as the read side gives them back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/archive.h"
#include "store/store_fixture.h"

class ArchiveTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    TABLIN[20].state_line = S_PB;
    ASSERT_EQ(start_arx(), 0);
  }
  // Sent telegrams in queue 2 of direction 20, each text as given; their
  // slots. Runs in the process of line 20.
  std::vector<uint32_t> sent(const std::vector<std::string>& texts, int prt = 3, int ctg = 4) {
    std::vector<uint32_t> slots;
    in_line(20, [&] {
      for (const std::string& text : texts) {
        t_pascom p = tln(200001, prt, ctg);
        p.size = uint16_t(text.size());
        ASSERT_EQ(c_creat(&p, text.c_str()), 1);
        t_pascom* c = prt == 0 ? c_give_r() : c_give();
        ASSERT_NE(c, nullptr);
        c->tr_time = zuv_now();
        c->ln_tr = 20;
        ASSERT_EQ(c_destroy(c), 1);
        slots.push_back(p.dcom);
      }
    });
    return slots;
  }
  // Archive file k prepared on drive C with the given capacity, empty.
  void prepared(int k, uint32_t size = 10000000) {
    S_CATARX r = catarx_unprepared(uint16_t(k));
    r.ny = 'C';
    r.kcomm = 0;
    r.size = r.free = size;
    r.dtwork = zuv_now();
    r.dtstart = r.dtend = ZUV_TIME_FLOOR;
    ASSERT_EQ(write_cat_flop(k, &r), 1);
    char n[8];
    std::snprintf(n, sizeof n, "%03d", k);
    put(std::string("ARX/") + n, "");
    put(std::string("FLOP/") + n, "");
  }
  struct Rec {
    uint32_t chain;
    S_CATFLOP copy;
    std::string text;
  };
  // Every record of archive file k through its per-file catalogue.
  std::vector<Rec> records(int k) {
    std::vector<Rec> v;
    DarxFile f;
    EXPECT_EQ(darx_open(k, &f), 1);
    for (uint32_t i = 0; i < darx_entries(f); ++i) {
      S_CATFLOP e{};
      EXPECT_EQ(darx_entry(f, i, &e), 1);
      Rec r{};
      char text[5120];
      EXPECT_EQ(darx_read_rec(f.data, e.yk, &r.chain, &r.copy, text, sizeof text), DARX_OK) << i;
      EXPECT_EQ(r.copy.yk, e.yk);
      r.text.assign(text, r.copy.size);
      v.push_back(r);
    }
    darx_close(&f);
    return v;
  }
  // The program stopped and started again on the same files: memory goes,
  // the store and the archive start on what the files hold.
  void restart() {
    store_reset();
    ZUV_closeall();
    F_A_ANSWER = F_NOTES = -1;
    TR_SOOB_QUE = TR_SOOB_MOD = TR_SOOB_TRAN = TR_SOOB_BAD = 0;
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(cont_start_0(), 0);
    ASSERT_EQ(cont_start(), 0);
    ASSERT_EQ(tarx_start(), 0);
    ASSERT_EQ(start_arx(), 0);
  }
  S_CATARX cat(int k) {
    S_CATARX r{};
    EXPECT_EQ(read_cat_flop(k, &r), 1);
    return r;
  }
};
