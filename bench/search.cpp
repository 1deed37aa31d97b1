// The telegram search by criteria over a current archive of 30,000
// telegrams and a long-term archive of 1,000,000 archived telegrams (16
// archive files of 62,500 records each), in portions of 10 as the search
// window asks for them, beside the time to read the same per-file
// catalogues sequentially, which bounds it.
//   search_first_ms   from the start to the first portion
//   search_ms         the whole search, to the portion without hits
//   read_ms           the per-file catalogues read sequentially, 64 KB at a time
//   scanned_per_s     telegrams examined a second in the whole search
// (target: the whole search within a second and within twice read_ms).
// The criteria: the reception line 5 and a date window; one telegram in
// 1,000 matches.
//
// Run: build/release/bench/bench_search.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "config/params.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/timers.h"
#include "platform/clock.h"
#include "platform/drives.h"
#include "platform/settings.h"
#include "run/run.h"
#include "store/search.h"
#include "store/store.h"
#include "tables/params.h"

namespace {

constexpr int kFiles = 16;
constexpr uint32_t kPerFile = 62500;
constexpr int32_t kSlots = 30001;
constexpr uint32_t kEvery = 1000;  // one match in so many

std::string g_root;

void put(const std::string& rel, const std::string& text) {
  std::ofstream(g_root + "/" + rel, std::ios::binary) << text;
}

// A centre's list and parameter file with 16 archive files and 30,001
// slots; the catalogue laid out by the archive's start.
bool lay_out() {
  char tmpl[] = "/tmp/zuv_bench_search_XXXXXX";
  if (!mkdtemp(tmpl)) return false;
  g_root = tmpl;
  zuv_reset();
  plat::settings_set("drives", "C", g_root);
  plat::dos_chdir("C:\\");
  for (const char* d : {"ARX", "FLOP", "STAT"}) std::filesystem::create_directories(g_root + "/" + d);
  for (const char* f : {"ZUV_MSG", "ZUV_FRM"})
    std::filesystem::copy_file(std::string(ZUV_SOURCE_DIR) + "/data/" + f, g_root + "/" + f);
  const char* list[] = {"ZUV_FRM",  "ZUV_MSG",  "ZUV.SYS",  "PROT.LOG",   "HARD.CFG",          "NAPR.CFG",
                        "PASP.DAT", "COMM.DAT", "QUE.DAT",  "PARAM.CFG",  "CODES.CFG",         "SXEM.CFG",
                        "DARX.CAT", "ARX;",     "FLOP;",    "AT.CFG",     "CNUM.CFG",          "STAT;",
                        "HELP;",    "OPI.DAT",  "BUF.DAT",  "FIND.DAT",   "COUNTRY.CFG",       "ABON.CFG",
                        "MACRO;",   "ANSWER.DAT", "CONFRS.CFG", "FIRM\\VOBTEST.BIN", "TEL.CFG", "NOTES.DAT",
                        "EVNT.DAT"};
  std::string l;
  for (const char* s : list) l += std::string(s) + "\r\n";
  put("CONF_ZUV", l);
  const char* params[] = {"0",    "030001", "E",   "1000", "0050", "0016", "0060", "0030",
                          "0030", "0030",   "0300", "030", "010",  "CD",   "12",   "001000",
                          "000020", "10",   "20",   "06 07 08 10 10", "05", "06", "1 1 1 1"};
  std::string p;
  for (const char* s : params) p += std::string(s) + "\r\n";
  put("PARAM.CFG", p);
  if (start_file_s() != 0) return false;
  return s_start_find() == 1 && start_arx() == 0;
}

uint32_t g_t0 = 0;

// The current archive in memory: 30,000 telegrams, their passports zero on
// the disk (only a hit reads its passport).
bool current_archive() {
  if (!que_start()) return false;
  const std::string pasp = g_root + "/PASP.DAT";
  const int h = ::open(pasp.c_str(), O_RDWR | O_CREAT, 0644);
  if (h < 0 || ftruncate(h, off_t(kSlots) * 278) != 0) return false;
  ::close(h);
  F_PASP = int16_t(ZUV_open("C:\\PASP.DAT", F_RDWR));
  for (int32_t s = 1; s < kSlots; ++s) {
    SQUE& q = QUE[s];
    q.nom_napr = 20;
    q.nom_que = 2;
    q.unic = uint32_t(s);
    q.line_rc = int16_t(uint32_t(s) % kEvery == 0 ? 5 : 6);
    q.time_rc = g_t0 + uint32_t(s);
    q.time_tr = q.time_rc + 60;
  }
  return F_PASP >= 0;
}

// The long-term archive: per-file catalogues written whole, the catalogue
// records through the archive.
bool long_term_archive() {
  std::vector<uint8_t> buf(size_t(kPerFile) * S_CATFLOP_SIZE);
  for (int k = 0; k < kFiles; ++k) {
    for (uint32_t i = 0; i < kPerFile; ++i) {
      S_CATFLOP c{};
      c.unic = 100000 + uint32_t(k) * kPerFile + i;
      c.yk = i * 300;
      c.ln_rec = uint16_t(c.unic % kEvery == 0 ? 5 : 6);
      c.rc_time = g_t0 + i;
      c.tr_time = c.rc_time + 60;
      c.type_tlg = 2;
      catflop_encode(c, buf.data() + size_t(i) * S_CATFLOP_SIZE);
    }
    char name[64];
    std::snprintf(name, sizeof name, "/FLOP/%03d", k);
    std::ofstream(g_root + name, std::ios::binary).write(reinterpret_cast<const char*>(buf.data()),
                                                         std::streamsize(buf.size()));
    S_CATARX r = catarx_unprepared(uint16_t(k));
    r.ny = 'C';
    r.kcomm = uint16_t(kPerFile);
    r.dtwork = g_t0;
    r.dtstart = g_t0;
    r.dtend = g_t0 + kPerFile + 60;
    r.unic_s = 100000 + uint32_t(k) * kPerFile;
    r.unic_e = r.unic_s + kPerFile - 1;
    if (!write_cat_flop(k, &r)) return false;
  }
  return true;
}

double ms_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

void BM_Search(benchmark::State& st) {
  const bool laid = lay_out();  // the program reset first
  plat::use_sim_clock(plat::WallTime{2026, 12, 21, 0, 0, 0, 0});
  time_read_dos();
  g_t0 = zuv_now();
  if (!laid || !current_archive() || !long_term_archive()) {
    st.SkipWithError("the archives could not be laid out");
    return;
  }
  double first = 0, whole = 0, read = 0;
  long hits = 0;
  for (auto _ : st) {
    t_find f;
    clear_find(&f);
    f.line_rc = 5;
    f.isFndDate = 1;
    f.dt1 = f.dt1_rc = ZUVbegUnixDate(g_t0);
    f.dt2 = f.dt2_rc = ZUVendUnixDate(g_t0);
    const auto t = std::chrono::steady_clock::now();
    const int32_t slot = find_start(0, &f);
    hits = 0;
    first = 0;
    while (find_alive(slot)) {
      find_cont(slot, 1, 0);
      if (first == 0) first = ms_since(t);
      hits += f.k_find;
      if (f.k_find == 0) break;
    }
    whole = ms_since(t);
    // The same catalogues read whole, in order.
    const auto r = std::chrono::steady_clock::now();
    std::vector<char> chunk(65536);
    for (int k = 0; k < kFiles; ++k) {
      char name[64];
      std::snprintf(name, sizeof name, "/FLOP/%03d", k);
      const int h = ::open((g_root + name).c_str(), O_RDONLY);
      while (h >= 0 && ::read(h, chunk.data(), chunk.size()) > 0) {
      }
      if (h >= 0) ::close(h);
    }
    read = ms_since(r);
  }
  const double scanned = double(kSlots - 1) + double(kFiles) * kPerFile;
  st.counters["search_first_ms"] = first;
  st.counters["search_ms"] = whole;
  st.counters["read_ms"] = read;
  st.counters["scanned_per_s"] = scanned / (whole / 1000.0);
  st.counters["hits"] = double(hits);
  zuv_reset();
  std::filesystem::remove_all(g_root);
}
BENCHMARK(BM_Search)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
