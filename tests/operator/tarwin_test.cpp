// The tariff marks window in the whole program (headless, simulated clock,
// the demo centre): the list, a mark added and refused, removals refused
// and allowed, an edit of a mark's text, and the refusals of the tariff
// flag and of a code another mark has. Each case is the keys typed after
// Ctrl-F6 and golden rows of the screen they leave.
#include "operator/window_cases.h"

using namespace zuvtest;

namespace {

const Key INS{82, 0, 0}, DEL{83, 0, 0};

std::vector<Key> added_then_removed() {
  std::vector<Key> k = typing({INS}, "ЯЯ\r");
  k.push_back(DEL);
  return typing(k, "ЯЯ\r");
}

}  // namespace

TEST(TariffMarksWindow, ListAddAndRemove) {
  run_window_cases(ctrl_f(6),
                   {
                       {"the list",
                        {},
                        {{3, "║ Т Е Л Е Г P А Ф Н Ы Е    О Т М Е Т К И:"},
                         {5, "║ Касса Отм.        Текст отметки          Слов в отм. Прт. Ктг. РИ ПТ ДХ СТ ТР║"},
                         {9, "║ 0     СР  СРОЧНАЯ                                 1   С    -  СРО +          ║"},
                         {10, "║ 0     УВ  УВЕДОМЛЕНИЕ                             1   П    -  УВЕ +     +    ║"}}},
                       {"Ins of a new code: the last row, the configuration changed",
                        typing({INS}, "ЯЯ\r"),
                        {{1, "║ПР.=025    S"}, {19, "║ 0     ЯЯ                                          0   П    -"}}},
                       {"Ins of a code that is taken", typing({INS}, "ВП\r"), {{11, "Такая отметка уже есть"}}},
                       {"Ins of punctuation", typing({INS}, "!!\r"), {{11, "Код отметки: буквы или цифры"}}},
                       {"Del of a bound mark", typing({DEL}, "ПМ\r"),
                        {{11, "Отметку нельзя удалить: за ней связанные отметки"}}},
                       {"Del of an unknown code", typing({DEL}, "ЮЮ\r"), {{11, "Нет такой отметки"}}},
                       {"Del of the new last mark: the table as it was", added_then_removed(),
                        {{19, "║ 0     БЛ  БАЛТИЯ"}, {1, "║ПР.=025    S"}}},
                   },
                   {esc(), esc()}, "2026-12-21 10:00:00");
}

// A cash desk typed is taken once its question is answered yes.
TEST(TariffMarksWindow, ACashDeskConfirmedIsStored) {
  run_window_cases(ctrl_f(6), {{"5 and Y in Касса", typing({enter()}, "5Y\r"), {{7, "║ 5         ПРОСТАЯ"}}}},
                   {esc(), esc()}, "2026-12-21 10:00:00");
}

// The tariff flag of a mark of cash desk 0 may not be set; Enter stores
// the row as it was.
TEST(TariffMarksWindow, TheTariffFlagOfACashDeskBelowTwoIsRefused) {
  std::vector<Key> to_tr(10, Key{15, 9, 0});  // Tab from the cash desk to ТР
  to_tr.insert(to_tr.begin(), enter());
  to_tr.push_back(ch('+'));
  run_window_cases(ctrl_f(6), {{"+ in ТР", to_tr, {{11, "Редактировать признак тарификации запрещено!"}}}},
                   {esc(), DEL}, "2026-12-21 10:00:00");
}

namespace {

Key f(int n) { return Key{uint8_t(58 + n), 0, 0}; }
const Key DOWN{80, 0, 0}, RIGHT{77, 0, 0};

// The keys, the text typed and one key more.
std::vector<Key> typing(std::vector<Key> keys, const char* text, Key last) {
  keys = zuvtest::typing(std::move(keys), text);
  keys.push_back(last);
  return keys;
}

// The bar moved down to ПМ (the 16th mark of the demo), then the keys and
// the text.
std::vector<Key> to_pm(std::vector<Key> then, const char* text = "") {
  std::vector<Key> k(15, DOWN);
  k.insert(k.end(), then.begin(), then.end());
  return typing(k, text);
}

}  // namespace

