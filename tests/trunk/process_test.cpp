// The trunk process on the real kernel and the simulated clock, two trunk
// lines of the test centre joined back to back: the start in restoration,
// the 3К1 and ОК handshake into work, the blocked line's 3К5, the
// priority-0 exchange, telegrams sent and confirmed.
#include <gtest/gtest.h>

#include <algorithm>

#include "kernel/timers.h"
#include "platform/cp866.h"
#include "store/store.h"
#include "tables/desln.h"
#include "trunk/trunk_fixture.h"

namespace {

class TrunkProcess : public TrunkLines {
 protected:
  void trunks(std::function<void(Link&)> script) {
    script_ = std::move(script);
    run({{A, proc4}, {B, proc4}}, [] {
      Link l;
      dial(l, port_a_, port_b_);
      script_(l);
    });
  }
  void SetUp() override {
    TrunkLines::SetUp();
    port_a_ = port(A);
    port_b_ = port(B);
  }
  static inline std::function<void(Link&)> script_;
  static inline int port_a_ = 0, port_b_ = 0;
};

TEST_F(TrunkProcess, RestorationHandshakeIntoWork) {
  trunks([](Link& l) {
    // Both start restoring; the ticks are 10 seconds, the watchdog 3 ticks.
    l.run(2);
    EXPECT_EQ(state(A), S_CB);
    EXPECT_EQ(state(B), S_CB);
    EXPECT_EQ(loc(A).lin_timer, 10);
    EXPECT_TRUE(l.until(90, [] { return state(A) == S_PB && state(B) == S_PB; }))
        << "A " << state(A) << " B " << state(B);
    const auto ca = combinations(l.heard_a), cb = combinations(l.heard_b);
    ASSERT_FALSE(ca.empty());
    ASSERT_FALSE(cb.empty());
    EXPECT_EQ(ca.front(), "11") << "restoration opens with 3К1";
    EXPECT_EQ(cb.back(), "00");
    EXPECT_EQ(ca.back(), "00");
    // Working: the idle character flows and keeps both in work.
    l.run(60);
    EXPECT_EQ(state(A), S_PB);
    EXPECT_EQ(state(B), S_PB);
  });
}

}  // namespace

namespace {

// A telegram to the office direction 30 (123250) made to wait in the queue
// of the trunk direction dir, and the trunk woken.
uint32_t queue_for_trunk(int dir, const std::string& utf8_text, int prt = 3, int ctg = 4) {
  const std::string text = cp866::from_utf8(utf8_text);
  t_pascom p{};
  p.route = 123;
  p.index = 250;
  p.prt = uint8_t(prt);
  p.ctg = uint8_t(ctg);
  p.size = uint16_t(text.size());
  p.nline = -1;
  p.rc_time = zuv_now();
  EXPECT_EQ(c_creat(&p, text.c_str()), 1);
  EXPECT_EQ(que_copy_np(dir, 0, prt, p.dcom, 0), TRUE);
  send_att(dir);
  return p.dcom;
}

std::string without_shifts(const std::string& t) {
  std::string s;
  for (char c : t)
    if (uint8_t(c) < 0xF8 || uint8_t(c) > 0xFA) s += c;
  return s;
}

TEST_F(TrunkProcess, TelegramSentNumberedReceivedAndConfirmed) {
  trunks([](Link& l) {
    ASSERT_TRUE(l.until(90, [] { return state(A) == S_PB && state(B) == S_PB; }));
    const uint32_t slot = queue_for_trunk(20, "ЗЦЗЦ 001 П 123250\r\nМОСКВА ИВАНОВУ ПРИВЕТ\r\nНННН  ");
    ASSERT_TRUE(l.until(60, [] { return TABLIN[B].count_rc == 1 && TABLIN[A].count_tr == 1; }))
        << "rc " << TABLIN[B].count_rc << " tr " << TABLIN[A].count_tr;
    // Delivered on A: kept in queue 2 with its transmission fields.
    const t_pascom sent = stored_passport(slot);
    EXPECT_EQ(QUE[slot].nom_que, 2);
    EXPECT_EQ(sent.ln_tr, A);
    EXPECT_EQ(sent.ncom_tr, 1);
    EXPECT_EQ(mag_loc(A)->PAS, nullptr) << "the line forgot its copy";
    // Received on B and queued to the office.
    const std::vector<uint32_t> got = list(30, 0, 3);
    ASSERT_EQ(got.size(), 1u);
    const t_pascom in = stored_passport(got[0]);
    EXPECT_EQ(in.ln_rec, B);
    EXPECT_EQ(in.ncom_rec, 1);
    EXPECT_EQ(in.route, 123);
    EXPECT_EQ(in.index, 250);
    EXPECT_EQ(in.pp, 1);
    EXPECT_EQ(without_shifts(stored_text(got[0])),
              without_shifts("ЗЦЗЦ 001 П123 250 0\r\nПЕРЕДАЕТСЯ В ОБХОД ДЛЯ 123250\r\n\nМОСКВА ИВАНОВУ ПРИВЕТ\r\nНННН  "_866))
        << "the trunk is a bypass of its index: the notice follows the header";
    EXPECT_EQ(state(A), S_PB);
    EXPECT_EQ(state(B), S_PB);
  });
}

}  // namespace

