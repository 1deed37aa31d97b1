// Telegrams handed in and received by exchange subscribers: 200 subscriber
// lines at 50 baud on 2 emulated boards (each board served by the board
// emulator in a process of its own over a unix socket), every line running
// the exchange line process, the clock process flushing the store's files
// and passing the attention to the directions with telegrams waiting, the
// day's call records kept.
//
// Subscriber k (line k, a direction of its own, number 123300 + k, a
// registered paying subscriber) calls the centre's reception number 123222
// over and over: it gives its answer-back when asked, takes the centre's,
// types a telegram for centre 200 (which waits there, on a trunk without a
// line), asks the centre's answer-back, takes the receipt and clears; then
// it rests 60 to 90 s. Meanwhile the centre's console stores telegrams for
// the subscribers (as the network would bring them), two a second, to the
// 200 in turn; each goes out on its subscriber's line once that is free:
// the centre rings, asks the answer-back and checks its number, sends the
// telegram, asks the answer-back again, and clears; the subscriber answers
// the ring, gives its answer-back at each request and confirms the clear.
// A feeder process plays all 200 teleprinters, typing one code every 150 ms.
//
// Counters: delivered_per_s, telegrams printed whole at the subscribers per
// second; latency_p99_ms (and the median), from the moment the store took a
// telegram (its c_creat returned in the centre's process) to the last
// character of it printed at the subscriber (the last before the centre
// asks the answer-back after the text), both on the host's monotonic
// clock; handed_in_per_s, receipts printed per second; cpu_pct, the
// centre's share of one core while all this runs (target under 10%).
//
// Run: build/release/bench/bench_subscriber_telegrams. The far ends listen
// on 127.0.0.1 from port 30000 + (pid % 20000) upwards, 128 per board.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench_exchange.h"
#include "config/subscribers.h"
#include "exchange/config.h"
#include "exchange/line.h"
#include "kernel/timers.h"
#include "platform/cp866.h"
#include "store/store.h"
#include "tables/directions.h"

