// The measuring tools of the emulated board: the distortion generator and
// meter and the ondulator's capture, driven by their raw command bytes on a
// channel with a loop-back plug (channel 0) and on one with a raw far end
// (channel 1), read back as the centre's ring gets them. The capture is
// decoded here as the ondulator reads a trace: words to stretches, and
// characters sampled half a bit into each element.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "board_centre.h"
#include "lines/rsl.h"
#include "platform/emulator/line_signal.h"
#include "support/ports.h"

namespace {

constexpr int LOOP = 0, FAR = 1;
constexpr uint8_t OND_STOP = 0x50, OND_RESET = 0x51, OND_CAPTURE = 0x4F;
constexpr uint8_t MSR_START = 0x5C, MSR_RESTART = 0x5D, MSR_RESULT = 0x5E, MSR_STOP = 0x5F;
constexpr uint8_t GEN_LEVEL0 = 0x6D, GEN_STOP = 0x73;
constexpr int KW_BIT_50 = 64;  // samples of 312 us in a bit at 50 baud, as the ondulator counts them

// A stretch of constant levels: its length in samples, the received and the
// sent wire's level.
struct Stretch {
  uint64_t len;
  int rx, tx;
};

// The words of a capture up to its first empty word, as stretches.
std::vector<Stretch> stretches(const std::vector<uint16_t>& words) {
  std::vector<Stretch> st;
  uint64_t high = 0;
  for (uint16_t w : words) {
    if ((w & 0x7FFF) == 0) break;
    if (w & 0x8000) {
      high = w & 0x1FFF;
      continue;
    }
    st.push_back({high * 8192 + (w & 0x1FFF), (w >> 13) & 1, (w >> 14) & 1});
    high = 0;
  }
  return st;
}

// One wire's samples.
std::vector<int> samples(const std::vector<Stretch>& st, bool sent) {
  std::vector<int> s;
  for (const Stretch& x : st) s.insert(s.end(), x.len, sent ? x.tx : x.rx);
  return s;
}

// The 5-bit codes on a wire: a start is a space still there half a bit on
// and a mark at the stop point; the code is the complement of the five
// data elements, the first the most significant.
std::vector<uint8_t> decode(const std::vector<int>& s, int bit) {
  std::vector<uint8_t> codes;
  const size_t stop = size_t(bit) * 6 + size_t(bit) / 2;
  for (size_t i = 1; i + stop < s.size(); ++i) {
    if (!(s[i] == 0 && s[i - 1] == 1 && s[i + size_t(bit) / 2] == 0 && s[i + stop] == 1)) continue;
    uint8_t code = 0;
    for (int k = 1; k <= 5; ++k) code = uint8_t(code << 1 | (s[i + size_t(k * bit + bit / 2)] ^ 1));
    codes.push_back(code);
    i += stop;
  }
  return codes;
}

}  // namespace

