// The office centres of the benchmarks: `count` office lines (lines
// 0 .. count - 1) on the emulated boards of bench_boards.h, every one running
// the office line process (or another line body), the clock process flushing the store's files at
// the parameter file's periods, the current archive on local disk (drive C
// of the boards' directory), and the benchmark's console process; what
// the office benchmarks' far ends type, and the console's waits.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "bench_boards.h"
#include "bench_centre.h"
#include "config/directions.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "lines/buffer.h"
#include "lines/mtk2.h"
#include "office/office.h"
#include "platform/cp866.h"
#include "platform/drives.h"
#include "platform/pump.h"
#include "run/run.h"
#include "store/store.h"
#include "super/clock.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"

namespace bench {

// The 5-bit codes a teleprinter sends for a CP866 text (a blank, CR and LF
// in every register), keeping its register between texts.
inline void append_codes(std::string& out, const std::string& cp866_text, uint8_t& reg) {
  for (unsigned char ch : cp866_text) {
    uint8_t codes[2];
    int n = ascii_mtk2(ch, codes, reg);
    for (int k = 0; k < n; ++k) out += char(codes[k]);
  }
}

// The control group that opens an office's link.
inline const char* const LINK_OPEN = "ЗЦЗЦ КС ВАШ 000=000 НННН  ";

// The codes of the control group that opens an office's link.
inline size_t link_codes() {
  uint8_t reg = REG_UNKNOWN;
  std::string s;
  append_codes(s, cp866::from_utf8(LINK_OPEN), reg);
  return s.size();
}

// What one office types: the link opened, then telegrams 1 to 999, each
// the codes telegram(n, reg) gives; and the codes of one telegram of it.
template <class F>
std::string office_stream(F telegram) {
  uint8_t reg = REG_UNKNOWN;
  std::string s;
  append_codes(s, cp866::from_utf8(LINK_OPEN), reg);
  for (int n = 1; n <= 999; ++n) s += telegram(n, reg);
  return s;
}
inline int codes_per_telegram(const std::string& stream) { return int(stream.size() - link_codes()) / 999; }

// The codes of the benchmarks' telegram number n for the 6-digit index.
inline std::string telegram_codes(int n, int index6, uint8_t& reg) {
  char head[48];
  std::snprintf(head, sizeof head, "ЗЦЗЦ %03d П %06d\r\n", n, index6);
  std::string s;
  append_codes(s, cp866::from_utf8(std::string(head) + "МОСКВА ИВАНОВУ ТЕКСТ ТЕЛЕГРАММЫ " + "ДЛЯ ИЗМЕРЕНИЯ\r\nНННН  "),
               reg);
  return s;
}

// Direction 20, the trunk to centre 200 without a line: telegrams for
// centre 200 wait there.
inline const char* const TRUNK_200 = "N020 NOP ZUV_T  MAG 000020 M 000 000 (11111) 0 TRUNK\r\nI200\r\nE;\r\n";

// The directions of an office benchmark: the three every file needs, one
// office direction of `type` (ODP, ORT) with `lines` lines of the option
// bits `flags`, the trunk to centre 200 its telegrams wait for.
inline std::string office_directions(const char* type, const char* flags, int lines) {
  std::string s = std::string(DIRECTIONS_HEAD) + TRUNK_200 + "N030 NOP ZUV_T  " + type +
                  " 123456 M 000 000 (11111) 0 OFFICES\r\n";
  for (int l = 0; l < lines; ++l) {
    char row[64];
    std::snprintf(row, sizeof row, "L%03d/050 %03d 0 B %s 0 0 00 00 0\r\n", l, l % 100 + 1, flags);
    s += row;
  }
  return s + "Z123250\r\nE;\r\n";
}

// Waits in the console process for `s` seconds of the real clock (the
// kernel's pause: one timer a wait, so that few expiries can meet a full
// input ring, which refuses them).
inline void wait_s(double s) { proc_pause(uint32_t(s * 1000)); }

// One measuring window of the console: its length on the real clock, the
// centre's share of one core, the input ring's peak and the times a link
// was held because the ring was nearly full, all counted from its start
// (begin) to its end (end); measure waits the window out between them.
struct Window {
  double wall_s = 0, share = -1;
  int ring_peak = 0;
  uint64_t holds = 0;
  void begin() {
    Q_READ_S_M = Q_READ_S;
    h0_ = plat::input_holds();
    c0_ = cpu_s();
    t0_ = plat::mono_ms();
  }
  void end() {
    wall_s = double(plat::mono_ms() - t0_) / 1000.0;
    share = (cpu_s() - c0_) / wall_s;
    ring_peak = Q_READ_S_M;
    holds = plat::input_holds() - h0_;
  }

