// The automatic reference service on the real kernel and the simulated
// clock: requests stored as an office's telegrams to the service's index,
// answered from the current archive and from a long-term archive file with
// a copy, the journal lines or an error; the refusals; who gets the answer;
// the reading of a request and the long-term archive files searched.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "archive/archive.h"
#include "platform/cp866.h"
#include "platform/settings.h"
#include "service/reference.h"
#include "service/service.h"
#include "stat/stat.h"
#include "store/archive_files.h"
#include "store/search.h"
#include "support/line_centre.h"
#include "tables/desln.h"
#include "tables/params.h"
#include "trunk/trunk.h"

namespace {

constexpr int LINE = 2, AKC = 3, OFFICE = 30, OTHER = 40, KCC = 70, SBR = 80;
constexpr int OFFICE_LINE = 4, OTHER_LINE = 5;

std::string napr() {
  return "123 000 ЦЕНТР СПРАВОК\n123100 123101; РИ\n123102  ; УВ\n123103  ; АТ\n123950  ; ПЭЙДЖ\n"
         "N001 NOP ZUV_T  PRT 000001 M 000 000 (11111) 0 ПРОТОКОЛ\nE;\n"
         "N002 NOP ZUV_T  ASY 000002 M 000 000 (11111) 0 АСУ\nE;\n"
         "N003 NOP ZUV_T  AKC 000003 M 000 000 (11111) 0 АКС\n"
         "L002/050 001 0 B 00000000000000000 0 0 00 00 0\nZ123997\nE;\n"
         "N030 NOP ZUV_T  ODP 123456 M 000 000 (11111) 0 ОТДЕЛЕНИЕ\n"
         "L004/050 001 0 B 00000000000000000 0 0 00 00 0\nZ123250\nE;\n"
         "N040 NOP ZUV_T  ODP 654321 M 000 000 (11111) 0 ДРУГОЕ\n"
         "L005/050 001 0 B 00000000000000000 0 0 00 00 0\nZ123260\nE;\n"
         "N070 NOP ZUV_T  KCC 000070 M 000 000 (11111) 0 КСС\n"
         "L007/050 001 0 B 00000000000000000 0 0 00 00 0\nZ123970\nE;\n"
         "N080 NOP ZUV_T  SBR 000080 M 000 000 (11111) 0 СБОР\n"
         "L003/050 001 0 B 00000000000000000 0 0 00 00 0\nZ123980\nE;\n";
}

class Reference : public LineCentre {
 protected:
  void SetUp() override {
    SetUpCentre(napr());
    ASSERT_EQ(s_start_find(), 1);
    ASSERT_EQ(start_arx(), 0);
  }
  void TearDown() override {
    plat::settings_clear();
    LineCentre::TearDown();
  }
  // Runs the service's line switched into work, and the script.
  void service(std::function<void()> script) {
    script_ = std::move(script);
    run({{LINE, prockcc}}, [] {
      wait_s(2);
      EXPECT_EQ(TABLIN[LINE].state_line, S_BD) << "waits for the dispatcher";
      send_yk(LINE, 4, 1, 0);
      wait_s(2);
      EXPECT_EQ(TABLIN[LINE].state_line, S_PB);
      script_();
    });
  }
  // A telegram received on the office's line with its number that day.
  static uint32_t received(int number, const std::string& utf8_text, int prt = 3, int ctg = 4) {
    const std::string text = cp866::from_utf8(utf8_text);
    t_pascom p = tln(123260, prt, ctg, uint16_t(text.size()));
    p.ln_rec = OFFICE_LINE;
    p.ncom_rec = uint16_t(number);
    p.nnapr_rc = OFFICE;
    EXPECT_EQ(c_creat(&p, text.c_str()), 1);
    return p.dcom;
  }
  // A request from a direction's office: its intitle names the reply
  // index, its body the request.
  static uint32_t request(const std::string& body, int from = OFFICE, const char* reply = "123250") {
    const std::string utf8 = "ЗЦЗЦ 001 123997\r\n(123 " + std::string(reply) + "/01 0001 1000 21.12)\r\n\n" + body +
                             "\r\nНННН  ";
    const std::string text = cp866::from_utf8(utf8);
    t_pascom p = tln(123997, 3, 4, uint16_t(text.size()));
    p.nnapr_rc = int16_t(from);
    p.ln_rec = uint16_t(from == OFFICE ? OFFICE_LINE : OTHER_LINE);
    EXPECT_EQ(c_creat(&p, text.c_str()), 1);
    return p.dcom;
  }
  // The answers waiting in a direction, as UTF-8 texts.
  static std::vector<std::string> answers(int napr) {
    std::vector<std::string> v;
    for (uint32_t s : waiting(napr))
      if (stored_passport(s).ln_rec == LINE) v.push_back(cp866::to_utf8(stored_text(s)));
    return v;
  }
  static std::string only(int napr) {
    const auto v = answers(napr);
    EXPECT_EQ(v.size(), 1u);
    return v.empty() ? std::string() : v.back();
  }
  static bool has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

