// The remote indexing workstation line on the real kernel and the
// simulated clock, through the emulated board to a workstation far end
// typing as a teleprinter: the clear run, the block of a telegram routing
// could not place (its header for each kind of telegram header, the
// address part cut at 120), the operator's answers (an index that routes,
// one of the workstation's own, an unroutable one with the repeat mark and
// the hand-back after three, "ВАШ"), six minutes without an answer, the
// day change with a block out, a refused block, a process started anew,
// and the SI messages with their fields and queue.
#include <gtest/gtest.h>

#include <fstream>

#include "lines/rsl.h"
#include "office/office_fixture.h"
#include "office/put.h"
#include "office/wrmit.h"
#include "store/store.h"
#include "telegram/counters.h"

namespace {

using zuvtest::FarEnd;

// Direction 50: the workstation on line 2, the centre's index direction
// (it holds 123911) with an index of its own, 123777; direction 30 the
// office of 123250, direction 10 the processing workplace.
std::string wrmit_napr() {
  return LineCentre::napr_head("ЦЕНТР ИНДЕКСАЦИИ") + R"(N010 NOP ZUV_T  OBT 000010 M 000 000 (11111) 0 ОБРАБОТКА
L010/050 001 0 B 00000000000000000 0 0 00 00 0
Z123900
E;
N030 NOP ZUV_T  ODP 123456 M 000 000 (11111) 0 ОТДЕЛЕНИЕ
L003/050 001 0 B 00000000000000000 0 0 00 00 0
Z123250
E;
N050 NOP ZUV_T  RIT 000050 M 000 000 (11111) 0 ИНДЕКСАЦИЯ
L002/050 001 0 B 00000000000000000 0 0 00 00 0
Z123911
Z123777
E;
)";
}

constexpr int OWN = 50, OFFICE = 30;

class Workstation : public LineCentre {
 protected:
  static constexpr int LINE = 2;
  void SetUp() override { SetUpCentre(wrmit_napr()); }

  static t_loc_wrmit& rec() { return *wrmit_loc(LINE); }
  static t_stln state() { return TABLIN[LINE].state_line; }
  // The workstation's far end dialled in, its link opened with "ВАШ" and
  // the opening messages gone out.
  void with_link(std::function<void(FarEnd&)> body) {
    run({{LINE, wrmit}}, [&] {
      FarEnd f;
      ASSERT_TRUE(f.dial(port(LINE)));
      wait_s(11);
      f.type("ЗЦЗЦ КС ВАШ 000=000 НННН  ");
      wait_s(2);
      ASSERT_EQ(state(), S_PB);
      quiet(f);
      body(f);
    });
  }
  // Lets the queued messages go out; forgets what was heard and built.
  void quiet(FarEnd& f) {
    for (int k = 0; k < 300 && wrmit_loc(LINE) && (rec().SI || rec().ISPUT != snd_NO); ++k) wait_s(1);
    wait_s(1);
    printed(f);
    si();
  }
  std::string printed(FarEnd& f) { return zuvtest::text_of(f.take(), reg_); }
  // A telegram as a reception stores it (the start signal, the channel
  // number and destination as `head`, the intitle, the marks line, the
  // address and the text), to the unknown index 123555: routing places
  // it with the workstation.
  static uint32_t stored(const std::string& head = "017 П123 555 1", const std::string& address = "МОСКВА ИВАНОВУ",
                         int32_t ind = 123555) {
    const std::string t = "ЗЦЗЦ "_866 + std::string("\xF8") +
                          cp866::from_utf8(head + "\r\n(200 200300/01 0017 0959 21.12)\r\nПР=\r\n" + address +
                                           "=ТЕКСТ ТЕЛЕГРАММЫ=\r\nИВАНОВ\r\nНННН  ");
    t_pascom p = tln(ind, 3, 4, uint16_t(t.size()));
    EXPECT_EQ(c_creat(&p, t.c_str()), 1);
    block_out();  // routing's attention reaches the line and the block goes out
    return p.dcom;
  }
  // Waits until the block is out and its answer awaited.
  static void block_out() {
    wait_s(1);
    for (int k = 0; k < 120 && wrmit_loc(LINE) && rec().DNS == prep_DNS; ++k) wait_s(1);
  }
  // The workstation's group: the start signal, "КС " and the text.
  static void group(FarEnd& f, const std::string& text) {
    f.type("ЗЦЗЦ КС " + text + " НННН  ");
    wait_s(3);
  }
  static int count_rep(uint32_t slot) { return stored_passport(slot).count_rep; }
  zuvtest::Reg reg_ = zuvtest::Reg::none;
};

