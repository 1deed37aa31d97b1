// The line parameter editor, the answer-back and notes files and their
// replays (config/lineparam.h).
#include "config/lineparam.h"

#include <cstdio>
#include <cstring>

#include "config/lines.h"
#include "config/linestate.h"
#include "config/services.h"
#include "console/field.h"
#include "console/kb.h"
#include "console/syswin.h"
#include "console/window.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "protlog/protlog.h"
#include "run/run.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/names.h"

namespace {

// The journal's codes of the editor's changes (standby/standby.h).
constexpr uint8_t c_mfy_par_line = 48, c_mfy_par_ao = 49, c_mfy_par_notes = 50;

// Names the descriptor field an item edits. byte_of and value_of turn these names into members, so
// the order here carries no meaning. F_NONE stands for items with no field behind them, such as a
// heading or the notes row.
enum Field {
  F_NONE, F_bod, F_count_rc, F_count_tr, F_type_trans, F_t_higher, F_t_rocket, F_t_cript, F_t_inter,
  F_t_schem, F_sign_note, F_sign_list, F_sign_kwit, F_sign_nabor, F_sign_edit, F_sign_r, F_t_auto,
  F_t_chk_ao, F_t_odp, F_t_cnt, F_t_note_razd, F_t_sound, F_t_prot, F_cat_serv_line, F_t_req_break,
  F_sign_idf, F_sign_dop_inf, F_sz_sign_tltp,
};

// Decides both how shown_value prints an item and what edit_item does on Enter. A new kind
// therefore needs a case in both switches, and its field must be one that this case can reach.
enum Kind {
  K_SPEED, K_COUNTER, K_YESNO, K_WHOLE, K_REQUEST, K_IFLIST, K_DIGIT2, K_DIGIT9, K_TWO69, K_PROTO,
  K_LINEKIND, K_CHKAO, K_SETNO, K_DELMODE, K_STATDUMP, K_NONE, K_NOTES,
};

// One row of a parameter list. The same descriptor byte can mean different things for different
// line types: t_prot is a protocol number in GENERAL but the statistics switch in PRINTER, and
// sign_kwit is a receipt option in one list and a time signal in another. The label is the only
// place where that meaning shows.
struct Item {
  const char* label;
  Field field;
  Kind kind;
  const char* prot;  // the protocol line of a change, or null
};

// The order of the entries is the order on the screen. A text kind (K_YESNO, K_WHOLE, K_IFLIST,
// K_LINEKIND) needs a %s in its protocol format, while K_PROTO and the digit kinds need a %d. The
// compiler does not check this, because the format is passed as a variable.
const Item GENERAL[] = {
    {"Скорость по линии      :"_866, F_bod, K_SPEED, nullptr},
    {"Ц счетчик по приему    :"_866, F_count_rc, K_COUNTER, nullptr},
    {"Ц счетчик по передаче  :"_866, F_count_tr, K_COUNTER, nullptr},
    {"Прием международных    :"_866, F_t_inter, K_YESNO, nullptr},
    {"Прием ракет            :"_866, F_t_rocket, K_YESNO, "ИЗМЕНЕН СТАТУС Лн %03d 'Прием Р': %03.03s"_866},
    {"Прием высших правит.   :"_866, F_t_higher, K_YESNO, nullptr},
    {"Прием криптов          :"_866, F_t_cript, K_YESNO, nullptr},
    {"Прием схем             :"_866, F_t_schem, K_YESNO, nullptr},
    {"Прием с номером набора :"_866, F_sign_nabor, K_YESNO, nullptr},
    {"Формирование квитанции :"_866, F_sign_kwit, K_YESNO, nullptr},
    {"Формирование расписки  :"_866, F_sign_note, K_YESNO, nullptr},
    {"Формирование описи     :"_866, F_sign_list, K_YESNO, nullptr},
    {"Разрешение выдачи Ракет:"_866, F_sign_r, K_YESNO, nullptr},
    {"Признак редактирования :"_866, F_sign_edit, K_YESNO, nullptr},
    {"Разрешение выдачи в ОП :"_866, F_type_trans, K_WHOLE, nullptr},
    {"Запрос автоответа ОП   :"_866, F_t_auto, K_REQUEST, nullptr},
    {"Авт. переход из БА в РБ:"_866, F_t_odp, K_YESNO, nullptr},
    {"Авт. контроль канала   :"_866, F_t_cnt, K_YESNO, nullptr},
    {"Формат расписки        :"_866, F_t_note_razd, K_DIGIT2, nullptr},
    {"Вкл КВП при приеме ОВТ :"_866, F_t_sound, K_YESNO, nullptr},
    {"Протокол N             :"_866, F_t_prot, K_PROTO, "ИЗМЕНЕН СТАТУС Лн %03d 'N протокола': %01d"_866},
    {"Контроль автоответа    :"_866, F_t_chk_ao, K_CHKAO, nullptr},
    {"Безотбойная работа     :"_866, F_t_req_break, K_YESNO, nullptr},
    {"Приоритет обслуживания :"_866, F_cat_serv_line, K_DIGIT9, nullptr},
    {"Доп Информация         :"_866, F_NONE, K_NONE, nullptr},
    {"", F_NONE, K_NOTES, "ИЗМЕНЕН СТАТУС Лн %03d 'Служ Инф'"_866},
};
// This list has no t_auto item. For a line of this type the editor sets t_auto only through a
// confirmed answer-back, which list_of allows by passing true for office.
const Item DUPLEX[] = {
    {"Скорость по линии      :"_866, F_bod, K_SPEED, nullptr},
    {"Ц счетчик по приему    :"_866, F_count_rc, K_COUNTER, nullptr},
    {"Ц счетчик по передаче  :"_866, F_count_tr, K_COUNTER, nullptr},
    {"Прием международных    :"_866, F_t_inter, K_YESNO, "ИЗМЕНЕН СТАТУС Лн %03d 'Прием Мжднр': %03.03s"_866},
    {"Прием ракет            :"_866, F_t_rocket, K_YESNO, "ИЗМЕНЕН СТАТУС Лн %03d 'Прием P': %03.03s"_866},
    {"Прием высших правит.   :"_866, F_t_higher, K_YESNO, "ИЗМЕНЕН СТАТУС Лн %03d 'Прием В': %03.03s"_866},
    {"Прием криптов          :"_866, F_t_cript, K_YESNO, "ИЗМЕНЕН СТАТУС Лн %03d 'Прием K': %03.03s"_866},
    {"Прием схем             :"_866, F_t_schem, K_YESNO, "ИЗМЕНЕН СТАТУС Лн %03d 'Прием СХ': %03.03s"_866},
    {"Формирование расписки  :"_866, F_sign_note, K_YESNO, "ИЗМЕНЕН СТАТУС Лн %03d 'Форм расп': %03.03s"_866},
    {"Тарифицировать тлг     :"_866, F_sign_list, K_YESNO, "ИЗМЕНЕН СТАТУС Лн %03d 'Тарифик тлг': %03.03s"_866},
    {"Автоматич подсчет слов :"_866, F_sign_edit, K_IFLIST, "ИЗМЕНЕН СТАТУС Лн %03d 'Авт подсчет слов': %03.03s"_866},
    {"Формирование квитанции :"_866, F_sign_kwit, K_IFLIST, "ИЗМЕНЕН СТАТУС Лн %03d 'Выд квитанции': %03.03s"_866},
    {"Разрешение выдачи в ОП :"_866, F_type_trans, K_WHOLE, "ИЗМЕНЕН СТАТУС Лн %03d 'Разреш выд тлг в ОП': %03.03s"_866},
    {"Разрешение выдачи Ракет:"_866, F_sign_r, K_YESNO, "ИЗМЕНЕН СТАТУС Лн %03d 'Разреш выд P в ОП': %03.03s"_866},
    {"Режим ОДП(да)/ПДП(нет) :"_866, F_t_odp, K_YESNO, "ИЗМЕНЕН СТАТУС Лн %03d 'ОДП': %03.03s"_866},
    {"Авт. контроль канала   :"_866, F_t_cnt, K_YESNO, "ИЗМЕНЕН СТАТУС Лн %03d 'Авт контроль кнл': %03.03s"_866},
    {"Вкл КВП при приеме ОВТ :"_866, F_t_sound, K_YESNO, "ИЗМЕНЕН СТАТУС Лн %03d 'Вкл КВП для РВК': %03.03s"_866},
    {"Пропуск сиг запуска тлп:"_866, F_sign_nabor, K_YESNO, nullptr},
    {"Доп размер сигн зап тлп:"_866, F_sz_sign_tltp, K_TWO69, nullptr},
    {"Протокол N             :"_866, F_t_prot, K_PROTO, "ИЗМЕНЕН СТАТУС Лн %03d 'N протокола': %01d"_866},
    {"Контроль автоответа    :"_866, F_t_chk_ao, K_CHKAO, nullptr},
    {"Приоритет обслуживания :"_866, F_cat_serv_line, K_DIGIT9, "ИЗМЕНЕН СТАТУС Лн %03d 'Приор обслуж': %01d"_866},
    {"Формат расписки        :"_866, F_t_note_razd, K_DIGIT2, nullptr},
    {"Доп Информация         :"_866, F_NONE, K_NONE, nullptr},
    {"", F_NONE, K_NOTES, "ИЗМЕНЕН СТАТУС Лн %03d 'Служ Инф'"_866},
};
// The K_IFLIST item depends on sign_list, which has its own row two places further down. While
// sign_list is 0, Enter on the dependent row can only give 0.
const Item PHONE[] = {
    {"Скорость по линии      :"_866, F_bod, K_SPEED, nullptr},
    {"Ц счетчик по приему    :"_866, F_count_rc, K_COUNTER, nullptr},
    {"Ц счетчик по передаче  :"_866, F_count_tr, K_COUNTER, nullptr},
    {"Прием международных    :"_866, F_t_inter, K_YESNO, "ИЗМЕНЕН СТАТУС Лн %03d 'ПРИЕМ МЖДНР': %03.03s"_866},
    {"Прием ракет            :"_866, F_t_rocket, K_YESNO, "ИЗМЕНЕН СТАТУС Лн %03d 'ПРИЕМ Р': %03.03s"_866},
    {"Прием высших правит.   :"_866, F_t_higher, K_YESNO, "ИЗМЕНЕН СТАТУС Лн %03d 'ПРИЕМ В': %03.03s"_866},
    {"Прием криптов          :"_866, F_t_cript, K_YESNO, "ИЗМЕНЕН СТАТУС Лн %03d 'ПРИЕМ К': %03.03s"_866},
    {"Прием схем             :"_866, F_t_schem, K_YESNO, "ИЗМЕНЕН СТАТУС Лн %03d 'ПРИЕМ СХЕМ': %03.03s"_866},
    {"Формирование квит-извещ:"_866, F_sign_kwit, K_IFLIST, nullptr},
    {"Формирование расписки  :"_866, F_sign_note, K_YESNO, "ИЗМЕНЕН СТАТУС Лн %03d 'Форм расписки': %03.03s"_866},
    {"Формирование описи/РИ  :"_866, F_sign_list, K_YESNO, nullptr},
    {"Разрешение выдачи в ОП :"_866, F_type_trans, K_WHOLE, "ИЗМЕНЕН СТАТУС Лн %03d 'Выдача в ОП': %03.03s"_866},
    {"Разрешение выдачи Ракет:"_866, F_sign_r, K_YESNO, "ИЗМЕНЕН СТАТУС Лн %03d 'Выдача Р в ОП': %03.03s"_866},
    {"Режим ОДП(да)/ПДП(нет) :"_866, F_t_odp, K_YESNO, "ИЗМЕНЕН СТАТУС Лн %03d 'ОДП': %03.03s"_866},
    {"Авт. контроль канала   :"_866, F_t_cnt, K_YESNO, "ИЗМЕНЕН СТАТУС Лн %03d 'Авт контроль кнл': %03.03s"_866},
    {"Вкл КВП при приеме ОВТ :"_866, F_t_sound, K_YESNO, "ИЗМЕНЕН СТАТУС Лн %03d 'Вкл КВП для РВК': %03.03s"_866},
    {"Пропуск сиг запуска тлп:"_866, F_sign_nabor, K_YESNO, nullptr},
    {"Доп размер сигн зап тлп:"_866, F_sz_sign_tltp, K_TWO69, nullptr},
    {"Протокол N             :"_866, F_t_prot, K_PROTO, "ИЗМЕНЕН СТАТУС Лн %03d 'N протокола': %01d"_866},
    {"Контроль автоответа    :"_866, F_t_chk_ao, K_CHKAO, nullptr},
    {"Приоритет обслуживания :"_866, F_cat_serv_line, K_DIGIT9, "ИЗМЕНЕН СТАТУС Лн %03d 'Приор обслуж': %01d"_866},
    {"Формат расписки        :"_866, F_t_note_razd, K_DIGIT2, nullptr},
    {"Доп Информация         :"_866, F_NONE, K_NONE, nullptr},
    {"", F_NONE, K_NOTES, "ИЗМЕНЕН СТАТУС Лн %03d 'Служ Инф'"_866},
};
const Item INDEXING[] = {
    {"Скорость по линии      :"_866, F_bod, K_SPEED, nullptr},
    {"Ц счетчик по приему    :"_866, F_count_rc, K_COUNTER, nullptr},
    {"Ц счетчик по передаче  :"_866, F_count_tr, K_COUNTER, nullptr},
    {"Выдача  текста  ТЛГ    :"_866, F_sign_note, K_YESNO, nullptr},
    {"Выдача  текста  АТ-ТЛГ :"_866, F_sign_list, K_YESNO, nullptr},
    {"РМ ИНД  на базе IBM PC :"_866, F_sign_kwit, K_YESNO, nullptr},
    {"Протокол N             :"_866, F_t_prot, K_PROTO, "ИЗМЕНЕН СТАТУС Лн %03d 'N протокола': %01d"_866},
    {"Доп Информация         :"_866, F_NONE, K_NONE, nullptr},
    {"", F_NONE, K_NOTES, "ИЗМЕНЕН СТАТУС Лн %03d 'Служ Инф'"_866},
};
// The channel control row is K_SETNO: whatever the byte held before, Enter writes 0, so this list
// can switch t_cnt off but not on.
const Item SUBSCRIBER[] = {
    {"Скорость по линии        :"_866, F_bod, K_SPEED, nullptr},
    {"Цикл счетчик по приему   :"_866, F_count_rc, K_COUNTER, nullptr},
    {"Цикл счетчик по передаче :"_866, F_count_tr, K_COUNTER, nullptr},
    {"Тип линии (вх/исх)       :"_866, F_type_trans, K_LINEKIND, "ИЗМЕНЕН СТАТУС Лн %03d 'Тип Линии': %04.04s"_866},
    {"Выдача сигн 'Время' аб_А :"_866, F_sign_kwit, K_YESNO, "ИЗМЕНЕН СТАТУС Лн %03d 'Выдача сигн Время': %03.03s"_866},
    {"Выдача сигн 'Идент' аб_A :"_866, F_sign_idf, K_YESNO, "ИЗМЕНЕН СТАТУС Лн %03d 'Выдача сигн Идент': %03.03s"_866},
    {"Автомат запрос АО аб_А   :"_866, F_sign_edit, K_YESNO, "ИЗМЕНЕН СТАТУС Лн %03d 'Авт ЗАО АБА': %03.03s"_866},
    {"Контроль автоответа аб_А :"_866, F_t_chk_ao, K_CHKAO, nullptr},
    {"Выдача сигн 'ДопИнф' в СС:"_866, F_sign_dop_inf, K_YESNO, "ИЗМЕНЕН СТАТУС Лн %03d 'Выдача ДопИнф в СС': %03.03s"_866},
    {"АВA на базе IBM PC       :"_866, F_sign_r, K_YESNO, nullptr},
    {"Автоматич контроль канала:"_866, F_t_cnt, K_SETNO, nullptr},
    {"Протокол N             :"_866, F_t_prot, K_PROTO, "ИЗМЕНЕН СТАТУС Лн %03d 'N протокола': %01d"_866},
    {"Приоритет обслуживания   :"_866, F_cat_serv_line, K_DIGIT9, "ИЗМЕНЕН СТАТУС Лн %03d 'Приор обслуж': %01d"_866},
    {"Служ Информация          :"_866, F_NONE, K_NONE, nullptr},
    {"", F_NONE, K_NOTES, "ИЗМЕНЕН СТАТУС Лн %03d 'Служ Инф'"_866},
};
const Item EXCH_TRUNK[] = {
    {"Скорость по линии        :"_866, F_bod, K_SPEED, nullptr},
    {"Цикл счетчик по приему   :"_866, F_count_rc, K_COUNTER, nullptr},
    {"Цикл счетчик по передаче :"_866, F_count_tr, K_COUNTER, nullptr},
    {"Тип линии (вх/исх)       :"_866, F_type_trans, K_LINEKIND, "ИЗМЕНЕН СТАТУС Лн %03d 'Тип Линии': %04.04s"_866},
    {"Выдача сигн 'Время' аб_B :"_866, F_sign_kwit, K_YESNO, "ИЗМЕНЕН СТАТУС Лн %03d 'Выдача сигн Время': %03.03s"_866},
    {"Выдача сигн 'Идент' аб_В :"_866, F_sign_idf, K_YESNO, "ИЗМЕНЕН СТАТУС Лн %03d 'Выдача сигн Идент': %03.03s"_866},
    {"Автомат запрос АО аб_В   :"_866, F_sign_edit, K_YESNO, "ИЗМЕНЕН СТАТУС Лн %03d 'Авт ЗАО аб_B': %03.03s"_866},
    {"Выдача сигн 'ДопИнф' в СС:"_866, F_sign_dop_inf, K_YESNO, "ИЗМЕНЕН СТАТУС Лн %03d 'Выдача ДопИнф в СС': %03.03s"_866},
    {"Протокол N             :"_866, F_t_prot, K_PROTO, "ИЗМЕНЕН СТАТУС Лн %03d 'N протокола': %01d"_866},
    {"Приоритет обслуживания   :"_866, F_cat_serv_line, K_DIGIT9, "ИЗМЕНЕН СТАТУС Лн %03d 'Приор обслуж': %01d"_866},
    {"Служ Информация          :"_866, F_NONE, K_NONE, nullptr},
    {"", F_NONE, K_NOTES, "ИЗМЕНЕН СТАТУС Лн %03d 'Служ Инф'"_866},
};
const Item TRUNK[] = {
    {"Скорость по линии      :"_866, F_bod, K_SPEED, nullptr},
    {"Ц счетчик по приему    :"_866, F_count_rc, K_COUNTER, nullptr},
    {"Ц счетчик по передаче  :"_866, F_count_tr, K_COUNTER, nullptr},
    {"Прием ракет            :"_866, F_t_rocket, K_YESNO, "ИЗМЕНЕН СТАТУС Лн %03d 'ПРИЕМ Р': %03.03s"_866},
    {"Прием схем             :"_866, F_t_schem, K_YESNO, "ИЗМЕНЕН СТАТУС Лн %03d 'ПРИЕМ СХ': %03.03s"_866},
    {"Протокол N             :"_866, F_t_prot, K_PROTO, "ИЗМЕНЕН СТАТУС Лн %03d 'N протокола': %01d"_866},
    {"Приоритет обслуживания :"_866, F_cat_serv_line, K_DIGIT9, "ИЗМЕНЕН СТАТУС Лн %03d 'Приор обслуж': %01d"_866},
    {"Доп Информация         :"_866, F_NONE, K_NONE, nullptr},
    {"", F_NONE, K_NOTES, "ИЗМЕНЕН СТАТУС Лн %03d 'Служ Инф'"_866},
};
// Here t_sound is the deletion switch of the archive. Its kind K_DELMODE lets it become 1 only on
// the reserve machine; elsewhere Enter puts it back to 0.
const Item ARCHIVE[] = {
    {"Протокол N             :"_866, F_t_prot, K_PROTO, "ИЗМЕНЕН СТАТУС Лн %03d 'N протокола': %01d"_866},
    {"Удалять тлг из т.арха  :"_866, F_t_sound, K_DELMODE, nullptr},
};
const Item PRINTER[] = {
    {"Сброс суточ стат в файл:"_866, F_t_prot, K_STATDUMP, nullptr},
};
const Item SHORT[] = {
    {"Скорость по линии      :"_866, F_bod, K_SPEED, nullptr},
    {"Ц счетчик по приему    :"_866, F_count_rc, K_COUNTER, nullptr},
    {"Ц счетчик по передаче  :"_866, F_count_tr, K_COUNTER, nullptr},
    {"Доп Информация         :"_866, F_NONE, K_NONE, nullptr},
    {"", F_NONE, K_NOTES, "ИЗМЕНЕН СТАТУС Лн %03d 'Служ Инф'"_866},
};

// A view of one of the constant tables above. It points into the table and owns nothing, so it may
// be copied freely.
struct List {
  const Item* items;
  int n;
  bool office;  // a confirmed answer-back also asks for it (t_auto)
};

// N is deduced from the array, so the count follows by itself when an item is added to a table or
// taken out.
template <int N>
constexpr List list(const Item (&items)[N], bool office = false) {
  return List{items, N, office};
}

// Picks the list by the line's type. ModParLine calls it once on opening, and the list then stays
// the same until the editor closes. A type without a case gets SHORT, which has only the speed,
// the counters and the notes.
List list_of(int type) {
  switch (type) {
    case 0: case 1: case 2: case 4: case 5: case 6: case 8: case 9: case 11: case 20: case 21: case 23:
      return list(GENERAL, true);
    case tln_ODP: return list(DUPLEX, true);
    case tln_PT: return list(PHONE, true);
    case tln_IND: case tln_BIT: return list(INDEXING);
    case kk_AB: return list(SUBSCRIBER);
    case kk_MAG: case kk_KMG: return list(EXCH_TRUNK);
    case tln_MAG: return list(TRUNK);
    case tln_ARX: return list(ARCHIVE);
    case tln_PRT: return list(PRINTER);
    default: return list(SHORT);
  }
}

// The one-byte fields of the descriptor that the lists edit.
uint8_t* byte_of(DESLN& d, Field f) {
  // The speed, the two counters and type_trans are not here because they are not plain bytes. For
  // them, and for F_NONE, the result is null, so a kind that writes through the pointer may be
  // paired only with a field listed here.
  switch (f) {
    case F_t_higher: return &d.t_higher;
    case F_t_rocket: return &d.t_rocket;
    case F_t_cript: return &d.t_cript;
    case F_t_inter: return &d.t_inter;
    case F_t_schem: return &d.t_schem;
    case F_sign_note: return &d.sign_note;
    case F_sign_list: return &d.sign_list;
    case F_sign_kwit: return &d.sign_kwit;
    case F_sign_nabor: return &d.sign_nabor;
    case F_sign_edit: return &d.sign_edit;
    case F_sign_r: return &d.sign_r;
    case F_t_auto: return &d.t_auto;
    case F_t_chk_ao: return &d.t_chk_ao;
    case F_t_odp: return &d.t_odp;
    case F_t_cnt: return &d.t_cnt;
    case F_t_note_razd: return &d.t_note_razd;
    case F_t_sound: return &d.t_sound;
    case F_t_prot: return &d.t_prot;
    case F_cat_serv_line: return &d.cat_serv_line;
    case F_t_req_break: return &d.t_req_break;
    case F_sign_idf: return &d.sign_idf;
    case F_sign_dop_inf: return &d.sign_dop_inf;
    case F_sz_sign_tltp: return &d.sz_sign_tltp;
    default: return nullptr;
  }
}

// Reads any editable field as an int. The const_cast is needed only because byte_of takes a
// modifiable descriptor; nothing is written through the pointer. A field with no member gives 0.
int value_of(const DESLN& d, Field f) {
  switch (f) {
    case F_bod: return d.bod;
    case F_count_rc: return d.count_rc;
    case F_count_tr: return d.count_tr;
    case F_type_trans: return d.type_trans;
    default: {
      const uint8_t* b = byte_of(const_cast<DESLN&>(d), f);
      return b ? *b : 0;
    }
  }
}

// Padded to three characters, the width of NO, so that one text fully covers the other on the
// screen and in a %03.03s protocol field.
const char* const YES = "ДА "_866;
const char* const NO = "НЕТ"_866;
// The index is the value kept in t_prot: choosing "002" stores 2. Index 0 means no protocol.
const char* const PROTOCOLS[4] = {"НЕТ"_866, "001", "002", "003"};
const char* const KINDS[3] = {"СОВМЕЩЕННАЯ"_866, "ИСХОДЯЩАЯ  "_866, "ВХОДЯЩАЯ   "_866};
// SPEEDS and SPEED_OF run in parallel: the place chosen in the first is the index into the second,
// so choice 3, "200", stores 200. load_baud has a letter for each non-zero speed here and sends
// its default letter for 0.
const char* const SPEEDS[6] = {"000", "050", "100", "200", "400", "800"};
const int SPEED_OF[6] = {0, 50, 100, 200, 400, 800};

void refuse() { sound_start(SOUND_ERRS, 1); }

// The editor's state while it runs.
struct Editor {
  // No line is chosen until ModParLine sets one. The painting and editing functions index TABLIN
  // with this number unchecked, so they may run only after ModParLine has tested it.
  int line = -1;
  List lst{};
  WN_ts* w = nullptr;
  int first = 0;   // item on the first list row
  int cursor = 0;  // item under the cursor
  int rows = 0;    // list rows
};
// The single editor state, shared by the painting, the key loop and input_notes, so one editor can
// be open at a time. A null w means that no editor is running.
Editor ED;

// Window row 1 holds the heading and row 2 the dividing line, so the items start on row 3. The
// last row, dy - 1, is kept for the key hints and the scroll mark.
constexpr int kTop = 3;
int right() { return ED.w->dx - 2; }
int attr_n() { return ED.w->color; }
constexpr int kAttrCursor = 0x70;

// The answer-back in screen form: the signs of the internal form as the
// screen shows them.
uint8_t to_screen(uint8_t c) {
  // Control and special bytes become visible signs, for example 13 becomes "<" and 0xF8 the arrow
  // of code 24. to_internal must map each of these signs back, otherwise an answer-back would
  // change merely by being opened and confirmed.
  switch (c) {
    case 13: return '<';
    case 10: return 240;
    case 0xF8: return 24;
    case 0xF9: return 25;
    case 0xFA: return 18;
    case 247: return '#';
    default: return c;
  }
}
// The reverse of to_screen, applied when the input is confirmed. A "<" or "#" typed by hand is
// converted as well, and is stored as 13 or 247.
uint8_t to_internal(uint8_t c) {
  switch (c) {
    case '<': return 13;
    case 240: return 10;
    case 24: return 0xF8;
    case 25: return 0xF9;
    case 18: return 0xFA;
    case '#': return 247;
    default: return c;
  }
}

// The shown value of an item: at most a notes text of 60 characters.
constexpr size_t kValue = 72;

// Writes the item's value as text into out, which must have room for kValue bytes. width limits
// only the notes text. Values are made safe before they index a text table: the protocol number is
// cut to 0..3, and a line kind outside 0..2 shows as kind 0.
void shown_value(const DESLN& d, const Item& it, char* out, int width) {
  const int v = value_of(d, it.field);
  out[0] = 0;
  switch (it.kind) {
    case K_SPEED: std::snprintf(out, kValue, "%03d", v); break;
    case K_COUNTER: std::snprintf(out, kValue, "%04d", v); break;
    case K_YESNO: case K_REQUEST: case K_IFLIST: case K_SETNO: case K_DELMODE:
      std::snprintf(out, kValue, "%s", v ? YES : NO);
      break;
    case K_WHOLE: std::snprintf(out, kValue, "%s", v == 0 ? NO : YES); break;
    case K_DIGIT2: case K_DIGIT9: std::snprintf(out, kValue, "%01d", v); break;
    case K_TWO69: std::snprintf(out, kValue, "%02d", v); break;
    case K_PROTO: std::snprintf(out, kValue, "%s", PROTOCOLS[v & 3]); break;
    case K_LINEKIND: std::snprintf(out, kValue, "%s", KINDS[v >= 0 && v <= 2 ? v : 0]); break;
    case K_STATDUMP: std::snprintf(out, kValue, "%s", v ? "001" : NO); break;
    case K_CHKAO: {
      if (!d.t_chk_ao) {
        std::snprintf(out, kValue, "%s", NO);
        break;
      }
      char ao[21] = {};
      // A record that starts with a zero or a dot counts as not filled in, the same test as in
      // input_chk_ao. Then a plain "yes" is shown, because the check is on but there is no text to
      // display.
      if (read_chk_ao(int16_t(d.num_line), ao) && ao[0] && ao[0] != '.') {
        for (int k = 0; k < 20 && ao[k]; ++k) out[k] = char(to_screen(uint8_t(ao[k])));
        out[20] = 0;
      } else {
        std::snprintf(out, kValue, "%s", YES);
      }
      break;
    }
    case K_NOTES: {
      char notes[61] = {};
      // When the notes cannot be read the row stays empty, since out was already set to an empty
      // string.
      if (!read_notes(d.num_line, notes)) break;
      int n = width < 60 ? width : 60;
      if (n < 0) n = 0;
      std::memcpy(out, notes, size_t(n));
      out[n] = 0;
      break;
    }
    case K_NONE: break;
  }
}

// Draws one item if it lies in the visible part of the list; other indexes are ignored, so callers
// need not check. With first = 5, item 7 goes to row 3 + 7 - 5 = 5.
void paint_item(int i) {
  const int row = kTop + i - ED.first;
  if (i < 0 || i >= ED.lst.n || row < kTop || row >= kTop + ED.rows) return;
  const Item& it = ED.lst.items[i];
  const int a = i == ED.cursor ? kAttrCursor : attr_n();
  char blank[96];
  // Columns 2 to dx - 2 inclusive; a window 80 wide gives 77 blanks. The row is blanked before it
  // is drawn, so a longer old value or the list of choices leaves nothing behind. The width must
  // stay below the 96 bytes of blank.
  const int width = right() - 2 + 1;
  std::memset(blank, ' ', size_t(width));
  blank[width] = 0;
  WN_outtxt(ED.w, blank, 2, row, a);
  WN_outtxt(ED.w, it.label, 2, row, a);
  char v[kValue];
  // One column after the label: a label of 24 characters puts the value at column 27. typed and
  // chosen repeat this formula, and all three must agree or the input field would open beside the
  // shown value.
  const int col = 2 + int(std::strlen(it.label)) + 1;
  shown_value(TABLIN[ED.line], it, v, ED.w->dx - 4);
  if (it.kind == K_NOTES) WN_outtxt(ED.w, v, 2, row, a);
  else WN_outtxt(ED.w, v, col, row, a);
}

void paint_mark() {
  const int y = ED.w->dy - 1;
  // 18 is shown when there are items both above and below the window, 24 when there are only items
  // above. 25 covers the remaining cases, including a list that fits completely.
  uint8_t mark = 25;
  if (ED.first > 0 && ED.first + ED.rows < ED.lst.n) mark = 18;
  else if (ED.first > 0) mark = 24;
  else if (ED.rows >= ED.lst.n) mark = 25;
  WN_outchar(ED.w, mark, 2, y);
}

void paint_all() {
  WN_clear(ED.w);
  const DESLN& d = TABLIN[ED.line];
  WN_printf(ED.w, 4, 1, 0, "Линия %03d/%02d"_866, ED.line, int(d.num_sect));
  WN_outtext(ED.w, yk_typ(d.type_line), 20, 1);
  if (d.snp) WN_outtext(ED.w, d.snp->adr, 25, 1);
  WN_outtext(ED.w, yk_stat(d.state_line), 45, 1);
  print_razd(ED.w, 2);
  for (int i = ED.first; i < ED.first + ED.rows && i < ED.lst.n; ++i) paint_item(i);
  WN_outtext(ED.w, "Enter-модиф  Esc-выход"_866, 15, ED.w->dy - 1);
  paint_mark();
}

// Moves the cursor, holding it within the list, so the paging keys may pass an index far outside
// it. The window scrolls just enough to show the item: with 16 rows and first = 0, going to item
// 16 gives first = 16 - 16 + 1 = 1.
void move_to(int i) {
  if (i < 0) i = 0;
  if (i >= ED.lst.n) i = ED.lst.n - 1;
  // The old position is kept because the cursor must change before the two rows are drawn:
  // paint_item takes the highlight from ED.cursor, so the old row then comes out in the normal
  // colour.
  const int old = ED.cursor;
  ED.cursor = i;
  if (i < ED.first || i >= ED.first + ED.rows) {
    ED.first = i < ED.first ? i : i - ED.rows + 1;
    paint_all();
  } else {
    paint_item(old);
    paint_item(i);
  }
  paint_mark();
}

// A protocol line of the item with the line number and the new value's
// text or number.
void prot_text(const Item& it, const char* text) {
  // An item without a format changes silently. The text goes into a %s field, and the precision in
  // the format cuts longer texts: the %04.04s of the line kind prints only its first four letters.
  if (!it.prot) return;
  char t[96];
  std::snprintf(t, sizeof t, it.prot, ED.line, text);
  toProtocol(t);
}
// The counterpart of prot_text for formats that end in a %d. Calling the wrong one of the two for
// an item would pass printf an argument of the wrong type.
void prot_number(const Item& it, int v) {
  if (!it.prot) return;
  char t[96];
  std::snprintf(t, sizeof t, it.prot, ED.line, v);
  toProtocol(t);
}

// Digits typed into a field of n places prefilled with zeros at the item's
// value column; -1 on Esc or when nothing readable was typed.
int typed(int n) {
  const Item& it = ED.lst.items[ED.cursor];
  const int row = kTop + ED.cursor - ED.first;
  const int col = 2 + int(std::strlen(it.label)) + 1;
  char buf[8];
  // The buffer has 8 bytes, so n may be at most 7. The reading below uses %d, so leading zeros do
  // no harm: "0012" is 12 and not an octal number.
  std::memset(buf, '0', size_t(n));
  buf[n] = 0;
  if (WN_inp_i(ED.w, row, col, n, buf, kAttrCursor) != 0) return -1;
  buf[n] = 0;
  int v = 0;
  return std::sscanf(buf, "%d", &v) == 1 ? v : -1;
}

int chosen(int n, const char* const* items) {
  const Item& it = ED.lst.items[ED.cursor];
  const int row = kTop + ED.cursor - ED.first;
  const int col = 2 + int(std::strlen(it.label)) + 1;
  // The choices side by side; the one taken is marked by the field.
  char all[64] = {};
  for (int k = 0; k < n; ++k) {
    std::strcat(all, items[k]);
    std::strcat(all, " ");
  }
  WN_outtxt(ED.w, all, col, row, kAttrCursor);
  return WN_inp_tmpl(ED.w, row, col, n, items, kAttrCursor);
}

// Whether changes are to be journalled: only on the main machine, working with a reserve, with the
// hook lent. Each call of LINEOPS.journal in these functions comes after this test, which also
// guards against an empty hook.
bool reserve_journal() { return !isRESERV && isUnderLAN && LINEOPS.journal; }

// Enter on the item under the cursor; true when a descriptor field changed.
bool edit_item() {
  const Item& it = ED.lst.items[ED.cursor];
  DESLN& d = TABLIN[ED.line];
  // Null for the speed, the counters, type_trans and F_NONE. The cases that write through b rely
  // on the tables pairing their kinds with byte fields only.
  uint8_t* b = byte_of(d, it.field);
  switch (it.kind) {
    case K_SPEED: {
      const int k = chosen(6, SPEEDS);
      if (k < 0) return false;
      // The old speed is kept for the protocol line. load_baud reads the speed from the
      // descriptor, so the new one has to be stored before that call.
      const int old = d.bod;
      d.bod = uint16_t(SPEED_OF[k]);
      load_baud(ED.line, &d);
      char t[80];
      std::snprintf(t, sizeof t, "УСТАНОВЛЕНА СКОРОСТЬ ОБМЕНА ПО ЛН:%03d %03d/%03dБОД"_866, ED.line, d.bod, old);
      toProtocol(t);
      return true;
    }
    case K_COUNTER: {
      const int v = typed(4);
      if (v == -1) return false;
      if (v < 0) {
        refuse();
        t_ask(459, nullptr);
        return false;
      }
      // One case serves both counters, and the field tells which. The protocol text is built
      // before the new value is stored, since it also prints the old one.
      const bool rc = it.field == F_count_rc;
      char t[80];
      std::snprintf(t, sizeof t,
                    rc ? "ЗАМЕНА Ц.СЧЕТЧИКА ПО ПРИЕМУ: ЛН:%03d %04d НА %04d"_866
                       : "ЗАМЕНА Ц.СЧЕТЧИКА ПО ПЕРЕДАЧЕ: ЛН:%03d %04d НА %04d"_866,
                    ED.line, rc ? int(d.count_rc) : int(d.count_tr), v);
      toProtocol(t);
      (rc ? d.count_rc : d.count_tr) = uint16_t(v);
      if (LSHOOK.state_set) LSHOOK.state_set(ED.line);  // the counters into the context file
      if (LSHOOK.stat_changed) LSHOOK.stat_changed(ED.line);
      return true;
    }
    case K_YESNO:
      *b = uint8_t(neg_bit(*b));
      prot_text(it, *b ? YES : NO);
      return true;
    // type_trans has more than two values, but this kind treats it as a switch: any non-zero value
    // becomes 0, and 0 becomes 1.
    case K_WHOLE:
      d.type_trans = t_type_trans(d.type_trans == 0 ? 1 : 0);
      prot_text(it, d.type_trans ? YES : NO);
      return true;
    // Only the types accepted by is_enable_red_auto may switch the request off. GENERAL also
    // serves types 0, 1, 21 and 23, and for those Enter always gives 1.
    case K_REQUEST:
      *b = is_enable_red_auto(&d) ? uint8_t(neg_bit(*b)) : uint8_t(1);
      prot_text(it, *b ? YES : NO);
      return true;
    case K_IFLIST:
      // The option makes sense only together with sign_list. Without it the byte is forced to 0
      // with no protocol line, yet the result is true, so the descriptor is still saved and
      // journalled.
      if (!d.sign_list) {
        *b = 0;
        return true;
      }
      *b = uint8_t(neg_bit(*b));
      prot_text(it, *b ? YES : NO);
      return true;
    case K_DIGIT2: case K_DIGIT9: {
      const int v = typed(1);
      // typed gives -1 on Esc, so this one test covers both a cancelled input and a digit out of
      // range. The old value then stays, without a message.
      if (v < 0 || v > (it.kind == K_DIGIT2 ? 2 : 9)) return false;
      *b = uint8_t(v);
      prot_number(it, v);
      return true;
    }
    case K_TWO69: {
      const int v = typed(2);
      if (v < 0 || v > 69) return false;
      *b = uint8_t(v & 0x3F);
      return true;
    }
    case K_PROTO: {
      const int k = chosen(4, PROTOCOLS);
      if (k < 0) return false;
      *b = uint8_t(k);
      prot_number(it, k);
      return true;
    }
    case K_LINEKIND:
      // Enter steps through the kinds in a circle: 0, 1, 2 and back to 0. A value outside that
      // range also returns to 0, so the index into KINDS below is valid.
      d.type_trans = t_type_trans(d.type_trans >= 2 || d.type_trans < 0 ? 0 : d.type_trans + 1);
      prot_text(it, KINDS[d.type_trans]);
      return true;
    case K_CHKAO:
      // Switching the check on opens the answer-back input at once. If the operator cancels or the
      // file write fails, the check goes off again, so it is never left on without a confirmed
      // text. Switching it off leaves the stored text alone.
      d.t_chk_ao = uint8_t(neg_bit(d.t_chk_ao));
      if (d.t_chk_ao) {
        if (!input_chk_ao(ED.line)) d.t_chk_ao = 0;
        else if (ED.lst.office) d.t_auto = 1;
      }
      return true;
    case K_SETNO:
      *b = 0;
      return true;
    case K_DELMODE:
      *b = isRESERV ? uint8_t(neg_bit(*b)) : uint8_t(0);
      return true;
    case K_STATDUMP:
      // The switch can be turned on only for the line of section 1. For a line of another section
      // Enter gives 0.
      d.t_prot = d.num_sect == 1 && d.t_prot == 0 ? 1 : 0;
      return true;
    case K_NOTES:
      // The notes live in their own file, and write_notes journals them itself. The result is
      // false because no descriptor field changed and there is nothing more to save.
      input_notes(ED.line);
      return false;
    case K_NONE:
      return false;
  }
  return false;
}

// The key loop of the editor. It ends on Esc, on a request to end the program, or on a key that
// prow_c_a takes, whose scan code is returned. Keys that stat_c_a takes are not passed on to the
// list.
int EditParamLine() {
  for (;;) {
    uint16_t scan = 0, cod = 0;
    KB_wait(scan, cod);
    if (zuv_end_requested()) return SC_ESC;
    if (stat_c_a()) continue;
    if (prow_c_a()) return scan;
    if (cod == 27) return SC_ESC;
    if (cod == 13) {
      // Only a real change is saved and sent to the reserve. The descriptor must already hold the
      // new value here, because journal_line_par encodes the whole of it.
      if (edit_item()) {
        start_conf();
        journal_line_par(ED.line);
      }
      // Repainted even after a cancelled input, because the input field or the row of choices has
      // overwritten part of the item's line.
      paint_all();
      continue;
    }
    if (cod != 0) {
      refuse();
      continue;
    }
    switch (scan) {
      case SC_UP: move_to(ED.cursor - 1); break;
      case SC_DOWN: move_to(ED.cursor + 1); break;
      case SC_PGUP: move_to(ED.cursor - ED.rows); break;
      case SC_PGDN: move_to(ED.cursor + ED.rows); break;
      case SC_HOME: move_to(0); break;
      case SC_END: move_to(ED.lst.n - 1); break;
      default: refuse(); break;
    }
  }
}

bool file_at(int fd, int line, int32_t size) {
  return fd >= 0 && ZUV_lseek(fd, int32_t(line) * size, SEEK_SET) == int32_t(line) * size;
}

// The test before any use of TABLIN[line]. The limit is QLINES, the lines of the boards; the
// additional lines up to QLINES_TOTAL have no parameters to edit here.
bool line_ok(int line) { return TABLIN && line >= 0 && line < QLINES; }

}  // namespace