namespace {

TEST_F(TrunkProcess, FarEndSilentDuringATelegramGivesItBackAndItIsDeliveredOnce) {
  trunks([](Link& l) {
    ASSERT_TRUE(l.until(90, [] { return state(A) == S_PB && state(B) == S_PB; }));
    std::string body;
    for (int k = 0; k < 60; ++k) body += "ТЕКСТ ";
    const uint32_t slot = queue_for_trunk(20, "ЗЦЗЦ 001 П 123250\r\n" + body + "\r\nНННН  ");
    l.run(5);
    ASSERT_EQ(mag_loc(A)->type_com, TC_TLG) << "the telegram is going out";
    l.cut_to_a = true;  // A hears nothing more
    ASSERT_TRUE(l.until(60, [] { return state(A) == S_CB; }));
    EXPECT_TRUE(l.until(30, [&] { return QUE[slot].nom_que == 0 && mag_loc(A)->PAS == nullptr; }))
        << "back in queue 0";
    EXPECT_EQ(TABLIN[A].count_tr, 0);
    l.cut_to_a = false;
    ASSERT_TRUE(l.until(240, [] { return TABLIN[B].count_rc == 1 && TABLIN[A].count_tr == 1; }))
        << "A " << state(A) << " B " << state(B) << " rc " << TABLIN[B].count_rc;
    l.run(30);
    EXPECT_EQ(list(30, 0, 3).size(), 1u) << "delivered once";
    EXPECT_EQ(QUE[slot].nom_que, 2);
  });
}

TEST_F(TrunkProcess, PriorityZeroHandshake) {
  trunks([](Link& l) {
    ASSERT_TRUE(l.until(90, [] { return state(A) == S_PB && state(B) == S_PB; }));
    l.run(3);
    // A rocket waits in queue 0 of direction 20; routing asks line A for it.
    const uint32_t slot = queue_for_trunk(20, "ЗЦЗЦ 001 Р 123250\r\nСРОЧНО\r\nНННН  ", 0, 0);
    send_yk(A, 3, 0, 0);
    std::vector<std::pair<int, int>> seen;  // the states of A and B as they change
    auto watch = [&] {
      const std::pair<int, int> now{state(A), state(B)};
      if (seen.empty() || seen.back() != now) seen.push_back(now);
      return state(A) == S_PB && state(B) == S_PB && TABLIN[B].count_rc == 1;
    };
    EXPECT_TRUE(l.until(120, watch)) << "A " << state(A) << " B " << state(B);
    const std::vector<std::pair<int, int>> want{{S_BP1, S_PB}, {S_BP1, S_BP2}, {S_BP1, S_PB}, {S_PB, S_PB}};
    std::vector<std::pair<int, int>> got;
    for (auto s : seen)
      if (s != std::pair<int, int>{S_PB, S_PB} || !got.empty()) got.push_back(s);
    EXPECT_EQ(got, want);
    const auto ca = combinations(l.heard_a), cb = combinations(l.heard_b);
    EXPECT_NE(std::find(ca.begin(), ca.end(), "22"), ca.end()) << "A asked with 3К2";
    EXPECT_NE(std::find(cb.begin(), cb.end(), "33"), cb.end()) << "B answered with 3К3";
    EXPECT_EQ(cb.back(), "00") << "and confirmed with ОК";
    EXPECT_EQ(QUE[slot].nom_que, 2);
    EXPECT_EQ(TABLIN[A].count_tr, 1);
  });
}

}  // namespace