class Measure : public BoardCentre {
 protected:
  void SetUp() override {
    BoardCentre::SetUp();
    far_base = zuvtest::free_tcp_ports(8);
    plat::settings_set("emulator.3F8", "port_base", std::to_string(far_base));
    plat::settings_set("emulator.3F8", "far", "raw");
    plat::settings_set("emulator.3F8", "far.0", "loop");
    plat::settings_set("emulator.3F8", "distortion.1", "12");
    start();
    load(0);
    ASSERT_EQ(start_work(0), 1);
    READ_KYR = READ_KYW = 0;
    Q_READ_S = 0;
  }
  // Bytes to the board's channel, sent at once (before the far end's next).
  void out(int ch, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) disprs_zap_buf(0, ch, b);
    plat::pump_output();
  }
  // What the channel gives the centre until `n` bytes have come, or until
  // the board has had `ms` of its clock to give more.
  std::vector<uint8_t> in(int ch, size_t n, uint32_t ms = 20000) {
    std::vector<uint8_t> got;
    const uint64_t until = plat::mono_ms() + ms;
    pump_until([&] {
      SIORS ev;
      while (rs_read(&ev))
        if (ev.sourc == 0 && ev.line == unsigned(ch) && ev.s != '{') got.push_back(ev.s);
      return got.size() >= n || plat::mono_ms() > until;
    });
    return got;
  }
  // The meter's answer to 186: the 186 and the result byte, or nothing.
  std::vector<uint8_t> result(int ch) {
    out(ch, {MSR_RESULT});
    return in(ch, 2, 1000);
  }
  // A capture: its "O" and 1024 words.
  std::vector<uint16_t> capture(int ch) {
    out(ch, {OND_CAPTURE});
    const std::vector<uint8_t> b = in(ch, 1 + 3 * plat::emu::TRACE_WORDS);
    EXPECT_EQ(b.size(), 1u + 3 * plat::emu::TRACE_WORDS);
    if (b.size() != 1 + 3 * plat::emu::TRACE_WORDS) return {};
    EXPECT_EQ(b[0], 'O');
    std::vector<uint16_t> w;
    for (size_t k = 1; k + 2 < b.size(); k += 3) {
      EXPECT_NE(b[k], '2');
      EXPECT_NE(b[k + 1], '2');
      w.push_back(uint16_t((b[k] & 0x3F) << 10 | (b[k + 1] & 0x3F) << 4 | (b[k + 2] & 0x0F)));
    }
    return w;
  }
};

// The generator's level distorts what the board sends; on a loop-back plug
// that is what the board receives, and the meter reads it. The commands
// reach no far end and do not come back.
TEST_F(Measure, TheMeterReadsTheGeneratorsLevelOnALoop) {
  const std::vector<uint8_t> text = {0, 31, 7, 12, 21, 4, 27, 29};
  for (int level = 0; level <= 4; ++level) {
    SCOPED_TRACE(level * 10);
    out(LOOP, {MSR_START, uint8_t(GEN_LEVEL0 + level)});
    for (uint8_t c : text) out(LOOP, {c});
    EXPECT_EQ(in(LOOP, text.size()), text);
    EXPECT_EQ(result(LOOP), (std::vector<uint8_t>{MSR_RESULT, uint8_t(0x40 + 10 * level)}));
  }
  out(LOOP, {GEN_STOP, MSR_RESTART, 7});  // stopped: no distortion
  EXPECT_EQ(in(LOOP, 1), std::vector<uint8_t>{7});
  EXPECT_EQ(result(LOOP), (std::vector<uint8_t>{MSR_RESULT, 0x40}));
  out(LOOP, {MSR_STOP});
  EXPECT_TRUE(result(LOOP).empty()) << "a stopped meter does not answer";
}