// Gives 1 for 0 and 0 for anything else, so a flag byte that held some other non-zero value
// becomes a clean 0 or 1 after one change.
int neg_bit(int value) { return value == 0 ? 1 : 0; }

void journal_line_par(int line) {
  if (!reserve_journal() || !line_ok(line)) return;
  uint8_t v[8] = {uint8_t(line), uint8_t(unsigned(line) >> 8)};
  uint8_t b[DESLN_SIZE];
  desln_encode(TABLIN[line], b);
  LINEOPS.journal(c_mfy_par_line, v, b);
}

// Narrower than the types that list_of gives GENERAL: 0, 1, 21 and 23 are missing here. A null
// descriptor gives 0.
int is_enable_red_auto(const DESLN* d) {
  if (!d) return 0;
  switch (d->type_line) {
    case 2: case 4: case 5: case 6: case 8: case 9: case 11: case 20: return 1;
    default: return 0;
  }
}

// Puts the time in front and writes one protocol line. A text over 80 characters is dropped whole
// rather than cut, so a new message must stay within that limit to appear at all.
void toProtocol(const char* text) {
  if (!text || std::strlen(text) > 80) return;
  char t[96];
  std::snprintf(t, sizeof t, "%02d:%02d %s", TEK_TIME.ti_hour, TEK_TIME.ti_min, text);
  write_prot(t, -1);
}

