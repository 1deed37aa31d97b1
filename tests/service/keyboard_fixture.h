// The keyboard-entry indexing position of a centre of tests (support/
// line_centre.h): line 2 of direction 60 (type IND) runs proc3 against a
// raw far end that answers the centre's calls and its answer-back requests
// as the position's teleprinter would. Routing knows an office (direction
// 30, index 123250), the trunk to centre 200 (direction 31), the
// notification direction (70) and the collection direction (80).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/cp866.h"
#include "service/keyboard.h"
#include "service/service.h"
#include "store/queues.h"
#include "store/route.h"
#include "store/store.h"
#include "support/line_centre.h"
#include "support/telegraph.h"
#include "tables/desln.h"
#include "tables/directions.h"

namespace kbtest {

constexpr int LINE = 2, IND = 60, OFFICE = 30, TRUNK = 31, KCC = 70, SBR = 80;

inline std::string napr(const char* flags = "00000000000000000 0 0") {
  return LineCentre::napr_head("ЦЕНТР ИНДЕКСАЦИИ") +
         "N060 NOP ZUV_T  IND 000060 M 000 000 (11111) 0 ИНДЕКСАЦИЯ\n"
         "L002/050 001 0 B " + std::string(flags) + " 00 00 0\nE;\n"
         "N030 NOP ZUV_T  ODP 123456 M 000 000 (11111) 0 ОТДЕЛЕНИЕ\n"
         "L004/050 001 0 B 00000000000000000 0 0 00 00 0\nZ123250\nE;\n"
         "N031 NOP ZUV_T  MAG 000031 M 000 000 (11111) 0 ЦЕНТР 200\n"
         "L005/050 001 0 B 00000000000000000 0 0 00 00 0\nI200\nE;\n"
         "N070 NOP ZUV_T  KCC 000070 M 000 000 (11111) 0 КСС\n"
         "L007/050 001 0 B 00000000000000000 0 0 00 00 0\nZ123970\nE;\n"
         "N080 NOP ZUV_T  SBR 000080 M 000 000 (11111) 0 СБОР\n"
         "L003/050 001 0 B 00000000000000000 0 0 00 00 0\nZ123980\nE;\n";
}

// The far end: answers the centre's call (245) with 253 and its
// answer-back request with `answerback`, and keeps what it heard.
struct Position {
  zuvtest::FarEnd f;
  std::string raw, answerback = "ABCDEFGHIJKLMNOPQRST";
  bool figures = false;
  size_t mark = 0;
  void poll() {
    for (char c : f.take()) {
      raw += c;
      if (c == zuvtest::RAW_CALL) f.send("*");
      if (uint8_t(c) >= 32) continue;
      if (c == 4) figures = true;
      else if (c == 0 || c == 31) figures = false;
      else if (figures && c == 13) f.type(answerback);
    }
  }
  // Lets the centre run s seconds of its clock, keeping up every half second.
  void run(double s) {
    for (double t = 0; t < s; t += 0.5) {
      proc_pause(500);
      poll();
    }
  }
  void type(const std::string& utf8) {
    f.type(utf8);
    run(0.5);
  }
  // What the teleprinter printed since the last look (UTF-8).
  zuvtest::Reg reg = zuvtest::Reg::none;
  std::string printed() {
    const std::string s = zuvtest::text_of(raw.substr(mark), reg);
    mark = raw.size();
    return s;
  }
};

class KeyboardLine : public LineCentre {
 protected:
  virtual std::string directions() const { return napr(); }
  void SetUp() override {
    SetUpCentre(directions());
    STB_ROUTE* np = TB_NAPR[IND];
    np->wt_call_cnf = 10;
    np->wt_break_cnf = 2;
    np->wt_get_ao = 10;
  }
  // Runs the position: the line's process and the script with its far end
  // called in.
  void position(std::function<void(Position&)> script) {
    script_ = std::move(script);
    run({{LINE, proc3}}, [this] {
      Position pos;
      EXPECT_TRUE(pos.f.dial(port(LINE)));
      pos.run(15);
      EXPECT_EQ(TABLIN[LINE].state_line, S_PB) << "the position answered the call";
      pos.printed();
      script_(pos);
    });
  }
  static DESLN& d() { return TABLIN[LINE]; }
  static t_loclrm& loc() { return *kb_loc(LINE); }
  // A telegram waiting for indexing (the address part between the "=").
  static uint32_t queue(const std::string& utf8_text, int prt = 3, int ctg = 4, int type = 0) {
    const std::string text = cp866::from_utf8(utf8_text);
    t_pascom p = tln(123777, prt, ctg, uint16_t(text.size()));
    p.c_count_d = 12;
    p.c_count_t = 11;
    EXPECT_EQ(c_creat(&p, text.c_str()), 1);
    if (type) {
      p.type = uint16_t(type);
      EXPECT_EQ(pasp_write(&p, p.dcom), 1);
    }
    EXPECT_EQ(que_copy_np(IND, 0, prt, p.dcom, 0), TRUE);
    send_att(IND);
    return p.dcom;
  }
  static std::string telegram() {
    return "ЗЦЗЦ 017 П123 900 1\r\n(200 200300/01 0017 0959 21.12)\r\n\nМОСКВА ИВАНОВУ=\r\n"
           "ПРИЕЗЖАЮ ЗАВТРА=\r\nПЕТРОВ\r\nНННН  ";
  }
  // The direction whose queue holds the slot, and which queue.
  static std::pair<int, int> where(uint32_t slot) { return {QUE[slot].nom_napr, QUE[slot].nom_que}; }

 private:
  static inline std::function<void(Position&)> script_;
};

}  // namespace kbtest