// A far end's characters carry the distortion its setting gives (12 %:
// the result byte 0x4C), or a test's; a restart forgets the old figure.
TEST_F(Measure, TheMeterReadsTheFarEndsDistortion) {
  int fd = zuvtest::dial(far_base + FAR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(in(FAR, 1), std::vector<uint8_t>{'K'});
  out(FAR, {MSR_START});
  const uint8_t text[] = {7, 12, 0, 31};
  ASSERT_EQ(send(fd, text, sizeof text, 0), ssize_t(sizeof text));
  ASSERT_EQ(in(FAR, 4).size(), 4u);
  proc_pause(700);  // four characters on the wire at 50 baud
  EXPECT_EQ(result(FAR), (std::vector<uint8_t>{MSR_RESULT, 0x4C}));

  plat::emu::set_far_distortion(bm, FAR, 35);
  out(FAR, {MSR_RESTART});
  ASSERT_EQ(send(fd, text, 2, 0), 2);
  ASSERT_EQ(in(FAR, 2).size(), 2u);
  proc_pause(400);
  EXPECT_EQ(result(FAR), (std::vector<uint8_t>{MSR_RESULT, 0x40 + 35}));
  close(fd);
}

// A capture holds both wires up to the request: on a loop-back plug they
// carry the same signal, whose characters decode back into the codes sent,
// at 40 % distortion too (the start element of code 0 lasts 1.4 bits).
// A pause longer than 8191 samples takes an extension word; the recording
// begins two bit times before its first change and ends with empty words.
TEST_F(Measure, ACaptureDecodesIntoTheCodesSent) {
  out(LOOP, {OND_RESET, uint8_t(GEN_LEVEL0 + 4)});
  proc_pause(100);
  const std::vector<uint8_t> first = {0, 31, 7, 12}, then = {21, 4};
  for (uint8_t c : first) out(LOOP, {c});
  ASSERT_EQ(in(LOOP, first.size()), first);
  proc_pause(3000);  // 3 s: more than 8191 samples of mark
  for (uint8_t c : then) out(LOOP, {c});
  ASSERT_EQ(in(LOOP, then.size()), then);
  proc_pause(500);

  const std::vector<uint16_t> w = capture(LOOP);
  ASSERT_EQ(w.size(), size_t(plat::emu::TRACE_WORDS));
  EXPECT_EQ(w.back(), 0) << "the capture ends with an empty word";
  const std::vector<Stretch> st = stretches(w);
  ASSERT_FALSE(st.empty());
  EXPECT_EQ(st.front().len, 2u * KW_BIT_50);
  EXPECT_EQ(st.front().rx, 1);
  int extensions = 0;
  for (uint16_t x : w) extensions += (x & 0x8000) != 0;
  EXPECT_EQ(extensions, 1);
  for (const Stretch& s : st) EXPECT_EQ(s.rx, s.tx) << "a loop-back plug joins the wires";
  std::vector<uint8_t> all = first;
  all.insert(all.end(), then.begin(), then.end());
  EXPECT_EQ(decode(samples(st, false), KW_BIT_50), all);
  EXPECT_EQ(decode(samples(st, true), KW_BIT_50), all);
  // Code 0: the start element, then mark; its space-to-mark transition
  // 40 % late.
  ASSERT_GE(st.size(), 3u);
  EXPECT_NEAR(double(st[1].len), 1.4 * 1e6 / 50 / plat::emu::SAMPLE_US, 1.0);
}

// A far end's characters are on the received wire only; the sent wire
// rests at mark.
TEST_F(Measure, ACaptureKeepsTheWiresApart) {
  int fd = zuvtest::dial(far_base + FAR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(in(FAR, 1), std::vector<uint8_t>{'K'});
  out(FAR, {OND_RESET});
  proc_pause(100);
  const uint8_t text[] = {12, 7};
  ASSERT_EQ(send(fd, text, sizeof text, 0), ssize_t(sizeof text));
  ASSERT_EQ(in(FAR, 2).size(), 2u);
  proc_pause(400);
  const std::vector<Stretch> st = stretches(capture(FAR));
  EXPECT_EQ(decode(samples(st, false), KW_BIT_50), (std::vector<uint8_t>{12, 7}));
  for (const Stretch& s : st) EXPECT_EQ(s.tx, 1);
  close(fd);
}

// After 181 the recording begins again: the characters before it are not
// in the next capture, which is one stretch of mark on both wires. 180
// stops a capture on its way.
TEST_F(Measure, TheRecorderIsResetAndACaptureStopped) {
  for (uint8_t c : {7, 12, 21}) out(LOOP, {c});
  ASSERT_EQ(in(LOOP, 3).size(), 3u);
  proc_pause(200);
  out(LOOP, {OND_RESET});
  proc_pause(1000);
  const std::vector<Stretch> st = stretches(capture(LOOP));
  ASSERT_EQ(st.size(), 1u);
  EXPECT_EQ(st[0].rx, 1);
  EXPECT_EQ(st[0].tx, 1);
  EXPECT_NEAR(double(st[0].len), 1e6 / plat::emu::SAMPLE_US, 400.0);

  out(LOOP, {OND_CAPTURE});
  const size_t some = in(LOOP, 100).size();
  out(LOOP, {OND_STOP});
  const size_t got = some + in(LOOP, 3 * plat::emu::TRACE_WORDS, 2000).size();
  EXPECT_LT(got, 1u + 3 * plat::emu::TRACE_WORDS);
}
