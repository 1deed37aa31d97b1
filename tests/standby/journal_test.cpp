// The reserve journal's writers on the in-memory seam: the ring of 30,001
// slots and the wrap of the parameter file, the bytes of every event's
// record and block, the switches and refusals, the order of the three writes
// and what a failing write leaves behind.
#include <cstdio>
#include <functional>

#include "journal_fixture.h"
#include "config/directions.h"
#include "kernel/timers.h"
#include "platform/cp866.h"
#include "store/records.h"

namespace {

std::string hex(const std::vector<uint8_t>& v) {
  std::string s;
  char b[4];
  for (uint8_t c : v) {
    std::snprintf(b, sizeof b, s.empty() ? "%02X" : " %02X", c);
    s += b;
  }
  return s;
}

const uint8_t kStat[292] = {1, 2, 3};

SQUE element() {
  SQUE q{};
  q.next = q.priv = NO_SLOT;
  q.nom_napr = 12;
  q.nom_prt = 3;
  return q;
}

t_pascom passport(uint16_t size) {
  t_pascom p{};
  p.dcom = 9;
  p.nnapr = 12;
  p.prt = 3;
  p.size = size;
  return p;
}

struct Case {
  const char* name;
  std::function<int()> write;
  const char* params;   // record bytes 10..17
  int block;            // size of the block at 100, -1 none
  bool stamped;         // the header takes IdEVENT (else keeps its lastEvent)
};

TEST_F(JournalTest, EveryCodeWritesItsRecordAndBlock) {
  static const SQUE q = element();
  static const t_pascom p0 = passport(0), p3 = passport(3);
  static const S_SUNIC uni{0, 5, 0, 7, 9, 0};
  static const S_SYSCONT cnt{1, 3, 10, 20, 30, 40};
  static const uint8_t qcnp[10] = {9, 0, 0, 0, 12, 0, 0, 0, 3, 0};
  static const uint8_t bd[128] = {7}, st[42] = {8}, hd[36] = {5};
  auto cfg = [](uint8_t code, std::vector<uint8_t> prm, const void* data) {
    return [code, prm, data] {
      tEVNT e{};
      e.Cmd = code;
      if (!prm.empty()) std::memcpy(e.Prm, prm.data(), prm.size());
      return SaveEvntCfgForRsv(&e, data);
    };
  };
  const Case cases[] = {
      {"11 counters", [] { return SaveUniForRsv(&uni); }, "00 00 64 00 00 00 00 00", 20, true},
      {"12 line", [] { return SaveCntForRsv(5, &cnt); }, "05 00 64 00 00 00 00 00", 12, true},
      {"13 no text", [] { return SaveEvntTrxForRsv(c_CRT, 9, &q, &p0, ""); }, "09 00 00 00 64 00 00 00", 406, true},
      {"13 text", [] { return SaveEvntTrxForRsv(c_CRT, 9, &q, &p3, "ABCD"); }, "09 00 00 00 64 00 00 00", 409, true},
      {"14 sent", [] { return SaveEvntTrxForRsv(c_DST, 9, &q, &p3, nullptr); }, "09 00 00 00 64 00 00 00", 420, true},
      {"15 deleted", [] { return SaveEvntTrxForRsv(c_DEL, 9, &q, &p3, nullptr); }, "09 00 00 00 00 00 00 00", -1, true},
      {"66 given", [] { return SaveEvntTrxForRsv(c_GIVE, 9, &q, &p3, nullptr); }, "09 00 00 00 00 00 00 00", -1, true},
      {"67 back", [] { return SaveEvntTrxForRsv(c_BACK, 9, nullptr, nullptr, nullptr); }, "09 00 00 00 00 00 00 00", -1, true},
      {"16 centre", [] { return SaveStsZuvForRsv(kStat); }, "00 00 64 00 00 00 00 00", 292, true},
      {"17 line header", [] { return SaveStsHdrLnForRsv(3, hd); }, "03 00 64 00 00 00 00 00", 36, true},
      {"18 line", [] { return SaveStsLnForRsv(3, bd, st); }, "03 00 64 00 00 00 00 00", 170, true},
      {"19 direction", [] { return SaveStsNaprForRsv(12, hd); }, "0C 00 64 00 00 00 00 00", 36, true},
      {"24 subscribers", [] { return SaveConfigForRsv(c_FABON); }, "00 00 00 00 00 00 00 00", -1, false},
      {"26 directions", [] { return SaveConfigForRsv(c_FNAPR); }, "00 00 00 00 00 00 00 00", -1, false},
      {"75 indexes", [] { return SaveConfigForRsv(c_FINDEX); }, "00 00 00 00 00 00 00 00", -1, false},
      {"38 line into direction", cfg(38, {12, 0, 4, 0, 2, 0, 0x20, 0x03}, nullptr), "0C 00 04 00 02 00 20 03", -1, true},
      {"39 line out", cfg(39, {12, 0, 4, 0, 0xAA, 0xBB, 0xCC, 0xDD}, nullptr), "0C 00 04 00 AA BB CC DD", -1, true},
      {"52 direction deleted", cfg(52, {12, 0, 0, 0, 0xAA, 0xBB, 0xCC, 0xDD}, nullptr), "0C 00 00 00 64 00 00 00", -1, true},
      {"63 moved", cfg(63, {}, qcnp), "00 00 00 00 64 00 00 00", 10, true},
      {"64 direction state", cfg(64, {12, 0, 3, 0}, nullptr), "0C 00 03 00 00 00 00 00", -1, true},
      {"71 paid", cfg(71, {0x4E, 0x61, 0xBC, 0x00, 1, 0}, nullptr), "4E 61 BC 00 01 00 00 00", -1, true},
      {"80 not listed", cfg(80, {1, 2, 3, 4, 5, 6, 7, 8}, nullptr), "01 02 03 04 64 00 00 00", -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_count(7, 0x0A0B0C0D);
    CurPosWrtTxtEvent = 100;
    IdEVENT = 0x01020304;
    ASSERT_EQ(c.write(), 1);
    const std::vector<uint8_t> r = record(7);
    const std::string want_head = c.stamped ? "08 00 00 00 04 03 02 01" : "00 00 00 00 00 00 00 00";
    EXPECT_EQ(hex(std::vector<uint8_t>(r.begin() + 2, r.begin() + 10)), want_head);
    EXPECT_EQ(r[1], 0);
    EXPECT_EQ(hex(std::vector<uint8_t>(r.begin() + 10, r.end())), c.params);
    EXPECT_EQ(header().Count, 8u);
    EXPECT_EQ(header().lastEvent, c.stamped ? 0x01020304u : 0x0A0B0C0Du);
    if (c.block < 0) {
      EXPECT_EQ(CurPosWrtTxtEvent, 100);
      continue;
    }
    EXPECT_EQ(CurPosWrtTxtEvent, 100 + 8 + c.block);
    char size[8];
    std::snprintf(size, sizeof size, "%02X %02X", c.block & 0xFF, c.block >> 8);
    EXPECT_EQ(hex(params(100, 8)), std::string("41 00 64 00 00 00 ") + size);
  }
  EXPECT_EQ(record(7)[0], 80);  // the last case's code stands in byte 0
}

// The configuration writer: every code that carries a block, with the size
// the reserve expects of it. The record keeps the caller's bytes 10-13 and
// points at the block from bytes 14-17; the block is the caller's data.
TEST_F(JournalTest, EveryConfigurationCodeWritesItsBlockSize) {
  struct Sized {
    std::vector<int> codes;
    uint16_t size;
  };
  const Sized table[] = {
      {{20}, 100},          {{30, 31, 32}, 8},   {{33, 34}, 8},      {{35, 36, 37}, 8},
      {{40, 41}, 6},        {{42, 43}, 8},       {{44}, 12},         {{45}, 72},
      {{46}, 18},           {{47}, 6},           {{48}, 128},        {{49}, 20},
      {{50}, 60},           {{51}, 206},         {{53, 54, 55, 56}, 238},
      {{57}, 72},           {{58, 60, 62}, 720}, {{59}, 180},        {{61}, 12},
      {{63}, 10},           {{65}, 40},          {{68, 69, 70}, 50}, {{72, 73, 74}, 26},
  };
  static uint8_t data[720];
  for (size_t i = 0; i < sizeof data; ++i) data[i] = uint8_t(i * 7 + 1);
  uint32_t slot = 0;
  for (const Sized& t : table)
    for (int code : t.codes) {
      SCOPED_TRACE(code);
      const int32_t at = CurPosWrtTxtEvent;
      tEVNT e{};
      e.Cmd = uint8_t(code);
      const uint8_t prm[8] = {uint8_t(code), 0, 2, 0, 0xAA, 0xBB, 0xCC, 0xDD};
      std::memcpy(e.Prm, prm, sizeof prm);
      IdEVENT = 1000 + slot;
      ASSERT_EQ(SaveEvntCfgForRsv(&e, data), 1);
      const std::vector<uint8_t> r = record(slot);
      EXPECT_EQ(r[0], code);
      EXPECT_EQ(le::get32(r.data() + 2), slot + 1);
      EXPECT_EQ(le::get32(r.data() + 6), 1000 + slot);
      EXPECT_EQ(std::vector<uint8_t>(r.begin() + 10, r.begin() + 14), std::vector<uint8_t>(prm, prm + 4));
      EXPECT_EQ(le::get32(r.data() + 14), uint32_t(at));
      const std::vector<uint8_t> h = params(at, 8);
      EXPECT_EQ(h[0], 'A');
      EXPECT_EQ(le::get32(h.data() + 2), uint32_t(at));
      EXPECT_EQ(le::get16(h.data() + 6), t.size);
      EXPECT_EQ(params(at + 8, t.size), std::vector<uint8_t>(data, data + t.size));
      EXPECT_EQ(CurPosWrtTxtEvent, at + 8 + t.size);
      ++slot;
    }
  EXPECT_EQ(header().Count, slot);
  EXPECT_EQ(header().lastEvent, 1000 + slot - 1);
  // Without its data a code with a block writes nothing.
  tEVNT e{};
  e.Cmd = c_MfyParNapr;
  EXPECT_EQ(SaveEvntCfgForRsv(&e, nullptr), 0);
  EXPECT_EQ(header().Count, slot);
}

TEST_F(JournalTest, QueueBlocksCarryTheElementThePassportAndTheText) {
  const SQUE q = element();
  const t_pascom p = passport(3);
  ASSERT_EQ(SaveEvntTrxForRsv(c_CRT, 9, &q, &p, "ABCD"), 1);  // the passport's size counts
  uint8_t want[TRX_HEAD];
  que_encode(q, want);
  pascom_encode(p, want + SQUE_SIZE);
  EXPECT_EQ(params(8, TRX_HEAD), std::vector<uint8_t>(want, want + TRX_HEAD));
  EXPECT_EQ(params(8 + TRX_HEAD, 3), (std::vector<uint8_t>{'A', 'B', 'C'}));
  const int32_t at = CurPosWrtTxtEvent;
  ASSERT_EQ(SaveEvntTrxForRsv(c_DST, 9, &q, &p, "ignored"), 1);
  const std::string no_text = "Нет текста тлг"_866;
  std::vector<uint8_t> t = params(at + 8 + TRX_HEAD, 14);
  EXPECT_EQ(std::string(t.begin(), t.end()), no_text);
  EXPECT_EQ(record(1)[0], c_DST);
}

TEST_F(JournalTest, ClockRecordsCarryTheMainsTime) {
  time_read_dos();
  const uint32_t now = ZUVdostounix(&TEK_DAT, &TEK_TIME);
  for (int code : {c_HOR, c_DAY, c_EXIT}) ASSERT_EQ(SaveTmrForRsv(code), 1);
  EXPECT_EQ(SaveTmrForRsv(c_UNI), 0);
  for (uint32_t c = 0; c < 3; ++c) {
    std::vector<uint8_t> r = record(c);
    EXPECT_EQ(r[0], c == 0 ? c_HOR : c == 1 ? c_DAY : c_EXIT);
    EXPECT_EQ(le::get32(r.data() + 10), now);
    EXPECT_EQ(le::get32(r.data() + 14), 0u);
  }
  EXPECT_EQ(CurPosWrtTxtEvent, 0);
}

// Count 29,999 writes slot 29,999 and the header becomes 30,000; slot 30,000
// follows and the header goes round to 0; then slot 0.
TEST_F(JournalTest, TheRingHasThirtyThousandAndOneSlots) {
  set_count(29999);
  const SQUE q = element();
  const t_pascom p = passport(0);
  for (uint32_t want : {30000u, 0u, 1u}) {
    ASSERT_EQ(SaveEvntTrxForRsv(c_GIVE, want, &q, &p, nullptr), 1);
    EXPECT_EQ(header().Count, want);
  }
  EXPECT_EQ(le::get32(record(29999).data() + 2), 30000u);
  EXPECT_EQ(le::get32(record(29999).data() + 10), 30000u);
  EXPECT_EQ(le::get32(record(30000).data() + 2), 0u);  // NCount 0: the ring goes round
  EXPECT_EQ(le::get32(record(30000).data() + 10), 0u);
  EXPECT_EQ(le::get32(record(0).data() + 2), 1u);
  EXPECT_EQ(file("EVNT.DAT").size(), size_t(EVNT_FILE_SIZE));
  // The lap beside the run number, counted when the header went round.
  const std::string run = file("EVNT.RUN");
  ASSERT_EQ(run.size(), 8u);
  EXPECT_EQ(le::get32(reinterpret_cast<const uint8_t*>(run.data()) + 4), 1u);
  EXPECT_EQ(EVNT_LAP, 1u);
  // A header outside the ring is not followed past the end of the file.
  set_count(30001);
  EXPECT_EQ(SaveEvntTrxForRsv(c_GIVE, 1, &q, &p, nullptr), 0);
  EXPECT_EQ(file("EVNT.DAT").size(), size_t(EVNT_FILE_SIZE));
}

// A block that starts just below 15,360,000 is written whole past it; the
// next one starts at 0.
TEST_F(JournalTest, TheParameterFileWrapsAfterItsBound) {
  static const uint8_t stat[292] = {0x5A};
  CurPosWrtTxtEvent = TXT_EVNT_WRAP - 100;
  ASSERT_EQ(SaveStsZuvForRsv(stat), 1);
  EXPECT_EQ(CurPosWrtTxtEvent, 0);
  EXPECT_EQ(params(TXT_EVNT_WRAP - 100 + 8, 1), std::vector<uint8_t>{0x5A});
  EXPECT_EQ(le::get32(record(0).data() + 12), uint32_t(TXT_EVNT_WRAP - 100));
  ASSERT_EQ(SaveStsZuvForRsv(stat), 1);
  EXPECT_EQ(le::get32(record(1).data() + 12), 0u);
  EXPECT_EQ(CurPosWrtTxtEvent, 300);
  // Exactly at the bound is not past it.
  CurPosWrtTxtEvent = TXT_EVNT_WRAP - 300;
  ASSERT_EQ(SaveStsZuvForRsv(stat), 1);
  EXPECT_EQ(CurPosWrtTxtEvent, TXT_EVNT_WRAP);
}

TEST_F(JournalTest, SwitchesAndRolesRefuse) {
  const SQUE q = element();
  const t_pascom p = passport(0);
  static const uint8_t stat[292] = {};
  disableSaveSts = 1;
  EXPECT_EQ(SaveStsZuvForRsv(stat), 0);
  EXPECT_EQ(SaveTmrForRsv(c_HOR), 0);
  EXPECT_EQ(SaveTmrForRsv(c_EXIT), 0);
  EXPECT_EQ(SaveEvntTrxForRsv(c_GIVE, 1, &q, &p, nullptr), 1);  // queue changes still are
  disableSaveSts = 0;
  disableSaveTrx = 1;
  EXPECT_EQ(SaveEvntTrxForRsv(c_GIVE, 1, &q, &p, nullptr), 0);
  disableSaveTrx = 0;
  disableSaveCfg = 1;
  tEVNT e{};
  e.Cmd = c_MfyStsNapr;
  EXPECT_EQ(SaveEvntCfgForRsv(&e, nullptr), 0);
  EXPECT_EQ(SaveConfigForRsv(c_FNAPR), 0);
  disableSaveCfg = 0;
  disableSaveCnt = 1;
  S_SUNIC u{};
  EXPECT_EQ(SaveUniForRsv(&u), 0);
  disableSaveCnt = 0;
  EXPECT_EQ(header().Count, 1u);
  // No writer journals during the start-up, on a reserve, or without a reserve.
  for (int role = 0; role < 3; ++role) {
    START_ZUV = role == 0;
    isRESERV = role == 1;
    isUnderLAN = role != 2;
    EXPECT_EQ(SaveEvntTrxForRsv(c_GIVE, 1, &q, &p, nullptr), 0) << role;
    EXPECT_EQ(SaveUniForRsv(&u), 0) << role;
    EXPECT_EQ(SaveTmrForRsv(c_HOR), 0) << role;
  }
  START_ZUV = 0;
  isRESERV = 0;
  isUnderLAN = 1;
  // Missing pointers.
  EXPECT_EQ(SaveEvntTrxForRsv(c_CRT, 1, nullptr, &p, ""), 0);
  EXPECT_EQ(SaveStsLnForRsv(1, stat, nullptr), 0);
  e.Cmd = c_MfyParNapr;
  EXPECT_EQ(SaveEvntCfgForRsv(&e, nullptr), 0);
  EXPECT_EQ(SaveEvntCfgForRsv(nullptr, stat), 0);
  EXPECT_EQ(header().Count, 1u);
}

// Watches the order of the writes that reach the files.
class Recorder : public plat::FileIoFilter {
 public:
  explicit Recorder(plat::FileIo& to) : FileIoFilter(to) {}
  long write_at(int fd, const void* b, size_t n, uint64_t off) override {
    log.push_back({fd, off, n});
    if (fail_at >= 0 && long(log.size()) == fail_at) {
      errno = EIO;
      return -1;
    }
    return FileIoFilter::write_at(fd, b, n, off);
  }
  struct W {
    int fd;
    uint64_t off;
    size_t n;
  };
  std::vector<W> log;
  long fail_at = -1;
};

TEST_F(JournalTest, BlockThenRecordThenHeaderEachWholeAndInTurn) {
  Recorder rec(mem);
  plat::set_fileio(&rec);
  set_count(41);
  rec.log.clear();
  const SQUE q = element();
  const t_pascom p = passport(5);
  ASSERT_EQ(SaveEvntTrxForRsv(c_CRT, 9, &q, &p, "HELLO"), 1);
  ASSERT_EQ(rec.log.size(), 3u);
  EXPECT_EQ(rec.log[0].fd, F_TXT_EVNT);
  EXPECT_EQ(rec.log[0].off, 0u);
  EXPECT_EQ(rec.log[0].n, 8u + TRX_HEAD + 5);
  EXPECT_EQ(rec.log[1].fd, F_EVNT);
  EXPECT_EQ(rec.log[1].off, uint64_t(evnt_slot_offset(41)));
  EXPECT_EQ(rec.log[1].n, TEVNT_SIZE);
  EXPECT_EQ(rec.log[2].fd, F_EVNT);
  EXPECT_EQ(rec.log[2].off, 0u);
  EXPECT_EQ(rec.log[2].n, HDR_FEVNT_SIZE);
  plat::set_fileio(&mem);
}

// A write that fails at any of the three steps leaves the header as it was
// (no reader ever sees a count whose record is missing), and a failed block
// leaves the write position where it was.
TEST_F(JournalTest, AFailingWriteLeavesTheLastCompleteEvent) {
  Recorder rec(mem);
  plat::set_fileio(&rec);
  const SQUE q = element();
  const t_pascom p = passport(5);
  ASSERT_EQ(SaveEvntTrxForRsv(c_CRT, 9, &q, &p, "HELLO"), 1);
  const std::vector<uint8_t> first = record(0);
  const int32_t pos = CurPosWrtTxtEvent;
  for (long step = 1; step <= 3; ++step) {
    SCOPED_TRACE(step);
    rec.log.clear();
    rec.fail_at = step;
    EXPECT_EQ(SaveEvntTrxForRsv(c_CRT, 10, &q, &p, "WORLD"), 0);
    EXPECT_EQ(rec.log.size(), size_t(step));  // nothing after the failed step
    EXPECT_EQ(header().Count, 1u);
    EXPECT_EQ(record(0), first);
    if (step == 1) {
      EXPECT_EQ(CurPosWrtTxtEvent, pos);
    }
    CurPosWrtTxtEvent = pos;
  }
  rec.fail_at = -1;
  ASSERT_EQ(SaveEvntTrxForRsv(c_CRT, 10, &q, &p, "WORLD"), 1);
  EXPECT_EQ(header().Count, 2u);
  EXPECT_EQ(le::get32(record(1).data() + 10), 10u);
  plat::set_fileio(&mem);
}

// The dispatcher's command on a direction reaches the journal from the
// configuration room through its hook: code 64 with the direction and the
// state in the record; a reserve journals nothing.
TEST_F(JournalTest, ADirectionsStateByTheDispatcherIsJournalled) {
  STB_ROUTE np{};
  np.num = 12;
  np.line1 = -1;
  go_state_np(&np, S_BD);
  EXPECT_EQ(np.status, S_BD);
  ASSERT_EQ(header().Count, 1u);
  const std::vector<uint8_t> r = record(0);
  ASSERT_EQ(r.size(), TEVNT_SIZE);
  EXPECT_EQ(r[0], c_MfyStsNapr);
  EXPECT_EQ(hex({r.begin() + 10, r.begin() + 14}), "0C 00 " + hex({uint8_t(S_BD)}) + " 00");
  isRESERV = 1;
  go_state_np(&np, S_PB);
  isRESERV = 0;
  EXPECT_EQ(header().Count, 1u);
}

}  // namespace
