// The telephone-taking office on the real kernel, its far end typing into
// the emulated board (line 5, direction 50, acceptance point 123555/03):
// the phone form, the cost agreed, what is stored and what follows it
// (the notice, the receipt and RI blank from the templates, the telephone
// copy, the day record), the phone form's structure errors, a line that
// does not wait for the cost, control groups; and the template language.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "office/office_fixture.h"
#include "office/templates.h"
#include "platform/keyboard.h"
#include "stat/stat.h"
#include "tables/params.h"
#include "telegram/counters.h"
#include "telegram/country.h"
#include "telegram/marks.h"
#include "telegram/tariff.h"

namespace {

using zuvtest::FarEnd;

// The telephone office's direction: receipts to itself, RI blanks to the
// processing workplace, notices and telephone copies to the duplex office.
std::string phone_napr() {
  return office_napr() + R"(N050 NOP ZUV_T  ORT 123555 M 000 000 (11111) 0 ТЕЛЕФОННОЕ
L005/050 003 0 B 11111000000000000 0 0 00 00 0
Z123555
J123900  123555  0 123250  123250  
E;
)";
}

const char* const KWT = " \"1\" \"7\"\r\nКВИТАНЦИЯ \"F\" НА \"C\" СЛ\r\n\"9\" РУБ";
const char* const RI = "БЛАНК РИ \"D\"\r\n\"3\" \"4\"+\"G\" \"8\"";

class PhoneOffice : public LineCentre {
 protected:
  static constexpr int LINE = 5;
  void SetUp() override {
    SetUpCentre(phone_napr());
    tariffs.load([this](const std::string& f, const std::string& t) { put(f, t); });
    put("STAT/RI/BLANK0.KWT", cp866::from_utf8(KWT));
    put("STAT/RI/BLANK0.RI", cp866::from_utf8(RI));
    InitTemplateKwitRItlnPT();
  }
  // The office dialled in with its link open.
  void with_office(std::function<void(FarEnd&)> body) {
    run({{LINE, odp_pt}}, [&] {
      wait_s(11);
      FarEnd f;
      ASSERT_TRUE(f.dial(port(LINE)));
      wait_s(1);
      f.type("ЗЦЗЦ КС ВАШ 000=000 НННН  ");
      wait_s(1);
      ASSERT_EQ(TABLIN[LINE].state_line, S_PB);
      drain(f);
      si();
      body(f);
    });
  }
  static void drain(FarEnd& f) {
    for (int k = 0; k < 900; ++k) {
      const t_loc_op* lop = odp_loc(LINE);
      if (!lop || (!lop->MESS && !lop->ISPUT && !lop->TRANS && lop->state_sign == 0)) break;
      wait_s(1);
    }
    wait_s(1);
    f.take();
  }
  static void send(FarEnd& f, const std::string& utf8) {
    f.type(utf8);
    wait_s(2);
  }
  static t_loc_pt& record() { return *pt_loc(LINE); }
  static std::string u8(const std::string& t) { return cp866::to_utf8(t); }
  static std::vector<std::string> none() { return {}; }
  // The texts waiting in a direction, as UTF-8.
  static std::vector<std::string> texts(int napr) {
    std::vector<std::string> v;
    for (uint32_t s : waiting(napr)) v.push_back(u8(stored_text(s)));
    return v;
  }
  static std::string with(const std::vector<std::string>& all, const std::string& part) {
    for (const std::string& t : all)
      if (t.find(part) != std::string::npos) return t;
    return {};
  }
  DemoTariffs tariffs;
};

// A telegram with the phone form: header (category 3, whose letter the
// office is answered with), tariff line, addressee, sender's address,
// sender's name, text.
const char* const PHONE_TLG =
    "ЗЦЗЦ 001 ПП200123\n1234567 +12 1030 ПП=\nИВАНОВУ МОСКВА+\nЛЕНИНА 5+\nПЕТРОВ+\nПРИВЕТ ВСЕМ\nНННН  ";

