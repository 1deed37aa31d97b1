// The store under load on the real kernel: five line processes hand 10,000
// telegrams to the store across 50 directions and five priorities while a
// sending line of each direction gives, reads, confirms and now and then
// returns them, and an archive line deletes what has been sent. Afterwards
// the lists, the queue file, the passports, the text blocks, the bitmap and
// the counters agree, every telegram was delivered exactly once with its
// own text, and each priority of each direction went out in the order it
// came in.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <set>

#include "store/store_check.h"
#include "store/store_fixture.h"
#include "support/nosync.h"

namespace {

constexpr int kStorers = 5, kDirections = 50, kEach = 2000;
constexpr int kLines = kStorers + kDirections + 1;  // storers, senders, the archive line
constexpr int kArchive = kLines - 1;

// Directions 101..150, each an office with its own 6-digit index 123101..
// and one sending line (lines 5..54).
std::string directions() {
  std::string s = "123 000 ЦЕНТР НАГРУЗКИ\n000000 000000;\n000000\n000000\n000000\n"
                  "N001 NOP ZUV_T  PRT 000001 M 000 000 (11111) 0 ПРОТОКОЛ\nE;\n"
                  "N002 NOP ZUV_T  ASY 000002 M 000 000 (11111) 0 АСУ\nE;\n"
                  "N003 NOP ZUV_T  AKC 000003 M 000 000 (11111) 0 АКС\nE;\n";
  char b[200];
  for (int d = 0; d < kDirections; ++d) {
    std::snprintf(b, sizeof b,
                  "N%03d NOP ZUV_T  RKR %06d M 000 000 (11111) 0 D%d\n"
                  "L%03d/050 001 0 B 00000000000000000 0 0 00 00 0\nZ%06d\nE;\n",
                  101 + d, 101 + d, d, kStorers + d, 123101 + d);
    s += b;
  }
  return s;
}

// The text of telegram `id`: its number, then a length and filling of its own.
std::string text_of_id(int id) {
  char head[16];
  std::snprintf(head, sizeof head, "ID%06d:", id);
  std::string t = head;
  t.append(size_t(id * 37 % 1400), char('a' + id % 26));
  return t;
}

// A line with nothing to do waits for its next event, at most a tick.
void nap() {
  timer_start_n_55(P_LINE, 1);
  get_rs_p();
}

int id_of_text(const char* t) {
  int id = -1;
  return std::sscanf(t, "ID%06d:", &id) == 1 ? id : -1;
}

class Load : public StoreTest {
 protected:
  void SetUp() override {
    plat::set_fileio(&files);
    SetUpStore(200, false, directions(), kLines);  // slots and blocks are reused some fifty times
  }
  zuvtest::NoSyncFileIo files;
};

TEST_F(Load, TenThousandTelegramsThroughFiftyDirections) {
  // Per direction and priority: the telegrams in the order stored, and in
  // the order confirmed.
  std::map<std::pair<int, int>, std::vector<int>> stored, sent;
  std::vector<int> delivered(kStorers * kEach, 0), texts_ok(kStorers * kEach, 0);
  std::set<uint32_t> unics;
  int storers_left = kStorers, senders_left = kDirections, returned = 0, deleted = 0;
  const uint32_t pool = mem_blocks();

  std::vector<std::pair<int, zuvtest::SlotBody>> bodies;
  for (int s = 0; s < kStorers; ++s)
    bodies.push_back({s, [&, s] {
                        for (int i = 0; i < kEach; ++i) {
                          const int id = s * kEach + i;
                          const int d = (id * 7 + s) % kDirections, prt = id % 5;
                          const std::string t = text_of_id(id);
                          t_pascom p = tln(123101 + d, prt, 4, uint16_t(t.size()));
                          while (!c_creat(&p, t.c_str())) {  // the store is full: wait for the archive
                            nap();
                            p = tln(123101 + d, prt, 4, uint16_t(t.size()));
                          }
                          EXPECT_TRUE(unics.insert(p.unic).second) << "unique number " << p.unic << " twice";
                          stored[{101 + d, prt}].push_back(id);
                          if (i % 3 == 0) zuvtest::pass_turn();
                        }
                        --storers_left;
                      }});
  for (int d = 0; d < kDirections; ++d)
    bodies.push_back({kStorers + d, [&, d] {
                        const int napr = 101 + d;
                        for (;;) {
                          t_pascom* c = c_give_r();
                          if (!c) c = c_give();
                          if (!c) {
                            if (storers_left == 0 && c_give_comm_all(napr, 0) == 0) break;
                            nap();
                            continue;
                          }
                          const char* t = c_give_t(c);
                          const int id = t ? id_of_text(t) : -1;
                          ASSERT_GE(id, 0) << "a telegram without its text";
                          if (text_of_id(id) == t) ++texts_ok[size_t(id)];
                          if (c->count_rep == 0 && id % 11 == 0) {
                            ++returned;
                            ASSERT_EQ(c_back(c, 1), 1);
                          } else {
                            const int prt = c->prt;
                            c->tr_time = zuv_now();
                            ASSERT_EQ(c_destroy(c), 1);
                            ++delivered[size_t(id)];
                            sent[{napr, prt}].push_back(id);
                          }
                          if (id % 4 == 0) zuvtest::pass_turn();
                        }
                        --senders_left;
                      }});
  bodies.push_back({kArchive, [&] {
                      for (;;) {
                        bool any = false;
                        for (int n = 101; n < 101 + kDirections; ++n)
                          if (c_give_comm(n, 2, 0) > 0) {
                            t_pascom* a = c_give_arx(CAT[n].COMM[10]);
                            ASSERT_NE(a, nullptr);
                            ASSERT_EQ(c_delete(a), 1);
                            ++deleted;
                            any = true;
                          }
                        if (!any && senders_left == 0) break;
                        if (!any) nap();
                      }
                    }});
  zuvtest::run_in_slots(QLINES_TOTAL, bodies);

  EXPECT_EQ(check_store(), "");
  int lost = 0, twice = 0, wrong = 0;
  for (int id = 0; id < kStorers * kEach; ++id) {
    lost += delivered[size_t(id)] == 0;
    twice += delivered[size_t(id)] > 1;
    wrong += texts_ok[size_t(id)] == 0;
  }
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(twice, 0);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(unics.size(), size_t(kStorers * kEach));
  EXPECT_EQ(stored.size(), size_t(kDirections * 5));
  for (auto& [key, ids] : stored) EXPECT_EQ(sent[key], ids) << "direction " << key.first << " priority " << key.second;
  EXPECT_GT(returned, 500);
  EXPECT_EQ(deleted, kStorers * kEach);
  EXPECT_EQ(TR_SOOB_QUE + TR_SOOB_MOD + TR_SOOB_TRAN, 0u);
  EXPECT_EQ(inf_zan(), 0u);
  EXPECT_EQ(AT_QUE, nullptr) << "the rockets' entries went with them";
  EXPECT_EQ(mem_blocks(), pool) << "no block of the pool is left behind";
}

}  // namespace
