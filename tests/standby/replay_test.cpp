// The journal replay: a main stores, gives, confirms, returns, deletes and
// moves telegrams and changes its lines, a direction and its clock; its
// reserve follows the journal and ends with the same queue file, passport
// file, text-block file and context file, byte for byte, and the same lists.
// Then the records that the replay passes over or refuses, the ring's wrap
// and the backlog on the screen, and a main that starts again.
#include <cstring>

#include "config/lineparam.h"
#include "config/lines.h"
#include "config/linestate.h"
#include "kernel/timers.h"
#include "platform/le.h"
#include "platform/screen.h"
#include "replay_fixture.h"
#include "tables/desln.h"
#include "trunk/mag.h"
#include "trunk/trunk.h"

namespace {

uint32_t put_in(t_pascom p, const std::string& text) {
  p.size = uint16_t(text.size());
  return c_creat(&p, text.c_str()) ? p.dcom : 0;
}

// Writes a record of the main's journal by hand (the writers would not make
// it): its block, the record in the slot the header names, the header.
void raw_event(uint8_t code, std::vector<uint8_t> prm, const std::vector<uint8_t>& block, int pos_at) {
  uint8_t hb[8];
  ZUV_lseek(F_EVNT, 0, 0);
  ZUV_read(F_EVNT, hb, 8);
  hdrFEVNT h;
  hdr_fevnt_decode(hb, h);
  prm.resize(8);
  tEVNT e{};
  e.Cmd = code;
  e.NCount = evnt_next(h.Count);
  e.NlastEvent = IdEVENT;
  std::memcpy(e.Prm, prm.data(), 8);
  if (!block.empty()) {
    std::vector<uint8_t> b(8 + block.size());
    hdr_prm_encode(hdrPrmEvnt{PRM_ID, CurPosWrtTxtEvent, uint16_t(block.size())}, b.data());
    std::memcpy(b.data() + 8, block.data(), block.size());
    ZUV_lseek(F_TXT_EVNT, CurPosWrtTxtEvent, 0);
    ZUV_write(F_TXT_EVNT, b.data(), uint16_t(b.size()));
    e.set32(pos_at, uint32_t(CurPosWrtTxtEvent));
    CurPosWrtTxtEvent += int32_t(b.size());
  }
  uint8_t rb[TEVNT_SIZE];
  tevnt_encode(e, rb);
  ZUV_lseek(F_EVNT, evnt_slot_offset(h.Count), 0);
  ZUV_write(F_EVNT, rb, uint16_t(TEVNT_SIZE));
  hdr_fevnt_encode(hdrFEVNT{evnt_next(h.Count), IdEVENT}, hb);
  ZUV_lseek(F_EVNT, 0, 0);
  ZUV_write(F_EVNT, hb, 8);
}

TEST_F(ReplayTest, TheReserveEndsWithTheMainsFiles) {
  uint32_t kept_given = 0, moved = 0;
  set_state_line(20, S_PB, "", FALSE);
  set_state_line(21, S_PB, "", FALSE);
  set_state_line(23, S_PB, "", FALSE);
  main_line(0, [&] {
    for (int i = 0; i < 8; ++i)
      ASSERT_NE(put_in(tln(200001, 1 + i % 3), "TELEGRAM " + std::to_string(i) + std::string(size_t(i * 97), 'x')), 0u);
    ASSERT_NE(put_in(tln(400001, 3), "TO 400"), 0u);
    t_pascom s = tln(400001, 1);
    s.type = 1;  // a service telegram: its deletion is journaled
    ASSERT_NE(put_in(s, "SERVICE"), 0u);
    moved = put_in(tln(200001, 4), "MOVED");
    ASSERT_NE(moved, 0u);
  });
  main_line(20, [&] {
    for (int i = 0; i < 4; ++i) {
      t_pascom* c = c_give();
      ASSERT_NE(c, nullptr);
      ASSERT_NE(c_give_t(c), nullptr);
      c->tr_time = zuv_now();
      c->ln_tr = 20;
      if (i == 1) {
        EXPECT_EQ(c_back(c, 1), 1);
      } else if (i == 3) {
        kept_given = c->dcom;  // still being sent when the main stops
        free_mem(c, 0);
      } else {
        EXPECT_EQ(c_destroy(c), 1);
      }
    }
  });
  main_line(23, [&] {
    t_pascom* c = c_give();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->type, 1);
    EXPECT_EQ(c_delete(c), 1);
  });
  ASSERT_EQ(que_copy_np(22, 0, 4, moved, 0), 1);
  go_state_np(TB_NAPR[22], S_BD);
  set_state_line(21, S_BA, "", FALSE);
  ASSERT_EQ(SaveTmrForRsv(c_HOR), 1);
  const uint32_t unic = UNIC_COMM, ident = IDENT_COMM;
  const hdrFEVNT main_header = [] {
    hdrFEVNT h;
    read_hdr_fevnt(F_EVNT, &h);
    return h;
  }();
  ASSERT_GT(main_header.Count, 20u);

