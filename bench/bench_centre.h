// What every benchmark's centre is made of, boards or none: the head of its
// directions file, the names of the store's files, the table of its lines,
// and the passport of the round trips' telegram. Included by the benchmarks
// and by bench_offices.h; nothing here can fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "run/run.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/params.h"

namespace bench {

// The centre's own line of the directions file and the three directions
// every file needs (printer, answers, acknowledgements).
inline const char* const DIRECTIONS_HEAD =
    "123 000 BENCH\r\n000000 000000;\r\n000000\r\n000000\r\n000000\r\n"
    "N001 NOP ZUV_T  PRT 000001 M 000 000 (11111) 0 P\r\nE;\r\n"
    "N002 NOP ZUV_T  ASY 000002 M 000 000 (11111) 0 A\r\nE;\r\n"
    "N003 NOP ZUV_T  AKC 000003 M 000 000 (11111) 0 K\r\nE;\r\n";

// The store's files by the first seven of `names`: directions, answers,
// notes, system, passports, texts, queues.
inline void name_files(char (*names)[16]) {
  NAME_NAPR = names[0];
  NAME_A_ANSWER = names[1];
  NAME_NOTES = names[2];
  NAME_SYS = names[3];
  NAME_PASP = names[4];
  NAME_COMM = names[5];
  NAME_QUE = names[6];
}

// The table of `slots` lines (the lines, then the clock's and the
// console's slots): each its own 21 bytes of automatic answer in `answers`,
// cleared; the console's slot is the current line.
inline void lay_lines(std::vector<DESLN>& lines, std::string& answers, int slots) {
  TABLIN = lines.data();
  for (int i = 0; i < slots; ++i) {
    TABLIN[i].auto_ans = &answers[size_t(i) * 21];
    clear_desc_line(i);
  }
  P_LINE = NLINES_FON;
}

// The passport of the round trips' telegram of `size` bytes from office
// 123100, priority 3, from no line.
inline t_pascom trip_passport(size_t size) {
  t_pascom p{};
  p.route = 123;
  p.index = 100;
  p.prt = 3;
  p.ctg = 4;
  p.size = uint16_t(size);
  p.nline = -1;
  return p;
}

}  // namespace bench
