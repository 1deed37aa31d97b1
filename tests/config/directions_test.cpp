// The directions file: a fixture with every record letter loads, saves to
// the same bytes and reloads; the format errors and their codes; the special
// directions' fallbacks; large index lists; the answer-back and notes files.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "config/dir_fixture.h"
#include "support/layout.h"
#include "tables/names.h"
#include "tables/route_rec.h"

namespace {

// The program keeps its strings in CP866 while this source is UTF-8, so they are converted before
// a Cyrillic literal can be compared.
std::string u(const char* s) { return cp866::to_utf8(s); }

class DirectionsFile : public DirDir {};

// One pass over the whole cycle: the text is written as the program's file, start() fills the
// global tables, the checks read them, and save_napr() must write the same bytes back. A record
// letter that is read but not saved, or saved in another column, therefore fails at the end even
// if its field checks pass.
TEST_F(DirectionsFile, FixtureLoadsSavesToTheSameBytesAndReloads) {
  // The converted bytes are kept in a variable because they serve twice, as the input and as the
  // expected output of both saves.
  const std::string file = to_file(fixture("napr.txt"));
  put("NAPR.CFG", file);
  ASSERT_EQ(start(), 0);

  EXPECT_EQ(ROUTE_LOC, 1);
  EXPECT_EQ(INDEX_LOC, 2);
  EXPECT_EQ(u(ZUV_NAME), "ЦЕНТР ТЕСТОВЫЙ");
  EXPECT_EQ(ROUTE_OPIS, 1100);
  EXPECT_EQ(ROUTE_RI_SXM_ABA, 1101);
  EXPECT_EQ(ROUTE_PGR, 1950);
  // The table is indexed by direction number and has gaps, so the count differs from the highest
  // number: directions 1, 2, 3, 10, 20, 21, 30 and 31 make 8.
  EXPECT_EQ(K_NAPR, 8);

  // "N", "S", "Ц", "ДАДР:".
  const STB_ROUTE* r = TB_NAPR[10];
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->num, 10);
  EXPECT_EQ(r->net, net_KC);
  EXPECT_EQ(r->hard, h_gev_lt);
  EXPECT_EQ(r->type, tln_RKR);
  EXPECT_EQ(r->owner, OTHER);
  EXPECT_STREQ(r->ikspl_num, "123456");
  EXPECT_EQ(r->obxod.npr_obx[0], 11);
  EXPECT_EQ(r->obxod.npr_obx[1], 12);
  EXPECT_EQ(r->obxod.msk_obx, 5);
  EXPECT_EQ(r->t_servis, 1);
  EXPECT_EQ(u(r->adr), "РУССКАЯ");
  EXPECT_EQ(u(r->dop_adr), "ДОП ЗАГОЛОВОК");
  EXPECT_EQ(r->status, S_PB);
  EXPECT_EQ(r->COUNT_QUE[0], 15999);
  EXPECT_EQ(r->COUNT_OBR[1], 16000);
  EXPECT_EQ(r->I_GA, 1);
  EXPECT_EQ(r->C_SUB, 123);
  EXPECT_EQ(r->Q_N_INP, 7);
  EXPECT_EQ(r->net_ctg, 2);
  EXPECT_EQ(r->net_ctg_o, 5);
  EXPECT_EQ(r->tmt_mag, 21);
  EXPECT_EQ(r->strt_proba, 57);
  EXPECT_EQ(r->wPlusCC, 2500);
  EXPECT_EQ(r->wMinTmGA, 200);
  EXPECT_EQ(r->wMaxTmNmb, 6000);
  EXPECT_EQ(r->pr_NCH, 1);
  EXPECT_EQ(r->pc_BVS, 50);
  EXPECT_EQ(r->media, 1);
  EXPECT_EQ(r->wt_get_ao, 12);

  // "T": own weekly record with two days.
  ASSERT_NE(r->blt, BLT);
  // Days count from 0 here and from 1 in the file, so a "T1" record lands in bl_tim[0]. The record
  // is the direction's own, as the check above shows; a direction without "T" days points at the
  // shared BLT, so writing through blt there would change the week of the others as well.
  EXPECT_EQ(r->blt->bl_tim[0].st_hour, 8);
  EXPECT_EQ(r->blt->bl_tim[0].en_min, 30);
  EXPECT_EQ(r->blt->bl_tim[0].obx, 1800);
  EXPECT_EQ(r->blt->bl_tim[0].msk_obx, 3);
  EXPECT_EQ(r->blt->bl_tim[1].st_hour, 31);
  EXPECT_EQ(r->blt->bl_tim[2].obx, -1);
  EXPECT_EQ(r->blt->bl_tim[2].msk_obx, 7);

  // "П", "ПИ:", "U", "UI:", "O".
  ASSERT_NE(r->pbl_red_by_ctg, nullptr);
  EXPECT_EQ(r->pbl_red_by_ctg->obx_np[1], 2);
  EXPECT_EQ(r->pbl_red_by_ctg->obx_np[8], 3);
  EXPECT_EQ(r->pbl_red_by_ctg->obx[0], 1200);
  EXPECT_EQ(r->pbl_red_by_ctg->obx[4], 1201);
  EXPECT_EQ(r->pbl_red_by_ctg->net[4], net_AT);
  ASSERT_NE(r->pbl_red_by_prt, nullptr);
  EXPECT_EQ(r->pbl_red_by_prt->obx_np[2], 3);
  EXPECT_EQ(r->pbl_red_by_prt->obx[2], 1300);
  EXPECT_EQ(r->pbl_red_by_prt->net[2], net_AT);
  EXPECT_EQ(r->obxod.ind_obx[0], 1400);
  EXPECT_EQ(r->obxod.ind_obx[1], 1401);
  EXPECT_EQ(r->obxod.net_obx[1], net_AT);

