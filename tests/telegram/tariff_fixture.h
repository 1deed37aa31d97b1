// A centre's drive C with the shipped message file open, the console's
// screen started (refusals show there) and the demo tariff codes and
// country files in place, read into UTF-8 so that a test can change a line
// of them; one line with its buffer file for the word count.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "config/conf_fixture.h"
#include "console/syswin.h"
#include "kernel/kernel.h"
#include "lines/buffer.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "platform/screen.h"
#include "stat/stat.h"
#include "super/fon.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "telegram/country.h"
#include "telegram/input.h"
#include "telegram/locln.h"
#include "telegram/tariff.h"

class Tariffs : public ConfDir {
 protected:
  void SetUp() override {
    ConfDir::SetUp();
    ASSERT_EQ(checkMsg("ZUV_MSG", 0), 1);
    displ_start();
    lines.assign(3, DESLN{});
    TABLIN = lines.data();
    QLINES = 1;
    QLINES_TOTAL = 3;
    NLINES_FON = 2;
    P_LINE = 2;  // the console
    for (auto& d : lines) d.ndr = -1;
    lines[0].loc_ln = &loc;
    ROUTE_LOC = 100;
    NAME_CD = cd;
    NAME_COUNT = country;
    codes = demo("CODES.CFG");
    countries = demo("COUNTRY.CFG");
  }
  void TearDown() override {
    TABLIN = nullptr;
    QLINES = QLINES_TOTAL = 0;
    NAME_CD = NAME_COUNT = nullptr;
    ConfDir::TearDown();
  }
  static std::string demo(const char* name) {
    std::ifstream in(std::string(ZUV_SOURCE_DIR) + "/data/demo/" + name, std::ios::binary);
    return cp866::to_utf8(std::string(std::istreambuf_iterator<char>(in), {}));
  }
  // The text with its first `from` replaced by `to`.
  static std::string with(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  }
  void put_codes(const std::string& utf8) { put("CODES.CFG", cp866::from_utf8(utf8)); }
  void put_countries(const std::string& utf8) { put("COUNTRY.CFG", cp866::from_utf8(utf8)); }
  // Both demo files loaded.
  void load_demo() {
    put_countries(countries);
    put_codes(codes);
    count_st();
    proc1_st_cod();
  }
  // The row of the screen where a refused load showed its report (the
  // refusal ends the run in order: the message file is opened again).
  template <class F>
  std::string refusal(F load) {
    P_LINE = 0;  // as a line process: the report stays shown
    EXPECT_THROW(load(), ProcExit);
    P_LINE = 2;
    EXPECT_EQ(checkMsg("ZUV_MSG", 0), 1);
    return plat::screen_row_utf8(11);
  }
  static std::string msg(int n) { return cp866::to_utf8(make_msg(int16_t(n))); }

  // The text put at the start of a buffer area of line 0 (the running line).
  void in_buffer(const std::string& cp866_text, t_tarif& trf, int area = 1) {
    if (FBUF < 0) {
      ASSERT_EQ(bufer_start("C:\\BUF.DAT"), 0);
      ASSERT_EQ(InitLocBuffers(0, loc.buffers), 1);
    }
    P_LINE = 0;
    ASSERT_EQ(buf_kyw(0, area, 0), 1);
    for (char c : cp866_text) ASSERT_EQ(buf_write(0, area, uint8_t(c)), 1);
    trf.text = 0;
    trf.dl_text = int16_t(cp866_text.size());
  }
  // The number of the mark with this code.
  static int mark(const std::string& utf8_code) {
    std::string c = cp866::from_utf8(utf8_code);
    for (int k = 0; k < KOL_COD; ++k)
      if (c == TABCOD[k].cod) return k;
    ADD_FAILURE() << "no mark " << utf8_code;
    return -1;
  }

  char cd[16] = "C:\\CODES.CFG";
  char country[16] = "C:\\COUNTRY.CFG";
  std::string codes, countries;
  std::vector<DESLN> lines;
  loc_dsc loc{};
};

// An operator line 0 with its private record and shift record, as the
// line of the current event.
class OperatorLine : public Tariffs {
 protected:
  void SetUp() override {
    Tariffs::SetUp();
    lines[0].loc_ln = &l;
    lines[0].sit = &sit;
    ASSERT_EQ(bufer_start("C:\\BUF.DAT"), 0);
    ASSERT_EQ(InitLocBuffers(0, l.head.buffers), 1);
    ACT_PROC.line = 0;
    P_LINE = 0;
  }
  // The input typed into receive buffer 0, the per-input fields cleared.
  void type(const std::string& cp866_text) {
    start_get_comm();
    for (char c : cp866_text) ASSERT_EQ(buf_write(0, 0, uint8_t(c)), 1);
  }
  std::string section(int16_t at, int16_t len) {
    std::string s;
    buf_kyr(0, 0, at);
    uint8_t c = 0;
    for (int k = 0; k < len && buf_read(0, 0, &c); ++k) s += char(c);
    return cp866::to_utf8(s);
  }
  t_locln l{};
  t_stat_st sit{};
};