TEST_F(PhoneOffice, APhoneFormTelegramAgreedIsStoredWithItsReceiptsCopyAndNotice) {
  with_office([&](FarEnd& f) {
    send(f, PHONE_TLG);
    EXPECT_EQ(si(), (std::vector<std::string>{"61 0"}));
    EXPECT_TRUE(waiting(20).empty()) << "nothing is stored before the office agrees";
    const t_getpt& pt = record().pt;
    EXPECT_STREQ(pt.strTlf, "1234567");
    EXPECT_STREQ(pt.strDop, "12");
    EXPECT_STREQ(pt.strTim, "1030");
    EXPECT_EQ(u8(pt.strADR_PN), "ИВАНОВУ МОСКВА");
    EXPECT_EQ(u8(pt.strADR_AB), "ЛЕНИНА 5");
    EXPECT_EQ(u8(pt.strFIO), "ПЕТРОВ");
    const t_tarif trf = record().op.trf;
    drain(f);
    send(f, "ДА");
    // Stored for the trunk, with the sender's data; SI 60 (the line gives
    // no receipt telegram) and SI 25 with the letter of category 3.
    ASSERT_EQ(waiting(20).size(), 1u);
    const t_pascom p = stored_passport(waiting(20)[0]);
    EXPECT_EQ(u8(reinterpret_cast<const char*>(p.data_give)), "1234567 ЛЕНИНА 5 ПЕТРОВ  ПП");
    EXPECT_EQ(p.type_tlg, 2);
    EXPECT_EQ(p.cost, lwGetFullCost(&trf));
    EXPECT_NE(u8(stored_text(waiting(20)[0])).find("ПРИВЕТ ВСЕМ"), std::string::npos);
    EXPECT_EQ(si(), (std::vector<std::string>{"60 0", "25 143 1"}));
    EXPECT_EQ(TABLIN[LINE].count_rc, 1);
    EXPECT_EQ(record().pt.strTlf[0], 0) << "the phone form is emptied after the analysis";
    ASSERT_NE(TABLIN[LINE].sit, nullptr);
    EXPECT_EQ(TABLIN[LINE].sit->count1, 1);
    EXPECT_EQ(TABLIN[LINE].sit->summa1, trf.full_cost);

    // The telephone copy goes to the duplex office's direction.
    const std::string copy = with(texts(30), "КОПИЯ ТЕЛЕГРАММЫ:");
    EXPECT_EQ(copy.find("    КОПИЯ ТЕЛЕГРАММЫ:\r\n"), 0u) << copy;
    EXPECT_NE(copy.find("ПРИВЕТ ВСЕМ"), std::string::npos);
    EXPECT_EQ(copy.find("ЗЦЗЦ"), std::string::npos) << "its start signal defused";
    // The receipt from template 0 to the office itself, the RI blank to
    // the processing workplace.
    char date[48];
    std::snprintf(date, sizeof date, "%02d.%02d.%04d", int(TEK_DAT.da_day), int(TEK_DAT.da_mon),
                  int(TEK_DAT.da_year));
    const std::string receipt = with(texts(50), "КВИТАНЦИЯ");
    const std::string l1 = std::string(" 123555/030001 ") + date;
    const std::string centred = std::string((69 - l1.size()) / 2, ' ') + l1;
    char l2[64];
    std::snprintf(l2, sizeof l2, "КВИТАНЦИЯ %08u НА %03d СЛ", unsigned(p.unic), int(trf.t_word));
    char l3[48];
    std::snprintf(l3, sizeof l3, "%d.%02d РУБ", int(trf.full_cost / 100), int(trf.full_cost % 100));
    const std::string body = "   " + centred + std::string(68 - centred.size(), ' ') + "\r\n" + "   " + l2 +
                             std::string(68 - cp866::from_utf8(l2).size(), ' ') + "\r\n" + l3 + "\r\nНННН  ";
    ASSERT_FALSE(receipt.empty());
    ASSERT_GE(receipt.size(), body.size());
    EXPECT_EQ(receipt.substr(receipt.size() - body.size()), body) << receipt;
    const std::string ri = with(texts(10), "БЛАНК РИ");
    EXPECT_NE(ri.find("БЛАНК РИ 200123"), std::string::npos) << ri;
    EXPECT_NE(ri.find("ПЕТРОВ 1234567+12 1030\r\nНННН  "), std::string::npos) << ri;

    // A notice asked for in the header: its mark added, and after storing
    // the notice to the direction of the line's notice index. (The receipt
    // goes out to the office first.)
    drain(f);
    send(f, "ЗЦЗЦ 002 СУ200123\n7654321 0900 СР=\nСИДОРОВУ+\nМИРА 1+\nИВАНОВ+\nТЕКСТ\nНННН  ");
    EXPECT_EQ(si(), (std::vector<std::string>{"61 0"}));
    EXPECT_TRUE(mark_in(record().op.trf, f_number("УС"_866, 1)));
    drain(f);
    send(f, "ДА");
    EXPECT_EQ(si(), (std::vector<std::string>{"60 0"}));
    ASSERT_EQ(waiting(20).size(), 2u);
    const t_pascom p2 = stored_passport(waiting(20)[0]);  // urgent: it heads the queue
    EXPECT_EQ(p2.prt, 2);
    const std::string notice = with(texts(30), "СООБЩЕНИЕ ОБ УВЕДОМЛЕНИИ");
    const std::string head = "СООБЩЕНИЕ ОБ УВЕДОМЛЕНИИ\n\r";
    const size_t at = notice.find(head);
    ASSERT_NE(at, std::string::npos) << notice;
    char unic[24];
    std::snprintf(unic, sizeof unic, "%08u ", unsigned(p2.unic));
    EXPECT_EQ(notice.substr(at + head.size(), 9), unic);
    char time[64];
    std::snprintf(time, sizeof time, " %02d.%02d.%02d %02d.%02d УС", int(TEK_DAT.da_day), int(TEK_DAT.da_mon),
                  int(TEK_DAT.da_year % 100), int(TEK_TIME.ti_hour), int(TEK_TIME.ti_min));
    const size_t tail = notice.find(time);
    ASSERT_NE(tail, std::string::npos) << notice;
    EXPECT_EQ(notice.substr(tail), std::string(time) +
                                       "\r\n\r\nПОЛУЧАТЕЛЬ :\n\rСИДОРОВУ\r\n"
                                       "ОТПРАВИТЕЛЬ:\n\rИВАНОВ 7654321 МИРА 1\r\n"
                                       "\r\nНННН  \r\n")
        << notice;
  });
}

