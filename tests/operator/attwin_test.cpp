// The attention list window on a centre's store, run as the console
// process with typed keys: the list's 14 rows and count, the cursor's
// bounds, Del by age, F3's types, and the delivery of a scheme's copies
// (cells by index and queue state, no gap for a certified copy, bounded by
// both the scheme and the control record).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/syswin.h"
#include "console/window.h"
#include "operator/attwin.h"
#include "platform/screen.h"
#include "store/attention.h"
#include "store/queues.h"
#include "store/schemes.h"
#include "store/store_fixture.h"

namespace {

const std::pair<uint8_t, uint8_t> DOWN{80, 0}, UP{72, 0}, F3{61, 0}, TAB{15, 9}, DEL{83, 0}, CTRL_F3{96, 0};

class AttentionWindow : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    WN_start(1);
    wn_create_all();
    NUMBER_WINDOW = 11;
  }
  // A crypt telegram's entry in slot `slot`, received `minutes` ago.
  static void entry(uint32_t slot, int minutes, S_WORK_SXEM* record = nullptr, int schem = 0) {
    t_pascom p = tln(123456, 3, 1);
    p.dcom = slot;
    p.schem = int16_t(schem);
    p.schem_head = slot;
    p.rc_time = zuv_now() - uint32_t(minutes * 60);
    attention_include(&p, record);
  }
  // The window run as the console process on the keys, ended by a window key.
  void run(std::vector<std::pair<uint8_t, uint8_t>> keys) {
    keys.push_back(CTRL_F3);
    for (auto [scan, code] : keys) plat::key_inject(scan, code);
    zuvtest::run_in_slots(QLINES_TOTAL, {{QLINES_TOTAL - 1, [] { pbk_inf(); }}});
  }
  // The window's row y as the screen shows it (column 0 its border), and
  // n of its cells from x.
  static std::string row(int y) { return cells(y, 0, wn[2]->dx); }
  static std::string cells(int y, int x, int n) {
    std::string t;
    for (int k = x; k < x + n && k < wn[2]->dx; ++k) t += char(SW_read_char(wn[2]->sy + y, wn[2]->sx + k) & 0xFF);
    return cp866::to_utf8(t);
  }
  static int attr(int x, int y) { return SW_read_char(wn[2]->sy + y, wn[2]->sx + x) >> 8; }
};

TEST_F(AttentionWindow, FourteenNewestAndTheCursorStopsOnTheLast) {
  for (uint32_t k = 1; k <= 20; ++k) entry(100 + k, int(21 - k));  // slot 120 the newest
  run({DOWN, DOWN});
  EXPECT_NE(row(0).find("014"), std::string::npos) << row(0);
  EXPECT_NE(row(4).find("Крипт    000    000000120 000   21.12.2026 09:59     0001     001"), std::string::npos)
      << row(4);
  EXPECT_EQ(attr(1, 6), 112) << "the cursor on the third row";
  EXPECT_EQ(attr(1, 4), 31);
  std::vector<std::pair<uint8_t, uint8_t>> down(20, DOWN);
  run(down);
  EXPECT_EQ(attr(1, 4 + 13), 112) << "Down stops on the 14th";
}

TEST_F(AttentionWindow, DelRemovesOnlyAnEntryOlderThanTenMinutes) {
  entry(101, 11);
  entry(102, 5);  // the newest, under the cursor
  run({DEL});
  EXPECT_EQ(attention_count(), 2);
  run({DOWN, DEL});
  EXPECT_EQ(attention_count(), 1);
  EXPECT_EQ(AT_QUE->dcom, 102u);
  EXPECT_NE(row(0).find("001"), std::string::npos);
}

TEST_F(AttentionWindow, F3GoesRoundTheTypesAndTypesTwoAndThreeKeepThePicture) {
  entry(101, 1);
  run({F3, F3});  // type 1 draws its own frame; type 2 keeps it
  EXPECT_NE(row(0).find("Д О С Т А В К А"), std::string::npos) << row(0);
  EXPECT_EQ(row(4).find("Крипт"), std::string::npos) << row(4);
  run({F3, F3});  // on round to the list
  EXPECT_NE(row(2).find("ТИП      СХЕМА  N"), std::string::npos) << row(2);
  EXPECT_NE(row(4).find("Крипт"), std::string::npos) << row(4);
}

// Scheme 7: three copies to 100101, two to 100102. The control record
// names five copies: the first waits, the second was given to a line, the
// third was never made, the fourth was sent (certified: no cell), the
// fifth waits.
TEST_F(AttentionWindow, TheDeliveryOfASchemesCopies) {
  S_SXIND members[2] = {{100101, 3, 0, net_KC}, {100102, 2, 0, net_KC}};
  S_SXEM scheme{7, 2, members};
  std::vector<S_SXEM*> table(10, nullptr);
  table[7] = &scheme;
  TB_SXEM = table.data();
  Q_SXEM = 10;
  auto* w = static_cast<S_WORK_SXEM*>(give_mem(sizeof(S_WORK_SXEM), 37));
  *w = S_WORK_SXEM{};
  w->nom = 7;
  w->unic = 4242;
  w->prt = 2;
  w->tim_creat = zuv_now() - 120;
  w->k_member = 5;
  w->member = static_cast<uint32_t*>(give_mem(6 * sizeof(uint32_t), 38));
  const uint32_t slots[6] = {201, 202, NO_SLOT, 204, 205, 0};
  const uint8_t states[6] = {0, 1, 0, 2, 0, 0};
  for (int k = 0; k < 6; ++k) {
    w->member[k] = slots[k];
    if (slots[k] == NO_SLOT || slots[k] == 0) continue;
    QUE[slots[k]].nom_napr = 20;
    QUE[slots[k]].nom_que = states[k];
  }
  entry(201, 1, w, 7);
  run({TAB});
  EXPECT_NE(row(2).find("Схема:007/00004242  21.12.2026 09:58 0002"), std::string::npos) << row(2);
  EXPECT_EQ(cells(3, 2, 17), "100101:Н-020/РБ  ") << row(3);
  EXPECT_EQ(cells(3, 19, 17), "100101:Н-020/Мод ") << row(3);
  EXPECT_EQ(cells(3, 36, 17), "       ***       ") << row(3);
  EXPECT_EQ(cells(3, 53, 17), "100102:Н-020/РБ  ") << "the sent copy left no gap: " << row(3);
  // A control record that names fewer copies than the scheme now has: only
  // its own copies are drawn.
  w->k_member = 2;
  run({});
  EXPECT_EQ(cells(3, 36, 17), "                 ") << row(3);
  TB_SXEM = nullptr;
  Q_SXEM = 0;
}

}  // namespace