 private:
  uint64_t h0_ = 0, t0_ = 0;
  double c0_ = 0;
};
inline Window measure(double seconds) {
  Window w;
  w.begin();
  wait_s(seconds);
  w.end();
  return w;
}

struct Offices {
  std::vector<DESLN> lines;
  std::string answers;
  char names[9][16] = {"NAPR.CFG", "ANSWER.DAT", "NOTES.DAT", "ZUV.SYS", "PASP.DAT",
                       "COMM.DAT", "QUE.DAT",    "BUF.DAT",   ""};

  // Starts the centre with the directions file `napr` (max_qnapr direction
  // slots) and an archive of `slots_of_archive`; the console process runs
  // `console`. The boards' emulators run already.
  bool start(Boards& boards, int count, const std::string& napr, int16_t max_qnapr, int32_t slots_of_archive,
             void (*console)(), proc_body body = odp) {
    const int SLOTS = count + 2;
    boards.lay_out();
    plat::dos_chdir("C:\\");
    std::ofstream(boards.dir + "/NAPR.CFG", std::ios::binary) << napr;
    plat::pump_reset();
    plat::use_real_clock();
    kernel_reset();
    F_fstart(50);
    time_read_dos();
    START_ZUV = 1;
    isRESERV = 0;
    ZUV_R = 0;
    MAX_QNAPR = max_qnapr;
    EMK_TARX = slots_of_archive;
    FLUSH_SYS = 60;
    FLUSH_QUE = FLUSH_PASP = FLUSH_COMM = 30;
    TARX_MIN = 0;
    SizeKriptZZ = 6;
    name_files(names);
    NAME_BUF = names[7];
    if (!boards.start_driver()) return fail("the driver");
    QLINES = count;
    QLINES_TOTAL = SLOTS;
    NLINES_TIME = count;
    NLINES_FON = count + 1;
    lines.assign(SLOTS, DESLN{});
    answers.assign(size_t(SLOTS) * 21, '&');
    lay_lines(lines, answers, SLOTS);
    if (route_start() != 0) return fail("the directions");
    if (cont_start_0() != 2 || cont_start() != 0 || tarx_start() != 0) return fail("the store");
    if (bufer_start(NAME_BUF) != 0) return fail("the line buffers");
    if (!boards.load()) return false;
    if (RSL_START(SLOTS) != 0) return fail("the line layer");
    READ_KYR = READ_KYW = 0;
    Q_READ_S = 0;
    if (proc_start_start(SLOTS) != 1 || YprStart() != 1 || time_start(SLOTS, count) != 1)
      return fail("the kernel");
    for (int k = 0; k < count; ++k)
      if (proc_start_st(k, body, 3000) != 1) return fail("a line process");
    if (proc_start_st(NLINES_TIME, time_diag_start, 3500) != 1) return fail("the clock process");
    if (proc_start_st(NLINES_FON, console, 3500) != 1) return fail("the console process");
    for (int k = 0; k < SLOTS; ++k) timer_start_n(k, 1);
    enableWriteToBufRead = TRUE;
    START_ZUV = 0;
    return true;
  }

  // The centre ended: the store, its files and the driver's ports with the
  // rest, then the boards.
  static void stop(Boards& boards) {
    zuv_reset();
    boards.tear_down();
  }
};

}  // namespace bench