 private:
  static inline std::function<void()> script_;
};

TEST_F(Reference, CopiesAndJournalLinesFromTheCurrentArchive) {
  service([] {
    const uint32_t found = received(17, "ЗЦЗЦ 017 ТЕКСТ НАЙДЕННОЙ ТЕЛЕГРАММЫ");
    received(18, "ЗЦЗЦ ВТОРАЯ", 0);
    received(19, "ЗЦЗЦ КРИПТ", 3, 1);
    const int32_t taken = STAT_ZUV.ST_AUTOKCC;
    const uint32_t req = request("КОП ВХ 123456/01 017 21.12");
    wait_s(10);
    EXPECT_EQ(STAT_ZUV.ST_AUTOKCC, taken + 1);
    EXPECT_EQ(QUE[req].nom_que, 3) << "the request is deleted";
    std::string a = only(OFFICE);
    EXPECT_TRUE(has(a, "ОТВЕТ НА ЗАПРОС")) << a;
    EXPECT_TRUE(has(a, "КОП ВХ 123456/01 017 21.12\r\n\r\n")) << "quoted without its end\n" << a;
    EXPECT_TRUE(has(a, "КОПИЯ ТЕЛЕГРАММЫ \n\r 017 ТЕКСТ НАЙДЕННОЙ ТЕЛЕГРАММЫ")) << a;
    EXPECT_TRUE(has(a, "(123 123997/01")) << "the service's title\n" << a;
    EXPECT_EQ(std::string(stored_passport(waiting(OFFICE).back()).kas_num), "000003/01");
    // The journal lines of the same telegram; "ЖРН" wins over "КОП".
    request("ЖРН КОП ВХ 123456/01 017 21.12");
    wait_s(10);
    a = answers(OFFICE).back();
    const t_pascom fp = stored_passport(found);
    char* in = form_jour_mag(&fp, 0);
    ASSERT_NE(in, nullptr);
    EXPECT_TRUE(has(a, cp866::to_utf8(in))) << a;
    free_mem(in, 0);
    EXPECT_FALSE(has(a, "КОПИЯ")) << a;
    EXPECT_TRUE(has(a, " НННН  ")) << a;
    // The refusals: a rocket, a crypt, nothing found.
    for (const auto& [body, why] : std::vector<std::pair<std::string, std::string>>{
             {"КОП ВХ 123456/01 018 21.12", "ЗАПРОС РАКЕТЫ ЗАПРЕЩЕН"},
             {"КОП ВХ 123456/01 019 21.12", "ЗАПРОС КРИПТА ЗАПРЕЩЕН"},
             {"КОП ВХ 123456/01 020 21.12", "ЗАПРОС НЕ ИСПОЛНЕН АВТОКСС ЗУВ"},
             {"КОП ВХ 123456/01 01234 21.12", "ЗАПРОС НЕ ИСПОЛНЕН АВТОКСС ЗУВ"},
             {"КОП ВХ 999999/01 017 21.12", "ЗАПРОС НЕ ИСПОЛНЕН АВТОКСС ЗУВ"}}) {
      request(body);
      wait_s(10);
      a = answers(OFFICE).back();
      EXPECT_TRUE(has(a, why)) << body << "\n" << a;
      EXPECT_FALSE(has(a, "КОПИЯ")) << a;
    }
    // By its unique number, no date needed.
    request("КОП " + std::to_string(QUE[found].unic));
    wait_s(10);
    EXPECT_TRUE(has(answers(OFFICE).back(), "ТЕКСТ НАЙДЕННОЙ")) << answers(OFFICE).back();
  });
}

TEST_F(Reference, FromALongTermArchiveFile) {
  T_DISCET = 1;
  std::vector<S_CATFLOP> f0 = {copy_of(5000, OFFICE_LINE, 21), copy_of(5001, OFFICE_LINE, 22)};
  f0[1].ctg = 1;
  archive_file(0, f0, {"ЗЦЗЦ 021 АРХИВНЫЙ ТЕКСТ"_866, "ЗЦЗЦ КРИПТ"_866});
  service([] {
    request("КОП ВХ 123456/01 021 21.12");
    wait_s(10);
    std::string a = only(OFFICE);
    EXPECT_TRUE(has(a, "КОПИЯ ТЕЛЕГРАММЫ \n\r 021 АРХИВНЫЙ ТЕКСТ")) << a;
    request("ЖРН ВХ 123456/01 021 21.12");
    wait_s(10);
    a = answers(OFFICE).back();
    EXPECT_TRUE(has(a, "ОТВЕТ НА ЗАПРОС")) << a;
    EXPECT_TRUE(has(a, " 0021 ")) << "the journal line of the archived telegram\n" << a;
    request("КОП ВХ 123456/01 022 21.12");
    wait_s(10);
    EXPECT_TRUE(has(answers(OFFICE).back(), "ЗАПРОС КРИПТА ЗАПРЕЩЕН"));
  });
}

// Who gets the answer: the reply index of the request; the requester's own
// index when the request names none it can read, or when the centre wants
// answers only there.
TEST_F(Reference, WhoGetsTheAnswer) {
  service([] {
    received(17, "ЗЦЗЦ 017 ТЕКСТ");
    request("КОП ВХ 123456/01 017 21.12", OTHER, "123250");
    wait_s(10);
    EXPECT_EQ(answers(OFFICE).size(), 1u) << "the reply index named";
    EXPECT_EQ(answers(OTHER).size(), 0u);
    // No reply index the service can read: the error goes back to its sender.
    request("КОП ВХ 123456/01 017 21.12", OTHER, "12X250");
    wait_s(10);
    EXPECT_TRUE(has(only(OTHER), "ЗАПРОС НЕ ИСПОЛНЕН")) << "not to the last request's index";
    EXPECT_EQ(answers(OFFICE).size(), 1u);
    plat::settings_set("centre", "copy_own_index", "1");
    request("КОП ВХ 123456/01 017 21.12", OTHER, "123250");
    wait_s(10);
    EXPECT_EQ(answers(OFFICE).size(), 1u);
    ASSERT_EQ(answers(OTHER).size(), 2u);
    EXPECT_TRUE(has(answers(OTHER).back(), "КОПИЯ ТЕЛЕГРАММЫ"));
  });
}

// A request longer than 300 characters goes on unanswered; one of 300 is
// answered, its journal answer within its 600 bytes; a text that ends
// right after its "(" is no request.
TEST_F(Reference, LengthsOfARequest) {
  service([] {
    received(17, "ЗЦЗЦ 017 ТЕКСТ");
    const std::string body = "ЖРН ВХ 123456/01 017 21.12 ";
    const size_t frame = cp866::from_utf8(
                             "ЗЦЗЦ 001 123997\r\n(123 123250/01 0001 1000 21.12)\r\n\n" + body + "\r\nНННН  ")
                             .size();
    const uint32_t longer = request(body + std::string(300 - frame + 1, 'A'));
    wait_s(10);
    EXPECT_EQ(QUE[longer].nom_napr, SBR) << "sent on";
    EXPECT_EQ(answers(OFFICE).size(), 0u);
    request(body + std::string(300 - frame, 'A'));
    wait_s(10);
    const std::string a = only(OFFICE);
    const std::string a866 = cp866::from_utf8(a);
    EXPECT_LT(a866.size(), 600u);
    EXPECT_EQ(a866.substr(a866.size() - 7), " НННН  "_866) << a;
    const std::string cut = cp866::from_utf8("ЗЦЗЦ 001\r\n(12");
    t_pascom p = tln(123997, 3, 4, uint16_t(cut.size()));
    p.nnapr_rc = OTHER;
    ASSERT_EQ(c_creat(&p, cut.c_str()), 1);
    wait_s(10);
    EXPECT_TRUE(has(only(OTHER), "ЗАПРОС НЕ ИСПОЛНЕН"));
  });
}

TEST(ReferenceRequest, TheRequestBody) {
  TEK_DAT = ZDATE{2027, 20, 1};  // January
  struct Case {
    const char* body;
    int ok, zapr, napr;
    const char* ekspl;
    int ntlg, day, month, year;
  } cases[] = {
      {"КОП ВХ 123456/01 017 05.01", 1, 3, 6, "123456/01", 17, 5, 1, 2027},
      {"ЖРН ИСХ 123456/02 1234 31.12", 1, 2, 7, "123456/02", 1234, 31, 12, 2026},
      {"ЖРН КОП ВХ 123456/01 017 05.01", 1, 2, 6, "123456/01", 17, 5, 1, 2027},
      {"КОП ВХ 123456/01 123456 05.01", 1, 3, 12, "123456/01", 0, 5, 1, 2027},
      {"КОП ВХ 123456/01 12345 05.01", 0, 0, 0, "", 0, 0, 0, 0},
      {"КОП ВХ 1234567/01 017 05.01", 0, 0, 0, "", 0, 0, 0, 0},
      {"КОП ВХ ABC123456/01 017 05.01", 0, 0, 0, "", 0, 0, 0, 0},
      {"КОП ВХ 123456/01 017 05.13", 0, 0, 0, "", 0, 0, 0, 0},
      {"КОП 12345678", 1, 3, 9, "", 0, 20, 1, 2027},
      {"КОП", 0, 0, 0, "", 0, 0, 0, 0},
      {"СПРАВКА 17", 0, 0, 0, "", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    std::string b = cp866::from_utf8(c.body) + "\r\nНННН  ";
    t_rqwakc r{};
    ASSERT_EQ(az_AKC(b.data(), &r), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(r.t_zapr, c.zapr);
    EXPECT_EQ(r.t_napr, c.napr);
    EXPECT_STREQ(r.ekspl, c.ekspl);
    EXPECT_EQ(r.ntlg, c.ntlg);
    EXPECT_EQ(r.day, c.day);
    EXPECT_EQ(r.month, c.month);
    ZDATE d{};
    ZTIME t{};
    ZUVunixtodos(r.tr_time, &d, &t);
    EXPECT_EQ(d.da_year, c.year);
    EXPECT_EQ(t.ti_hour + t.ti_min, 0);
  }
  std::string b = cp866::from_utf8("КОП 12345678 ПРОЧЕЕ");
  t_rqwakc r{};
  ASSERT_EQ(az_AKC(b.data(), &r), 1);
  EXPECT_EQ(r.unic, 12345678u);
  EXPECT_EQ(b.substr(12, 3), std::string("\r\n") + '\0') << "the request ends behind the number";
}

// The long-term archive files searched: the `files` before the current one
// in the ring, and never a file before the first.
TEST(ReferenceRequest, TheFirstArchiveFile) {
  struct Case {
    int current, count, files, first;
    bool again;
  } cases[] = {{15, 40, 10, 5, false}, {10, 40, 10, 0, false}, {3, 40, 10, 33, true},
               {3, 10, 10, 3, true},   {2, 5, 10, 0, false},   {0, 3, 3, 0, true}};
  for (const Case& c : cases) {
    bool again = !c.again;
    EXPECT_EQ(kcc_first_file(c.current, c.count, c.files, &again), c.first) << c.current << " " << c.count;
    EXPECT_EQ(again, c.again) << c.current << " " << c.count;
  }
}

}  // namespace