// buf needs 61 bytes. It is filled with blanks before the read, and 0 is returned when the record
// cannot be read completely; callers must then put in their own default, as input_notes does with
// dots.
int read_notes(int line, char* buf) {
  if (!buf || !line_ok(line)) return 0;
  std::memset(buf, ' ', 60);
  buf[60] = 0;
  if (!file_at(F_NOTES, line, NOTES_REC) || ZUV_read(F_NOTES, buf, uint16_t(NOTES_REC)) != NOTES_REC) return 0;
  buf[60] = 0;
  return 1;
}

// text must hold a full record of NOTES_REC bytes, since that many are written whatever its length
// as a string. The journal entry follows only after a successful write, so the reserve does not
// get notes that this machine failed to store.
int write_notes(int line, const char* text) {
  if (!text || !line_ok(line)) return 0;
  if (!file_at(F_NOTES, line, NOTES_REC) || ZUV_write(F_NOTES, text, uint16_t(NOTES_REC)) != NOTES_REC) return 0;
  ZUV_flush(F_NOTES);
  if (reserve_journal()) {
    uint8_t v[8] = {uint8_t(line), uint8_t(unsigned(line) >> 8)};
    LINEOPS.journal(c_mfy_par_notes, v, text);
  }
  return 1;
}

// ao must hold at least 20 characters and a full file record. The answer-back is kept in two
// places, the memory table and the file, and both are brought up to date here, so callers should
// not write the file directly.
int write_chk_ao(int line, const char* ao) {
  if (!ao || !line_ok(line)) return 0;
  // Every entry held for this line is refreshed together with its time, otherwise a copy in memory
  // would go on giving the old answer-back.
  for (CASH_AO& c : CashAO)
    if (c.nl == line) {
      std::memcpy(c.AO, ao, 20);
      c.AO[20] = 0;
      c.tm = zuv_now();
    }
  if (!file_at(F_A_ANSWER, line, A_ANSWER_REC) || ZUV_write(F_A_ANSWER, ao, uint16_t(A_ANSWER_REC)) != A_ANSWER_REC)
    return 0;
  ZUV_flush(F_A_ANSWER);
  if (reserve_journal()) {
    uint8_t v[8] = {uint8_t(line), uint8_t(unsigned(line) >> 8)};
    LINEOPS.journal(c_mfy_par_ao, v, ao);
  }
  return 1;
}

