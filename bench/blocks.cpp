// The block protocol moving 5,119-byte messages between two engines in
// memory: every wire byte is fed to the other engine as a line event.
// Target: at least 10,000 blocks a second; the bytes a second stand beside
// the line rate of a 9,600-baud channel (960 bytes a second).
#include <benchmark/benchmark.h>

#include <deque>
#include <vector>

#include "lines/blocks.h"

namespace {

constexpr uint16_t kLength = 5119;

void to_wire(uint8_t b, void* ctx) { static_cast<std::deque<uint8_t>*>(ctx)->push_back(b); }

void BM_Message5119(benchmark::State& st) {
  std::vector<uint8_t> tx(kLength), rx(8192), none(16);
  for (size_t k = 0; k < tx.size(); ++k) tx[k] = uint8_t(k * 131);
  std::deque<uint8_t> wa, wb;
  t_io_pack a{}, b{};
  uint64_t blocks = 0, bytes = 0;
  for (auto _ : st) {
    init_io(&a, none.data(), uint16_t(none.size()), tx.data());
    init_io(&b, rx.data(), uint16_t(rx.size()), nullptr);
    io_set_output(to_wire, &wa);
    init_io_write(&a, kLength);
    bool done = false;
    while (!done) {
      io_set_output(to_wire, &wb);
      while (!wa.empty()) {
        const uint8_t x = wa.front();
        wa.pop_front();
        if (io_test(&b, make_siors(EV_LINE, 0, x)) == io_READ) io_close_read(&b);
      }
      io_set_output(to_wire, &wa);
      while (!wb.empty()) {
        const uint8_t x = wb.front();
        wb.pop_front();
        const t_io r = io_test(&a, make_siors(EV_LINE, 0, x));
        if (r != io_NULL && r != io_START_P) done = true;
      }
    }
    blocks += a.kblock_tr;
    bytes += kLength;
  }
  io_set_output(nullptr, nullptr);
  st.counters["blocks_per_s"] = benchmark::Counter(double(blocks), benchmark::Counter::kIsRate);
  st.counters["bytes_per_s"] = benchmark::Counter(double(bytes), benchmark::Counter::kIsRate);
  st.counters["line_bytes_per_s"] = 960;
}
BENCHMARK(BM_Message5119);

}  // namespace

BENCHMARK_MAIN();
