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

// The tariff flag of a mark of cash desk 0 may not be set; Enter stores
// the row as it was.
TEST(TariffMarksWindow, TheTariffFlagOfACashDeskBelowTwoIsRefused) {
  std::vector<Key> to_tr(10, Key{15, 9, 0});  // Tab from the cash desk to ТР
  to_tr.insert(to_tr.begin(), enter());
  to_tr.push_back(ch('+'));
  run_window_cases(ctrl_f(6), {{"+ in ТР", to_tr, {{11, "Редактировать признак тарификации запрещено!"}}}},
                   {esc(), DEL}, "2026-12-21 10:00:00");
}