// Lets the operator edit the 20 characters of a line's answer-back in system window 6. Gives 1
// when the text was confirmed and stored, 0 on cancel, a failed write or a bad line. It does not
// touch t_chk_ao; edit_item sets that from the result.
int input_chk_ao(int line) {
  if (!line_ok(line)) return 0;
  const DESLN& d = TABLIN[line];
  char ao[21] = {};
  if (!read_chk_ao(int16_t(line), ao) || ao[0] == 0 || ao[0] == '.') {
    // Nothing usable is stored, so a pattern is offered: 13, 10 and 0xF8 at the start, 0xF9 in the
    // last place and dots between. Some types also get two digits after the start, for example
    // "01" for tln_RKG and "02" for kk_AB.
    std::memset(ao, '.', 20);
    ao[0] = 13, ao[1] = 10, ao[2] = char(0xF8), ao[19] = char(0xF9);
    if (d.type_line == tln_RKG || d.type_line == tln_RKR || d.type_line == tln_ODP) ao[3] = '0', ao[4] = '1';
    else if (d.type_line == kk_AB) ao[3] = '0', ao[4] = '2';
  }
  ao[20] = 0;
  uint8_t scr[21] = {};
  // The editing is done on the screen form; ao is written again only after confirmation. A zero
  // byte is shown as a blank and is stored as a blank when confirmed.
  for (int k = 0; k < 20; ++k) scr[k] = to_screen(uint8_t(ao[k] ? ao[k] : ' '));
  WN_ts* w = wn[6];
  WN_clear(w);
  WN_displ(w);
  WN_outtext(w, "Введите автоответ:"_866, 6, 1);
  char hint[64];
  std::snprintf(hint, sizeof hint, "%c-Цифр %c-Лат Ctrl/R-Рус Enter-ПС Home-ВК"_866, 24, 25);
  WN_outtext(w, hint, 2, 0);
  WN_outtext(w, "F10-Ввод Esc-Отмена"_866, 2, w->dy - 1);
  int p = 0;
  int result = -1;
  while (result < 0) {
    // All 20 places are drawn again for every key, in columns 24 to 43, so the branches below need
    // only change scr and p.
    for (int k = 0; k < 20; ++k) WN_outchar_c(w, scr[k], 24 + k, 1, 31);
    WN_cursor(w, 24 + p, 1);
    uint16_t scan = 0, cod = 0;
    KB_wait_key(scan, cod);
    if (zuv_end_requested()) result = 0;
    else if (cod == 27) result = 0;
    else if (cod == 0 && scan == SC_F10) result = 1;
    else if (cod == 13 || (cod == 0 && (scan == SC_HOME || scan == SC_UP || scan == SC_DOWN)) || cod == 18) {
      // Keys that stand for a sign: Enter puts in 240 (stored as 10), Home "<" (stored as 13), Up
      // 24, Down 25 and Ctrl/R 18. The arrows up and down therefore do not move the cursor here.
      scr[p] = cod == 13 ? 240 : cod == 18 ? 18 : scan == SC_HOME ? '<' : scan == SC_UP ? 24 : 25;
      // The cursor stops at place 19, so further typing replaces the last character and cannot run
      // past the array.
      if (p < 19) ++p;
    } else if (cod == 8) {
      // Backspace blanks the place to the left and moves there: from place 5 it clears place 4.
      // The rest of the text does not shift, because the places are fixed.
      if (p > 0) scr[--p] = ' ';
    } else if (cod == 0 && scan == SC_DEL) {
      scr[p] = ' ';
    } else if (cod == 0 && scan == SC_RIGHT) {
      if (p < 19) ++p;
    } else if (cod == 0 && scan == SC_LEFT) {
      if (p > 0) --p;
    } else if (cod == 0 && scan == SC_F1) {
    } else if (cod >= 32) {
      scr[p] = uint8_t(cod);
      if (p < 19) ++p;
    } else {
      refuse();
    }
  }
  SW_cursor_del();
  WN_undispl(w);
  if (result == 0) return 0;
  // All 20 places are converted before the format check and the write, since both work on the
  // internal form.
  for (int k = 0; k < 20; ++k) ao[k] = char(to_internal(scr[k]));
  ao[20] = 0;
  // The check only warns. A text that is not in the standard form is stored all the same, and with
  // the hook empty the warning appears for every text.
  if (!LINEOPS.answer_back_standard || !LINEOPS.answer_back_standard(ao))
    t_error(0, "Нестандартный формат автоответа !"_866);
  if (!write_chk_ao(line, ao)) {
    t_error(0, "Ош записи в файл !"_866);
    return 0;
  }
  return 1;
}