  become_reserve();
  EXPECT_EQ(c_give_comm_all(20, 0), 0);  // the reserve starts empty
  const int n = replay();
  EXPECT_EQ(n, int(main_header.Count));
  EXPECT_EQ(RSV_REFUSED, 0u);
  EXPECT_EQ(CurHdrEvent.Count, main_header.Count);
  for (const char* f : {"QUE.DAT", "PASP.DAT", "COMM.DAT", "ZUV.SYS"})
    EXPECT_TRUE(file_of(main_root, f) == file_of(root, f)) << f << " differs";
  EXPECT_EQ(lists(), main_lists);
  EXPECT_EQ(QUE[kept_given].nom_que, 1);
  EXPECT_EQ(QUE[moved].nom_napr, 22);
  EXPECT_EQ(UNIC_COMM, unic);
  EXPECT_EQ(IDENT_COMM, ident);
  EXPECT_EQ(IdEVENT, main_header.lastEvent);
  EXPECT_EQ(TABLIN[20].state_line, S_PB);
  EXPECT_EQ(TABLIN[21].state_line, S_BA);
  EXPECT_EQ(TB_NAPR[22]->status, S_BD);
  EXPECT_EQ(replay(), 0);  // caught up: "000000" on the screen
  EXPECT_EQ(plat::screen_row_utf8(24).substr(55, 6), "000000");

  // The switch-over's return of what the main's lines held.
  const std::vector<uint32_t> head = list(20, 0, kept_given ? QUE[kept_given].nom_prt : 0);
  EXPECT_EQ(RsvBackAllTlg(), 1);
  EXPECT_EQ(QUE[kept_given].nom_que, 0);
  EXPECT_EQ(list(20, 0, QUE[kept_given].nom_prt).front(), kept_given);
  EXPECT_EQ(c_give_comm_all(20, 1), 0);
  (void)head;
}