namespace {

constexpr int SUBS = 200;
constexpr int FIRST_NUMBER = 123300, FIRST_NAPR = 100, RECEPTION = 123222;
constexpr double SETTLE_S = 40.0, MEASURE_S = 45.0;
constexpr double FEED_PER_S = 2.0;  // telegrams stored for the subscribers
constexpr uint8_t WHO = 247;        // who are you, as the line layer reads it

bench::Boards g_boards(SUBS);
int g_go_pipe[2] = {-1, -1};
int g_result_pipe[2] = {-1, -1};
bench::Offices g_centre;
bench::Window g_window;
std::map<uint32_t, int64_t> g_stored;  // unique number: when the store took it
// The subscribers' telegrams at the end: waiting (queue 0), being sent
// (queue 1), confirmed (queue 2).
int32_t g_queues[3] = {};

using bench::ANSWER;
using bench::ANSWERED;
using bench::CALL;
using bench::CLEAR;
using bench::now_ms;

// What the feeder reports: its counts in the measuring window, then the
// telegrams printed whole in it.
struct Counts {
  int32_t receipts = 0, refused = 0, cut = 0, calls = 0, rings = 0, bare_rings = 0, printed = 0;
};
struct Printed {
  uint32_t unic;
  int64_t at_ms;
};

// The codes of subscriber k's answer-back: CR LF, the figures shift, "02 ",
// its number, a blank, the Russian shift, a name of five letters, the Latin
// shift (20 codes).
std::string answer_back(int k) {
  char t[32];
  std::snprintf(t, sizeof t, "\r\n02 %06d ", FIRST_NUMBER + k);
  uint8_t reg = REG_UNKNOWN;
  std::string s;
  bench::append_codes(s, std::string(t) + cp866::from_utf8("АБОНЕ"), reg);
  return s + char(REG_LAT);
}

// The codes of subscriber k's telegram for index 200000 + k of centre 200
// and, after it, the who-are-you key (the figures shift and the code of D).
std::string handed_in(int k) {
  char head[48];
  std::snprintf(head, sizeof head, "ЗЦЗЦ П 200%03d\r\n", k % 1000);
  uint8_t reg = REG_UNKNOWN;
  std::string s;
  bench::append_codes(s, cp866::from_utf8(std::string(head) + "МОСКВА ИВАНОВУ ТЕКСТ ТЕЛЕГРАММЫ ДЛЯ ИЗМЕРЕНИЯ\r\nНННН  "),
                      reg);
  return s + char(REG_DIG) + char(13);
}

// One teleprinter of the feeder and its step: resting, calling the
// centre, dialling, handing a telegram in, or rung by the centre. Handing
// in: asked for its answer-back, then waiting for the centre's, typing the
// telegram, waiting for the receipt.
enum Step { IDLE, CALLING, DIALLING, HANDING, RUNG };
enum Phase { ASKED, GREETED, TYPING, RECEIPT };
struct Far {
  int k = 0;
  Step st = IDLE;
  Phase phase = ASKED;
  bench::Keys keys;
  int64_t next_call = 0, called_at = 0;
  uint8_t reg = REG_UNKNOWN;  // the register of what it prints
  std::string heard;          // printed since the last mark (CP866)
  int uns = 0;                // unique numbers printed of the telegram: at its start and its end
  uint32_t unic = 0;
  int64_t last_char = 0;
  int took = 0;  // telegrams printed since it was rung
};

// The rest of subscriber k after each of its calls, 60 to 90 s; and the
// moment of its first call, 0 to 100 s from the start (about a round of a
// call and a rest).
int rest_ms(int k) { return 60000 + k * 7919 % 30000; }
int first_call_ms(int k) { return k * 7919 % 100000; }

// The word has been printed, and after it the end of its line.
bool has_line_after(const std::string& heard, const char* word) {
  const size_t at = heard.find(word);
  return at != std::string::npos && heard.find("\n\r", at) != std::string::npos;
}

// The feeder: plays the subscribers for the settling and the measuring
// windows and writes its counts and the printed telegrams down the result
// pipe.
pid_t start_feeder() {
  if (pid_t pid = bench::fork_reporting_feeder(g_go_pipe, g_result_pipe)) return pid;
  const int64_t start = now_ms();
  const int64_t measure_from = start + int64_t(SETTLE_S * 1000), measure_to = measure_from + int64_t(MEASURE_S * 1000);
  // The centre's clears of the connects' calls are confirmed below.
  const std::vector<int> fds = bench::dial_subscribers(g_boards, SUBS);
  std::vector<Far> far(SUBS);
  for (int i = 0; i < SUBS; ++i) {
    far[size_t(i)].k = i;
    // The first calls spread over a whole round of calls and rests, so
    // that the subscribers call as steadily from the start as later.
    far[size_t(i)].next_call = start + 3000 + first_call_ms(i);
  }
  const std::string receipt_word = "BRUM", refused_word = cp866::from_utf8("НЕ ПРИНЯТА"),
                    un_mark = cp866::from_utf8("УН:");
  Counts n;
  std::vector<Printed> printed;
  auto in_window = [&](int64_t t) { return t >= measure_from && t < measure_to; };
  auto rest = [&](Far& f, int64_t t, int64_t ms) {
    f.st = IDLE;
    f.keys.out.clear();
    f.next_call = std::max(f.next_call, t + ms);
  };
  auto heard = [&](int i, char c, int64_t t) {
    Far& f = far[size_t(i)];
    const int fd = fds[size_t(i)];
    if (c == CLEAR) {
      // Every clear of the centre is confirmed; one in the middle of a
      // hand-in cut it short.
      (void)!write(fd, &CLEAR, 1);
      if (f.st == HANDING && in_window(t)) ++n.cut;
      if (f.st == RUNG && f.took == 0 && in_window(t)) ++n.bare_rings;
      if (f.st != IDLE) rest(f, t, 3000);
    } else if (c == CALL) {
      // Rung (a call of its own that met the centre's gives way).
      (void)!write(fd, &ANSWER, 1);
      f.st = RUNG;
      f.keys.out.clear();
      f.heard.clear();
      f.uns = f.took = 0;
      if (in_window(t)) ++n.rings;
    } else if (c == ANSWERED && f.st == CALLING) {
      f.st = DIALLING;
      f.keys = {bench::digits_of(RECEPTION), t + 1200};  // after the invitation
    } else if (uint8_t(c) < 32) {
      const uint8_t ch = mtk2_ascii(uint8_t(c), f.reg);
      if (ch == WHO && (f.st == HANDING || f.st == RUNG)) {
        // Asked who it is: the answer-back. Rung, a request after the
        // closing unique number ends the telegram printed.
        if (f.st == RUNG && f.uns >= 2) {
          if (in_window(f.last_char)) printed.push_back({f.unic, f.last_char});
          f.uns = 0;
          ++f.took;
        }
        f.keys.out += answer_back(f.k);
        f.keys.next_code = std::max(f.keys.next_code, t + bench::CODE_MS);
        f.heard.clear();
        if (f.st == HANDING && f.phase == ASKED) f.phase = GREETED;
      } else if (ch && ch != MARK_DIG && ch != MARK_LAT && ch != MARK_RUS) {
        f.heard += char(ch);
        f.last_char = t;
        // " УН:" and eight digits: the telegram's unique number.
        const size_t h = f.heard.size();
        if (f.st == RUNG && h >= 11 && f.heard.compare(h - 11, 3, un_mark) == 0 &&
            std::all_of(f.heard.end() - 8, f.heard.end(), [](char d) { return d >= '0' && d <= '9'; })) {
          f.unic = uint32_t(std::strtoul(f.heard.c_str() + h - 8, nullptr, 10));
          ++f.uns;
        }
      }
    }
  };
  auto step = [&](int i, int64_t t) {
    Far& f = far[size_t(i)];
    const int fd = fds[size_t(i)];
    if (f.st == HANDING && f.keys.out.empty()) {
      if (f.phase == GREETED && has_line_after(f.heard, receipt_word.c_str())) {
        // The centre's answer-back is in: the telegram, then the request.
        f.phase = TYPING;
        f.keys = {handed_in(f.k), t + 500};
        f.heard.clear();
      } else if (f.phase == RECEIPT &&
                 (has_line_after(f.heard, receipt_word.c_str()) || has_line_after(f.heard, refused_word.c_str()))) {
        if (in_window(t)) ++(f.heard.find(refused_word) != std::string::npos ? n.refused : n.receipts);
        (void)!write(fd, &CLEAR, 1);
        rest(f, t, rest_ms(f.k));
      }
    }
    if (f.st == CALLING && t - f.called_at > 10000) {
      // Not answered: try again later.
      (void)!write(fd, &CLEAR, 1);
      rest(f, t, 5000);
    }
    if (f.st == IDLE && t >= f.next_call) {
      (void)!write(fd, &CALL, 1);
      f.st = CALLING;
      f.called_at = t;
      if (in_window(t)) ++n.calls;
    }
    if (f.keys.type(fd, t)) {
      if (f.st == DIALLING) {
        f.st = HANDING;
        f.phase = ASKED;
        f.heard.clear();
      } else if (f.st == HANDING && f.phase == TYPING) {
        f.phase = RECEIPT;
        f.heard.clear();
      }
    }
  };
  bench::play(fds, measure_to, heard, step);
  n.printed = int32_t(printed.size());
  (void)!write(g_result_pipe[1], &n, sizeof n);
  (void)!write(g_result_pipe[1], printed.data(), printed.size() * sizeof(Printed));
  close(g_result_pipe[1]);
  for (;;) pause();
}

// A telegram for subscriber k stored as the network would bring it (its
// stored first line is not sent), and the moment the store took it.
void store_for(int k) {
  const std::string t = cp866::from_utf8("ЗЦЗЦ ") + "\xF8" +
                        cp866::from_utf8("017 " + std::to_string(FIRST_NUMBER + k) +
                                         " 1\r\nМОСКВА ИВАНОВУ=\r\nПРИЕЗЖАЮ ЗАВТРА=\r\nПЕТРОВ\r\n");
  t_pascom p = bench::trip_passport(t.size());
  p.index = uint16_t((FIRST_NUMBER + k) % 1000);
  p.type_net = net_AT;
  p.pp = 1;
  p.rc_time = zuv_now();
  if (c_creat(&p, t.c_str()) == 1) g_stored[p.unic] = now_ms();
}

// Waits in the console process until the host's monotonic clock reads `ms`.
void pause_until(int64_t ms) {
  const int64_t left = ms - now_ms();
  if (left > 0) proc_pause(uint32_t(left));
}

void console() {
  bench::wait_s(1.0);  // every line process has started
  (void)!write(g_go_pipe[1], "g", 1);
  const int64_t go = now_ms();
  const int64_t measure_from = go + int64_t(SETTLE_S * 1000), measure_to = measure_from + int64_t(MEASURE_S * 1000);
  bool measuring = false;
  for (int j = 0;; ++j) {
    // The next telegram, or the window's start or end if sooner.
    const int64_t at = go + 2000 + int64_t(j * 1000 / FEED_PER_S);
    if (!measuring && at >= measure_from) {
      pause_until(measure_from);
      g_window.begin();
      measuring = true;
    }
    if (at >= measure_to) break;
    pause_until(at);
    store_for(j % SUBS);
  }
  pause_until(measure_to);
  g_window.end();
  for (int k = 0; k < SUBS; ++k)
    for (int q = 0; q < 3; ++q) g_queues[q] += c_give_comm_all(FIRST_NAPR + k, q);
  bench::wait_s(4.0);  // the feeder has written its figures
  proc_exit_to_main();
}

// The three directions every file needs, the trunk to centre 200 the
// subscribers' telegrams wait for, and a direction for each subscriber.
std::string directions() {
  std::string s = std::string(bench::DIRECTIONS_HEAD) + bench::TRUNK_200;
  for (int k = 0; k < SUBS; ++k) s += bench::subscriber_direction(FIRST_NAPR + k, FIRST_NUMBER + k, k);
  return s;
}

bool set_up() {
  if (!g_boards.start_emulators("subscribers")) return bench::fail("the board emulators");
  g_boards.children.push_back(start_feeder());
  if (!g_centre.start(g_boards, SUBS, directions(), 400, 20000, console, dial_ckk)) return false;
  if (!bench::keep_call_records(g_boards, SUBS)) return false;
  // The subscriber network's centre 123 is this one; its reception number.
  AT_ROUTE_LOC[0] = 123;
  D_COMM_AT = RECEPTION;
  ROUTE_TLG_AT = 0;
  for (int k = 0; k < SUBS; ++k)
    if (abon_insert({FIRST_NUMBER + k, hozr, FALSE}) < 0) return bench::fail("the subscribers");
  g_stored.clear();
  std::fill(std::begin(g_queues), std::end(g_queues), 0);
  return true;
}

void tear_down() { bench::Offices::stop(g_boards); }

void BM_SubscriberTelegrams(benchmark::State& state) {
  if (!bench::run(state, set_up, tear_down, "the centre could not start")) return;
  Counts n;
  std::vector<Printed> printed;
  if (bench::read_whole(g_result_pipe[0], &n, sizeof n) && n.printed > 0) {
    printed.resize(size_t(n.printed));
    if (!bench::read_whole(g_result_pipe[0], printed.data(), printed.size() * sizeof(Printed))) printed.clear();
  }
  close(g_result_pipe[0]);
  std::vector<double> ms;
  int unknown = 0;
  for (const Printed& x : printed) {
    const auto s = g_stored.find(x.unic);
    if (s == g_stored.end()) ++unknown;
    else ms.push_back(double(x.at_ms - s->second));
  }
  std::sort(ms.begin(), ms.end());
  const double p50 = bench::percentile(ms, 50), p99 = bench::percentile(ms, 99);
  state.counters["delivered_per_s"] = double(printed.size()) / MEASURE_S;
  state.counters["latency_p99_ms"] = p99;
  state.counters["handed_in_per_s"] = n.receipts / MEASURE_S;
  state.counters["cpu_pct"] = g_window.share * 100;
  std::printf("\n%d exchange subscribers at 50 baud handing telegrams in and taking them:\n", SUBS);
  std::printf("  %.2f telegrams printed whole per second (%zu in %.0f s; %.1f stored a second for them)\n",
              double(printed.size()) / MEASURE_S, printed.size(), MEASURE_S, FEED_PER_S);
  std::printf("  of the %zu stored for them: %d confirmed, %d being sent, %d waiting for their lines at the end\n",
              g_stored.size(), g_queues[2], g_queues[1], g_queues[0]);
  std::printf("  from stored to its last character printed: median %.0f ms, 99th percentile %.0f ms%s\n", p50, p99,
              unknown ? " (some printed telegrams were not the console's)" : "");
  std::printf("  %.2f telegrams handed in per second (%d receipts, %d refused, %d hand-ins cut short; "
              "%d calls, %d rings, %d of them without a telegram)\n",
              n.receipts / MEASURE_S, n.receipts, n.refused, n.cut, n.calls, n.rings, n.bare_rings);
  std::printf("  centre CPU %.2f%% of one core (target < 10%%), input ring peak %d, links held %llu times\n",
              g_window.share * 100, g_window.ring_peak, static_cast<unsigned long long>(g_window.holds));
}

}  // namespace

BENCHMARK(BM_SubscriberTelegrams)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