// Works only inside the editor, because it takes the window and the row from ED; without an open
// editor it gives 0. Esc leaves the file unchanged.
int input_notes(int line) {
  if (!line_ok(line) || !ED.w) return 0;
  char notes[61];
  if (!read_notes(line, notes)) std::memset(notes, '.', 60);
  notes[60] = 0;
  const int row = kTop + ED.cursor - ED.first;
  // The notes hold 60 characters, but a narrow window shows fewer. With a window 44 wide only
  // places 0 to 39 are edited, and 40 to 59 keep what was read.
  int width = ED.w->dx - 4;
  if (width > 60) width = 60;
  char buf[61];
  std::memcpy(buf, notes, size_t(width));
  buf[width] = 0;
  if (WN_inp_t(ED.w, row, 2, width, buf, 31, FALSE) != 0) return 0;
  // Every place left empty becomes a blank; what the width did not show
  // stays as it was.
  for (int k = 0; k < width; ++k) notes[k] = buf[k] ? buf[k] : ' ';
  // Bytes behind the first zero in buf may be remains of the earlier text, so all of them up to
  // the width are blanked. With "ABC" in a field of 40, places 3 to 39 become blanks.
  for (int k = int(std::strlen(buf)); k < width; ++k) notes[k] = ' ';
  if (!write_notes(line, notes)) {
    t_error(0, "Ош записи в файл заметок"_866);
    return 0;
  }
  char t[64];
  std::snprintf(t, sizeof t, "ИЗМЕНЕН СТАТУС Лн %03d 'Служ Инф'"_866, line);
  toProtocol(t);
  return 1;
}

