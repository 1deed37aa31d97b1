// Trunk reception from a scripted adjacent centre typing 5-bit codes into
// the emulated board: telegrams framed by their start and end signals in
// each register with the pre-header accepted, one refused, one whose
// pre-header runs past 30 characters, noise between telegrams.
#include <gtest/gtest.h>

#include "config/linestate.h"
#include "lines/rsl.h"
#include "platform/cp866.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "telegram/lineerr.h"
#include "trunk/trunk_fixture.h"

namespace {

using zuvtest::FarEnd;

// The 5-bit codes of a text of figures (after a figures shift).
std::string figures(const std::string& t) {
  static const std::string keys = "0123456789-=,+:";
  static const char code[] = {18, 2, 6, 15, 21, 30, 10, 3, 19, 28, 7, 16, 25, 14, 17};
  std::string s = "\x04";
  for (char c : t) s += code[keys.find(c)];
  return s;
}
// A control combination as the adjacent centre sends it.
std::string uk(int type, int rc, int tr, int sect = 1) {
  char t[64];
  if (type == 4)
    std::snprintf(t, sizeof t, "=00=%04d%04d=%04d%04d=%02d%02d", rc, rc, tr, tr, sect, sect);
  else
    std::snprintf(t, sizeof t, "-%d%d-%04d%04d-%04d%04d", type, type, rc, rc, tr, tr);
  return figures(",,,,") + "\x04\x04" + figures(t).substr(1);
}

class TrunkReception : public TrunkLines {
 protected:
  void peer(std::function<void(FarEnd&)> script) {
    script_ = std::move(script);
    port_ = port(B);
    run({{B, proc4}}, [] {
      FarEnd f;
      ASSERT_TRUE(f.dial(port_));
      wait_s(12);  // the call and the pause of the start are over
      // The link: our 3К1, its ОК, our ОК.
      f.send(uk(1, 0, 0));
      ASSERT_TRUE(idle_until(f, 30, [] { return loc(B).type_com == TC_OK; }));
      idle(f, 6);
      f.send(uk(4, 0, 0));
      ASSERT_TRUE(idle_until(f, 20, [] { return state(B) == S_PB; }));
      script_(f);
    });
  }
  // Waits, sending the idle character (the V key) every 5 seconds.
  static void idle(FarEnd& f, double seconds) { idle_until(f, seconds, [] { return false; }); }
  template <class F>
  static bool idle_until(FarEnd& f, double seconds, F cond) {
    for (double t = 0; t < seconds; t += 1) {
      if (cond()) return true;
      if (int(t) % 5 == 0) f.send("\x10");
      wait_s(1);
    }
    return cond();
  }
  static std::vector<std::string> office_texts() {
    std::vector<std::string> v;
    for (uint32_t s : list(30, 0, 3)) v.push_back(cp866::to_utf8(stored_text(s)));
    return v;
  }
  static inline std::function<void(FarEnd&)> script_;
  static inline int port_ = 0;
};

TEST_F(TrunkReception, TelegramsInEachRegisterWithNoiseBetween) {
  peer([](FarEnd& f) {
    f.type("ЗЦЗЦ 001 П123 250 0\nРУССКИЙ ТЕКСТ\nНННН  ");
    idle(f, 10);
    f.send("\x10");
    f.type("QWE");  // noise outside a telegram: a few characters are tolerated
    f.send("\x10");
    f.type("ZCZC 002 П123 250 0\nLATIN TEXT\nNNNN  ");
    idle(f, 10);
    f.type("+:+: 003 П123 250 0\nЦИФРЫ 12345\n,,,,  ");
    idle(f, 10);
    EXPECT_EQ(TABLIN[B].count_rc, 3);
    EXPECT_EQ(state(B), S_PB);
    const std::vector<std::string> t = office_texts();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_NE(t[0].find("ЗЦЗЦ"), std::string::npos);
    EXPECT_NE(t[0].find("РУССКИЙ ТЕКСТ"), std::string::npos);
    EXPECT_NE(t[1].find("ZCZC"), std::string::npos);
    EXPECT_NE(t[1].find("LATIN TEXT"), std::string::npos);
    EXPECT_NE(t[1].find("NNNN  "), std::string::npos);
    EXPECT_NE(t[2].find("+:+:"), std::string::npos);
    EXPECT_EQ(t[2].find("QWE"), std::string::npos);
  });
}

TEST_F(TrunkReception, RefusedPreHeaderRestoresTheLink) {
  peer([](FarEnd& f) {
    // Priority "Б" (4) does not allow category "В" (0).
    f.type("ЗЦЗЦ 001 БВ123 250 0\nТЕКСТ\nНННН  ");
    idle(f, 5);
    EXPECT_EQ(state(B), S_CB);
    EXPECT_EQ(TABLIN[B].count_rc, 0);
    EXPECT_TRUE(office_texts().empty()) << "nothing stored";
  });
}

TEST_F(TrunkReception, WrongChannelNumberIsRefused) {
  peer([](FarEnd& f) {
    f.type("ЗЦЗЦ 124 П123 250 0\nТЕКСТ\nНННН  ");
    idle(f, 5);
    EXPECT_EQ(state(B), S_CB);
    EXPECT_TRUE(office_texts().empty());
  });
}

TEST_F(TrunkReception, PreHeaderCutAtThirtyCharactersIsTakenAsRead) {
  peer([](FarEnd& f) {
    // A scheme pre-header with the figure shifts it may carry runs to 30
    // characters at the end of the destination: what was read by then is
    // the pre-header, the rest is text.
    f.type("ЗЦЗЦ 001 ПЦ");
    f.send(figures("007").substr(0, 1) + "\x04" + figures("007").substr(1) + "\x04\x04" + figures("=").substr(1) +
           "\x04\x04" + figures("007").substr(1));
    f.type(" 123250 0\nТЕКСТ\nНННН  ");
    idle(f, 10);
    EXPECT_EQ(TABLIN[B].count_rc, 1) << "state " << state(B);
    EXPECT_EQ(state(B), S_PB);
    std::vector<t_pascom> stored;
    for (int n = 1; n < MAX_QNAPR; ++n)
      if (TB_NAPR[n])
        for (int q = 0; q < 3; ++q)
          for (int p = 0; p < 5; ++p)
            for (uint32_t slot : list(n, q, p)) {
              const t_pascom ps = stored_passport(slot);
              if (ps.ln_rec == B) stored.push_back(ps);
            }
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].schem, 7);
    EXPECT_EQ(stored[0].route * 1000 + stored[0].index, 123250) << "the destination as read";
  });
}