// Bad numbers, blocks of the wrong size and codes no writer makes: passed
// over, the position going on; a state command for an archive line's record
// takes its counters only.
TEST_F(ReplayTest, RecordsThatFailTheirChecksArePassedOver) {
  const S_SYSCONT cnt{S_BA, S_PB, 7, 8, 9, 10};
  uint8_t b12[12];
  syscont_encode(cnt, b12);
  const std::vector<uint8_t> c12(b12, b12 + 12);
  raw_event(c_CNT, {0xFF, 0xFF}, c12, 2);          // line -1
  raw_event(c_CNT, {uint8_t(ST_LINES + 2), 0}, c12, 2);  // past the table
  raw_event(c_CNT, {5, 0}, std::vector<uint8_t>(11), 2);  // a block too short
  raw_event(c_GIVE, {0, 0, 0, 0}, {}, 0);            // slot 0
  raw_event(c_GIVE, {uint8_t(kSlots & 0xFF), uint8_t(kSlots >> 8), 0, 0}, {}, 0);  // past the archive
  std::vector<uint8_t> head(TRX_HEAD);
  SQUE q{};
  q.nom_napr = 20;
  q.nom_prt = 3;
  que_encode(q, head.data());
  std::vector<uint8_t> big = head;
  big.resize(TRX_HEAD + 5120, 'T');
  raw_event(c_CRT, {5, 0, 0, 0}, big, 4);            // a text of 5,120 bytes
  raw_event(c_CRT, {5, 0, 0, 0}, std::vector<uint8_t>(TRX_HEAD - 1), 4);
  SQUE bad = q;
  bad.nom_napr = 999;
  std::vector<uint8_t> h2(TRX_HEAD);
  que_encode(bad, h2.data());
  raw_event(c_CRT, {5, 0, 0, 0}, h2, 4);             // no such direction
  raw_event(28, {}, {}, 0);                          // no writer makes these
  raw_event(80, {}, {}, 0);
  raw_event(c_CNT, {30, 0}, c12, 2);                 // line 30: an archive line on the reserve
  raw_event(c_MfyStsNapr, {22, 0, 16, 0}, {}, 0);    // no such state
  become_reserve();
  TABLIN[30].type_line = tln_ARX;
  TABLIN[30].state_line = S_PB;
  EXPECT_EQ(replay(), 12);
  EXPECT_EQ(CurHdrEvent.Count, 12u);
  EXPECT_EQ(RSV_REFUSED, 9u);  // 28 and 80 are not refusals: nothing is to be done
  EXPECT_EQ(RSV_REPLAYED, 1u);
  EXPECT_EQ(TABLIN[30].state_line, S_PB);  // the archive line keeps its own state
  EXPECT_EQ(TABLIN[30].count_rc, 7);
  EXPECT_EQ(TABLIN[30].num_tr, 10);
  EXPECT_EQ(QUE[5].nom_que, 3);
  EXPECT_EQ(TB_NAPR[22]->status, S_PB);
}

// A telegram given twice: the second give finds it in queue 1 and is refused.
TEST_F(ReplayTest, AGiveOfATelegramAlreadyGivenIsRefused) {
  uint32_t slot = 0;
  set_state_line(20, S_PB, "", FALSE);
  main_line(20, [&] {
    slot = put_in(tln(200001, 3), "ONE");
    t_pascom* c = c_give();
    ASSERT_NE(c, nullptr);
    free_mem(c, 0);
  });
  raw_event(c_GIVE, {uint8_t(slot), 0, 0, 0}, {}, 0);
  become_reserve();
  replay();
  EXPECT_EQ(RSV_REFUSED, 1u);
  EXPECT_EQ(QUE[slot].nom_que, 1);
  EXPECT_EQ(c_give_comm(20, 1, 3), 1);
}

// The reserve at 29,999 and the main's header at 5: seven records, the one
// of count 30,000 from slot 30,000; the backlog on row 24 from column 55.
TEST_F(ReplayTest, TheRingWrapsForTheReserveToo) {
  uint8_t hb[8];
  hdr_fevnt_encode(hdrFEVNT{29999, 0}, hb);
  ZUV_lseek(F_EVNT, 0, 0);
  ZUV_write(F_EVNT, hb, 8);
  for (int k = 0; k < 7; ++k) set_state_line(k, k % 2 ? S_BD : S_PB, "", FALSE);
  become_reserve();
  CurHdrEvent.Count = 29999;
  RSV_LAP = 0;  // the reserve's place is in the round before the main's
  ASSERT_EQ(RsvGetNxtEvent(), 1);
  EXPECT_EQ(plat::screen_row_utf8(24).substr(55, 6), "000007");
  EXPECT_EQ(CurHdrEvent.Count, 30000u);
  ASSERT_EQ(RsvGetNxtEvent(), 1);
  EXPECT_EQ(TABLIN[1].state_line, S_BD);  // read from slot 30,000
  EXPECT_EQ(CurHdrEvent.Count, 0u);
  EXPECT_EQ(replay(), 5);
  EXPECT_EQ(TABLIN[6].state_line, S_PB);
  EXPECT_EQ(RSV_REFUSED, 0u);
  EXPECT_EQ(RSV_LAP, 1u);
  EXPECT_EQ(RSV_MAIN_RESTARTED, 0);
}

