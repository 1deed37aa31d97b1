// A main and its reserve in one test program, one after the other: the main
// (the store fixture's centre in drive C, working with a reserve) stores,
// gives, confirms and changes what a test makes it; then the centre becomes
// the reserve in a directory of its own, with the main's directory as its
// network drive Z, an empty archive as the main had at its start, and its
// position at the start of the main's journal; replay() follows the main to
// the end of what it wrote.
#pragma once

#include <filesystem>
#include <map>

#include "standby/journal.h"
#include "standby/replay.h"
#include "store/store_fixture.h"
#include "support/nosync.h"

class ReplayTest : public StoreTest {
 protected:
  static constexpr int32_t kSlots = 200;
  void SetUp() override {
    plat::set_fileio(&files);
    SetUpStore(kSlots);
    main_root = root;
    isUnderLAN = 1;
    ASSERT_EQ(StartF_EVNT(), 1);
    RSV_MAIN_RESTARTED = 0;
    RSV_REPLAYED = RSV_REFUSED = 0;
  }
  void TearDown() override {
    StoreTest::TearDown();  // the program reset, the journal and the reserve with it
    if (main_root != root) std::filesystem::remove_all(main_root);
  }
  // Runs fn in a line's process of the main (whose start-up stays over).
  void main_line(int line, std::function<void()> fn) {
    in_line(line, std::move(fn));
    START_ZUV = 0;
  }
  // A file of a centre's directory.
  std::string file_of(const std::string& dir, const std::string& name) {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The reserve's directory (root) with the main's files named, its drive
  // table marking Z, the main's directory, as a network drive; the role of
  // a reserve under LAN.
  void reserve_directory(std::initializer_list<const char*> copied) {
    for (const char* f : copied) std::filesystem::copy_file(main_root + "/" + f, root + "/" + f);
    std::vector<std::string> params = store_params(kSlots);
    params[13] = "CZ";  // Z: the main's directory, a network drive
    params[14] = "12";
    put("PARAM.CFG", lines(params));
    plat::settings_set("drives", "C", root);
    plat::settings_set("drives", "Z", main_root);
    plat::dos_chdir("C:\\");
    isRESERV = 1;
    isUnderLAN = 1;
  }
  // Every list of every direction, head first.
  static std::map<std::tuple<int, int, int>, std::vector<uint32_t>> lists() {
    std::map<std::tuple<int, int, int>, std::vector<uint32_t>> m;
    for (int n = 1; n < MAX_QNAPR; ++n)
      for (int q = 0; q < 3; ++q)
        for (int p = 0; p < 5; ++p)
          if (TB_NAPR[n] && c_give_comm(n, q, p) > 0) m[{n, q, p}] = list(n, q, p);
    return m;
  }
  // The centre becomes the reserve (the main's lists are kept in main_lists).
  void become_reserve() {
    main_lists = lists();
    ZUV_closeall();
    store_reset();
    F_A_ANSWER = F_NOTES = -1;
    root = main_root + "_rsv";
    std::filesystem::create_directories(root + "/STAT");
    reserve_directory({"CONF_ZUV", "NAPR.CFG", "ZUV_MSG", "ZUV_FRM"});
    devLANevt = 'Z';
    ASSERT_EQ(start_file_s(), 0);
    make_lines(ST_LINES);
    for (int i = 0; i < ST_LINES + 2; ++i) TABLIN[i].stat_ln = &stats[size_t(i)];
    ASSERT_EQ(route_start(), 0);
    ASSERT_EQ(cont_start_0(), 2);
    ASSERT_EQ(cont_start(), 0);
    ASSERT_EQ(tarx_start(), 0);
    ASSERT_EQ(StartF_EVNT(), 1);
    ASSERT_EQ(rsv_follow_main(), 1);
    CurHdrEvent.Count = 0;  // as if the reserve had started with the main
  }
  // Replays until the reserve has caught up (at most `limit` records).
  int replay(int limit = 100000) {
    int n = 0;
    while (n < limit && RsvGetNxtEvent()) ++n;
    return n;
  }
  std::string main_root;
  std::map<std::tuple<int, int, int>, std::vector<uint32_t>> main_lists;
  zuvtest::NoSyncFileIo files;
};