TEST_F(TrunkReception, RunsOfIdleCharactersInsideSignalsStayInTheBuffer) {
  peer([](FarEnd& f) {
    // "З" followed by a long run of "Ж" (the V key), then a Z key after a
    // figure shift and a run of V keys: nothing is written past the
    // portion buffer, and the line goes on.
    f.type("З");
    f.send(std::string(200, '\x10'));
    f.type("+");
    f.send(std::string(200, '\x10'));
    idle(f, 5);
    EXPECT_NE(mag_loc(B), nullptr);
    f.type("ЗЦЗЦ 001 П123 250 0\nТЕКСТ\nНННН  ");
    idle(f, 10);
    EXPECT_EQ(TABLIN[B].count_rc, 1);
  });
}

TEST_F(TrunkReception, OkCutByItsLimitActsOnlyOnItsOwnFields) {
  peer([](FarEnd& f) {
    send_yk(B, 4, S_CB, 0);  // the dispatcher: restore the link
    idle(f, 1);
    f.send(uk(1, 0, 0));  // B answers ОК
    idle_until(f, 20, [] { return loc(B).type_com == TC_OK; });
    idle(f, 6);
    // An ОК with two figure shifts before the second counter reaches the
    // 25-character limit inside the sector: only its first copy counts,
    // never a sector left from an earlier combination.
    loc(B).sektor = 3;
    std::string ok = uk(4, 0, 0);
    ok.insert(ok.find('\x10', 16), "\x04\x04");  // before the sign of the second counter
    f.send(ok);
    EXPECT_TRUE(idle_until(f, 20, [] { return state(B) == S_PB; })) << "state " << state(B);
    EXPECT_EQ(loc(B).sektor, 1);
  });
}

// An ОК inside an open telegram, within one portion (a few characters of
// text before it) and across the boundary of two (a longer text): the
// characters of the portion before it are gone, so the telegram is
// refused, never stored with a hole in its text.
class TrunkOkInTelegram : public TrunkReception, public ::testing::WithParamInterface<const char*> {};

TEST_P(TrunkOkInTelegram, RefusesTheTelegram) {
  static std::string lead;
  lead = GetParam();
  peer([](FarEnd& f) {
    f.type("ЗЦЗЦ 001 П123 250 0\n" + lead);
    f.send(uk(4, 0, 0));
    f.type("ПОСЛЕ\nНННН  ");
    idle(f, 10);
    EXPECT_EQ(TABLIN[B].count_rc, 0);
    const std::vector<std::string> t = office_texts();
    EXPECT_TRUE(t.empty()) << t.front();
    EXPECT_NE(state(B), S_PB) << "the link is restored";
  });
}
INSTANTIATE_TEST_SUITE_P(Portions, TrunkOkInTelegram, ::testing::Values("ТЕКСТ ", "ТЕКСТ ДО ГРАНИЦЫ ПОРЦИИ "),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           return i.index == 0 ? "InOnePortion" : "AcrossTheBoundary";
                         });

TEST_F(TrunkReception, StoppedOutputWithNoTelegramHeld) {
  in_trunk([] {
    set_state_line(A, S_BP1, nullptr, 0);
    t_loclnm& m = LM();
    m.type_com = TC_TLG_STOP;
    m.PAS = nullptr;
    EXPECT_EQ(f0_state_end(A), 2);
    EXPECT_EQ(state(A), S_CB) << "no priority-0 telegram waits: the link is restored";
    stop_rs_y(A);
  });
}

}  // namespace
