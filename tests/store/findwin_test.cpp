// The search window: the form's date and time rules on the store's clock,
// the passport as its viewer shows it, and the window in the whole program on the headless screen (the demo
// centre): opened from Alt-F6 with empty criteria, criteria typed and
// reset, and the result list of a search.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "console/window.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "platform/screen.h"
#include "store/findwin.h"
#include "store/store_fixture.h"
#include "support/centre.h"

using namespace zuvtest;

namespace {

std::string row(const std::string& screen, int n) {
  size_t at = 0;
  for (int k = 0; k < n && at != std::string::npos; ++k) at = screen.find('\n', at) + 1;
  return screen.substr(at, screen.find('\n', at) - at);
}

class FindForm : public StoreTest {
 protected:
  static std::string when(uint32_t t) {
    ZDATE d{};
    ZTIME tm{};
    ZUVunixtodos(t, &d, &tm);
    char s[40];
    std::snprintf(s, sizeof s, "%02d.%02d.%04d %02d:%02d:%02d", d.da_day, d.da_mon, d.da_year, tm.ti_hour,
                  tm.ti_min, tm.ti_sec);
    return s;
  }
  std::string window(const t_find& f) { return when(f.dt1) + " - " + when(f.dt2); }
};

TEST_F(FindForm, DateAndTimeRules) {
  t_find f;
  clear_find(&f);
  // A date from sets both days, whole days while no time is set.
  find_date_from(f, "05.12.2026");
  EXPECT_TRUE(f.isFndDate);
  EXPECT_EQ(window(f), "05.12.2026 00:00:00 - 05.12.2026 23:59:59");
  find_date_to(f, "07.12.2026");
  EXPECT_EQ(window(f), "05.12.2026 00:00:00 - 07.12.2026 23:59:59");
  // A date to earlier than the date from takes that day.
  find_date_to(f, "01.12.2026");
  EXPECT_EQ(window(f), "05.12.2026 00:00:00 - 05.12.2026 23:59:59");
  // Times within the days.
  find_time_from(f, "10:15");
  EXPECT_TRUE(f.isFndTime);
  EXPECT_EQ(window(f), "05.12.2026 10:15:00 - 05.12.2026 10:15:00");
  find_time_to(f, "12:30");
  EXPECT_EQ(window(f), "05.12.2026 10:15:00 - 05.12.2026 12:30:00");
  find_time_to(f, "09:00");  // earlier than the time from: that time
  EXPECT_EQ(window(f), "05.12.2026 10:15:00 - 05.12.2026 10:15:00");
  EXPECT_EQ(f.dt1_rc, f.dt1);
  EXPECT_EQ(f.dt2_rc, f.dt2);
  // An invalid time clears the time bit: whole days again.
  find_time_from(f, "25:00");
  EXPECT_FALSE(f.isFndTime);
  EXPECT_EQ(window(f), "05.12.2026 00:00:00 - 05.12.2026 23:59:59");
  // Invalid dates (day 0, a day beyond its month, a year out of range)
  // clear the date bit and put today into both.
  for (const char* bad : {"00.12.2026", "31.11.2026", "29.02.2027", "01.01.1989", "01.13.2026", "1.1.2026  "}) {
    find_date_from(f, "05.12.2026");
    find_date_from(f, bad);
    EXPECT_FALSE(f.isFndDate) << bad;
    EXPECT_EQ(window(f), "21.12.2026 00:00:00 - 21.12.2026 23:59:59") << bad;
  }
  find_date_from(f, "29.02.2028");
  EXPECT_TRUE(f.isFndDate) << "a leap day";
  // A time without a date is today's.
  clear_find(&f);
  find_time_from(f, "08:00");
  find_time_to(f, "09:45");
  EXPECT_EQ(window(f), "21.12.2026 08:00:00 - 21.12.2026 09:45:00");
  // F8 on a date element clears the date and shows dots.
  find_date_from(f, "05.12.2026");
  T_EL = 3;
  null_el(&f);
  EXPECT_FALSE(f.isFndDate);
  EXPECT_EQ(find_el_text(f, 2), "..........");
  EXPECT_EQ(find_el_text(f, 3), "..........");
  EXPECT_EQ(find_el_text(f, 6), "08:00");
}

// The passport's rows: what every telegram shows, and each row's parts
// that only some fields call for (a telegram sent late to a line it had to
// take, moved twice, paid, with an answer-back and the exchange's signals,
// marked as archived); the archive mark only for the slot's own telegram.
TEST_F(FindForm, ThePassportShowsTheRowsItsFieldsCallFor) {
  t_pascom p = tln(200101);
  const std::string text = "ТЕКСТ"_866;
  p.size = uint16_t(text.size());
  p.ln_rec = 20, p.ncom_rec = 7, p.ncoms_rec = 12, p.nnapr_rc = 20;
  in_line(20, [&] { ASSERT_EQ(c_creat(&p, text.c_str()), 1); });
  ASSERT_GT(p.unic, 0u);
  WN_start(1);
  WN_ts* w = WN_create(0, 79, 0, 7, 15, 1);
  auto shown = [&](const t_pascom& q) {
    WN_clear(w);
    WN_displ(w);
    que_pasp(w, &q, 0);
    std::vector<std::string> rows;
    for (int r = 0; r < 7; ++r) rows.push_back(plat::screen_row_utf8(r));
    WN_undispl(w);
    return rows;
  };
  const std::vector<std::string> plain = shown(p);
  EXPECT_EQ(plain, (std::vector<std::string>{
                       "  00000001 ПРТ=Простая КТГ=Простая    Инд:200101 Сеть:ПС",
                       " Принята: 21.12.2026 10:00 Л.020 (Ц0007/С0012) Напр:020 Дл=0005",
                       "",
                       "  Переприемы 00  Повторы 00 Обход 00",
                       "  РКН:0000 Кас.н: Слов:00",
                       "  AO=",
                       "",
                   }));

  t_pascom f = p;
  f.schem = 4, f.t_ind = 1, f.dann_pod = 4711;
  f.tr_time = p.rc_time + 3600, f.ln_tr = 5, f.ncom_tr = 33, f.ncoms_tr = 34, f.nnapr = 30, f.status = 2;
  f.pr_YB = 1, f.nline = 5;
  f.count_rep = 3, f.numroute = 2, f.pp = 1;
  f.trass_obx[0] = {30, 5}, f.index_for = 250123, f.net_for = net_AT;
  f.rkn = 12, f.c_count_t = 9, f.cost = 1500, f.tcost = p.rc_time + 7200;
  std::memcpy(f.auto_ans_tr, "123456 ZUV\xF7", 11);  // the request shows as '#'
  f.type_net = net_AT;
  f.auto_ans_rec[0] = 2, f.auto_ans_rec[1] = 3, f.auto_ans_rec[2] = 10;  // OCC, NC, delivered
  QUE[p.dcom].pr_arx = 1;
  EXPECT_EQ(shown(f), (std::vector<std::string>{
                          "  00000001 ПРТ=Простая КТГ=Простая    Инд:200101 Сеть:АТ    Сх:004 ч РМИТ",
                          " Принята: 21.12.2026 10:00 Л.020 (Ц0007/С0012) Напр:020 Дл=0005 Аб:004711",
                          " Передана:21.12.2026 11:00 Л.005 (Ц0033/С0034) Напр:030 З   с УВ для Л:005",
                          "  Переприемы 01  Повторы 03 Обход 02    030/005 для 250123A в Д.архиве",
                          "  РКН:0012 Кас.н: Слов:09                 Стоим:001500 Оплач:21.12.2026",
                          "  AO=123456 ZUV#",
                          " OCC   NC    ПРД",
                      }));

  // Two moves; the slot holds another telegram: no archive mark.
  f.trass_obx[1] = {31, 6}, f.unic = p.unic + 1;
  EXPECT_EQ(shown(f)[3], "  Переприемы 01  Повторы 03 Обход 02    030/005 для 250123A 031/006 для 250123A");
  // Moves without a first destination; a price not paid; the signals
  // only for the subscriber telegraph.
  f.index_for = 0, f.tcost = 0, f.type_net = net_KC;
  const std::vector<std::string> other = shown(f);
  EXPECT_EQ(other[3], "  Переприемы 01  Повторы 03 Обход 02    030/005 031/006");
  EXPECT_EQ(other[4], "  РКН:0012 Кас.н: Слов:09                 Стоим:001500");
  EXPECT_EQ(other[6], "");
  WN_delete(w);
}

CentreOptions demo() {
  CentreOptions o = demo_centre();
  o.start = "2026-12-21 00:00:05";
  o.stop_when = settled();
  return o;
}

TEST(FindWindow, OpensFromAltF6TypesCriteriaAndListsWhatItFinds) {
  CentreOptions o = demo();
  // Unique numbers from 7, five to the right the line of reception 12,
  // down and right to the type, stepped three times to "Кред"; then the
  // result list.
  std::vector<Key> form = {alt_f(6), enter()};
  for (const char* c : {"0", "0", "0", "0", "0", "0", "0", "7"}) form.push_back(ch(c));
  form.push_back(enter());
  for (int i = 0; i < 5; ++i) form.push_back(Key{77, 0, 0});
  for (const char* c : {"0", "1", "2"}) form.push_back(ch(c));
  form.insert(form.end() - 3, enter());
  form.push_back(enter());
  form.push_back(Key{80, 0, 0});  // Down: the reception counter
  form.push_back(Key{77, 0, 0});  // Right: the type
  form.push_back(enter());
  form.push_back(enter());
  form.push_back(enter());
  o.later = {{[] { return START_ZUV == 0 && WORK_SEC >= 4; }, form},
             {[] { return WORK_SEC >= 6; }, {fkey(9)}},
             {[] { return WORK_SEC >= 8; }, {}}};
  CentreResult r = run_centre(o);
  EXPECT_EQ(r.status, 0) << r.output;
  ASSERT_EQ(r.screens_then.size(), 3u);
  const std::string& s = r.screens_then[1];
  EXPECT_EQ(row(s, 4), "║    Ун=00000007  по=00000007 Дата 1=.......... Дата 2= ..........             ║") << s;
  EXPECT_EQ(row(s, 5), "║    Л.пеp =...   Л.пp  =012  Вpемя1=.....      Вpемя2= .....                  ║") << s;
  EXPECT_EQ(row(s, 6), "║    Сч.пеp=....  Сч.пp =.... Тип   =Кред       Д.под = .........              ║") << s;
  EXPECT_EQ(row(s, 7), "║    К.ном =...............   ОПЛ   =....       Н.пpд = ... Н.пpм =...         ║") << s;
  EXPECT_EQ(row(s, 8), "╟──────────────────────────────────────────────────────────────────────────────╢") << s;
  // The demo's archive holds no such telegram: an empty list.
  const std::string& l = r.screens_then[2];
  EXPECT_EQ(row(l, 9), "║Результаты поиска                                            Найд:0000F9-Далее║") << l;
  EXPECT_EQ(row(l, 11), "║Тип OУник.    Лин Счп  Дата       Вpемя Касс.н        Д.подат.     Где   Pасп.║") << l;
  EXPECT_EQ(row(l, 12), "║                                                                              ║") << l;
}

// F6 to a dBASE table in the demo's empty archive: the table is written
// whole (header, 31 descriptors, no record, the end byte) under STAT\ZRN.
TEST(FindWindow, F6WritesADbaseTable) {
  CentreOptions o = demo();
  o.keep_dir = true;
  std::vector<Key> keys = {alt_f(6), enter()};
  for (const char* c : {"0", "0", "0", "0", "0", "0", "0", "1"}) keys.push_back(ch(c));
  keys.push_back(enter());
  keys.push_back(fkey(6));
  for (const char* c : {"T", "A", "B"}) keys.push_back(ch(c));
  keys.push_back(enter());
  keys.push_back(Key{80, 0, 0});  // Down: dbf
  keys.push_back(enter());
  keys.push_back(enter());  // both archives
  o.later = {{[] { return START_ZUV == 0 && WORK_SEC >= 4; }, keys},
             {[] { return screen_text().find("Поиск окончен") != std::string::npos; }, {enter()}},
             {[] { return WORK_SEC >= 9; }, {}}};
  CentreResult r = run_centre(o);
  EXPECT_EQ(r.status, 0) << r.output;
  ASSERT_EQ(r.screens_then.size(), 3u) << r.screen;
  std::ifstream in(r.dir + "/STAT/ZRN/TAB.DBF", std::ios::binary);
  const std::string dbf((std::istreambuf_iterator<char>(in)), {});
  std::filesystem::remove_all(r.dir);
  ASSERT_EQ(dbf.size(), 1025u + 1);
  EXPECT_EQ(dbf[0], 3);
  EXPECT_EQ(dbf.substr(4, 4), std::string(4, '\0'));
  EXPECT_EQ(dbf.substr(32, 6), "DATERC");
  EXPECT_EQ(dbf[1024], '\x0D');
  EXPECT_EQ(dbf[1025], '\x1A');
}

}  // namespace