  // "L": the chain 1 -> 1000 -> 1023 with its options.
  EXPECT_EQ(r->line1, 1);
  EXPECT_EQ(r->kline, 3);
  // The lines of a direction form a list through next_ln_pr, starting at line1 and ended by -1.
  // kline must agree with its length, here 3.
  EXPECT_EQ(TABLIN[1].next_ln_pr, 1000);
  EXPECT_EQ(TABLIN[1000].next_ln_pr, 1023);
  EXPECT_EQ(TABLIN[1023].next_ln_pr, -1);
  EXPECT_EQ(TABLIN[1023].num_exp_line, 3);
  EXPECT_EQ(TABLIN[1000].ndr, 10);
  EXPECT_EQ(TABLIN[1000].snp, r);
  EXPECT_EQ(TABLIN[1000].type_line, tln_RKR);
  EXPECT_EQ(TABLIN[1].bod, 200);
  EXPECT_EQ(TABLIN[1].cat_serv_line, 5);
  EXPECT_EQ(TABLIN[1].t_rocket, 1);
  EXPECT_EQ(TABLIN[1].t_inter, 1);
  EXPECT_EQ(TABLIN[1].t_schem, 1);
  EXPECT_EQ(TABLIN[1].t_note_razd, 1);
  EXPECT_EQ(TABLIN[1].t_chk_ao, 1);
  EXPECT_EQ(TABLIN[1000].bod, 50);
  EXPECT_EQ(TABLIN[1000].num_sect, 2);
  EXPECT_EQ(TABLIN[1000].cat_serv_line, 12);
  EXPECT_EQ(TABLIN[1000].type_trans, t_out);
  EXPECT_EQ(TABLIN[1000].t_higher, 1);
  EXPECT_EQ(TABLIN[1000].t_note_razd, 0);  // format 0 stays 0
  EXPECT_EQ(TABLIN[1000].t_prot, 2);
  EXPECT_EQ(TABLIN[1000].sign_idf, 1);
  EXPECT_EQ(TABLIN[1000].sign_dop_inf, 1);
  EXPECT_EQ(TABLIN[1000].sz_sign_tltp, 5);
  EXPECT_EQ(TABLIN[1000].t_req_break, 1);
  EXPECT_EQ(TABLIN[1023].type_trans, t_inp);
  EXPECT_EQ(TABLIN[1023].t_note_razd, 3);
  EXPECT_EQ(TABLIN[1023].num_sect, 100);

  // "I", "Z", "K".
  ASSERT_NE(r->sp_ind, nullptr);
  // Index lists have no stored length: a 0 after the last entry ends them, and inet runs parallel
  // to sp_ind, inet6 to sp_ind6. This is why an index of 0 in the file has to be a format error:
  // it would cut the list short.
  EXPECT_EQ(r->sp_ind[0], 5);
  EXPECT_EQ(r->inet[0], net_AT);
  EXPECT_EQ(r->sp_ind[1], 123);
  EXPECT_EQ(r->inet[1], net_KC);
  EXPECT_EQ(r->sp_ind[2], 0);
  ASSERT_NE(r->sp_ind6, nullptr);
  EXPECT_EQ(r->sp_ind6[1], 2000);
  EXPECT_EQ(r->inet6[1], net_AT);
  EXPECT_EQ(r->sp_ind6[3], 0);
  ASSERT_NE(r->pk_trf, nullptr);
  EXPECT_EQ(r->pk_trf->get_k_trf(0), 150);
  EXPECT_EQ(r->pk_trf->get_k_trf(2), 200);

  // "J", "G" in both forms, "P" with values the editor allows.
  EXPECT_EQ(TB_NAPR[20]->ptODP.indRI, 1500);
  EXPECT_EQ(TB_NAPR[20]->ptODP.netKW, net_AT);
  EXPECT_EQ(TB_NAPR[20]->ptODP.frmKW, 2);
  EXPECT_EQ(TB_NAPR[20]->ptODP.indCPY, 1503);
  EXPECT_EQ(TB_NAPR[21]->ptODP.indRI, 1600);
  EXPECT_EQ(TB_NAPR[21]->blt, BLT);  // no "T" days: back on the shared record
  EXPECT_EQ(TB_NAPR[30]->ptMAG.ind, 1700);
  EXPECT_EQ(TB_NAPR[30]->ptMAG.net, net_AT);
  EXPECT_EQ(TB_NAPR[30]->ptMAG.nmb1, 123);
  EXPECT_EQ(TB_NAPR[30]->ptMAG.nmb2, 456);
  ASSERT_NE(TABLIN[3].pParProt, nullptr);
  EXPECT_EQ(TABLIN[3].pParProt->bInt_Prpls, 5);
  EXPECT_EQ(TABLIN[3].pParProt->bInt_MinBusy, 140);
  // Line parameters exist only where a "P" record gave them; for other lines the pointer stays
  // null and has to be tested before use.
  EXPECT_EQ(TABLIN[2].pParProt, nullptr);

  // Special directions and cash statistics.
  EXPECT_EQ(STB_PROT, TB_NAPR[1]);
  EXPECT_EQ(STB_STAT, TB_NAPR[1]);
  EXPECT_EQ(STB_DISP, TB_NAPR[1]);
  EXPECT_EQ(STB_ASY, TB_NAPR[2]);
  EXPECT_EQ(STB_AKC, TB_NAPR[3]);
  EXPECT_EQ(STB_PGR, TB_NAPR[10]);
  EXPECT_EQ(STB_IND, TB_NAPR[10]);  // service index 911, in place of the workstation
  EXPECT_EQ(STB_OBT, TB_NAPR[31]);
  EXPECT_EQ(STB_KCC, TB_NAPR[31]);
  EXPECT_EQ(STB_MT, TB_NAPR[31]);
  EXPECT_EQ(STB_SBR, TB_NAPR[31]);
  EXPECT_EQ(STB_RMOTY, TB_NAPR[31]);
  EXPECT_EQ(STB_SD, TB_NAPR[31]);
  EXPECT_NE(TABLIN[1].sit, SIT);
  EXPECT_NE(TABLIN[1].sit, nullptr);
  EXPECT_EQ(TABLIN[3].sit, SIT);
  EXPECT_EQ(TABLIN[500].sit, SIT);

