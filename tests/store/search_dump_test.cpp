// Telegrams sent and dumped into the long-term archive by the archive's
// own writer are found again by the search: by their direction (routed
// anew from the archive copy) and the day, across both archives in
// portions of 10, read back, and written as a dBASE table.
#include <gtest/gtest.h>

#include <string>

#include "archive/archive_fixture.h"
#include "files/files.h"
#include "store/dbf.h"
#include "store/findwin.h"
#include "store/search.h"

namespace {

class SearchDumped : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    ASSERT_EQ(s_start_find(), 1);
  }
};

TEST_F(SearchDumped, SentTelegramsFoundInBothArchivesAndWrittenAsATable) {
  std::vector<std::string> texts;
  for (int i = 0; i < 12; ++i) texts.push_back("ZCZC (1234 567 SENT TELEGRAM " + std::to_string(i));
  const std::vector<uint32_t> slots = sent(texts);
  prepared(0);
  // The first eight into archive file 0, then out of the current archive.
  in_line(20, [&] {
    DarxWriter w;
    int why = 0;
    uint32_t chain = 0;
    ASSERT_EQ(darx_writer_open(&w, 0, &why), 1) << why;
    for (int i = 0; i < 8; ++i) {
      t_pascom* p = c_give_arx(slots[size_t(i)]);
      ASSERT_NE(p, nullptr);
      S_CATFLOP c{};
      ASSERT_EQ(darx_put(&w, p, &chain, &c), 0);
      ASSERT_EQ(darx_commit(&w, c, true, &why), 1);
      free_mem(p, 42);
    }
    darx_writer_close(&w);
    for (int i = 0; i < 8; ++i) {
      t_pascom* p = c_give_arx(slots[size_t(i)]);
      ASSERT_EQ(c_delete(p), 1);
    }
  });
  std::vector<uint32_t> unics;
  t_find f;
  clear_find(&f);
  f.r_route = 20;
  find_date_from(f, "21.12.2026");
  const int32_t slot = find_start(0, &f);
  std::vector<int> portions;
  std::vector<t_find_hit> hits;
  while (find_alive(slot)) {
    find_cont(slot, 1, 0);
    portions.push_back(int(f.k_find));
    for (int k = 0; k < f.k_find; ++k) hits.push_back(f.hit[k]);
    if (f.k_find == 0) break;
  }
  EXPECT_EQ(portions, (std::vector<int>{10, 2, 0}));
  ASSERT_EQ(hits.size(), 12u);
  int archived = 0;
  for (const t_find_hit& h : hits) {
    t_pascom p{};
    int code = 0;
    char* text = h.flp < 0 ? find_get_ta(&p, h.np) : find_get_td(h.flp, h.off, &p, &code, 1);
    ASSERT_NE(text, nullptr) << code;
    EXPECT_EQ(p.unic, h.unic);
    EXPECT_EQ(std::string(text).rfind("ZCZC (1234 567 SENT TELEGRAM ", 0), 0u) << text;
    find_free_text(text);
    archived += h.flp == 0;
  }
  EXPECT_EQ(archived, 8);
  // The same search written as a dBASE table.
  const int fd = ZUV_creat("C:\\STAT\\ZRN\\T.DBF", 0);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(def_dbf_ZRN(fd), 1);
  const int32_t again = find_start(0, &f);
  for (;;) {
    find_cont(again, 1, 0);
    if (f.k_find == 0) break;
    ASSERT_EQ(asy_file_sbr(fd, &f, 1), 1);
  }
  ASSERT_EQ(f_put_delimiter(fd, 0x1A), 1);
  ASSERT_EQ(write_EOF_DBF(fd), 1);
  ZUV_close(fd);
  const std::string dbf = get("STAT/ZRN/T.DBF");
  ASSERT_EQ(dbf.size(), 1025u + 12 * 455 + 1);
  EXPECT_EQ(dbf[4], 12);
  // The first record: UNIC (the 10th field, at 1 + 3 x 14 + 3 x 16) and
  // the submitting office taken from its text.
  const std::string rec = dbf.substr(1025, 455);
  EXPECT_EQ(rec.substr(1 + 42 + 48, 10), "0000000009") << "the current archive first: numbers 9..12";
  EXPECT_EQ(rec.substr(1 + 42 + 16 * 8, 10), "0000001234") << "ROUTEPOD";
  EXPECT_EQ(rec.substr(1 + 42 + 16 * 9, 10), "0000000567") << "INDEXPOD";
}

}  // namespace
