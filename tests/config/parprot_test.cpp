// Protocol timings and tariff coefficients: defaults, the editor's wraps and
// keys on the headless screen, the file records and their reading back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "conf_fixture.h"
#include "config/params.h"
#include "config/parprot.h"
#include "config/services.h"
#include "console/kb.h"
#include "console/syswin.h"
#include "console/window.h"
#include "platform/cp866.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "tables/desln.h"
#include "tables/parprot.h"

namespace {

TEST(ParProt, DefaultsAndWrapsInsideTheEditorRanges) {
  PARPROT p;
  EXPECT_EQ(p.ChkDfltParProt(), 1);
  EXPECT_EQ(p.ptb, nullptr);
  const uint8_t dflt[Q_PARPROT] = {5, 15, 17, 45, 25, 3, 10, 60, 40, 60, 16, 160, 240, 30, 5, 3};
  for (int i = 0; i < Q_PARPROT; ++i) EXPECT_EQ(p.item(i), dflt[i]) << i;
  struct Case { int item; uint8_t from; int sign; uint8_t to; } cases[] = {
      {0, 25, 1, 1},    {0, 1, -1, 25},    {14, 5, -1, 7},   {14, 7, 1, 5},
      {5, 254, 1, 3},   {5, 3, -1, 254},   {11, 165, 1, 140}, {12, 165, -1, 254},
      {15, 3, 1, 4},    {1, 10, -1, 20},   {13, 100, 1, 101},
  };
  for (const Case& c : cases) {
    p.item(c.item) = c.from;
    p.sign = c.sign;
    p.mod_item(c.item);
    EXPECT_EQ(p.item(c.item), c.to) << "item " << c.item << " from " << int(c.from);
  }
  EXPECT_EQ(p.ChkDfltParProt(), 0);
}

TEST(ParProt, RestoreTakesValuesInsideTheirRanges) {
  PARPROT p;
  int v[Q_PARPROT] = {25, 20, 30, 30, 16, 254, 254, 80, 30, 14, 200, 140, 254, 16, 7, 2};
  parprot_restore(&p, v);
  for (int i = 0; i < Q_PARPROT; ++i) EXPECT_EQ(p.item(i), v[i]) << i;
  int bad[Q_PARPROT] = {26, 9, 15, 46, 46, 2, 9, 39, 61, 13, 201, 139, 255, 15, 8, 1};
  PARPROT q;
  parprot_restore(&q, bad);
  EXPECT_EQ(q.ChkDfltParProt(), 1) << "every value out of range keeps the default";
}

TEST(TariffCoefficients, GetSetAndRestore) {
  K_TRF_D k;
  EXPECT_EQ(k.dflt_k_trf(), 1);
  EXPECT_EQ(k.get_k_trf(3), 100);
  EXPECT_EQ(k.get_k_trf(-1), 100);
  EXPECT_EQ(k.set_k_trf(3, 150), 0);
  EXPECT_EQ(k.set_k_trf(1, 150), 1);
  EXPECT_EQ(k.get_k_trf(1), 150);
  EXPECT_EQ(k.set_k_trf(1, 10000), 1);
  EXPECT_EQ(k.get_k_trf(1), 100);
  EXPECT_EQ(k.set_k_trf(2, 0), 1);
  EXPECT_EQ(k.get_k_trf(2), 100);

  struct Case { const char* text; bool none; int a, b, c; } cases[] = {
      {"0100 0100 0100 ", true, 0, 0, 0},
      {"0150 xxxx 0200 ", false, 150, 100, 100},  // unreadable: it and the rest 100
      {"0150 0200 9999 ", false, 150, 200, 9999},
      {"0000 0100 0050 ", false, 100, 100, 50},
      {"0150", false, 150, 100, 100},             // a short record
      {"", true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    K_TRF_D* r = restore_K_TRF_D(c.text);
    if (c.none) {
      EXPECT_EQ(r, nullptr) << c.text;
      continue;
    }
    ASSERT_NE(r, nullptr) << c.text;
    EXPECT_EQ(r->k_trf[0], c.a) << c.text;
    EXPECT_EQ(r->k_trf[1], c.b) << c.text;
    EXPECT_EQ(r->k_trf[2], c.c) << c.text;
    delete r;
  }
}

class Records : public ConfDir {};

TEST_F(Records, PAndKRecordsAsWritten) {
  int fd = ZUV_creat("REC.TXT", 0);
  ASSERT_GE(fd, 0);
  PARPROT p;
  p.bStop_Bits = 4;
  ASSERT_EQ(p.SaveParProt(fd), 1);
  K_TRF_D k;
  k.k_trf[0] = 150;
  k.k_trf[2] = 75;
  ASSERT_EQ(k.save_k_trf(fd), 1);
  ZUV_close(fd);
  EXPECT_EQ(get("REC.TXT"),
            "P005 015 017 045 025 003 010 060 040 060 016 160 240 030 5 4\r\n"
            "K0150 0100 0075 \r\n");
  // The K record reads back after its letter.
  K_TRF_D* r = restore_K_TRF_D(get("REC.TXT").c_str() + 64);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->k_trf[0], 150);
  EXPECT_EQ(r->k_trf[2], 75);
  delete r;
}

class Editor : public ConfDir {
 protected:
  void SetUp() override {
    ConfDir::SetUp();
    put_conf();
    ASSERT_EQ(read_conf(), 1);  // the format file for the item texts
    WN_start(1);
    w = WN_create(0, 79, 3, 22, 15, 1);
    ASSERT_NE(w, nullptr);
  }
  std::string row(int r) { return plat::screen_row_utf8(r); }
  WN_ts* w = nullptr;
};

TEST_F(Editor, GreyKeysChangeEscUndoesEnterKeeps) {
  DESLN owner{};
  owner.num_line = 12;
  owner.num_sect = 3;
  owner.type_line = kk_AB;
  owner.state_line = S_PB;
  PARPROT p(&owner);
  p.w = w;
  p.bInt_Prpls = 25;
  plat::key_inject(78, '+');  // grey plus: bInt_Prpls 25 -> 1
  for (int i = 0; i < 14; ++i) plat::key_inject(SC_DOWN, 0);
  plat::key_inject(74, '-');  // bData_Bits 5 -> 7
  plat::key_inject(SC_ENTER, 13);
  p.InpParProt();
  EXPECT_EQ(p.bInt_Prpls, 1);
  EXPECT_EQ(p.bData_Bits, 7);
  EXPECT_EQ(p.sign, -1);
  EXPECT_EQ(p.ptb, &owner);
  // The window shows its title, the owner and the items.
  EXPECT_NE(row(3).find("Паpаметpы пpотокола"), std::string::npos) << row(3);
  EXPECT_NE(row(4).find("Лн 012 Сект 03"), std::string::npos) << row(4);
  EXPECT_NE(row(4).find("АБА"), std::string::npos) << row(4);
  EXPECT_NE(row(7).find("0001"), std::string::npos) << row(7);
  EXPECT_NE(row(12).find("Пауза пеpед распозн набоpа номеpа  (мсек):0030"), std::string::npos) << row(12);

  plat::key_inject(SC_PGDN, 0);
  plat::key_inject(78, '+');  // bStop_Bits 3 -> 4
  plat::key_inject(SC_ESC, 27);
  p.InpParProt();
  EXPECT_EQ(p.bStop_Bits, 3) << "Esc puts the values back";
  EXPECT_EQ(p.bData_Bits, 7);
  EXPECT_EQ(p.w, w);
}

// The window's last row holds the key hint: sixteen items do not fit above
// it in the work window, so the list scrolls and the last item is shown and
// changed on a row of its own.
TEST_F(Editor, LastItemScrollsIntoViewAboveTheKeyHint) {
  PARPROT p;
  p.w = w;
  for (int i = 0; i < 15; ++i) plat::key_inject(SC_DOWN, 0);
  plat::key_inject(78, '+');  // bStop_Bits 3 -> 4
  plat::key_inject(SC_ENTER, 13);
  p.InpParProt();
  EXPECT_EQ(p.bStop_Bits, 4);
  const std::string hint = row(22);
  EXPECT_NE(hint.find("+- модиф   Enter/F10-сохpанить   Esc-отменить"), std::string::npos) << hint;
  EXPECT_EQ(hint.find("0004"), std::string::npos) << hint;
  EXPECT_NE(row(21).find("Число стоповых битов (2 = 1, 3 = 1.5, 4 = 2):0004"), std::string::npos) << row(21);
  EXPECT_NE(row(20).find("Число информационных битов"), std::string::npos) << row(20);
  EXPECT_NE(row(7).find("Время ожидания ответа на вызов"), std::string::npos) << "scrolled by one: " << row(7);
}

TEST_F(Editor, TariffCoefficientsTypedWithThePoint) {
  WN_ts* keep = wn[2];
  wn[2] = w;
  SAVE_CNF = FALSE;
  K_TRF_D k;
  k.k_trf[1] = 75;
  for (char c : std::string("02.50")) plat::key_inject(0, uint8_t(c));
  plat::key_inject(SC_ENTER, 13);
  for (char c : std::string("00.00")) plat::key_inject(0, uint8_t(c));  // zero becomes 1.00
  plat::key_inject(SC_ENTER, 13);
  plat::key_inject(SC_ESC, 27);  // the third keeps its value and ends the editor
  k.k_trf[2] = 333;
  k.input_k_trf();
  EXPECT_EQ(k.k_trf[0], 250);
  EXPECT_EQ(k.k_trf[1], 100);
  EXPECT_EQ(k.k_trf[2], 333);
  EXPECT_TRUE(SAVE_CNF);
  EXPECT_NE(row(4).find("Коэффициент тарифа: 02.50"), std::string::npos) << row(4);
  EXPECT_NE(row(4).find("нсл"), std::string::npos) << row(4);
  EXPECT_EQ(w->color, 0x1F) << "the window's own colour comes back";
  wn[2] = keep;
}

// The digits before and after the point make the coefficient; anything else
// is refused with the error tone and changes nothing, and the field is asked
// again (here ended with Esc).
TEST_F(Editor, TariffCoefficientFieldReadsTheDigitsAroundThePoint) {
  WN_ts* keep = wn[2];
  wn[2] = w;
  struct Case {
    const char* typed;  // over the prefilled "01.00", from its first place
    int value;          // -1: refused
  } cases[] = {
      {"1.5", 150},    // the field reads "1.500"
      {"02.50", 250}, {"99.99", 9999}, {"00.00", 100}, {"  .5 ", 50}, {"7    ", 700},
      {"1x.50", -1},  {"01500", -1},   {"1.2.3", -1},  {"1.505", -1}, {"     ", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SAVE_CNF = FALSE;
    PR_SOUND = 0;
    plat::sound_tone(0);
    K_TRF_D k;
    for (const char* p = c.typed; *p; ++p) plat::key_inject(0, uint8_t(*p));
    plat::key_inject(SC_ENTER, 13);
    plat::key_inject(SC_ESC, 27);  // ends the editor (at the field again, or the next one)
    k.input_k_trf();
    EXPECT_EQ(k.k_trf[0], c.value < 0 ? 100 : c.value);
    EXPECT_EQ(PR_SOUND && plat::sound_frequency() == SOUND_ERRS[0].friqw, c.value < 0) << "the error tone";
    EXPECT_EQ(bool(SAVE_CNF), c.value >= 0);
    EXPECT_FALSE(plat::key_waiting());
  }
  PR_SOUND = 0;
  plat::sound_tone(0);
  wn[2] = keep;
}

}  // namespace
