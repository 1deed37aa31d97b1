// A duplex office on line 2 of the test centre (direction 30, section 3,
// acceptance point 123456/03), the processing workplace (direction 10,
// index 123900), a trunk to centre 200 (direction 20), a subscriber office
// (line 4, direction 40 of the subscriber network) and the office's far end
// typing as a teleprinter into the emulated board.
#pragma once

#include <fstream>
#include <string>

#include "office/odp.h"
#include "office/office.h"
#include "support/line_centre.h"
#include "tables/params.h"
#include "telegram/country.h"
#include "telegram/tariff.h"

inline std::string office_napr() {
  return LineCentre::napr_head("ЦЕНТР ОТДЕЛЕНИЙ") + R"(N010 NOP ZUV_T  OBT 000010 M 000 000 (11111) 0 ОБРАБОТКА
L010/050 001 0 B 00000000000000000 0 0 00 00 0
Z123900
E;
N020 NOP ZUV_T  MAG 000020 M 000 000 (11111) 0 ЦЕНТР 200
L020/050 001 0 B 00000000000000000 0 0 00 00 0
I200
E;
N030 NOP ZUV_T  ODP 123456 M 000 000 (11111) 0 ОТДЕЛЕНИЕ
L002/050 003 0 B 11111000000000000 0 0 00 00 0
L003/050 004 0 B 00000000000000000 0 0 00 00 0
Z123250
E;
N040 NAT ZUV_T  ODP 654321 M 000 000 (11111) 0 АБОНЕНТСКОЕ
L004/050 001 0 B 00000000000000000 0 0 00 00 0
Z123500 A
E;
)";
}

// The demo centre's tariff codes and countries, written to drive C by
// `put` and loaded; the names stay set while it lives.
struct DemoTariffs {
  char cd[16] = "C:\\CODES.CFG";
  char country[16] = "C:\\COUNTRY.CFG";
  template <class Put>
  void load(Put put) {
    for (const char* f : {"CODES.CFG", "COUNTRY.CFG"}) {
      std::ifstream in(std::string(ZUV_SOURCE_DIR) + "/data/demo/" + f, std::ios::binary);
      put(f, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    NAME_CD = cd;
    NAME_COUNT = country;
    count_st();
    proc1_st_cod();
  }
  ~DemoTariffs() { NAME_CD = NAME_COUNT = nullptr; }
};

class OfficeLine : public LineCentre {
 protected:
  static constexpr int LINE = 2;
  void SetUp() override {
    SetUpCentre(office_napr());
  }
  // Runs the office process on LINE (and on `more`) with the script.
  void office(std::function<void()> script, std::initializer_list<int> more = {}) {
    std::map<int, proc_body> bodies{{LINE, odp}};
    for (int l : more) bodies[l] = odp;
    run(bodies, std::move(script));
  }
  // The office dialled in and its link opened; the first tick has passed.
  void with_link(std::function<void(zuvtest::FarEnd&)> body) {
    office([&] {
      wait_s(11);  // the office process has started and told the office its link is open
      zuvtest::FarEnd f;
      ASSERT_TRUE(f.dial(port(LINE)));
      wait_s(1);
      open_link(f);
      ASSERT_EQ(TABLIN[LINE].state_line, S_PB);
      drain(f);
      si();
      body(f);
    });
  }
  // Lets the SI messages waiting for the line go out and forgets what the
  // far end heard of them.
  static void drain(zuvtest::FarEnd& f, int line = LINE) {
    for (int k = 0; k < 900; ++k) {
      const t_loc_op* lop = odp_loc(line);
      if (!lop || (!lop->MESS && !lop->ISPUT && !lop->TRANS && lop->state_sign == 0)) break;
      wait_s(1);
    }
    wait_s(1);
    f.take();
  }
  // The office opens its link: the "ВАШ" group with the centre's number.
  static void open_link(zuvtest::FarEnd& f, int number = 0) {
    char t[64];
    std::snprintf(t, sizeof t, "ЗЦЗЦ КС ВАШ %03d=%03d НННН  ", number, number);
    f.type(t);
    wait_s(1);
  }
  // A telegram as an office types it.
  static std::string telegram(int number, const std::string& mark, const std::string& dest,
                              const std::string& text) {
    char h[64];
    std::snprintf(h, sizeof h, "ЗЦЗЦ %03d ", number);
    return h + mark + " " + dest + "\n" + text + "\nНННН  ";
  }
  static t_loc_op& record() { return *static_cast<t_loc_op*>(TABLIN[LINE].loc_ln); }
  static std::string u8(const std::string& cp866_text) { return cp866::to_utf8(cp866_text); }
};