// A record whose slot still holds a stale record (its count is not the one
// after the slot) is not taken at once: it may not have reached this
// machine yet.
TEST_F(ReplayTest, ARecordNotYetWrittenIsReadAgain) {
  set_state_line(3, S_BD, "", FALSE);
  // A header that runs ahead of its record, as a stale cache would show it.
  uint8_t hb[8];
  hdr_fevnt_encode(hdrFEVNT{2, IdEVENT}, hb);
  ZUV_lseek(F_EVNT, 0, 0);
  ZUV_write(F_EVNT, hb, 8);
  become_reserve();
  ASSERT_EQ(RsvGetNxtEvent(), 1);
  EXPECT_EQ(TABLIN[3].state_line, S_BD);
  EXPECT_EQ(RsvGetNxtEvent(), 0);  // slot 1 is all zero
  EXPECT_EQ(CurHdrEvent.Count, 1u);
  EXPECT_EQ(RSV_REFUSED, 0u);
  int reads = 1;
  while (reads < 100 && !RsvGetNxtEvent()) ++reads;
  EXPECT_EQ(reads + 1, 20);  // twenty reads, then it is given up and passed over
  EXPECT_EQ(RSV_REFUSED, 1u);
  EXPECT_EQ(CurHdrEvent.Count, 2u);
}

// The main starts again (its run number goes up and its count back to 0):
// the reserve never reads the new run with the old run's position.
TEST_F(ReplayTest, AMainThatStartsAgainStopsTheReserve) {
  for (int k = 0; k < 4; ++k) set_state_line(k, S_BD, "", FALSE);
  become_reserve();
  TABLIN[30].type_line = tln_RSV;
  EXPECT_EQ(replay(2), 2);
  // The main's next start, seen through the network drive.
  std::string run = file_of(main_root, "EVNT.RUN");
  ASSERT_EQ(run.size(), 8u);
  run[0] = char(run[0] + 1);
  std::ofstream(main_root + "/EVNT.RUN", std::ios::binary) << run;
  EXPECT_EQ(RsvGetNxtEvent(), 0);
  EXPECT_EQ(RSV_MAIN_RESTARTED, 1);
  EXPECT_EQ(TABLIN[30].state_line, S_BA);
  EXPECT_EQ(CurHdrEvent.Count, 2u);
  EXPECT_EQ(RsvGetNxtEvent(), 0);
  EXPECT_NE(TABLIN[2].state_line, S_BD);  // nothing more was applied
}

// A main a whole ring ahead of the reserve: the slots the reserve still
// wants hold the next round's records, and the ring's arithmetic alone
// shows only a short backlog (or none). The main's laps tell; the reserve
// stops rather than replay the wrong round.
TEST_F(ReplayTest, AMainAWholeRingAheadStopsTheReserve) {
  for (int k = 0; k < 4; ++k) set_state_line(k, S_BD, "", FALSE);
  become_reserve();
  TABLIN[30].type_line = tln_RSV;
  EXPECT_EQ(replay(1), 1);
  auto laps = [&](uint32_t n) {
    std::string run = file_of(main_root, "EVNT.RUN");
    ASSERT_EQ(run.size(), 8u);
    uint8_t b[4];
    le::put32(b, n);
    run.replace(4, 4, reinterpret_cast<const char*>(b), 4);
    std::ofstream(main_root + "/EVNT.RUN", std::ios::binary) << run;
  };
  laps(0);
  EXPECT_EQ(RsvGetNxtEvent(), 1);  // its own laps as the main wrote them: followed
  laps(1);  // the main has since gone round once more past the reserve
  EXPECT_EQ(RsvGetNxtEvent(), 0);
  EXPECT_EQ(RSV_MAIN_RESTARTED, 2);
  EXPECT_EQ(TABLIN[30].state_line, S_BA);
  EXPECT_EQ(CurHdrEvent.Count, 2u);
  EXPECT_EQ(RsvGetNxtEvent(), 0);
  EXPECT_NE(TABLIN[2].state_line, S_BD);  // nothing more was applied
}