namespace {

TEST_F(TrunkProcess, RepeatRequestAfterANumberingDifference) {
  trunks([](Link& l) {
    ASSERT_TRUE(l.until(90, [] { return state(A) == S_PB && state(B) == S_PB; }));
    const uint32_t slot = queue_for_trunk(20, "ЗЦЗЦ 001 П123250\r\nПЕРВАЯ\r\nНННН  ");
    ASSERT_TRUE(l.until(60, [] { return TABLIN[B].count_rc == 1 && TABLIN[A].count_tr == 1; }));
    // B lost the telegram (its counter is back to 0) and restores the link:
    // A sends it again, marked as a repeat.
    TABLIN[B].count_rc = 0;
    send_yk(B, 4, S_CB, 0);
    ASSERT_TRUE(l.until(240, [] { return TABLIN[B].count_rc == 1 && state(A) == S_PB && state(B) == S_PB; }))
        << "A " << state(A) << " B " << state(B) << " rc " << TABLIN[B].count_rc;
    const std::vector<uint32_t> got = list(30, 0, 3);
    ASSERT_EQ(got.size(), 2u);
    const std::string again = cp866::to_utf8(without_shifts(stored_text(got[1])));
    // "Ч" travels as the figure 4 of its key.
    EXPECT_NE(again.find("\n\rВТОРИ4НО\r\n\n\n\r"), std::string::npos) << again;
    EXPECT_NE(again.find("ПЕРВАЯ"), std::string::npos) << again;
    EXPECT_EQ(QUE[slot].nom_que, 2);
    EXPECT_EQ(TABLIN[A].count_tr, 1);
    EXPECT_GE(mag_loc(A)->rep_OK, 1);
  });
}

// Across the wrap of the numbering: 9999 is followed by 0. B loses the
// telegram numbered 0, then both 9999 and 0: each time A sends again what
// B lacks, in the order of its numbers, and nothing is refused.
TEST_F(TrunkProcess, RepeatAcrossTheWrapOfTheNumbering) {
  TABLIN[A].count_tr = 9998;
  TABLIN[B].count_rc = 9998;
  trunks([](Link& l) {
    ASSERT_TRUE(l.until(90, [] { return state(A) == S_PB && state(B) == S_PB; }));
    const uint32_t first = queue_for_trunk(20, "ЗЦЗЦ 001 П123250\r\nПЕРВАЯ\r\nНННН  ");
    ASSERT_TRUE(l.until(60, [] { return TABLIN[B].count_rc == 9999 && TABLIN[A].count_tr == 9999; }));
    const uint32_t second = queue_for_trunk(20, "ЗЦЗЦ 001 П123250\r\nВТОРАЯ\r\nНННН  ");
    ASSERT_TRUE(l.until(60, [] { return TABLIN[B].count_rc == 0 && TABLIN[A].count_tr == 0; }));
    EXPECT_EQ(stored_passport(first).ncom_tr, 9999);
    EXPECT_EQ(stored_passport(second).ncom_tr, 0);
    // The office's copies after the two received, in the order they came.
    auto texts = [] {
      std::vector<std::string> v;
      for (uint32_t s : list(30, 0, 3)) v.push_back(cp866::to_utf8(without_shifts(stored_text(s))));
      return v;
    };
    auto repeated = [&](size_t from) {
      std::vector<std::string> v;
      const auto all = texts();
      for (size_t k = from; k < all.size(); ++k) {
        EXPECT_NE(all[k].find("ВТОРИ4НО"), std::string::npos) << all[k];
        v.push_back(all[k].find("ПЕРВАЯ") != std::string::npos ? "9999" : "0");
      }
      return v;
    };
    for (const auto& [lost, wanted] : std::vector<std::pair<int, std::vector<std::string>>>{
             {9999, {"0"}}, {9998, {"9999", "0"}}}) {
      const std::vector<std::string>& want = wanted;  // a lambda below takes it (clang 14 takes no binding)
      const size_t before = texts().size();
      TABLIN[B].count_rc = uint16_t(lost);
      send_yk(B, 4, S_CB, 0);
      ASSERT_TRUE(l.until(240, [&] {
        return texts().size() == before + want.size() && state(A) == S_PB && state(B) == S_PB;
      })) << "lost after " << lost << ": A " << state(A) << " B " << state(B) << " rc " << TABLIN[B].count_rc;
      EXPECT_EQ(repeated(before), want) << "lost after " << lost;
      EXPECT_EQ(TABLIN[A].count_tr, 0);
      EXPECT_EQ(TABLIN[B].count_rc, 0);
    }
    EXPECT_EQ(QUE[first].nom_que, 2);
    EXPECT_EQ(QUE[second].nom_que, 2);
    EXPECT_EQ(stored_passport(second).count_rep, 2);
  });
}

TEST_F(TrunkProcess, BlockedLineSendsThreeKFiveAndTheDispatcherRestoresIt) {
  trunks([](Link& l) {
    ASSERT_TRUE(l.until(90, [] { return state(A) == S_PB && state(B) == S_PB; }));
    send_yk(A, 4, S_BD, 0);
    l.run(3);
    EXPECT_EQ(state(A), S_BD);
    EXPECT_TRUE(l.until(60, [] { return state(B) == S_CB; })) << "the partner restores";
    l.run(60);
    EXPECT_EQ(state(A), S_BD) << "a blocked line stays blocked";
    EXPECT_EQ(state(B), S_CB);
    const auto ca = combinations(l.heard_a);
    EXPECT_GE(std::count(ca.begin(), ca.end(), "55"), 2) << "3К5 every 30 seconds";
    send_yk(A, 4, S_PB, 0);
    EXPECT_TRUE(l.until(120, [] { return state(A) == S_PB && state(B) == S_PB; }));
  });
}

TEST_F(TrunkProcess, BoardReloadStopAndRestart) {
  trunks([](Link& l) {
    ASSERT_TRUE(l.until(90, [] { return state(A) == S_PB && state(B) == S_PB; }));
    send_yk(A, 35, 0, 0);
    l.run(2);
    EXPECT_EQ(state(A), S_BD);
    send_yk(A, 34, 0, 0);
    l.run(2);
    EXPECT_EQ(state(A), S_CB) << "a working line restores after the reload";
    EXPECT_TRUE(l.until(120, [] { return state(A) == S_PB && state(B) == S_PB; }));
    send_yk(A, 4, S_BD, 0);
    l.run(2);
    send_yk(A, 35, 0, 0);
    l.run(2);
    send_yk(A, 34, 0, 0);
    l.run(35);
    EXPECT_EQ(state(A), S_BD) << "a blocked one stays blocked";
  });
}

}  // namespace