// The phone form's structure errors, a refused cost and a new start: SI
// 6 code 23 or SI 27 with the number the telegram would have had; nothing
// is stored and the number stays.
TEST_F(PhoneOffice, TheStructureErrorsAndARefusedCostStoreNothing) {
  with_office([&](FarEnd& f) {
    struct Row {
      const char* typed;
      const char* answer;  // typed after the cost, or nullptr
      std::vector<std::string> si;
    };
    const Row rows[] = {
        // The tariff line over two lines: refused at the third return.
        {"ЗЦЗЦ 001 С 200123\n1234567 1030\nСР=\nИВАНОВУ+\n", nullptr, {"6 23"}},
        // The end signal right after the addressee.
        {"ЗЦЗЦ 001 С 200123\n1234567 1030 СР=\nИВАНОВУ+\nНННН  ", nullptr, {"6 23"}},
        // A new start inside the phone form.
        {"ЗЦЗЦ 001 С 200123\n1234567 1030 СР=\nИВАНОВУ+\nЗЦЗЦ 001 С 200123\n", nullptr, {"27 1"}},
        // The cost refused.
        {"ЗЦЗЦ 001 С 200123\n1234567 1030 СР=\nИВАНОВУ+\nЛЕНИНА 5+\nПЕТРОВ+\nТЕКСТ\nНННН  ", "НЕ",
         {"61 0", "27 1"}},
        // A mark of another category than the header's.
        {"ЗЦЗЦ 001 С 200123\n1234567 1030 ПП=\n", nullptr, {"6 24"}},
    };
    for (const Row& r : rows) {
      SCOPED_TRACE(r.typed);
      send(f, r.typed);
      if (r.answer) {
        drain(f);
        send(f, r.answer);
      }
      EXPECT_EQ(si(), r.si);
      EXPECT_TRUE(waiting(20).empty());
      EXPECT_EQ(TABLIN[LINE].count_rc, 0);
      drain(f);
      send(f, "\nНННН  \n");  // whatever is left of the row ends
      si();
    }
    // The next telegram takes number 1.
    send(f, "ЗЦЗЦ 001 С 200123\n1234567 1030 СР=\nИВАНОВУ+\nЛЕНИНА 5+\nПЕТРОВ+\nТЕКСТ\nНННН  ");
    drain(f);
    send(f, "ДА");
    EXPECT_EQ(waiting(20).size(), 1u);
    EXPECT_EQ(TABLIN[LINE].count_rc, 1);
  });
}