// A trunk's numbering repair puts the telegrams the partner did not get
// back at the head of queue 0 for repeat; the reserve makes the same move,
// and follows their give and confirmation as any other's, so that after a
// switch-over it sends them itself.
TEST_F(ReplayTest, ATrunksRepeatAfterANumberingRepairReachesTheReserve) {
  std::vector<uint32_t> sent;
  set_state_line(20, S_PB, "", FALSE);
  main_line(20, [&] {
    for (int n = 1; n <= 3; ++n) {
      ASSERT_NE(put_in(tln(200001, 3), "SENT " + std::to_string(n)), 0u);
      t_pascom* c = c_give();
      ASSERT_NE(c, nullptr);
      c->tr_time = zuv_now();
      c->ln_tr = 20;
      c->ncom_tr = uint16_t(n);
      sent.push_back(c->dcom);
      ASSERT_EQ(c_destroy(c), 1);
    }
    TABLIN[20].count_tr = 3;
    TABLIN[20].num_tr = 3;
    // The partner has received only the first: 2 and 3 are sent again.
    init_mag_ln();
    LM().NCRT = 1;
    ASSERT_EQ(f0_osh_tr(), 2);
    EXPECT_EQ(TABLIN[20].count_tr, 1);
    EXPECT_EQ(list(20, 0, 1), (std::vector<uint32_t>{sent[1], sent[2]}));
    // The first repeat goes out and is confirmed.
    t_pascom* c = c_give();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->dcom, sent[1]);
    c->tr_time = zuv_now();
    c->ncom_tr = 2;
    ASSERT_EQ(c_destroy(c), 1);
  });
  become_reserve();
  replay();
  EXPECT_EQ(RSV_REFUSED, 0u);
  EXPECT_EQ(lists(), main_lists);
  for (const char* f : {"QUE.DAT", "PASP.DAT", "COMM.DAT", "ZUV.SYS"})
    EXPECT_TRUE(file_of(main_root, f) == file_of(root, f)) << f << " differs";
  EXPECT_EQ(list(20, 0, 1), std::vector<uint32_t>{sent[2]});
  EXPECT_EQ(QUE[sent[2]].line, 20);
  const t_pascom p = stored_passport(sent[2]);
  EXPECT_EQ(p.status, 3);
  EXPECT_EQ(p.count_rep, 1);
  EXPECT_EQ(TABLIN[20].count_tr, 1) << "the counter as the repair set it";
}

// An office line's request to go on from an earlier number: the same
// move on the reserve, without counting a repeat (the office asks for its
// numbers, it does not repair them).
TEST_F(ReplayTest, AnOfficesRepeatOnRequestReachesTheReserve) {
  std::vector<uint32_t> sent;
  set_state_line(32, S_PB, "", FALSE);
  main_line(32, [&] {
    for (int n = 1; n <= 3; ++n) {
      ASSERT_NE(put_in(tln(123110, 3), "SENT " + std::to_string(n)), 0u);
      t_pascom* c = c_give();
      ASSERT_NE(c, nullptr);
      c->tr_time = zuv_now();
      c->ln_tr = 32;
      c->ncom_tr = uint16_t(n);
      sent.push_back(c->dcom);
      ASSERT_EQ(c_destroy(c), 1);
    }
    find_comm(1, 2, 0);
  });
  become_reserve();
  replay();
  EXPECT_EQ(RSV_REFUSED, 0u);
  EXPECT_EQ(lists(), main_lists);
  for (const char* f : {"QUE.DAT", "PASP.DAT"})
    EXPECT_TRUE(file_of(main_root, f) == file_of(root, f)) << f << " differs";
  EXPECT_EQ(list(31, 0, 1), (std::vector<uint32_t>{sent[0], sent[1]}));
  EXPECT_EQ(stored_passport(sent[0]).count_rep, 0);
}

