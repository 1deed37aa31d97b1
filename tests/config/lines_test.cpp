// The moves of a line between a direction and the reserve on a loaded
// directions file (the chain's surgery, a section taken, a replacement whose
// lines share nothing), their journal records and replays on a reserve, and
// the line trace file (its case rule, its switch of line, its cap).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "config/dir_fixture.h"
#include "config/lineparam.h"
#include "config/lines.h"
#include "console/kb.h"
#include "console/syswin.h"
#include "console/window.h"
#include "messages/messages.h"
#include "platform/keyboard.h"
#include "tables/linetrace.h"
#include "tables/statrec.h"

namespace {

// Direction 040 of operator lines 5, 6, 7 (sections 1, 2, 3), direction 041
// of one line 8, and the free lines 9 and 10.
const char* const kLines =
    "N040 NOP ZUV_T  RKG 000040 M 000 000 (11100) 0 ОПЕРАТОРЫ\n"
    "L005/050 001 0 B 11111100000000010 1 0 00 00 1 \n"
    "L006/050 002 0 B 11111100000000010 1 0 00 00 1 \n"
    "L007/050 003 0 B 11111100000000010 1 0 00 00 1 \n"
    "E;\n"
    "N041 NOP ZUV_T  ODP 000041 M 000 000 (11100) 0 ОТДЕЛЕНИЕ\n"
    "L008/100 001 0 B 11111100000000010 1 0 00 00 1 \n"
    "E;\n";

std::string g_root;
std::string trace_file() {
  std::ifstream in(g_root + "/LINE000.LOG", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}


struct Record {
  uint8_t code;
  std::vector<uint8_t> values;
};
std::vector<Record> g_journal;
int record(uint8_t code, const uint8_t* v, const void*) {
  g_journal.push_back({code, std::vector<uint8_t>(v, v + 8)});
  return 1;
}

class Lines : public DirDir {
 protected:
  void SetUp() override {
    DirDir::SetUp();
    put_napr(base() + kLines);
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(read_conf(), 1);  // the message file for the notices
    WN_start(1);
    wn_create_all();
    keep = LINEOPS;
    LINEOPS.journal = record;
    g_journal.clear();
    isUnderLAN = 1;  // a main working with a reserve journals its moves
    g_root = root;
  }
  void TearDown() override {
    LINEOPS = keep;
    plat::key_reset();
    DirDir::TearDown();
  }
  STB_ROUTE* dir(int n) { return TB_NAPR[n]; }
  std::vector<int> chain(int n) {
    std::vector<int> out;
    for (int l = dir(n)->line1; l >= 0 && out.size() < 10; l = TABLIN[l].next_ln_pr) out.push_back(l);
    return out;
  }
  void type(const char* keys) {
    for (const char* c = keys; *c; ++c) plat::key_inject(0, uint8_t(*c));
    plat::key_inject(SC_ENTER, 13);
  }
  LineOpsHooks keep{};
};

TEST_F(Lines, TakingOutAndAddingCutAndMendTheChain) {
  ASSERT_EQ(chain(40), (std::vector<int>{5, 6, 7}));
  // The first of three: the second becomes the first, the others keep
  // their places; the line names no direction and has no own statistics.
  t_stat_st* own = TABLIN[5].sit;
  ASSERT_NE(own, SIT);
  ASSERT_EQ(line_delete_napr(&TABLIN[5]), 1);
  EXPECT_EQ(chain(40), (std::vector<int>{6, 7}));
  EXPECT_EQ(dir(40)->kline, 2);
  EXPECT_EQ(TABLIN[6].num_exp_line, 2);
  EXPECT_EQ(TABLIN[7].num_exp_line, 3);
  EXPECT_EQ(TABLIN[5].snp, nullptr);
  EXPECT_EQ(TABLIN[5].ndr, -1);
  EXPECT_EQ(TABLIN[5].sit, SIT);
  // A line that is not in the chain is not taken out.
  EXPECT_EQ(line_delete_napr(&TABLIN[5]), 0);
  // The only line of a direction: the direction is left empty.
  ASSERT_EQ(line_delete_napr(&TABLIN[8]), 1);
  EXPECT_EQ(dir(41)->line1, -1);
  EXPECT_EQ(dir(41)->kline, 0);

  // A section already used is refused and the chain stays as it was.
  DESLN& d = TABLIN[9];
  d.snp = dir(40);
  d.ndr = 40;
  d.type_line = tln_RKG;
  d.num_sect = 2;
  EXPECT_EQ(line_include_napr(&d), 0);
  EXPECT_EQ(chain(40), (std::vector<int>{6, 7}));
  EXPECT_EQ(d.sit, SIT);
  // A free section: appended after the last with its place, own cash
  // statistics and the operator line's default options.
  d.num_sect = 4;
  d.sign_pp = 1;
  ASSERT_EQ(line_include_napr(&d), 1);
  EXPECT_EQ(chain(40), (std::vector<int>{6, 7, 9}));
  EXPECT_EQ(d.num_exp_line, 4);
  EXPECT_EQ(dir(40)->kline, 3);
  EXPECT_NE(d.sit, SIT);
  EXPECT_EQ(d.sit->num_sit, 0);
  EXPECT_EQ(d.t_higher + d.t_cript + d.t_inter + d.sign_note + d.sign_kwit + d.sign_nabor + d.sign_edit +
                d.t_auto + d.t_odp + d.t_cnt,
            10);
  EXPECT_EQ(d.t_rocket + d.t_schem + d.sign_list + d.sign_r + d.t_note_razd + d.t_req_break, 0);
  EXPECT_EQ(d.type_trans, t_out);
  EXPECT_EQ(d.sign_pp, 1) << "the other options keep their values";

  // The journal: each move with the direction, the line and its values.
  ASSERT_EQ(g_journal.size(), 3u);
  EXPECT_EQ(g_journal[0].code, 0x27);
  EXPECT_EQ(g_journal[0].values, (std::vector<uint8_t>{40, 0, 5, 0, 0, 0, 0, 0}));
  EXPECT_EQ(g_journal[1].values, (std::vector<uint8_t>{41, 0, 8, 0, 0, 0, 0, 0}));
  EXPECT_EQ(g_journal[2].code, 0x26);
  EXPECT_EQ(g_journal[2].values, (std::vector<uint8_t>{40, 0, 9, 0, 4, 0, 0, 0}));
}

TEST_F(Lines, AReplacementGivesTheNewLineTheOldPlaceAndNothingShared) {
  DESLN& old = TABLIN[6];
  old.state_line = S_BD;
  old.count_rc = 17;
  old.count_tr = 23;
  old.t_rocket = 1;
  old.sign_list = 1;
  old.bod = 100;
  old.pParProt = new PARPROT(&old);
  old.pParProt->bInt_Call = 77;
  old.sit->num_sit = 12;
  std::memcpy(old.auto_ans, "\r\n\xF8" "01 123456/02....", 19);
  t_stat_bd day_old{}, day_new{};
  day_old.tran[2] = 99;
  old.stat_ln = &day_old;
  TABLIN[9].stat_ln = &day_new;

  type("9");
  line_zamena(6);

  DESLN& now = TABLIN[9];
  EXPECT_EQ(chain(40), (std::vector<int>{5, 7, 9}));
  EXPECT_EQ(now.state_line, S_BD);
  EXPECT_EQ(now.type_line, tln_RKG);
  EXPECT_EQ(now.num_sect, 2);
  EXPECT_EQ(now.num_line, 9);
  EXPECT_EQ(now.count_rc, 17);
  EXPECT_EQ(now.count_tr, 23);
  EXPECT_EQ(now.bod, 100);
  EXPECT_EQ(now.t_rocket, 1) << "the old line's options, not the defaults";
  EXPECT_EQ(now.sign_list, 1);
  EXPECT_EQ(std::string(now.auto_ans, 19), std::string("\r\n\xF8" "01 123456/02....", 19));
  EXPECT_NE(now.auto_ans, old.auto_ans);
  EXPECT_EQ(now.stat_ln, &day_new);
  EXPECT_EQ(day_new.tran[2], 99) << "the old line's day record";
  // Timings and cash statistics of its own, with the old line's values.
  ASSERT_NE(now.pParProt, nullptr);
  EXPECT_NE(now.pParProt, old.pParProt);
  EXPECT_EQ(now.pParProt->bInt_Call, 77);
  EXPECT_EQ(now.pParProt->ptb, &now);
  ASSERT_NE(now.sit, nullptr);
  EXPECT_NE(now.sit, SIT);
  EXPECT_EQ(now.sit->num_sit, 12);
  // The old line is a reserve line.
  EXPECT_EQ(old.type_line, tln_RS);
  EXPECT_EQ(old.state_line, S_RS);
  EXPECT_EQ(old.snp, nullptr);
  EXPECT_EQ(old.sit, SIT);
  // The reserve hears the move and the options the defaults overwrote.
  std::vector<uint8_t> codes;
  for (const Record& r : g_journal) codes.push_back(r.code);
  EXPECT_EQ(codes, (std::vector<uint8_t>{39, 38, 48}));
  EXPECT_EQ(g_journal.back().values[0], 9);
  delete now.pParProt;
  delete old.pParProt;
  now.pParProt = old.pParProt = nullptr;
}

TEST_F(Lines, AReplacementIsRefusedUnlessBlockedAndByAReserveLine) {
  struct Case {
    const char* typed;
    t_stln state;  // of the line replaced
  } const cases[] = {
      {"9", S_PB},  // not blocked
      {"5", S_BD},  // line 5 is no reserve line
  };
  for (const Case& c : cases) {
    TABLIN[6].state_line = c.state;
    type(c.typed);
    line_zamena(6);
    EXPECT_EQ(chain(40), (std::vector<int>{5, 6, 7})) << c.typed;
    EXPECT_EQ(TABLIN[9].type_line, tln_RS) << c.typed;
    EXPECT_EQ(TABLIN[6].type_line, tln_RKG) << c.typed;
  }
  // A reserve line cannot be replaced at all; Esc at the number asks nothing.
  line_zamena(9);
  TABLIN[6].state_line = S_BD;
  plat::key_inject(SC_ESC, 27);
  line_zamena(6);
  EXPECT_EQ(chain(40), (std::vector<int>{5, 6, 7}));
  EXPECT_TRUE(g_journal.empty());
}

TEST_F(Lines, AnAttachedLineTakesAFreeSectionOfItsDirection) {
  // Direction 040: section 2 is taken, asked again; 4 is free.
  type("2");
  plat::key_inject(SC_ESC, 27);  // ends the notice
  type("4");
  ASSERT_EQ(line_podkl_rt(9, dir(40)), 1);
  EXPECT_EQ(chain(40), (std::vector<int>{5, 6, 7, 9}));
  EXPECT_EQ(TABLIN[9].num_sect, 4);
  EXPECT_EQ(TABLIN[9].type_line, tln_RKG);
  EXPECT_EQ(TABLIN[9].state_line, S_BD);
  // A line that is no reserve line is refused at once.
  plat::key_inject(SC_ESC, 27);
  EXPECT_EQ(line_podkl_rt(9, dir(41)), 0);
  // The printer direction takes sections 1 to 3 only; Esc gives up.
  type("5");
  plat::key_inject(SC_ESC, 27);
  plat::key_inject(SC_ESC, 27);
  EXPECT_EQ(line_podkl_rt(10, dir(1)), 0);
  EXPECT_EQ(TABLIN[10].type_line, tln_RS);
  type("3");
  ASSERT_EQ(line_podkl_rt(10, dir(1)), 1);
  EXPECT_EQ(TABLIN[10].type_line, tln_PRT);
  EXPECT_EQ(TABLIN[10].num_sect, 3);
}

TEST_F(Lines, TheReserveReplaysTheMovesAndRefusesWhatDoesNotFit) {
  // Taking out: only a line of that direction.
  EXPECT_EQ(rsv_del_ln_napr(41, 5), 0);
  EXPECT_EQ(rsv_del_ln_napr(99, 5), 0);
  EXPECT_EQ(rsv_del_ln_napr(40, 5), 1);
  EXPECT_EQ(chain(40), (std::vector<int>{6, 7}));
  EXPECT_EQ(TABLIN[5].type_line, tln_RS);
  EXPECT_EQ(TABLIN[5].state_line, S_RS);
  struct Case {
    int dir, line, sect, speed;
  } const refused[] = {
      {0, 9, 4, 50}, {42, 9, 4, 50}, {40, 6, 4, 50},   // no direction; not a reserve line
      {40, 9, 0, 50}, {40, 9, 100, 50}, {40, 9, 4, 300},  // section, speed
      {40, 9, 2, 50},                                   // section taken
      {40, 2000, 4, 50},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(rsv_add_ln_napr(c.dir, c.line, c.sect, c.speed), 0) << c.dir << " " << c.line << " " << c.sect;
    EXPECT_EQ(TABLIN[9].type_line, tln_RS);
    EXPECT_EQ(TABLIN[9].snp, nullptr);
  }
  ASSERT_EQ(rsv_add_ln_napr(40, 9, 4, 400), 1);
  EXPECT_EQ(chain(40), (std::vector<int>{6, 7, 9}));
  EXPECT_EQ(TABLIN[9].type_line, tln_RKG);
  EXPECT_EQ(TABLIN[9].state_line, S_BD);
  EXPECT_EQ(TABLIN[9].bod, 400);
  EXPECT_EQ(TABLIN[9].num_sect, 4);
}

TEST_F(Lines, TheTraceWritesSentInUpperAndReceivedInLowerCase) {
  TEK_TIME = ZTIME{7, 9, 0, 5};  // 09:07:05
  ASSERT_GE(Log_open(8), 0);
  EXPECT_EQ(isLogLine(8), 1);
  struct Case {
    uint8_t code;
    char dir;
    const char* text;  // UTF-8
  } const cases[] = {
      {'a', 'R', "a"}, {'a', 'W', "A"}, {'Q', 'R', "q"},
      {0x80, 'R', "а"}, {0xA0, 'W', "А"},          // CP866 А/а
      {0x9F, 'R', "я"}, {0xEF, 'W', "Я"},          // Я/я
      {245, 'R', "\r\n<вызов>"}, {245, 'W', "\r\n<ВЫЗОВ>"},
      {16, 'W', "_0"}, {25, 'R', "_9"}, {204, 'R', "<att>"}, {247, 'W', "\x18#"},
  };
  for (const Case& c : cases) {
    const std::string before = trace_file();
    SIORS ev = make_siors(EV_LINE, 8, c.code);
    perexwat_line(&ev, c.dir);
    EXPECT_EQ(cp866::to_utf8(trace_file().substr(before.size())), c.text) << int(c.code) << c.dir;
  }
  // Another line's events are not written.
  const std::string before = trace_file();
  SIORS other = make_siors(EV_LINE, 9, 'x');
  perexwat_line(&other, 'R');
  EXPECT_EQ(trace_file(), before);
  Log_close();
  const std::string all = cp866::to_utf8(trace_file());
  EXPECT_EQ(all.rfind("\r\n 9:07:05 Начало протокола по линии 008/100 000041/01 ОДП ОТДЕЛЕНИЕ\r\n", 0), 0u) << all;
  EXPECT_NE(all.find("\r\n 9:07:05 Конец  протокола по линии 008.\r\n"), std::string::npos) << all;
  EXPECT_EQ(LogFD, -1);
  EXPECT_EQ(LogChr('a', 'R'), -1);
}

TEST_F(Lines, AnEmulatedLineAnswersWhileTheLineViewIsShown) {
  TABLIN[8].p_emulat = 1;
  ASSERT_EQ(test_line_emul(8), 1);
  EXPECT_EQ(test_line_emul(-1), 0);
  ASSERT_GE(Log_open(8), 0);
  const size_t head = trace_file().size();
  SIORS ask = make_siors(EV_LINE, 8, 247);
  // With P_VIZ clear the trace goes on, the answer does not come.
  P_VIZ = 0;
  perexwat_line(&ask, 'W');
  EXPECT_EQ(trace_file().substr(head), "\x18#");
  // Shown: the answer-back request is answered with the line's own
  // answer-back, received (lower case) after the request sent.
  P_VIZ = 1;
  perexwat_line(&ask, 'W');
  // The shifts are written as the trace writes them: figures 0x18,
  // Russian 0x12, Latin 0x19.
  char number[16];
  std::snprintf(number, sizeof number, "02 %03d008/01", int(ROUTE_LOC));
  const std::string want = "\x18#\x18#\r\n\x18" + std::string(number) + "\x12" + cp866::from_utf8("зув") + "\x19";
  EXPECT_EQ(trace_file().substr(head), want);
  // A call is answered with 253, a clear with a clear.
  SIORS call = make_siors(EV_LINE, 8, 245);
  perexwat_line(&call, 'W');
  EXPECT_NE(cp866::to_utf8(trace_file()).find("<ВЫЗОВ>\r\n<df>"), std::string::npos);
  P_VIZ = 0;
  Log_close();
}

TEST_F(Lines, ANewTraceReplacesTheOldAndTheCapEndsIt) {
  ASSERT_GE(Log_open(7), 0);
  SIORS ev = make_siors(EV_LINE, 7, 'x');
  perexwat_line(&ev, 'W');
  ASSERT_GE(Log_open(5), 0);
  std::string text = cp866::to_utf8(trace_file());
  EXPECT_NE(text.find("линии 005/050"), std::string::npos) << text;
  EXPECT_EQ(text.find("007"), std::string::npos) << "a fresh file without line 7's closing line: " << text;
  EXPECT_EQ(Log_open(QLINES), -1);
  // Line 5's events fill the file up to its cap; the trace then ends by
  // itself with its closing line.
  ASSERT_GE(Log_open(5), 0);
  SIORS call = make_siors(EV_LINE, 5, 245);
  for (int k = 0; k < 200000 && LogFD >= 0; ++k) perexwat_line(&call, 'R');
  EXPECT_EQ(LogFD, -1);
  EXPECT_EQ(LogLine, -1);
  const std::string full = trace_file();
  EXPECT_LE(full.size(), size_t(TRACE_CAP));
  EXPECT_GT(full.size(), size_t(TRACE_CAP) - 100);
  EXPECT_NE(cp866::to_utf8(full.substr(full.size() - 60)).find("Конец  протокола по линии 005."), std::string::npos);
}

}  // namespace

namespace {

std::vector<uint8_t> g_block;  // the last descriptor journalled (event 48)
std::vector<uint8_t> g_ao;     // the last answer-back journalled (event 49)
int record_block(uint8_t code, const uint8_t* v, const void* block) {
  record(code, v, block);
  if (code == 48 && block) g_block.assign(static_cast<const uint8_t*>(block), static_cast<const uint8_t*>(block) + 128);
  if (code == 49 && block) g_ao.assign(static_cast<const uint8_t*>(block), static_cast<const uint8_t*>(block) + 20);
  return 1;
}

class ParamEditor : public Lines {
 protected:
  void SetUp() override {
    Lines::SetUp();
    LINEOPS.journal = record_block;
    g_block.clear();
  }
  // Opens the editor on the line, moves to the item, presses Enter, types
  // the keys given and leaves with Esc.
  void edit(int line, int item, const std::vector<std::pair<uint8_t, uint8_t>>& keys = {}) {
    for (int k = 0; k < item; ++k) plat::key_inject(SC_DOWN, 0);
    plat::key_inject(SC_ENTER, 13);
    for (auto [scan, code] : keys) plat::key_inject(scan, code);
    plat::key_inject(SC_ESC, 27);
    ModParLine(line);
  }
};

TEST_F(ParamEditor, EachKindOfItemChangesItsFieldByItsRule) {
  struct Case {
    t_tpln type;
    int item;
    uint8_t DESLN::*field;
    int before, after;
    bool reserve = false;
    std::vector<std::pair<uint8_t, uint8_t>> keys = {};
  } const cases[] = {
      {tln_RKG, 18, &DESLN::t_note_razd, 1, 1, false, {{0, '7'}, {SC_ENTER, 13}}},  // 7 is no receipt format
      {tln_RKG, 18, &DESLN::t_note_razd, 0, 2, false, {{0, '2'}, {SC_ENTER, 13}}},
      {tln_RKG, 15, &DESLN::t_auto, 1, 1},  // set, never cleared here
      {tln_RKG, 15, &DESLN::t_auto, 0, 1},
      {tln_RT, 15, &DESLN::t_auto, 1, 0},   // toggles
      {tln_RKG, 23, &DESLN::cat_serv_line, 0, 7, false, {{0, '7'}, {SC_ENTER, 13}}},
      {tln_RKG, 4, &DESLN::t_rocket, 0, 1},
      {tln_ARX, 1, &DESLN::t_sound, 1, 0},        // the delete mode: off on a main
      {tln_ARX, 1, &DESLN::t_sound, 0, 0},
      {tln_ARX, 1, &DESLN::t_sound, 0, 1, true},  // toggles on a reserve
      {kk_AB, 10, &DESLN::t_cnt, 0, 0},           // channel control: only off
      {kk_AB, 10, &DESLN::t_cnt, 1, 0},
      {tln_ODP, 10, &DESLN::sign_edit, 0, 0},     // word count needs tariffing
      {tln_ODP, 11, &DESLN::sign_kwit, 0, 0},
      {tln_ODP, 18, &DESLN::sz_sign_tltp, 0, 69 & 0x3F, false, {{0, '6'}, {0, '9'}, {SC_ENTER, 13}}},
      {tln_RKG, 21, &DESLN::t_chk_ao, 0, 0, false, {{SC_ESC, 27}}},  // the entry cancelled
  };
  for (const Case& c : cases) {
    DESLN& d = TABLIN[9];
    d.type_line = c.type;
    d.*c.field = uint8_t(c.before);
    SAVE_CNF = FALSE;
    isRESERV = c.reserve ? 1 : 0;
    edit(9, c.item, c.keys);
    isRESERV = 0;
    EXPECT_EQ(d.*c.field, c.after) << "type " << c.type << " item " << c.item << " from " << c.before;
    if (c.before == c.after && c.item == 18) {
      EXPECT_FALSE(SAVE_CNF) << "nothing changed, nothing marked";
    }
  }
  // With tariffing on, the word count toggles.
  TABLIN[9].type_line = tln_ODP;
  TABLIN[9].sign_list = 1;
  edit(9, 10);
  EXPECT_EQ(TABLIN[9].sign_edit, 1);
  // The line kind of an exchange line steps combined, outgoing, incoming.
  TABLIN[9].type_line = kk_AB;
  TABLIN[9].type_trans = t_inp_out;
  for (t_type_trans want : {t_out, t_inp, t_inp_out}) {
    edit(9, 3);
    EXPECT_EQ(TABLIN[9].type_trans, want);
  }
}

TEST_F(ParamEditor, ChangesAreJournalledWholeAndTheReserveTakesThem) {
  TABLIN[8].t_rocket = 0;
  edit(8, 4);  // duplex office: rocket acceptance on
  ASSERT_EQ(TABLIN[8].t_rocket, 1);
  ASSERT_FALSE(g_journal.empty());
  EXPECT_EQ(g_journal.back().code, 48);
  EXPECT_EQ(g_journal.back().values[0], 8);
  uint8_t want[DESLN_SIZE];
  desln_encode(TABLIN[8], want);
  EXPECT_EQ(g_block, std::vector<uint8_t>(want, want + DESLN_SIZE));
  // The reserve takes the options from the block and keeps its own links.
  DESLN from{};
  desln_decode(g_block.data(), from);
  TABLIN[8].t_rocket = 0;
  STB_ROUTE* own = TABLIN[8].snp;
  ASSERT_EQ(rsv_mfy_par_line(8, &from), 1);
  EXPECT_EQ(TABLIN[8].t_rocket, 1);
  EXPECT_EQ(TABLIN[8].snp, own);
  EXPECT_EQ(rsv_mfy_par_line(QLINES, &from), 0);
  EXPECT_EQ(rsv_mfy_par_line(8, nullptr), 0);
}

TEST_F(ParamEditor, AnAnswerBackEnteredIsStoredJournalledAndAsked) {
  DESLN& d = TABLIN[5];
  d.t_chk_ao = 0;
  d.t_auto = 0;
  // The template "\r\n<figures>01..." with a blank and six digits typed
  // after it, accepted with F10.
  std::vector<std::pair<uint8_t, uint8_t>> keys;
  for (int k = 0; k < 5; ++k) keys.push_back({SC_RIGHT, 0});
  for (char c : std::string(" 123456")) keys.push_back({0, uint8_t(c)});
  keys.push_back({SC_F10, 0});
  edit(5, 21, keys);
  EXPECT_EQ(d.t_chk_ao, 1);
  EXPECT_EQ(d.t_auto, 1) << "the general list asks for the answer-back it checks";
  const std::string want = std::string("\r\n\xF8" "01 123456......." "\xF9", 20);
  char got[21] = {};
  ASSERT_EQ(read_chk_ao(5, got), 1);
  EXPECT_EQ(std::string(got, 20), want);
  EXPECT_EQ(std::string(g_ao.begin(), g_ao.end()), want);
  EXPECT_EQ(g_journal[g_journal.size() - 2].code, 49);
  // The reserve writes the record it is given; a line outside the table is refused.
  EXPECT_EQ(rsv_mfy_par_AO(6, want.c_str()), 1);
  ASSERT_EQ(read_chk_ao(6, got), 1);
  EXPECT_EQ(std::string(got, 20), want);
  EXPECT_EQ(rsv_mfy_par_AO(QLINES, want.c_str()), 0);
}

}  // namespace