// A line with t_odp takes a priced telegram at its end signal, without
// the cost message; the word delete works in the phone form and the text
// and never walks back past the start of the line it is in.
TEST_F(PhoneOffice, ALineThatDoesNotWaitAndTheWordDelete) {
  TABLIN[LINE].t_odp = 1;
  with_office([&](FarEnd& f) {
    send(f, "ЗЦЗЦ 001 С 200123\n1234567 1030 СР=\nИВАНОВУ+\nЬЬЬЬЛЕНИНА ДОМЬЬ5+\nПЕТРОВ+\nПРИВЕТ ЛИШНЕЕЬЬВСЕМ\nНННН  ");
    EXPECT_EQ(si(), (std::vector<std::string>{"60 0"}));
    ASSERT_EQ(waiting(20).size(), 1u);
    const t_pascom p = stored_passport(waiting(20)[0]);
    EXPECT_EQ(u8(reinterpret_cast<const char*>(p.data_give)), "1234567 ЛЕНИНА 5 ПЕТРОВ  СР");
    const std::string t = u8(stored_text(waiting(20)[0]));
    EXPECT_NE(t.find("ПРИВЕТ ВСЕМ"), std::string::npos) << t;
    EXPECT_EQ(t.find("ЛИШНЕЕ"), std::string::npos) << t;
  });
}

// A control group answered alike on one line and over two; "74" on a
// line in S_BA is answered with SI 19.
TEST_F(PhoneOffice, AControlGroupOnOneLineOrOverTwo) {
  with_office([&](FarEnd& f) {
    for (const char* g : {"ЗЦЗЦ КС ТЕК НННН  ", "ЗЦЗЦ КС ТЕК\nНННН  "}) {
      SCOPED_TRACE(g);
      send(f, g);
      EXPECT_EQ(si(), (std::vector<std::string>{"19 0"}));
    }
    send(f, "ЗЦЗЦ КС СТО НННН  ");
    EXPECT_EQ(si(), (std::vector<std::string>{"2 0"}));
    EXPECT_EQ(TABLIN[LINE].state_line, S_BA);
    send(f, "ЗЦЗЦ КС 74 000000/00\nНННН  ");
    EXPECT_EQ(si(), (std::vector<std::string>{"19 0"}));
  });
}

// An international telegram is stored in Latin letters: its text, which
// transliteration makes twice as long, is stored whole.
TEST_F(PhoneOffice, AnInternationalTextIsStoredWholeInLatinLetters) {
  TABCOD[f_number("МЕ"_866, 1)].tel = 1;  // a zone mark the office may give
  std::string words;
  for (int k = 0; k < 100; ++k) words += "ШШШШШШ ";
  with_office([&](FarEnd& f) {
    send(f, "ЗЦЗЦ 001 ПМ200123\n1234567 1030 ПМ МЕ=\nSMITH+\nЛЕНИНА 5+\nПЕТРОВ+\n" + words + "\nНННН  ");
    ASSERT_EQ(si(), (std::vector<std::string>{"61 0"}));
    drain(f);
    send(f, "ДА");
    EXPECT_EQ(si(), (std::vector<std::string>{"60 0"}));
    // Without an international direction it goes to the processing
    // workplace, beside its RI blank.
    uint32_t slot = 0;
    for (uint32_t s : waiting(10))
      if (stored_passport(s).unic != 0 && stored_passport(s).type != 1) slot = s;
    ASSERT_NE(slot, 0u);
    const std::string t = stored_text(slot);
    std::string latin;
    for (int k = 0; k < 100; ++k) latin += "SHSHSHSHSHSH ";
    EXPECT_NE(t.find(latin), std::string::npos) << u8(t);
    EXPECT_EQ(t.find("Ш"_866), std::string::npos) << u8(t);
    EXPECT_EQ(t.substr(t.size() - 8), "\r\nНННН  "_866);
    EXPECT_EQ(stored_passport(slot).size, t.size());
  });
}

// SI 1 of a telephone office gives the running sum of what it priced.
TEST_F(PhoneOffice, TheLinkMessageGivesTheRunningSum) {
  with_office([&](FarEnd& f) {
    record().pt.list_ptODP = t_list_ptODP{12345, 100, 1};
    send(f, "ЗЗ ");
    EXPECT_EQ(si(), (std::vector<std::string>{"1 0"}));
    wait_s(30);
    zuvtest::Reg reg = zuvtest::Reg::none;
    const std::string heard = zuvtest::text_of(f.take(), reg);
    EXPECT_NE(heard.find("ЗЦЗЦ ВАШ 000 НАШ 000 СВЯЗЬ ОТКРЫТА СУММА 00000124.46 123555/03 НННН"), std::string::npos)
        << heard;
  });
}