// A storing record whose passport names another slot than the record's:
// the reserve stores nothing there (the slot keeps its own telegram) and
// reports the record.
TEST_F(ReplayTest, AStoringRecordWhosePassportNamesAnotherSlotStoresNothing) {
  uint32_t first = 0, second = 0;
  main_line(0, [&] {
    first = put_in(tln(200001, 3), "FIRST");
    second = put_in(tln(200001, 3), "SECOND");
  });
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  const t_pascom p = stored_passport(first);
  std::vector<uint8_t> block(TRX_HEAD);
  que_encode(QUE[first], block.data());
  pascom_encode(p, block.data() + SQUE_SIZE);
  for (char c : std::string("OTHER")) block.push_back(uint8_t(c));
  raw_event(c_CRT, {uint8_t(second), uint8_t(second >> 8), 0, 0}, block, 4);
  become_reserve();
  replay();
  EXPECT_EQ(RSV_REFUSED, 1u);
  EXPECT_EQ(lists(), main_lists);
  EXPECT_EQ(stored_passport(second).dcom, second);
  EXPECT_EQ(stored_text(second), "SECOND");
  EXPECT_EQ(stored_text(first), "FIRST");
  for (const char* f : {"QUE.DAT", "PASP.DAT"})
    EXPECT_TRUE(file_of(main_root, f) == file_of(root, f)) << f << " differs";
}

// The statistics of the centre and of a line reach the reserve's memory as
// well as its file: after a switch-over its first writes keep the main's
// counts in the file instead of putting zeros back.
TEST_F(ReplayTest, ReplayedStatisticsReachTheReservesMemory) {
  ASSERT_EQ(ts_stat_st(), 0);
  static t_stat_st sit_main{}, sit_rsv{};
  TABLIN[20].sit = &sit_main;
  main_line(20, [&] {
    stats[20].tran[3] = 7;
    stats[20].sum_opl = 1234;
    sit_main.summa1 = 560;
    sit_main.count1 = 3;
    ASSERT_EQ(control_stat_ln(), 1);
    STAT_ZUV.ST_INP = 11;
    STAT_ZUV.ST_DESTR_PRT[3] = 5;
    ASSERT_EQ(control_stat_zuv(), 1);
  });
  const t_stat_zuv main_zuv = STAT_ZUV;
  const t_stat_bd main_line20 = stats[20];
  const std::string day = STAT_DAY_FILE;
  become_reserve();
  F_KK_STAT = -1;  // closed with the main's files
  ASSERT_EQ(ts_stat_st(), 0);
  // The reserve's memory as it was before the main counted.
  STAT_ZUV = t_stat_zuv{};
  for (t_stat_bd& b : stats) b = t_stat_bd{};
  TABLIN[20].sit = &sit_rsv;
  replay();
  EXPECT_EQ(RSV_REFUSED, 0u);
  EXPECT_EQ(STAT_ZUV.ST_INP, 11);
  EXPECT_EQ(STAT_ZUV.ST_DESTR_PRT[3], 5);
  EXPECT_EQ(stats[20].tran[3], 7);
  EXPECT_EQ(stats[20].sum_opl, 1234);
  EXPECT_EQ(sit_rsv.summa1, 560);
  EXPECT_EQ(sit_rsv.count1, 3);
  EXPECT_EQ(STAT_ZUV.ST_STOP, main_zuv.ST_STOP);
  EXPECT_EQ(stats[20].num_tr, main_line20.num_tr);
  // The switch-over: the reserve's own writes.
  isRESERV = 0;
  ASSERT_EQ(control_stat_zuv(), 1);
  ASSERT_EQ(control_stat_line(20), 1);
  const std::string name = "STAT/" + day + ".STS";
  const std::string m = file_of(main_root, name), r = file_of(root, name);
  ASSERT_FALSE(m.empty());
  EXPECT_TRUE(m == r) << "the day's statistics file differs";
}

}  // namespace