  // The two per-line files are laid out anew.
  EXPECT_EQ(get("ANSWER.DAT"), std::string(20480, '.'));
  EXPECT_EQ(get("NOTES.DAT"), std::string(61440, '.'));

  // Saved: the same bytes; and what was saved loads again.
  ASSERT_EQ(save_napr(), 1);
  // Comparing as UTF-8 first gives a readable message when the texts differ; the byte comparison
  // after it is the one that decides.
  EXPECT_EQ(cp866::to_utf8(get("NAPR.CFG")), cp866::to_utf8(file));
  EXPECT_EQ(get("NAPR.CFG"), file);
  // The second round shows that nothing is added or lost by repeating: start() clears the lines
  // and reads the saved file into tables that are already filled.
  ASSERT_EQ(start(), 0);
  ASSERT_EQ(save_napr(), 1);
  EXPECT_EQ(get("NAPR.CFG"), file);
}

TEST_F(DirectionsFile, DemoCentreFileLoadsAndSavesUnchanged) {
  std::ifstream in(std::string(ZUV_SOURCE_DIR) + "/data/demo/NAPR.CFG", std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), {});
  ASSERT_FALSE(file.empty());
  put("NAPR.CFG", file);
  // The table has to get its new size before start(), which walks over QLINES_TOTAL entries and
  // hands QLINES to the reader as its limit.
  make_lines(24);  // the demo's two boards: 16 + 8 lines
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(ROUTE_LOC, 100);
  EXPECT_EQ(TB_NAPR[20]->kline, 4);
  EXPECT_EQ(TABLIN[19].pParProt != nullptr, true);
  EXPECT_EQ(STB_IND, TB_NAPR[10]);
  EXPECT_EQ(STB_OBT, TB_NAPR[13]);
  ASSERT_EQ(save_napr(), 1);
  EXPECT_EQ(get("NAPR.CFG"), file);
}

TEST_F(DirectionsFile, SaveReportsTheFirstFailedWrite) {
  put("NAPR.CFG", to_file(fixture("napr.txt")));
  ASSERT_EQ(start(), 0);
  close_line_files();  // no host handle may share a number with the in-memory ones
  // Failures are placed at the first write, the next one and a later one, so that an error is
  // noticed wherever it comes and is not covered by writes that succeed after it.
  for (int fail : {1, 2, 5}) {
    plat::MemFileIo mem;
    mem.mkdir("/tmp");
    // The in-memory disk gets the centre's directory first, so that the save fails at the chosen
    // write and not for want of a place to create its file.
    mem.mkdir(root);
    plat::set_fileio(&mem);
    mem.fail_write(fail);
    EXPECT_EQ(save_napr(), 0) << fail;
    // The host's files are put back inside the loop, because mem is destroyed at the end of each
    // pass and the program would be left with a dangling pointer.
    plat::set_fileio(nullptr);
  }
  // A name that cannot be created at all.
  std::filesystem::remove(root + "/NAPR.CFG");
  // The save writes under the name NAPR.CF$ and only then replaces NAPR.CFG. A directory that
  // already holds this name makes creating the file fail before a single byte is written.
  std::filesystem::create_directory(root + "/NAPR.CF$");
  EXPECT_EQ(save_napr(), 0);
}

// The host's files on a disk that fills up after `room` more bytes.
struct FullDisk : plat::FileIoFilter {
  // The filter sits on top of the host's own file functions, so reading and writing go to the real
  // directory until the room is used up.
  explicit FullDisk(long room) : FileIoFilter(plat::unix_fileio()), room(room) {}
  // A write either fits whole or fails whole. With room for 10 bytes, a write of 8 leaves 2, and a
  // following write of 3 returns -1 with ENOSPC and stores nothing. The room is not changed by a
  // refused write, so a later one of 2 bytes would still pass; the caller has to remember the
  // first failure.
  long write_at(int fd, const void* b, size_t n, uint64_t o) override {
    if (long(n) > room) {
      errno = ENOSPC;
      return -1;
    }
    room -= long(n);
    return FileIoFilter::write_at(fd, b, n, o);
  }
  // Bytes that can still be written, over all files together; offsets are not considered, so
  // rewriting the same place uses room again.
  long room;
};