// "74" in S_PB: the day's summary of the telephone offices goes to the
// asking office's direction; a code no direction has gets nothing.
TEST_F(PhoneOffice, TheSummaryGroupSendsTheDaysFigures) {
  STAT_RAZM = 10;
  plat::key_inject(30, 'n');
  ASSERT_EQ(ts_stat_st(), 0);
  with_office([&](FarEnd& f) {
    send(f, "ЗЦЗЦ КС 74 999999/00 НННН  ");
    EXPECT_EQ(si(), none());
    EXPECT_TRUE(waiting(50).empty());
    // One telegram taken by telephone, then the summary of every office.
    send(f, "ЗЦЗЦ 001 С 200123\n1234567 1030 СР=\nИВАНОВУ+\nЛЕНИНА 5+\nПЕТРОВ+\nТЕКСТ\nНННН  ");
    drain(f);
    send(f, "ДА");
    drain(f);
    si();
    send(f, "ЗЦЗЦ КС 74 000000/00 НННН  ");
    EXPECT_EQ(si(), none());
    const std::string summary = with(texts(50), "СТАТИСТИКА ПРИЕМА ТЛГ ПО ТЛФ");
    EXPECT_NE(summary.find("123555/03 00001"), std::string::npos) << summary;
  });
}

// ---------------------------------------------------------------- templates

class Templates : public PhoneOffice {
 protected:
  void SetUp() override {
    PhoneOffice::SetUp();
    P_LINE = LINE;
    std::memset(static_cast<void*>(&lp), 0, sizeof lp);
    lp.op.count = 7;
    lp.op.route = 200;
    lp.op.index = 123;
    lp.op.un = 4321;
    lp.op.trf.t_word = 12;
    lp.op.trf.full_cost = 12345;
    std::strcpy(lp.pt.strTlf, "1234567");
    std::strcpy(lp.pt.strDop, "12");
    std::strcpy(lp.pt.strTim, "1030");
    std::strcpy(lp.pt.strTRF, "СР"_866);
    std::strcpy(lp.pt.strNTRF, "СР"_866);
    std::strcpy(lp.pt.strADR_PN, "ИВАНОВУ"_866);
    std::strcpy(lp.pt.strADR_AB, "ЛЕНИНА 5"_866);
    std::strcpy(lp.pt.strFIO, "ПЕТРОВ"_866);
    TABLIN[LINE].count_rc = 42;
  }
  std::string fill(const std::string& utf8, int kw_ri = 1) {
    return u8(fill_template(cp866::from_utf8(utf8).c_str(), lp, kw_ri));
  }
  t_loc_pt lp;
};

TEST_F(Templates, EveryTokenAndWhatIsNotOne) {
  char date[48];
  std::snprintf(date, sizeof date, "%02d.%02d.%04d", int(TEK_DAT.da_day), int(TEK_DAT.da_mon),
                int(TEK_DAT.da_year));
  struct Row {
    const char* line;  // the template's only (last) line
    std::string out;
  };
  const Row rows[] = {
      {"\"0\"", std::string(69, '-')},
      {"\"1\"|\"5\"", "123555/030042|123555/030042"},
      {"\"2\"|\"3\"|\"4\"|\"6\"", "ЛЕНИНА 5|ПЕТРОВ|1234567|ИВАНОВУ"},
      {"\"7\"|\"8\"|\"9\"", std::string(date) + "|1030|123.45"},
      {"\"A\"|\"B\"|\"C\"|\"D\"|\"E\"|\"F\"|\"G\"|\"H\"", "0007|СР|012|200123|050|00004321|12|ТРСР"},
      {"x\"a\"y\"h\"z", "xyz"},
      {"\"\"\"Z\" \"", "\"\"\"Z\" \""},
  };
  for (const Row& r : rows) EXPECT_EQ(fill(r.line), r.out) << r.line;
  lp.pt.strNTRF[0] = 0;
  EXPECT_EQ(fill("<\"H\">"), "<>") << "no ТР in the tariff line";
}

