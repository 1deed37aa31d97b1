// The signal of an emulated channel's wires, its meter and its recorder
// (line_signal.h).
#include "platform/emulator/line_signal.h"

#include <algorithm>
#include <cmath>

namespace plat::emu {

namespace {

double bit_us(int baud) { return 1e6 / (baud > 0 ? baud : 50); }

// Samples of the recorder in a bit time (the ondulator's own reckoning).
uint32_t bit_samples(int baud) { return uint32_t(bit_us(baud) / SAMPLE_US); }

constexpr uint32_t LOW13 = 0x1FFF;
constexpr uint64_t LONGEST = uint64_t(LOW13) * 8192 + LOW13;  // one word pair's stretch

// The words of one stretch: a word, or an extension word and its word;
// a stretch longer than a pair holds is given as several.
void stretch_words(uint64_t len, uint16_t levels, std::vector<uint16_t>& out) {
  while (len > 0) {
    uint64_t piece = std::min(len, LONGEST);
    // Low 13 bits of 0 with both wires at space would be the empty word
    // that ends a trace: one sample goes to the next piece.
    if (piece > LOW13 && (piece & LOW13) == 0 && levels == 0) --piece;
    if (piece > LOW13) out.push_back(uint16_t(0x8000 | levels | (piece >> 13)));
    out.push_back(uint16_t(levels | (piece & LOW13)));
    len -= piece;
  }
}

}  // namespace

uint8_t LineSignal::Wire::level_at(uint64_t t) const {
  uint8_t l = before;
  for (const Edge& e : edges) {
    if (e.t > t) break;
    l = e.level;
  }
  return l;
}

void LineSignal::draw(bool sent, uint8_t code, uint64_t at_us, int baud, int pct) {
  Wire& w = wire_[sent ? 1 : 0];
  const double bit = bit_us(baud);
  const double late = bit * std::clamp(pct, 0, MAX_DISTORTION) / 100.0;
  const uint64_t t0 = std::max(at_us, w.free_us);
  // Elements: start, five data elements (complement of the code's bits,
  // most significant first), stop.
  uint8_t level[7] = {0, 0, 0, 0, 0, 0, 1};
  for (int k = 0; k < 5; ++k) level[k + 1] = uint8_t(((code >> (4 - k)) & 1) ^ 1);
  uint64_t transitions[7] = {t0};
  size_t n = 1;
  w.edges.push_back({t0, 0});
  for (int k = 1; k < 7; ++k) {
    if (level[k] == level[k - 1]) continue;
    const uint64_t t = t0 + uint64_t(std::llround(k * bit + (level[k] ? late : 0.0)));
    w.edges.push_back({t, level[k]});
    transitions[n++] = t;
  }
  w.free_us = t0 + uint64_t(std::llround(7.5 * bit));
  while (w.edges.size() > EDGES_KEPT) {
    w.before = w.edges.front().level;
    w.dropped = w.edges.front().t;
    w.edges.pop_front();
  }
  if (sent) return;
  received_.push_back({t0, char_distortion(transitions, n, baud)});
  if (received_.size() > EDGES_KEPT) received_.pop_front();
}

void LineSignal::meter_start(uint64_t now_us) {
  meter_on_ = true;
  meter_from_ = now_us;
}

int LineSignal::meter_result(uint64_t now_us) const {
  int worst = 0;
  for (const Received& r : received_)
    if (r.start >= meter_from_ && r.start <= now_us) worst = std::max(worst, r.distortion);
  return worst;
}

void LineSignal::recorder_reset(uint64_t now_us) {
  reset_us_ = now_us;
  for (Wire& w : wire_) {
    // The transitions before now are of no recording any more; those of
    // characters already under way stay.
    while (!w.edges.empty() && w.edges.front().t <= now_us) {
      w.before = w.edges.front().level;
      w.edges.pop_front();
    }
    w.dropped = 0;
  }
}

std::vector<uint16_t> LineSignal::capture(uint64_t now_us, int baud) const {
  const uint64_t from = std::max({reset_us_, wire_[0].dropped, wire_[1].dropped});
  // The transitions of both wires after `from` up to now, in time order.
  std::vector<std::pair<uint64_t, int>> at;  // time, wire
  for (int i = 0; i < 2; ++i)
    for (const Edge& e : wire_[i].edges)
      if (e.t > from && e.t <= now_us) at.push_back({e.t, i});
  std::stable_sort(at.begin(), at.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  uint8_t lv[2] = {wire_[0].level_at(from), wire_[1].level_at(from)};
  size_t next[2] = {0, 0};  // each wire's next edge after `from`
  for (int i = 0; i < 2; ++i)
    while (next[i] < wire_[i].edges.size() && wire_[i].edges[next[i]].t <= from) ++next[i];

  struct Stretch {
    uint64_t len;
    uint16_t levels;
  };
  std::vector<Stretch> st;
  auto levels = [&] { return uint16_t((lv[0] ? 0x2000 : 0) | (lv[1] ? 0x4000 : 0)); };
  uint64_t start = 0;  // sample of the current stretch's beginning
  uint16_t cur = levels();
  for (const auto& [t, i] : at) {
    const uint64_t s = (t - from) / SAMPLE_US;
    if (s > start) {
      st.push_back({s - start, cur});
      start = s;
    }
    lv[i] = wire_[i].edges[next[i]++].level;
    cur = levels();  // a stretch shorter than a sample is no stretch
  }
  const uint64_t end = (now_us - std::min(now_us, from)) / SAMPLE_US;
  if (end > start) st.push_back({end - start, cur});
  if (st.size() > 1) st.front().len = std::min<uint64_t>(st.front().len, 2 * bit_samples(baud));

  // The newest stretches that leave room for the empty word at the end.
  std::vector<std::vector<uint16_t>> words(st.size());
  size_t total = 0, first = st.size();
  while (first > 0) {
    std::vector<uint16_t> w;
    stretch_words(st[first - 1].len, st[first - 1].levels, w);
    if (total + w.size() > size_t(TRACE_WORDS - 1)) break;
    total += w.size();
    words[--first] = std::move(w);
  }
  std::vector<uint16_t> out;
  out.reserve(TRACE_WORDS);
  for (size_t k = first; k < st.size(); ++k) out.insert(out.end(), words[k].begin(), words[k].end());
  out.resize(TRACE_WORDS, 0);
  return out;
}

int char_distortion(const uint64_t* transitions, size_t n, int baud) {
  const double bit = bit_us(baud);
  double worst = 0;
  for (size_t k = 1; k < n; ++k) {
    const double d = double(transitions[k] - transitions[0]) / bit;
    worst = std::max(worst, std::fabs(d - std::round(d)));
  }
  return int(std::lround(worst * 100));
}

void trace_word_chars(uint16_t word, uint8_t out[3]) {
  out[0] = uint8_t((word >> 10) & 0x3F);
  out[1] = uint8_t((word >> 4) & 0x3F);
  out[2] = uint8_t(word & 0x0F);
  for (int k = 0; k < 2; ++k)
    if (out[k] == '2') out[k] |= 0x40;
}

}  // namespace plat::emu