// A save that fails (the disk full half-way) keeps the old file byte for
// byte, and the next start reads it; no new file is left beside it.
TEST_F(DirectionsFile, AFailedSaveKeepsTheOldFile) {
  const std::string old_file = to_file(fixture("napr.txt"));
  put("NAPR.CFG", old_file);
  ASSERT_EQ(start(), 0);
  // The new name makes the two outcomes distinguishable: without it a save that wrongly replaced
  // the file would leave the same bytes behind. It also has seven characters, like the old one, so
  // the new file would be as long as the old.
  std::strcpy(TB_NAPR[10]->adr, "CHANGED");  // what the failed save would carry
  // Half of the old length is certain to be too little, since the changed file needs the full
  // length.
  FullDisk disk(long(old_file.size() / 2));
  plat::set_fileio(&disk);
  EXPECT_EQ(save_napr(), 0);
  plat::set_fileio(nullptr);
  EXPECT_EQ(get("NAPR.CFG"), old_file);
  EXPECT_FALSE(std::filesystem::exists(root + "/NAPR.CF$")) << "the unfinished file is removed";
  // Starting again discards the change made in memory and proves that the kept file is readable,
  // not merely present.
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(u(TB_NAPR[10]->adr), "РУССКАЯ");
  // A save that succeeds replaces the file in one step.
  std::strcpy(TB_NAPR[10]->adr, "CHANGED");
  ASSERT_EQ(save_napr(), 1);
  EXPECT_NE(get("NAPR.CFG").find("CHANGED"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(root + "/NAPR.CF$"));
}

// With isRESERV and isUnderLAN set, start() first copies the three files from the drive named by
// devLANtrx and then reads the copies. The drive letter E is mapped to a subdirectory here, which
// plays the main machine.
TEST_F(DirectionsFile, ReserveTakesItsCopiesFromTheMainMachine) {
  const std::string main_dir = root + "/MAIN";
  std::filesystem::create_directory(main_dir);
  plat::settings_set("drives", "E", main_dir);
  Devices[0] = {'C', TRUE, 3, FALSE, 0};
  Devices[1] = {'E', TRUE, 5, TRUE, 0};
  Devices[2].NAME_DRIVE = ' ';
  const std::string napr = to_file(base());
  put("MAIN/NAPR.CFG", napr);
  // The two files have the full size for 1,024 lines, so no question about resizing comes up, and
  // the letters 'a' and 'n' tell the copies from files laid out anew with dots.
  put("MAIN/ANSWER.DAT", std::string(20480, 'a'));
  put("MAIN/NOTES.DAT", std::string(61440, 'n'));
  // A local file that cannot be read as directions shows that the copy replaces what is there
  // before reading begins.
  put("NAPR.CFG", "stale");
  isRESERV = 1;
  isUnderLAN = 1;
  devLANtrx = 'E';
  // The result is kept and checked only after the flags are back at 0. ASSERT_EQ leaves the
  // function at once on a failure, and flags still set would make the following tests run as a
  // reserve machine.
  const int rc = start();
  isRESERV = 0;
  isUnderLAN = 0;
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(get("NAPR.CFG"), napr);
  EXPECT_EQ(get("ANSWER.DAT"), std::string(20480, 'a'));
  EXPECT_EQ(get("NOTES.DAT"), std::string(61440, 'n'));
  // Without the main machine's file the reserve cannot start.
  std::filesystem::remove(main_dir + "/NAPR.CFG");
  // The local NAPR.CFG copied a moment ago is still there and would be readable, yet the start
  // returns 2, the code for a missing file: a reserve does not fall back on its own older copy.
  isRESERV = 1;
  isUnderLAN = 1;
  EXPECT_EQ(start(), 2);
  isRESERV = 0;
  isUnderLAN = 0;
}

TEST_F(DirectionsFile, CommentsBlankLinesAndQAreSkippedEverywhere) {
  // Skipped lines stand before the header, between its lines and inside a direction. The header is
  // read by position, so a skipped line that was counted would shift each value after it.
  put_napr(
      "; the centre\n\n   ; indented comment\n"
      "001 002 ЦЕНТР\n;\n000000 000000;\n000000\n000000\n000000\n"
      "N001 NOP ZUV_T  PRT 000001 M 000 000 (11100) 0 ПРОТОКОЛ\nQ anything\n\nE;\n"
      "N002 NOP ZUV_T  ASY 000002 M 000 000 (11100) 0 АСУ\nE;\n"
      "N003 NOP ZUV_T  AKC 000003 M 000 000 (11100) 0 АКС\nE;\n");
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(K_NAPR, 3);
  EXPECT_EQ(u(ZUV_NAME), "ЦЕНТР");
}

struct BadCase {
  // It becomes part of the test's name, for which GoogleTest accepts only letters, digits and
  // underscores, and it must not repeat within the list.
  const char* name;
  std::string text;  // appended to base()
  // What start() must return: 2 stands for a file that is not there, 3 for most format errors, and
  // 1 for the two cases in the list with a bad mask character or a bad reserve direction.
  int code;
};

class DirectionsErrors : public DirDir, public ::testing::WithParamInterface<BadCase> {};

TEST_P(DirectionsErrors, ReadingStopsWithItsCode) {
  const BadCase& c = GetParam();
  // The marker text drops base() altogether, because base() already brings the three required
  // directions and their absence is what that case is about. The other cases put their one error
  // after a correct beginning, so the code can come only from the added text.
  put_napr(c.text == "<header only>" ? std::string("001 002 X\n0 0\n0\n0\n0\n") : base() + c.text);
  EXPECT_EQ(start(), c.code) << c.name;
}

// The direction is left open, without "E;", so that a case can add its own record and close it.
const std::string kRkr = "N010 NOP ZUV_T  RKR 000010 M 000 000 (11100) 0 Р\n";
const std::string kMag = "N011 NOP ZUV_T  MAG 000011 M 000 000 (11100) 0 М\n";

INSTANTIATE_TEST_SUITE_P(
    Codes, DirectionsErrors,
    ::testing::Values(
        BadCase{"header_only", "<header only>", 3},
        BadCase{"repeated_number", "N001 NOP ZUV_T  RKG 000001 M 000 000 (11100) 0 X\nE;\n", 3},
        BadCase{"number_0", "N000 NOP ZUV_T  RKG 000009 M 000 000 (11100) 0 X\nE;\n", 3},
        BadCase{"number_MAX_QNAPR", "N100 NOP ZUV_T  RKG 000009 M 000 000 (11100) 0 X\nE;\n", 3},
        BadCase{"five_char_operating_number", "N009 NOP ZUV_T  RKG 12345 M 000 000 (11100) 0 X\nE;\n", 3},
        BadCase{"network_XXX", "N009 XXX ZUV_T  RKG 000009 M 000 000 (11100) 0 X\nE;\n", 3},
        BadCase{"unknown_type", "N009 NOP ZUV_T  QQQ 000009 M 000 000 (11100) 0 X\nE;\n", 3},
        BadCase{"owner_letter", "N009 NOP ZUV_T  RKG 000009 X 000 000 (11100) 0 X\nE;\n", 3},
        BadCase{"mask_character", "N009 NOP ZUV_T  RKG 000009 M 000 000 (11x00) 0 X\nE;\n", 1},
        BadCase{"record_outside_direction", "S0 00\n", 3},
        BadCase{"unknown_letter", kRkr + "W\nE;\n", 3},
        BadCase{"net_ctg_3", kRkr + "S0 00 000000 00 000000 3\nE;\n", 3},
        BadCase{"T_hour_24", kRkr + "T1 24.00 17.30 XXXXXX  (11100)\nE;\n", 3},
        BadCase{"P_target_MAX_QNAPR", kRkr + "П000 100 \nE;\n", 1},
        BadCase{"I_index_0", kRkr + "I000\nE;\n", 3},
        BadCase{"Z_index_0", kRkr + "Z000000\nE;\n", 3},
        BadCase{"L_speed_300", kRkr + "L005/300 001 0 B 00000000000000000 0 0\nE;\n", 3},
        BadCase{"L_line_QLINES", kRkr + "L1024/050 001 0 B 00000000000000000 0 0\nE;\n", 3},
        BadCase{"L_line_twice", kRkr + "L005/050 001 0 B 00000000000000000 0 0\n"
                                      "L005/050 002 0 B 00000000000000000 0 0\nE;\n", 3},
        BadCase{"L_transfer_kind", kRkr + "L005/050 001 0 X 00000000000000000 0 0\nE;\n", 3},
        BadCase{"L_flags_short", kRkr + "L005/050 001 0 B 0000000 0 0\nE;\n", 3},
        BadCase{"P_before_L", kRkr + "P005 015 017 045 025 003 010 060 040 060 016 160 240 030 5 3\nE;\n", 3}),
    [](const ::testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

TEST_F(DirectionsFile, MissingFileOrRequiredDirection) {
  // No directions file has been written yet, so this is the missing-file code, not a format error.
  EXPECT_EQ(start(), 2);
  // Each record here is correct by itself, but the ASY direction is absent, and that is found only
  // once the file has been read.
  put_napr("001 002 X\n0 0\n0\n0\n0\n"
           "N001 NOP ZUV_T  PRT 000001 M 000 000 (11100) 0 P\nE;\n"
           "N003 NOP ZUV_T  AKC 000003 M 000 000 (11100) 0 A\nE;\n");
  EXPECT_EQ(start(), 3);
  put_napr("000 002 X\n0 0\n0\n0\n0\n");
  EXPECT_EQ(start(), 3);
}

TEST_F(DirectionsFile, RecordsThatOnlySomeTypesKeepAndShortRecords) {
  // Old or shortened records must load as well: fields that are missing at the end keep their
  // defaults, and some values out of range are replaced instead of stopping the start.
  put_napr(base() + kRkr +
           "S1 05\n"
           "Ц000 9 99\n"
           "T2 08.00 09.00 XXXXXX  (11100)\n"
           "L005/050 001 B 00000000000000000 1 1\n"  // no service category, options stop early
           "L006/050 001 3 B 00000000000000000 1 1 11 70 1 \n"
           "E;\n" + kMag + "T2 08.00 09.00 XXXXXX  (11100)\nJ001500  001501A 2 001502  001503 \nE;\n"
           "N012 NOP ZUV_T  RKG 000012 M 000 000 0 Г\nT5 00.00 00.00 XXXXXX  (00000)\nE;\n"
           "N013 NOP ZUV-KK KMG 000013 M 000 000 (11100) 0 К\nG001700  000123  000456  \nE;\n");
  ASSERT_EQ(start(), 0);
  const STB_ROUTE* r = TB_NAPR[10];
  EXPECT_EQ(r->I_GA, 1);
  // The record "S1 05" ends after two values: 1 goes to I_GA and 05 to Q_N_OUT.
  EXPECT_EQ(r->Q_N_OUT, 5);
  EXPECT_EQ(r->wt_number, 7);      // the rest keep their defaults
  EXPECT_EQ(r->wt_call_cnf, 10);   // 10 for an operator type
  EXPECT_EQ(r->wt_cnct, 90);
  EXPECT_EQ(r->strt_proba, 58);
  EXPECT_EQ(r->wMinTmGA, 1000);
  // The record "Ц000 9 99" is accepted, but its three values are replaced: 000 becomes 100, 9
  // becomes 0 and 99 becomes 10.
  EXPECT_EQ(r->pc_BVS, 100);       // out of range
  EXPECT_EQ(r->media, 0);
  EXPECT_EQ(r->wt_get_ao, 10);
  EXPECT_EQ(r->blt->bl_tim[1].st_hour, 8);
  EXPECT_EQ(TABLIN[5].num_sect, 1);
  EXPECT_EQ(TABLIN[5].t_chk_ao, 1);
  EXPECT_EQ(TABLIN[5].sign_idf, 0);
  EXPECT_EQ(TABLIN[5].sz_sign_tltp, 0);
  EXPECT_EQ(TABLIN[6].cat_serv_line, 3);
  EXPECT_EQ(TABLIN[6].sign_idf, 1);
  EXPECT_EQ(TABLIN[6].sz_sign_tltp, 0);  // 70 is read as 0
  EXPECT_EQ(TABLIN[6].t_req_break, 1);
  // A trunk keeps no weekly record and no office copies.
  EXPECT_EQ(TB_NAPR[11]->blt, BLT);
  EXPECT_EQ(TB_NAPR[11]->ptODP.indRI, 0);
  // An N record without a mask gives 7; a period of 00:00-00:00 is a period.
  EXPECT_EQ(TB_NAPR[12]->obxod.msk_obx, 7);
  EXPECT_EQ(TB_NAPR[12]->blt->bl_tim[4].st_hour, 0);
  // The mask of this day is written (00000) and still reads as 7, so a mask that allows nothing is
  // not kept.
  EXPECT_EQ(TB_NAPR[12]->blt->bl_tim[4].msk_obx, 7);
  // An exchange trunk in net_KC keeps both numbers of its "G" record.
  EXPECT_EQ(TB_NAPR[13]->ptMAG.ind, 1700);
  EXPECT_EQ(TB_NAPR[13]->ptMAG.nmb2, 456);
}

// An index list is handed to its direction only at "E;". Direction 9 has no "E;" before the next
// "N" record, so it exists but has no lists. The long lists of direction 10 go well past what a
// small fixed array could hold.
TEST_F(DirectionsFile, UnfinishedDirectionKeepsNoIndexListsAndLargeListsGrow) {
  std::string big = "N010 NOP ZUV_T  RKR 000010 M 000 000 (11100) 0 Р\n";
  for (int i = 1; i <= 2500; ++i) {
    char z[16];
    std::snprintf(z, sizeof z, "Z%06d\n", 100000 + i);
    big += z;
  }
  // The index 1 + i % 999 stays between 1 and 999, so it is never the 0 that ends a list and fits
  // three digits. From i = 999 on the values repeat, and the repeated entries must be kept. Odd i
  // add the letter A, which selects net_AT; even i leave it out.
  for (int i = 1; i <= 1200; ++i) {
    char z[16];
    std::snprintf(z, sizeof z, "I%03d%s\n", 1 + i % 999, i % 2 ? " A" : "");
    big += z;
  }
  big += "E;\n";
  put_napr(base() + "N009 NOP ZUV_T  RKG 000009 M 000 000 (11100) 0 Г\nI005\nZ001005\n" + big);
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(TB_NAPR[9]->sp_ind, nullptr);
  EXPECT_EQ(TB_NAPR[9]->sp_ind6, nullptr);
  const STB_ROUTE* r = TB_NAPR[10];
  int n6 = 0, n3 = 0;
  while (r->sp_ind6[n6]) ++n6;
  while (r->sp_ind[n3]) ++n3;
  EXPECT_EQ(n6, 2500);
  EXPECT_EQ(n3, 1200);
  EXPECT_EQ(r->sp_ind6[2499], 102500);
  // Entry 1199 comes from i = 1200, which is even, and entry 1198 from i = 1199, which is odd.
  EXPECT_EQ(r->inet[1199], net_KC);
  EXPECT_EQ(r->inet[1198], net_AT);
  // Saved and loaded again, every entry is still there.
  ASSERT_EQ(save_napr(), 1);
  ASSERT_EQ(start(), 0);
  // The pointer is fetched again because the second start may have replaced the record it pointed
  // to.
  r = TB_NAPR[10];
  n6 = n3 = 0;
  while (r->sp_ind6[n6]) ++n6;
  while (r->sp_ind[n3]) ++n3;
  EXPECT_EQ(n6, 2500);
  EXPECT_EQ(n3, 1200);
  EXPECT_EQ(r->sp_ind6[2499], 102500);
  EXPECT_EQ(r->inet[1198], net_AT);
}

TEST_F(DirectionsFile, SpecialDirectionsFallBackInOrder) {
  // No office-processing direction, only a workstation: the processing
  // position falls back to the protocol direction and the others follow it.
  put_napr(base() + "N021 NOP ZUV_T  RIT 000021 M 000 000 (11100) 0 ВИТ\nE;\n");
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(STB_IND, TB_NAPR[1]);
  EXPECT_EQ(STB_OBT, TB_NAPR[1]);
  EXPECT_EQ(STB_KCC, TB_NAPR[1]);
  EXPECT_EQ(STB_MT, TB_NAPR[1]);
  EXPECT_EQ(STB_SD, TB_NAPR[1]);
  EXPECT_EQ(STB_SBR, TB_NAPR[1]);
  EXPECT_EQ(STB_RMOTY, TB_NAPR[1]);
  // This one has no fallback and stays null when no direction provides it, so its users must test
  // it.
  EXPECT_EQ(STB_PGR, nullptr);

  // Service indexes of the own centre (route 1) find their directions; a
  // trunk holding one is not a direction for local service.
  put_napr(base() +
           "N040 NOP ZUV_T  RKG 000040 M 000 000 (11100) 0 A\nZ001900\nZ001986\nE;\n"
           "N041 NOP ZUV_T  RKR 000041 M 000 000 (11100) 0 B\nZ001987\nZ001913\nE;\n"
           "N042 NOP ZUV_T  MAG 000042 M 000 000 (11100) 0 C\nZ001912\nE;\n"
           "N043 NOP ZUV_T  OBT 000043 M 000 000 (11100) 0 D\nE;\n");
  // A service index is the centre's route times 1,000 plus the service number: route 001 and
  // service 986 give 1986.
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(STB_OBT, TB_NAPR[43]);  // set by its type, not by index 900
  EXPECT_EQ(STB_MT, TB_NAPR[40]);
  EXPECT_EQ(STB_KCC, TB_NAPR[41]);
  EXPECT_EQ(STB_SD, TB_NAPR[41]);
  EXPECT_EQ(STB_SBR, TB_NAPR[41]);  // the trunk with 912 does not count
  // Index 1912 is in the file, but only on a MAG direction, which the search passes over.
  EXPECT_EQ(findSTB_PM(1912), nullptr);
  // The search by index still finds direction 40 for 1900, even though STB_OBT went to the
  // direction of the OBT type.
  EXPECT_EQ(findSTB_PM(1900), TB_NAPR[40]);
}

TEST_F(DirectionsFile, AnswerBackAndNotesFilesResizedOnYesAndCached) {
  put_napr(base() + "N010 NOP ZUV_T  RKR 000010 M 000 000 (11100) 0 Р\n"
                    "L007/050 001 0 B 00000000000000000 0 1\nE;\n");
  std::string ao(1000, '-');
  ao.replace(7 * 20, 20, "ANSWER-BACK-OF-LINE7");
  put("ANSWER.DAT", ao);
  put("NOTES.DAT", std::string(100, 'n'));
  // The operator is asked twice: yes for the answer-backs, no for the notes.
  P_LINE = NLINES_FON;
  // The keys are queued before the start, in the order of the questions; 21 and 49 are the PC scan
  // codes of Y and N. With an empty queue both questions would be answered no.
  plat::key_inject(21, 'Y');
  plat::key_inject(49, 'N');
  ASSERT_EQ(start(), 0);
  P_LINE = 0;
  EXPECT_EQ(get("ANSWER.DAT").size(), 20480u);
  // Growing the file keeps the records already there and adds the new ones behind them.
  EXPECT_EQ(get("ANSWER.DAT").substr(0, 1000), ao);
  EXPECT_EQ(get("NOTES.DAT").size(), 100u);
  EXPECT_EQ(CashAO[0].nl, 7);
  EXPECT_STREQ(CashAO[0].AO, "ANSWER-BACK-OF-LINE7");
  EXPECT_EQ(CashAO[1].nl, -1);
}

}  // namespace

// ---------------------------------------------------------------- 16-bit layouts

namespace {

using zuvtest::check_layout;
using zuvtest::Field;

#define F(R, field, off, size) LAYOUT_FIELD(R, field, off, size)

}  // namespace

// The offsets are those of the encoded 16-bit record, not of the structure in memory, whose
// pointers and padding differ on the host. Fields can be rearranged in the structure as long as
// the encoder still puts them at these places.
TEST(RouteLayout, StbRouteFieldsAtTheirOffsets) {
  using R = STB_ROUTE;
  // The flag words at 166 and 168 and the pointer slots are left out here, because the two tests
  // after this one cover them.
  static const Field<R> fields[] = {
      F(R, num, 0, 2), F(R, net, 2, 2), F(R, net_ctg, 4, 2), F(R, net_ctg_o, 6, 2),
      F(R, hard, 8, 2), F(R, status, 10, 2), F(R, type, 12, 2), F(R, owner, 14, 2),
      F(R, line1, 16, 2), F(R, kline, 18, 2), F(R, cur_line, 20, 2),
      F(R, adr[0], 22, 1), F(R, adr[13], 35, 1), F(R, dop_adr[0], 37, 1),
      F(R, dop_adr[28], 65, 1), F(R, ikspl_num[0], 67, 1), F(R, ikspl_num[5], 72, 1),
      F(R, obxod.ind_obx[0], 90, 4), F(R, obxod.ind_obx[1], 94, 4), F(R, obxod.net_obx[0], 98, 2),
      F(R, obxod.net_obx[1], 100, 2), F(R, obxod.npr_obx[0], 102, 2), F(R, obxod.npr_obx[1], 104, 2),
      F(R, obxod.msk_obx, 106, 1), F(R, Q_N_OUT, 124, 1), F(R, C_SUB, 126, 4), F(R, Q_N_INP, 130, 1),
      F(R, C_ADD, 132, 4), F(R, COUNT_QUE[0], 136, 2), F(R, COUNT_QUE[1], 138, 2),
      F(R, COUNT_OBR[0], 140, 2), F(R, COUNT_OBR[1], 142, 2), F(R, wt_number, 148, 1),
      F(R, wt_call_cnf, 149, 1), F(R, wt_break_cnf, 150, 1), F(R, wt_cnct, 151, 1),
      F(R, wt_get_ao, 152, 1), F(R, wPlusCC, 154, 2), F(R, wMinTmDF, 156, 2), F(R, wMinTmGA, 158, 2),
      F(R, wMaxTmNmb, 160, 2), F(R, pc_BVS, 162, 1), F(R, kl_BVS, 164, 2),
      F(R, stop_proba, 170, 1), F(R, strt_proba, 171, 1), F(R, Calls, 172, 2), F(R, Errs, 174, 2),
      F(R, que, 176, 2), F(R, ptODP.indRI, 178, 4), F(R, ptODP.netRI, 182, 2),
      F(R, ptODP.frmRI, 184, 2), F(R, ptODP.indKW, 186, 4), F(R, ptODP.netKW, 190, 2),
      F(R, ptODP.frmKW, 192, 2), F(R, ptODP.indYW, 194, 4), F(R, ptODP.netYW, 198, 2),
      F(R, ptODP.indCPY, 200, 4), F(R, ptODP.netCPY, 204, 2)};
  check_layout(fields, STB_ROUTE_SIZE, stb_route_encode);
  // The office indexes are the tail of the record, so the end of ptODP must be the end of the
  // whole record.
  EXPECT_EQ(stb_route_off::ptODP + LOC_PTODP_SIZE, STB_ROUTE_SIZE);
}

TEST(RouteLayout, FlagWordsPackLowestBitFirst) {
  struct Bit {
    const char* name;
    // Byte offset of the 16-bit word that holds the flag; at is the number of its lowest bit in
    // that word.
    size_t word;
    int at, width;
    // A member pointer lets one loop set and read back each flag by its table row.
    uint8_t STB_ROUTE::*field;
  };
  static const Bit bits[] = {
      {"slow_rk", 166, 0, 1, &STB_ROUTE::slow_rk},       {"slow_sm", 166, 3, 1, &STB_ROUTE::slow_sm},
      {"I_GA", 166, 4, 1, &STB_ROUTE::I_GA},             {"obxBD", 166, 8, 1, &STB_ROUTE::obxBD},
      {"t_servis", 166, 11, 1, &STB_ROUTE::t_servis},    {"pr_OCtgInEnd", 166, 15, 1, &STB_ROUTE::pr_OCtgInEnd},
      {"pr_Imp_ICtg", 168, 0, 1, &STB_ROUTE::pr_Imp_ICtg}, {"pr_Imp_ONmb", 168, 3, 1, &STB_ROUTE::pr_Imp_ONmb},
      {"media", 168, 4, 4, &STB_ROUTE::media},           {"tmt_mag", 168, 8, 5, &STB_ROUTE::tmt_mag},
      {"pr_BSY", 168, 13, 1, &STB_ROUTE::pr_BSY},        {"pr_AVR", 168, 14, 1, &STB_ROUTE::pr_AVR},
      {"pr_NCH", 168, 15, 1, &STB_ROUTE::pr_NCH}};
  for (const Bit& b : bits) {
    STB_ROUTE r{};
    r.*b.field = 0xFF;  // wider than the field: only the field's bits may land
    uint8_t out[STB_ROUTE_SIZE];
    stb_route_encode(r, out);
    // For tmt_mag, 5 bits from bit 8, the value is 31 << 8 = 0x1F00. The whole word is compared,
    // so a bit that spilled into a neighbouring flag would show.
    const unsigned want = ((1u << b.width) - 1) << b.at;
    EXPECT_EQ(unsigned(out[b.word] | out[b.word + 1] << 8), want) << b.name;
    STB_ROUTE back{};
    stb_route_decode(out, back);
    // The value returns cut to its width: 0xFF stored in the 5 bits of tmt_mag comes back as 31.
    EXPECT_EQ(back.*b.field, (1u << b.width) - 1) << b.name;
  }
}

TEST(RouteLayout, PointersAreZeroAndDecodingKeepsThem) {
  STB_ROUTE r{};
  int16_t ind[2] = {5, 0};
  SBLOCK_TIME week{};
  // Real addresses are put in, so that the zeros found in the encoded slots come from the encoder
  // and not from empty fields.
  r.sp_ind = ind;
  r.blt = &week;
  r.num = 7;
  // The trunk type goes with the ptMAG form, whose bytes take the place where other directions
  // have ptODP.
  r.type = kk_MAG;
  r.ptMAG = {123456, net_AT, 654321, 111};
  uint8_t out[STB_ROUTE_SIZE];
  stb_route_encode(r, out);
  for (size_t off : {stb_route_off::sp_ind, stb_route_off::inet, stb_route_off::sp_ind6,
                     stb_route_off::inet6, stb_route_off::blt, stb_route_off::blr,
                     stb_route_off::pbl_red_by_prt, stb_route_off::pbl_red_by_ctg,
                     stb_route_off::pk_trf})
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(out[off + i], 0) << off;
  // The trunk form of the office indexes: index, network, two numbers.
  const uint8_t mag[14] = {0x40, 0xE2, 0x01, 0, 1, 0, 0xF1, 0xFB, 0x09, 0, 111, 0, 0, 0};
  // Low bytes come first and there is no padding: 123456 is 0x01E240 and gives 40 E2 01 00, then
  // net_AT as two bytes, then 654321 = 0x09FBF1 and 111 as four bytes each, 14 in all.
  EXPECT_EQ(std::memcmp(out + stb_route_off::ptODP, mag, sizeof mag), 0);
  STB_ROUTE back{};
  // Decoding must leave the pointers of its target alone: the record has only zeros for them, and
  // copying those would lose the week the direction already has.
  back.blt = &week;
  stb_route_decode(out, back);
  EXPECT_EQ(back.blt, &week);
  EXPECT_EQ(back.num, 7);
  EXPECT_EQ(back.ptMAG.nmb1, 654321);
  uint8_t again[STB_ROUTE_SIZE];
  stb_route_encode(back, again);
  EXPECT_EQ(std::memcmp(out, again, STB_ROUTE_SIZE), 0);
}

TEST(RouteLayout, SubRecordsGoldenBytes) {
  SBL_TIM t{0x01020304, 0x1F, net_AT, 23, 59, 17, 45};
  uint8_t b[SBL_TIM_SIZE];
  sbl_tim_encode(t, b);
  // The times are packed from the lowest bit: 5 bits of start hour, 6 of start minute, 5 of end
  // hour. So 23 + (59 << 5) + (17 << 11) = 0x8F77, stored as 77 8F, and the end minute 45 = 0x2D
  // opens the next word.
  const uint8_t want_t[SBL_TIM_SIZE] = {4, 3, 2, 1, 0x1F, 0, 1, 0, 0x77, 0x8F, 0x2D, 0};
  EXPECT_EQ(std::memcmp(b, want_t, sizeof b), 0);
  SBL_TIM t2{};
  sbl_tim_decode(b, t2);
  EXPECT_EQ(t2.st_min, 59);
  EXPECT_EQ(t2.en_hour, 17);

  SAVR_OBX o{{0x11223344, 5}, {net_AT, net_KC}, {7, 8}, 0x15};
  uint8_t bo[SAVR_OBX_SIZE];
  savr_obx_encode(o, bo);
  // Pairs are stored field by field: two indexes of 4 bytes, two networks and two directions of 2
  // bytes, then the mask and a filler byte, 18 in all.
  const uint8_t want_o[SAVR_OBX_SIZE] = {0x44, 0x33, 0x22, 0x11, 5, 0, 0, 0, 1, 0, 0, 0, 7, 0, 8, 0, 0x15, 0};
  EXPECT_EQ(std::memcmp(bo, want_o, sizeof bo), 0);

  SRED_BY_PRT p{};
  p.obx_np[4] = 0x0102;
  p.obx[4] = 0x0A0B0C0D;
  p.net[4] = net_AT;
  uint8_t bp[SRED_BY_PRT_SIZE] = {};
  sred_by_prt_encode(p, bp);
  // The record is three arrays of five, one behind the other, not five groups. Element 4 of each
  // is therefore at 4 * 2 = 8, at 10 + 4 * 4 = 26 and at 30 + 4 * 2 = 38.
  EXPECT_EQ(bp[8], 0x02);
  EXPECT_EQ(bp[9], 0x01);
  EXPECT_EQ(bp[26], 0x0D);
  EXPECT_EQ(bp[29], 0x0A);
  EXPECT_EQ(bp[38], 1);

  SRED_BY_CTG c{};
  c.obx_np[8] = 3;
  c.obx[8] = 999999;
  c.net[8] = net_AT;
  uint8_t bc[SRED_BY_CTG_SIZE] = {};
  sred_by_ctg_encode(c, bc);
  // The same arrangement with nine elements: the last ones are at 8 * 2 = 16, at 18 + 8 * 4 = 50
  // and at 54 + 8 * 2 = 70. The largest six-digit index, 999999, needs only three bytes, so the
  // fourth is not read here.
  EXPECT_EQ(bc[16], 3);
  EXPECT_EQ(bc[50] | bc[51] << 8 | bc[52] << 16, 999999);
  EXPECT_EQ(bc[70], 1);
  SRED_BY_CTG c2{};
  sred_by_ctg_decode(bc, c2);
  EXPECT_EQ(c2.obx[8], 999999);

  SBLOCK_TIME w{};
  w.bl_tim[6].obx = -1;
  uint8_t bw[SBLOCK_TIME_SIZE] = {};
  sblock_time_encode(w, bw);
  // Seven days of 12 bytes each put the last day at 6 * 12 = 72, and its index of -1 fills four
  // bytes with 0xFF.
  EXPECT_EQ(bw[72], 0xFF);
  EXPECT_EQ(bw[75], 0xFF);
}