// The fee windows the marks window opens: each region's row of the table,
// a cell typed over and stored, the VAT cells and the rates of an
// international mark by zone.
TEST(TariffMarksWindow, FeeWindows) {
  run_window_cases(ctrl_f(6),
                   {
                       {"F4 on an ordinary mark: the telegraph fee by region",
                        {f(4)},
                        {{3, "ТЕЛЕГРАФНЫЙ СБОР"},
                         {6, "РОССИЯ            500       600       550"},
                         {8, "БАЛТИЯ            900       1000      950"},
                         {10, "Телеграфный сбор задается в копейках"}}},
                       {"two blanks and 12 typed over a fee store 12",
                        typing({f(4), enter()}, "  12\r"),
                        {{6, "РОССИЯ            12        600       550"}, {1, "ПР.=025    S"}}},
                       {"F5: VAT as percent and hundredths; a letter is refused, the point kept",
                        typing(typing({f(5), enter()}, "x012.", RIGHT), "5\r"),
                        {{6, "РОССИЯ            012.50    018.00    018.00"}}},
                       {"F6 on the plain telegram: its tariffs by region, a stored row",
                        typing({f(6), DOWN, enter()}, "4\r"),
                        {{3, "ТАРИФЫ ОТМЕТКИ ПРОСТАЯ ПО РЕГИОНАМ"},
                         {6, "РОССИЯ            150       200       180"},
                         {7, "СНГ               400       400       360"},
                         {10, "Тарифы задаются в копейках"}}},
                       {"F6 on ПМ: the rates by zone", to_pm({f(6)}),
                        {{3, "ТАРИФЫ ДЛЯ МЕЖДУНАРОДНЫХ ТЕЛЕГРАММ"},
                         {6, "Европа           900       1000      950"},
                         {10, "Америка          1800      1900      1850"},
                         {13, "Тарифы задаются в копейках"}}},
                       {"F4 on ПМ: the receipt fee, stored from the row under the bar", to_pm({f(4), DOWN, enter()}, "9\r"),
                        {{5, "Категория плательщика         Плата"},
                         {6, "Для населения                 1500"},
                         {7, "Для хозрасчетных пр.          9800"}}},
                   },
                   {esc(), esc()}, "2026-12-21 10:00:00");
}

// The tariff regions window (F8): the list; a middle region removed takes
// its rates with it, so the next region keeps its own; a region added with
// a free mark, and the three refusals of a mark; a country removed from a
// region and one refused because another region has it.
TEST(TariffMarksWindow, RegionsAndTheirCountries) {
  const Key DEL{83, 0, 0}, INS{82, 0, 0};
  run_window_cases(
      ctrl_f(6),
      {
          {"the list", {f(8)},
           {{3, "СПИСОК  РЕГИОНОВ  ДЛЯ  ТАРИФИКАЦИИ"},
            {5, "Отметка  Регион        Кол-во стран региона"},
            {6, "РОССИЯ        01"},
            {7, "СН     СНГ           03"},
            {8, "БЛ     БАЛТИЯ        01"}}},
          {"the middle region removed: the next keeps its own fee",
           typing({f(8), DOWN, DEL, enter()}, "Y\x1b", f(4)),
           {{1, "ПР.=025    S"}, {6, "РОССИЯ            500       600       550"},
            {7, "БАЛТИЯ            900       1000      950"}, {8, "──────"}}},
          {"a region added with a free mark: its rates start empty",
           typing(typing({f(8), INS}, "ЛИТВА\rЛТ\rY\x1b", f(4)), "", DOWN),
           {{1, "ПР.=025    S"}, {9, "ЛИТВА             0         0         0"}}},
          {"Enter on a region asks for its mark even when only the name changed; no keeps the mark",
           typing(typing({f(8), DOWN, enter()}, "", Key{15, 9, 0}), "X\rN"), {{7, "СН     XНГ           03"}}},
          {"a free mark given to a region", typing({f(8), DOWN, enter()}, "ЛТ\rY"), {{7, "ЛТ     СНГ           03"}}},
          {"a mark another region has", typing({f(8), INS}, "ЛИТВА\rСН\r"), {{11, "Отметка уже используется!"}}},
          {"an unknown mark", typing({f(8), INS}, "ЛИТВА\rЮЮ\r"), {{11, "Отметки нет в таблице кодов!"}}},
          {"a bound mark", typing({f(8), INS}, "ЛИТВА\rСР\r"), {{11, "Запрещено использовать отметку!"}}},
          {"a country removed from СНГ", typing({f(8), DOWN, f(9), DEL, DOWN, enter()}, "Y"),
           {{1, "ПР.=025    S"}, {10, "БЕЛАРУСЬ      УКРАИНА"}}},
          {"a country of another region refused", typing({f(8), f(9), INS, DOWN, enter()}, ""),
           {{11, "Страна уже включена в регион !"}}},
      },
      {esc(), esc()}, "2026-12-21 10:00:00");
}

// The end of the run (SIGTERM) while a mark is being edited gives the edit
// up and ends the centre in order.
TEST(TariffMarksWindow, SigtermWhileAMarkIsEditedEndsTheCentre) {
  CentreOptions o = demo_centre();
  o.start = "2026-12-21 10:00:00";
  o.keys = {ctrl_f(6), enter()};
  o.stop_when = settled();
  o.timeout_s = 10;
  const CentreResult r = run_centre(o);
  EXPECT_TRUE(r.stopped);
  EXPECT_FALSE(r.timed_out) << r.screen;
  EXPECT_EQ(r.status, 0) << r.output;
}
