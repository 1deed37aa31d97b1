// The external-PC link on a pair of computer lines of the emulated board: a
// scripted PC far end speaks the block protocol byte by byte and asks for
// the queue counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/exchange.h"
#include "lines/blocks.h"
#include "lines/prgrs.h"
#include "store/queues.h"
#include "store/store.h"
#include "support/line_centre.h"
#include "support/telegraph.h"
#include "tables/desln.h"
#include "tables/directions.h"

namespace {

using Bytes = std::string;

// One message as the PC sends it: 'U' and its single block (at most 56 bytes).
Bytes block_of(const Bytes& msg) {
  Bytes wire;
  for (size_t g = 0; g < msg.size(); g += 7) {
    uint8_t top = 0;
    for (size_t i = 0; i < 7 && g + i < msg.size(); ++i) {
      const auto c = uint8_t(msg[g + i]);
      wire += char(c & 0x7F);
      if (c & 0x80) top = uint8_t(top | 1u << i);
    }
    wire += char(top);
  }
  const auto w = uint8_t(wire.size());
  return Bytes{'U', char(w), 1, 0, char((w + 1) & 0x7F)} + wire;
}

const Bytes ACCEPTED{'U', 2, 1, 0, 3, 2, 0};
const Bytes BAD_BLOCK{'U', 2, 1, 0, 3, 1, 0};

// The data of the one block that follows an acknowledgement in what the
// PC heard; empty when there is none.
Bytes answer_in(const Bytes& heard) {
  const size_t at = heard.find(ACCEPTED);
  if (at == Bytes::npos || heard.size() < at + 7 + 5) return {};
  const Bytes b = heard.substr(at + 7);
  if (b[0] != 'U') return {};
  const size_t w = uint8_t(b[1]);
  if (b.size() < 5 + w) return {};
  Bytes out;
  for (size_t g = 0; g < w; g += 8) {
    const size_t len = w - g < 8 ? w - g - 1 : 7;
    const auto top = uint8_t(b[5 + g + len]);
    for (size_t i = 0; i < len; ++i) out += char(uint8_t(b[5 + g + i]) | ((top >> i) & 1 ? 0x80 : 0));
  }
  return out;
}

inline std::string pc_napr() {
  return LineCentre::napr_head("ЦЕНТР С ПК") +
         "N011 NOP ZUV_T  SBR 000011 M 000 000 (11111) 0 СБОР\n"
         "L004/050 001 0 B 00000000000000000 0 0 00 00 0\nE;\n"
         "N050 NOP ZUV_T  IBM 000050 M 000 000 (11111) 0 ПК\n"
         "L000/050 001 0 B 00000000000000000 0 0 00 00 0\n"
         "L001/050 002 0 B 00000000000000000 0 0 00 00 0\nE;\n";
}

class PcLink : public LineCentre {
 protected:
  // The emulated board's channels are computer ports: every byte is data.
  void board_settings() override { plat::settings_set("port.3F8", "kind", "I"); }
  static constexpr int FIRST = 0, SECOND = 1, NAPR = 50, SBR = 11;
  void SetUp() override {
    SetUpCentre(pc_napr());
    if (HasFatalFailure()) return;
    // Computer lines: the line layer passes their bytes as they are.
    VOB[0].type = INF_RS[0].type = 'I';
    ASSERT_EQ(TABLIN[SECOND].type_line, tln_IBM);
    ASSERT_EQ(TABLIN[SECOND].num_exp_line, 2);
    ASSERT_NE(STB_SBR, nullptr);
    ASSERT_EQ(STB_SBR->num, SBR);
    for (int l : {FIRST, SECOND}) TABLIN[l].p_emulat = 0;
  }
  // n telegrams waiting in queue 0 of a direction, spread over priorities.
  void queue(int napr, int n) {
    for (int k = 0; k < n; ++k) {
      const std::string text = "ZCZC WAITING NNNN";
      t_pascom p = tln(123250, k % 5, 4, uint16_t(text.size()));
      ASSERT_EQ(c_creat(&p, text.c_str()), 1);
      ASSERT_EQ(que_copy_np(napr, 0, k % 5, p.dcom, 0), TRUE);
    }
  }
  static t_stln state(int line) { return TABLIN[line].state_line; }
  // Sends a request and waits (at most 20 s of the clock: the line runs at
  // 50 baud) for the answer; what the PC heard meanwhile goes to heard.
  static Bytes ask(zuvtest::FarEnd& pc, const Bytes& request, Bytes* heard = nullptr) {
    pc.take();
    pc.send(block_of(request));
    Bytes all, a;
    for (int k = 0; k < 40 && a.empty(); ++k) {
      wait_s(0.5);
      all += pc.take();
      a = answer_in(all);
    }
    if (heard) *heard = all;
    return a;
  }
};

// The "Q " request is answered with both counts; any other request, "Q"
// without its blank included, with "NERROR_DIR"; the answer waits for the
// PC's acknowledgement and the link then takes the next request.
TEST_F(PcLink, AnswersTheQueueRequestAndRefusesAnyOther) {
  queue(NAPR, 7);
  queue(SBR, 12);
  struct Case {
    Bytes request, answer;
  };
  const std::vector<Case> cases = {
      {"Q ", Bytes("Y 000007 000012", 15) + '\0'},
      {"QX", Bytes("NERROR_DIR") + '\0'},
      {"STATUS", Bytes("NERROR_DIR") + '\0'},
      {"Q ANY MORE", Bytes("Y 000007 000012", 15) + '\0'},
  };
  std::vector<Bytes> got;
  t_stln at_start = S_RS;
  run({{SECOND, ibm_op1}}, [&] {
    zuvtest::FarEnd pc;
    ASSERT_TRUE(pc.dial(port(SECOND)));
    wait_s(4);
    at_start = state(FIRST);
    for (const Case& c : cases) {
      got.push_back(ask(pc, c.request));
      pc.send(ACCEPTED);
      wait_s(1);
    }
  });
  EXPECT_EQ(at_start, S_PB);
  ASSERT_EQ(got.size(), cases.size());
  for (size_t k = 0; k < cases.size(); ++k) EXPECT_EQ(got[k], cases[k].answer) << cases[k].request;
}

// A PC that does not ask within 30 s puts both lines in alarm; its next
// "Q " brings both back to working. A block the protocol cannot take (one
// wire byte, no data) is refused, and no earlier answer goes out again.
TEST_F(PcLink, SilenceRaisesTheAlarmAndARequestEndsIt) {
  t_stln quiet[2] = {}, back[2] = {};
  Bytes after_empty;
  Bytes answer;
  run({{SECOND, ibm_op1}}, [&] {
    zuvtest::FarEnd pc;
    ASSERT_TRUE(pc.dial(port(SECOND)));
    wait_s(5);
    answer = ask(pc, "Q ");
    pc.send(ACCEPTED);
    wait_s(1);
    pc.send(Bytes{'U', 1, 1, 0, 2, 0});
    wait_s(2);
    after_empty = pc.take();
    wait_s(25);
    quiet[0] = state(FIRST);
    quiet[1] = state(SECOND);
    ask(pc, "Q ");
    pc.send(ACCEPTED);
    wait_s(1);
    back[0] = state(FIRST);
    back[1] = state(SECOND);
  });
  EXPECT_EQ(answer.substr(0, 2), "Y ");
  EXPECT_EQ(after_empty, BAD_BLOCK) << "refused, nothing sent again";
  EXPECT_EQ(quiet[0], S_BA);
  EXPECT_EQ(quiet[1], S_BA);
  EXPECT_EQ(back[0], S_PB);
  EXPECT_EQ(back[1], S_PB);
}

}  // namespace
