// A telegram typed on operator position 2 of a centre with its real store:
// the demo tariff and country files loaded, the directions below (centre
// 123; the enquiry service with index 123700, the processing workplace 10
// with 123900, the position's own direction 30 with 123456, a trunk to
// centre 200, a subscriber office with 123500 on the subscriber network)
// and the position's record with its receive buffer 0. type() puts an
// input into the buffer and parses it as the acceptance does.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "console/syswin.h"
#include "kernel/trace.h"
#include "lines/buffer.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "platform/screen.h"
#include "stat/stat.h"
#include "store/store_fixture.h"
#include "super/fon.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "telegram/country.h"
#include "telegram/input.h"
#include "telegram/locln.h"
#include "telegram/marks.h"
#include "telegram/tariff.h"

inline std::string typed_napr() {
  return R"(123 000 ЦЕНТР ОПЕРАТОРОВ
123100 123101; Индексы выдачи РИ для ПТ/схем АБА
123102  ; Индекс выдачи УВ и копий для ПТ
123103  ; Индекс PМ обpаботки АТ-тлг
123950  ; Индекс PМ обpаботки пэйдж связи
N001 NOP ZUV_T  PRT 000001 M 000 000 (11111) 0 ПРОТОКОЛ
E;
N002 NOP ZUV_T  ASY 000002 M 000 000 (11111) 0 АСУ
Z123700
E;
N003 NOP ZUV_T  AKC 000003 M 000 000 (11111) 0 АКС
E;
N010 NOP ZUV_T  OBT 000010 M 000 000 (11111) 0 ОБРАБОТКА
L010/050 001 0 B 00000000000000000 0 0 00 00 0
Z123900
E;
N020 NOP ZUV_T  MAG 000020 M 000 000 (11111) 0 ЦЕНТР 200
L020/050 001 0 B 00000000000000000 0 0 00 00 0
I200
E;
N030 NOP ZUV_T  RKG 654321 M 000 000 (11111) 0 ОПЕРАТОРЫ
L002/050 003 0 B 00000000000000000 0 0 00 00 0
Z123456
E;
N040 NAT ZUV_T  ODP 654322 M 000 000 (11111) 0 АБОНЕНТСКОЕ
L004/050 001 0 B 00000000000000000 0 0 00 00 0
Z123500 A
E;
)";
}

class TypedTelegram : public StoreTest {
 protected:
  static constexpr int LINE = 2;
  void SetUp() override {
    SetUpStore(1000, false, typed_napr());
    ASSERT_EQ(checkMsg("ZUV_MSG", 0), 1);
    displ_start();
    put("CODES.CFG", demo("CODES.CFG"));
    put("COUNTRY.CFG", demo("COUNTRY.CFG"));
    NAME_CD = cd;
    NAME_COUNT = country;
    count_st();
    proc1_st_cod();
    ASSERT_EQ(bufer_start("C:\\BUF.DAT"), 0);
    ASSERT_EQ(InitLocBuffers(LINE, l.head.buffers), 1);
    TABLIN[LINE].loc_ln = &l;
    TABLIN[LINE].sit = &sit;
    sit.num_sit = 1234;
    running();
    seen.clear();
    PENDING_SEEN = [](const PendingCall& c) { seen.push_back(c.fn); };
  }
  void TearDown() override {
    PENDING_SEEN = nullptr;
    NAME_CD = NAME_COUNT = nullptr;
    StoreTest::TearDown();
  }
  static std::string demo(const char* name) {
    std::ifstream in(std::string(ZUV_SOURCE_DIR) + "/data/demo/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The position is the line of the current event (also inside a process).
  static void running() {
    P_LINE = LINE;
    ACT_PROC.line = LINE;
  }
  static DESLN& d() { return TABLIN[LINE]; }
  // The input (UTF-8) typed into receive buffer 0, parsed and its marks
  // read as the acceptance does; the parser's and the marks' results.
  int type(const std::string& utf8) {
    running();
    start_get_comm();
    for (char c : cp866::from_utf8(utf8)) EXPECT_EQ(buf_write(LINE, 0, uint8_t(c)), 1);
    const int f = analiz_format();
    if (f) return 100 + f;
    return analiz_cod(&l.trf, l.cod, l.dl_cod, 0);
  }
  // The number of the mark with this code.
  static int mark(const std::string& utf8_code) {
    const std::string c = cp866::from_utf8(utf8_code);
    for (int k = 0; k < KOL_COD; ++k)
      if (c == TABCOD[k].cod) return k;
    ADD_FAILURE() << "no mark " << utf8_code;
    return 0;
  }
  std::string section(int16_t at, int16_t len) {
    std::string s;
    buf_kyr(LINE, 0, at);
    uint8_t c = 0;
    for (int k = 0; k < len && buf_read(LINE, 0, &c); ++k) s += char(c);
    return cp866::to_utf8(s);
  }
  static std::string u8(const std::string& cp) { return cp866::to_utf8(cp); }

  char cd[16] = "C:\\CODES.CFG";
  char country[16] = "C:\\COUNTRY.CFG";
  t_locln l{};
  t_stat_st sit{};
  static inline std::vector<std::string> seen;
};