TEST_F(Templates, LinesAreLaidOutCentredOrLeftAndCapped) {
  const auto pad = [](const std::string& s) { return s + std::string(68 - cp866::from_utf8(s).size(), ' '); };
  // Centred when it begins with a blank; the receipt's three blanks.
  EXPECT_EQ(fill(" ABC\r\nEND"), pad(std::string(32, ' ') + " ABC") + "\r\nEND");
  EXPECT_EQ(fill("ABC\r\nEND", 0), "   " + pad("ABC") + "\r\nEND");
  // A value cut where the work line is full; a line of 69 cut to 68.
  const std::string full = fill(std::string(60, 'x') + "\"0\"\r\nEND");
  EXPECT_EQ(full, std::string(60, 'x') + std::string(8, '-') + "\r\nEND");
  // 40 lines: the first 34 taken, all laid out (none is the template's last).
  std::string forty;
  for (int k = 0; k < 40; ++k) forty += "L" + std::to_string(k) + "\r\n";
  const std::string out = fill(forty);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 34);
  EXPECT_NE(out.find(pad("L33") + "\r\n"), std::string::npos);
  EXPECT_EQ(out.find("L34"), std::string::npos);
}

// A template of 34 lines of full width with tokens fills far more than the
// 2,415 bytes of a fixed buffer: it is stored whole.
TEST_F(Templates, AFullWidthTemplateIsStoredWhole) {
  std::string t;
  for (int k = 0; k < 34; ++k) t += std::string(63, 'W') + "\"0\"\r\n";
  put("STAT/RI/BLANK1.RI", t);
  with_office([&](FarEnd&) {
    t_loc_pt* real = pt_loc(LINE);
    ASSERT_NE(real, nullptr);
    std::memcpy(&real->pt, &lp.pt, sizeof lp.pt);
    char* templ = readBlankKWRI(1, 1);
    ASSERT_NE(templ, nullptr) << "a template whose file appears later is loaded at its first need";
    // Built as the line's process builds it.
    const auto console = P_LINE;
    P_LINE = LINE;
    const bool stored = formKWbyTempl(templ, real, 1);
    P_LINE = console;
    ASSERT_TRUE(stored);
    const std::string ri = with(texts(10), "WWWW");
    ASSERT_FALSE(ri.empty());
    const std::string line = std::string(63, 'W') + "-----\r\n";
    size_t n = 0;
    for (size_t at = ri.find(line); at != std::string::npos; at = ri.find(line, at + 1)) ++n;
    EXPECT_EQ(n, 33u);  // the 34th is the template's last: as filled, without layout
    EXPECT_NE(ri.find(std::string(63, 'W') + std::string(69, '-') + "\r\nНННН  "), std::string::npos);
    EXPECT_GT(ri.size(), size_t(TEMPLATE_MAX));
  });
}

// A telephone copy the store refuses (a text beyond its limit) is told
// to the caller; one it takes is stored for the copy's direction.
TEST_F(Templates, ARefusedTelephoneCopyIsReported) {
  with_office([&](FarEnd&) {
    t_pascom p = tln(200123);
    p.unic = 77;
    const auto console = P_LINE;
    P_LINE = LINE;
    const int refused = formCPY_TLF(pt_loc(LINE), &p, std::string(6000, 'T').c_str());
    const int taken = formCPY_TLF(pt_loc(LINE), &p, "ZCZC TEXT");
    P_LINE = console;
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(taken, 1);
    const std::vector<std::string> to30 = texts(30);
    ASSERT_EQ(to30.size(), 1u);
    EXPECT_EQ(to30[0], "    КОПИЯ ТЕЛЕГРАММЫ:\r\nXCXC TEXT");
  });
}

TEST_F(Templates, ATooLargeFileIsCutAtStartUpAndRefusedLater) {
  put("STAT/RI/BLANK2.KWT", std::string(3000, 'k'));
  InitTemplateKwitRItlnPT();
  ASSERT_EQ(isTemplateKwit(2), 1);
  EXPECT_EQ(std::strlen(readBlankKWRI(2, 0)), size_t(TEMPLATE_MAX));
  put("STAT/RI/BLANK3.KWT", std::string(3000, 'k'));
  EXPECT_EQ(readBlankKWRI(3, 0), nullptr);
  EXPECT_EQ(isTemplateKwit(3), 0);
  EXPECT_EQ(isTemplateRI(10), 0);
}

}  // namespace
