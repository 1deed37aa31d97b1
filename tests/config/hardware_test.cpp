// The hardware file: boards of each kind, line numbering, firmware names,
// refusals, and the line table built from it. The ports and their line
// counts stand in for a port configuration file already read.
#include "conf_fixture.h"
#include "boards/panel.h"
#include "boards/vobload.h"
#include "config/hardware.h"
#include "lines/prgrs.h"
#include "platform/screen.h"
#include "stat/stat.h"
#include "tables/desln.h"
#include "tables/hardware.h"

namespace {

class Hardware : public ConfDir {
 protected:
  void SetUp() override {
    ConfDir::SetUp();
    INF_RS = ports;
    ports_lines({16, 8, 0, 4});
    NAME_HARD = const_cast<char*>("HARD.CFG");
    NAME_LOADER = const_cast<char*>("C:\\FIRM\\VOBDEF.BIN");
  }
  void ports_lines(std::initializer_list<int> kl) {
    int k = 0;
    for (int n : kl) ports[k++].K_LINE = int16_t(n);
    Q_REAL = int16_t(k);
  }
  int run(const std::string& text) {
    put("HARD.CFG", text);
    return vob_st();
  }
  SINF_RS ports[RS_MAXDEV]{};
};

TEST_F(Hardware, BoardsOfEachKindNumberedInFileOrder) {
  // The 'K' board's panel file, beside the default firmware file.
  put("FIRM/KMT01.PNL", "; pairs\r\n011-004\r\n");
  ASSERT_EQ(run("; boards of the centre\r\n"
                "\r\n"
                "03 T ZUV C:\\OTHER\\TLG.BIN\r\n"
                "01 K ATN\r\n"
                "  ; indented comment\r\n"
                "00 I TXN X:NAMEONLY\r\n"
                "02 P XYZ\r\n"),
            0);
  EXPECT_EQ(QLINES, 4 + 8 + 16 + 0);
  EXPECT_EQ(QLINES_TOTAL, QLINES + 2);
  struct Want {
    int board, nl, kl;
    char type;
    tr_net net;
    const char *name, *ext;
  } want[] = {
      {3, 0, 4, 'T', ZUV_NET, "TLG", ".BIN"},      // firmware from column 9
      {1, 4, 8, 'K', AT_NET, "VOBDEF", ".BIN"},    // short line: the default name
      {0, 12, 16, 'I', TX_NET, "VOBDEF", ".BIN"},  // no extension: the default stays
      {2, 28, 0, 'P', RS_NET, "VOBDEF", ".BIN"},   // an unconfigured port: no lines
  };
  for (const Want& w : want) {
    const S_VOB& v = VOB[w.board];
    EXPECT_EQ(v.nl, w.nl) << w.board;
    EXPECT_EQ(v.kl, w.kl) << w.board;
    EXPECT_EQ(v.type, w.type) << w.board;
    EXPECT_EQ(v.net, w.net) << w.board;
    EXPECT_STREQ(v.name, w.name) << w.board;
    EXPECT_STREQ(v.ext, w.ext) << w.board;
    EXPECT_EQ(v.regim, 0);
  }
  // Its panel is loaded with the board's lines numbered.
  ASSERT_EQ(Q_KMT[1], 1);
  EXPECT_EQ(S_KMT[1][0].line1, 11);
  EXPECT_EQ(S_KMT[1][0].line2, 4);
  // Boards at or above the number of ports have no firmware name at all.
  EXPECT_STREQ(VOB[4].name, "");
  EXPECT_EQ(VOB[4].type, 0);
  // Every firmware file is looked for in the default firmware directory.
  char path[81];
  ASSERT_EQ(getLoaderNameVOB(NAME_LOADER, 3, path), 1);
  EXPECT_STREQ(path, "C:\\FIRM\\TLG.BIN");
  EXPECT_EQ(getLoaderNameVOB(NAME_LOADER, 4, path), 0);
  EXPECT_EQ(setLoaderNameVOB("A.B", -1), 0);
  EXPECT_EQ(setLoaderNameVOB("NOEXT", 0), 0);
}

TEST_F(Hardware, LineTableBuiltReset) {
  ports_lines({60, 8, 0, 4});
  ASSERT_EQ(run("00 T ZUV\r\n01 T ZUV\r\n03 T ZUV\r\n00 T ZUV\r\n"), 0);
  // The same board twice counts its lines twice.
  EXPECT_EQ(QLINES, 60 + 8 + 4 + 60);
  EXPECT_EQ(VOB[0].nl, 72);
  ASSERT_NE(TABLIN, nullptr);
  for (int n = 0; n < QLINES_TOTAL; ++n) {
    const DESLN& d = TABLIN[n];
    EXPECT_EQ(d.num_line, n);
    EXPECT_EQ(d.ndr, -1);
    EXPECT_EQ(d.next_ln_pr, -1);
    EXPECT_EQ(d.num_exp_line, 0xFFFF);
    EXPECT_EQ(d.state_line, S_RS);
    EXPECT_EQ(d.type_line, tln_RS);
    EXPECT_EQ(d.snp, nullptr);
    EXPECT_EQ(d.loc_ln, nullptr);
    ASSERT_NE(d.auto_ans, nullptr);
    EXPECT_STREQ(d.auto_ans, "&&&&&&&&&&&&&&&&&&&&");
    ASSERT_NE(d.stat_ln, nullptr);
    if (n) {
      EXPECT_EQ(d.stat_ln, TABLIN[n - 1].stat_ln + 1);
      EXPECT_EQ(d.auto_ans, TABLIN[n - 1].auto_ans + 21);
    }
  }
  // Status cells: from row 8, column 8 of the screen, a blank after every
  // 16 lines, 64 lines a row; the 65th line starts the second row.
  auto cell = [](int row, int col) { return &plat::screen_cell(row, col).ch; };
  EXPECT_EQ(TABLIN[0].diag, cell(8, 8));
  EXPECT_EQ(TABLIN[15].diag, cell(8, 23));
  EXPECT_EQ(TABLIN[16].diag, cell(8, 25));
  EXPECT_EQ(TABLIN[63].diag, cell(8, 74));
  EXPECT_EQ(TABLIN[64].diag, cell(9, 8));
}

TEST_F(Hardware, Refusals) {
  struct Case {
    const char* what;
    const char* text;
    int rc;
  } cases[] = {
      {"only comments", "; nothing\r\n\r\n   ;\r\n", 2},
      {"no lines on the boards listed", "02 T ZUV\r\n", 2},
      {"board number beyond the ports", "04 T ZUV\r\n", 2},
      {"board number not a number", "XX T ZUV\r\n", 2},
      {"negative board number", "-1 T ZUV\r\n", 2},
      {"kind letter", "00 Q ZUV\r\n", 2},
      {"no kind letter", "00\r\n", 2},
      {"second line bad", "00 T ZUV\r\n01 X ZUV\r\n", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.text), c.rc) << c.what;
  std::filesystem::remove(root + "/HARD.CFG");
  EXPECT_EQ(vob_st(), 1) << "no file";
}

TEST_F(Hardware, ClearDescLineKeepsOwnedPointers) {
  ASSERT_EQ(run("00 T ZUV\r\n"), 0);
  DESLN& d = TABLIN[5];
  int local = 0;
  void* loc = &local;
  d.loc_ln = loc;
  d.ndr = 7;
  d.type_line = tln_MAG;
  d.state_line = S_PB;
  d.count_rc = 99;
  d.p_break = 1;
  d.t_prot = 2;
  d.snp = reinterpret_cast<STB_ROUTE*>(&local);
  auto* ans = d.auto_ans;
  auto* diag = d.diag;
  auto* st = d.stat_ln;
  ASSERT_EQ(clear_desc_line(5), 1);
  EXPECT_EQ(d.loc_ln, loc);
  EXPECT_EQ(d.auto_ans, ans);
  EXPECT_EQ(d.diag, diag);
  EXPECT_EQ(d.stat_ln, st);
  EXPECT_EQ(d.snp, nullptr);
  EXPECT_EQ(d.ndr, -1);
  EXPECT_EQ(d.type_line, tln_RS);
  EXPECT_EQ(d.state_line, S_RS);
  EXPECT_EQ(d.count_rc, 0);
  EXPECT_EQ(d.p_break, 0);
  EXPECT_EQ(d.t_prot, 0);
  EXPECT_EQ(d.num_line, 5);
  EXPECT_EQ(clear_desc_line(QLINES_TOTAL), 0);
  EXPECT_EQ(clear_desc_line(-1), 0);
}

}  // namespace