// Entry point of the editor. The state is reset first, so each opening starts on the first item,
// and the list is chosen from the line's current type.
void ModParLine(int line) {
  if (!line_ok(line) || !wn[2]) return;
  ED = Editor{};
  ED.line = line;
  ED.lst = list_of(TABLIN[line].type_line);
  ED.w = wn[2];
  // The rows between the heading and the hint row: a window 20 high gives 20 - 1 - 3 = 16 rows,
  // numbered 3 to 18, with the hints on row 19.
  ED.rows = ED.w->dy - 1 - kTop;
  wn_inf_clear();
  paint_all();
  EditParamLine();
  // Marks the editor as closed, so that a later call of input_notes returns 0 instead of drawing
  // in this window.
  ED.w = nullptr;
}

// Takes over the options from a journalled descriptor. Only the parameters are copied: the chain,
// the state, the section, the pointers and the counters of this machine's line stay as they are. A
// new option in the editor must be added here as well, or the reserve will not receive it.
int rsv_mfy_par_line(int line, const DESLN* s) {
  if (!s || !line_ok(line)) return 0;
  DESLN& d = TABLIN[line];
  d.type_trans = s->type_trans;
  d.bod = s->bod;
  d.t_higher = s->t_higher, d.t_rocket = s->t_rocket, d.t_cript = s->t_cript, d.t_inter = s->t_inter;
  d.t_schem = s->t_schem, d.sign_note = s->sign_note, d.sign_list = s->sign_list, d.sign_kwit = s->sign_kwit;
  d.sign_nabor = s->sign_nabor, d.sign_edit = s->sign_edit, d.sign_r = s->sign_r;
  d.sign_serii = s->sign_serii, d.t_auto = s->t_auto, d.t_chk_ao = s->t_chk_ao, d.t_odp = s->t_odp;
  d.t_cnt = s->t_cnt, d.t_note_razd = s->t_note_razd, d.t_sound = s->t_sound, d.t_att = s->t_att;
  d.t_prot = s->t_prot, d.cat_serv_line = s->cat_serv_line;
  d.sign_dop_inf = s->sign_dop_inf, d.sign_idf = s->sign_idf, d.t_req_break = s->t_req_break;
  d.sz_sign_tltp = s->sz_sign_tltp;
  return 1;
}

// The replay uses the same writer as the editor. On a reserve machine reserve_journal is false, so
// the replayed change is not journalled a second time.
int rsv_mfy_par_AO(int line, const char* ao) { return ao && line_ok(line) ? write_chk_ao(line, ao) : 0; }

// Needs a full notes record, as write_notes does. It writes the file alone; the protocol line of a
// notes change comes from input_notes.
int rsv_mfy_par_notes(int line, const char* notes) { return notes && line_ok(line) ? write_notes(line, notes) : 0; }
