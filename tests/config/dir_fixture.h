// A centre's data directory (ConfDir) with its list and parameter file read,
// a line table of 1,024 free lines, and the directions file written from a
// UTF-8 text (converted to CP866 with CR LF), ready for route_start.
#pragma once

#include <vector>

#include "config/conf_fixture.h"
#include "config/directions.h"
#include "config/params.h"
#include "config/services.h"
#include "platform/cp866.h"
#include "platform/keyboard.h"
#include "tables/directions.h"
#include "tables/parprot.h"

class DirDir : public ConfDir {
 protected:
  void SetUp() override {
    ConfDir::SetUp();
    put_conf();
    ASSERT_EQ(start_file_s(), 0);
    make_lines(1024);
    // An unexpected question is answered no: keys run dry as Esc (as reset).
  }
  void make_lines(int n) {
    table.assign(size_t(n + 2), DESLN{});
    answers.assign(size_t(n + 2) * 21, '&');
    TABLIN = table.data();
    QLINES = uint16_t(n);
    QLINES_TOTAL = uint16_t(n + 2);
    for (int i = 0; i < n + 2; ++i) {
      TABLIN[i].auto_ans = &answers[size_t(i) * 21];
      clear_desc_line(i);
    }
  }
  // UTF-8 text with LF line ends -> CP866 with CR LF.
  static std::string to_file(const std::string& utf8) {
    std::string out;
    for (char c : cp866::from_utf8(utf8)) {
      if (c == '\n') out += '\r';
      out += c;
    }
    return out;
  }
  static std::string fixture(const std::string& name) {
    std::ifstream in(std::string(ZUV_SOURCE_DIR) + "/tests/fixtures/directions/" + name,
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void put_napr(const std::string& utf8) { put("NAPR.CFG", to_file(utf8)); }
  // Closes the files route_start keeps open, so that a second start opens them anew.
  void close_line_files() {
    if (F_A_ANSWER >= 0) ZUV_close(F_A_ANSWER);
    if (F_NOTES >= 0) ZUV_close(F_NOTES);
    F_A_ANSWER = F_NOTES = -1;
  }
  int start() {
    close_line_files();
    for (int i = 0; i < QLINES_TOTAL; ++i) {
      clear_desc_line(i);
      TABLIN[i].pParProt = nullptr;
    }
    return route_start();
  }
  // Header and the three directions every file needs.
  static std::string base() {
    return "001 002 ЦЕНТР\n000000 000000;\n000000\n000000\n000000\n"
           "N001 NOP ZUV_T  PRT 000001 M 000 000 (11100) 0 ПРОТОКОЛ\nE;\n"
           "N002 NOP ZUV_T  ASY 000002 M 000 000 (11100) 0 АСУ\nE;\n"
           "N003 NOP ZUV_T  AKC 000003 M 000 000 (11100) 0 АКС\nE;\n";
  }
  std::vector<DESLN> table;
  std::string answers;
};