// The clear: a single clear is answered with a call and only remembered;
// a 253 within 5 seconds ends the run; a clear more than 5 seconds after
// the first takes the link down, gives back the telegram at the
// workstation and tells the workstation.
TEST_F(Workstation, AClearRunOfMoreThanFiveSecondsTakesTheLinkDown) {
  with_link([&](FarEnd& f) {
    f.send(std::string(1, zuvtest::RAW_CLEAR));
    wait_s(1);
    EXPECT_EQ(f.take(), std::string(1, zuvtest::RAW_CALL));
    f.send(std::string(1, zuvtest::RAW_ANSWER));
    wait_s(5);
    f.send(std::string(1, zuvtest::RAW_CLEAR));
    wait_s(1);
    EXPECT_EQ(state(), S_PB) << "the answer ended the first run";
    f.send(std::string(1, zuvtest::RAW_ANSWER));
    wait_s(1);
    const uint32_t slot = stored();
    ASSERT_EQ(state(), S_BIT);
    quiet(f);
    f.send(std::string(1, zuvtest::RAW_CLEAR));
    wait_s(6);
    f.send(std::string(1, zuvtest::RAW_CLEAR));
    wait_s(1);
    EXPECT_EQ(state(), S_BA);
    EXPECT_EQ(si(), (std::vector<std::string>{"6 7", "7 0"}));
    EXPECT_EQ(rec().tr_pas, nullptr);
    EXPECT_EQ(count_rep(slot), 1) << "given back";
    EXPECT_EQ(waiting(OWN), std::vector<uint32_t>{slot});
  });
}

// A clear run left open swallows the tick that comes in it; the timer
// goes on, so the link goes down on that tick and the reminders of the
// alarm state still come every 2 minutes.
TEST_F(Workstation, AClearRunThatSwallowsTheTickKeepsTheTicks) {
  with_link([&](FarEnd& f) {
    f.send(std::string(1, zuvtest::RAW_CLEAR));
    wait_s(22);
    EXPECT_EQ(state(), S_BA) << "the first tick more than 5 seconds into the run";
    EXPECT_EQ(si(), (std::vector<std::string>{"6 7"}));
    wait_s(125);
    EXPECT_EQ(si(), (std::vector<std::string>{"50 0", "7 0"}));
    EXPECT_NE(printed(f).find("ВНИМАНИЕ"), std::string::npos);
  });
}

// The block of a telegram: its header with the line's next number and the
// index read from the telegram's own header, the address part, the end,
// the time and the unique number; the answer "99" with the office's index
// sends the telegram on to the office, indexed and counted.
TEST_F(Workstation, ABlockGoesOutAndAnIndexThatRoutesSendsTheTelegramOn) {
  with_link([&](FarEnd& f) {
    put_cnt_transmit(LINE, 41);
    const uint32_t slot = stored();
    EXPECT_EQ(state(), S_BIT);
    EXPECT_EQ(rec().DNS, wt_KG);
    const std::string unic = [&] {
      char s[16];
      std::snprintf(s, sizeof s, "%08u", unsigned(stored_passport(slot).unic));
      return std::string(s);
    }();
    const std::string golden = std::string("\xFA\xFA") + std::string(8, '\xF9') + "  \r\n\n\r\xFA" + "ЗЦЗЦ"_866 +
                               " \xF9" "042 \xFA" + "Д"_866 + "\xF8" "99(01)123555\r\n" +
                               "=\r\nМОСКВА ИВАНОВУ="_866 + "\r\n\nНННН  "_866 + "\xF8" + "1000" + " УН:"_866 + unic + "\r\n";
    EXPECT_EQ(std::string(rec().buf), golden);
    const std::string heard = printed(f);
    EXPECT_NE(heard.find("ЗЦЗЦ 042 Д99(01)123555"), std::string::npos) << heard;
    group(f, "99 123250");
    EXPECT_EQ(state(), S_PB);
    EXPECT_EQ(waiting(OWN), std::vector<uint32_t>{});
    EXPECT_EQ(waiting(OFFICE), std::vector<uint32_t>{slot});
    const t_pascom p = stored_passport(slot);
    EXPECT_EQ(p.t_ind, 1);
    EXPECT_EQ(p.route * 1000 + p.index, 123250);
    EXPECT_EQ(p.index_for, 123250);
    EXPECT_EQ(p.napr_for, OWN);
    EXPECT_EQ(TABLIN[LINE].count_tr, 42);
    EXPECT_EQ(TABLIN[LINE].count_rc, 1);
    EXPECT_EQ(si(), std::vector<std::string>{});
  });
}

}  // namespace