namespace {

// A reserve starts with the main's context file, copied through its data
// drive, also when the list names the file without a drive letter.
TEST_F(ReplayTest, TheReserveStartsWithTheMainsContextFile) {
  set_state_line(3, S_BD, "", FALSE);
  const std::string main_sys = file_of(main_root, "ZUV.SYS");
  ZUV_closeall();
  store_reset();
  F_A_ANSWER = F_NOTES = -1;
  root = main_root + "_rsv";
  std::filesystem::create_directories(root + "/STAT");
  reserve_directory({"CONF_ZUV", "ZUV_MSG", "ZUV_FRM"});
  devLANtrx = 'Z';
  ASSERT_EQ(start_file_s(), 0);
  ASSERT_STREQ(NAME_SYS, "ZUV.SYS");
  ASSERT_EQ(cont_start_0(), 0);  // not laid out: the main's
  EXPECT_EQ(file_of(root, "ZUV.SYS").substr(20), main_sys.substr(20));
}

// The lines window's moves and the line parameter editor's records, written
// by the main's own operations, are made again on the reserve.
TEST_F(ReplayTest, LineMovesAndLineParametersReachTheReserve) {
  const int out = TB_NAPR[20]->line1;
  ASSERT_GE(out, 0);
  int in = -1;
  for (int l = 0; l < ST_LINES && in < 0; ++l)
    if (TABLIN[l].type_line == tln_RS) in = l;
  ASSERT_GE(in, 0);
  const std::string ao("\r\n\xF8" "01 200001/07......" "\xF9", 20);
  const std::string notes = std::string("ЗАПАСНАЯ") + std::string(60 - std::strlen("ЗАПАСНАЯ"), ' ');
  main_line(in, [&] {
    ASSERT_EQ(line_delete_napr(&TABLIN[out]), 1);
    DESLN& d = TABLIN[in];
    d.snp = TB_NAPR[20];
    d.ndr = 20;
    d.type_line = TB_NAPR[20]->type;
    d.num_sect = 7;
    d.bod = 100;
    ASSERT_EQ(line_include_napr(&d), 1);
    ASSERT_EQ(write_chk_ao(in, ao.c_str()), 1);
    ASSERT_EQ(write_notes(in, notes.c_str()), 1);
    // The parameter editor's record: the whole descriptor with a changed option.
    DESLN changed = d;
    changed.t_rocket = 1;
    changed.cat_serv_line = 6;
    uint8_t v[8] = {uint8_t(in), 0};
    uint8_t b[DESLN_SIZE];
    desln_encode(changed, b);
    ASSERT_EQ(LINEOPS.journal(c_MfyParLine, v, b), 1);
  });
  become_reserve();
  replay();
  EXPECT_EQ(RSV_REFUSED, 0u);
  EXPECT_GE(RSV_REPLAYED, 5u);
  EXPECT_EQ(TABLIN[out].type_line, tln_RS);
  EXPECT_EQ(TABLIN[out].snp, nullptr);
  const DESLN& d = TABLIN[in];
  ASSERT_EQ(d.snp, TB_NAPR[20]);
  EXPECT_EQ(d.num_sect, 7);
  EXPECT_EQ(d.bod, 100);
  EXPECT_EQ(d.state_line, S_BD);
  EXPECT_EQ(d.t_rocket, 1);
  EXPECT_EQ(d.cat_serv_line, 6);
  char got[61] = {};
  ASSERT_EQ(read_chk_ao(int16_t(in), got), 1);
  EXPECT_EQ(std::string(got, 20), ao);
  ASSERT_EQ(read_notes(in, got), 1);
  EXPECT_EQ(std::string(got, 60), notes);
}

}  // namespace
