// Direction index helpers and the line error texts (see lineerr.h).
#include "telegram/lineerr.h"

#include <cstdio>
#include <cstring>

#include "platform/cp866.h"
#include "tables/directions.h"
#include "tables/params.h"

const char* ERR_VOB = " ПЕРЕЗАГРУЗКА ПЛАТЫ ФЭЖ"_866;
const char* ERR_LINE_END = "";
const char* ERR_TIME1 = "НЕТ ТЛГ В ТЕЧЕНИЕ 2 МИНУТ"_866;
const char* ERR_MEM = " Нет памяти"_866;
const char* ERR_MEM_LOK = " Нет памяти под лок. дескриптор линии"_866;
const char* ERR_LINE_NO_REQ = " HЕТ ОТВЕТА HА ВЫЗОВ"_866;
const char* ERR_LINE_DISP = " КОМАHДА ДИСПЕТЧЕPА"_866;
const char* ERR_LINE_AO = " HЕТ АВТООТВЕТА"_866;
const char* ERR_LINE_PUT_TIMER = " HЕТ КОHЦА ВЫДАЧИ"_866;
const char* ERR_LINE_PUT_BREAK = " ОТБОЙ HА ВЫДАЧЕ"_866;
const char* ERR_LINE_REM = " ПЕPЕБОЙ"_866;
const char* ERR_LINE_OWER = " ИСКАЖЕНИЯ НА ЛИНИИ"_866;
const char* ERR_LINE_NUM = " PACXOЖДЕНИЕ НУМЕРАЦИИ БОЛЬШЕ 10"_866;
const char* ERR_LINE_NUM_3K2 = " PACXOЖДЕНИЕ НУМЕРАЦИИ B 3К2"_866;
const char* ERR_LINE_NUM_3K3 = " PACXOЖДЕНИЕ НУМЕРАЦИИ В 3К3"_866;
const char* ERR_LOG_TIMER = " ЛИНИЯ МОЛЧИТ"_866;
const char* ERR_OK = " НЕВЕРНЫЙ НОМЕР СЕКТОРА В ОК"_866;
const char* ERR_OK_P = " НЕВЕРНЫЙ НОМЕР СЕКТОРА В ОК ПРИЕМ Р"_866;
const char* ERR_CREAT = "ЗУВ НЕ ПРИНЯЛ ТЕЛЕГРАММУ"_866;
const char* ERR_TIME = " ВРЕМЯ ПРИЕМА ТЛГ ПРЕВЫШАЕТ ДОПУСТИМОЕ"_866;
const char* ERR_NOT_OK = " НЕТ ПОДТВЕРЖДЕНИЯ ПРИЕМА Р ЛИБО 3К3"_866;
const char* ERR_LINE_CB = " ИСКАЖЕНИЯ СМЕЖНЫЙ ЗУВ НЕ ВОССТ СВЯЗЬ"_866;
const char* ERR_3K1 = " ПОЛУЧЕHА 3К1"_866;
const char* ERR_3K1_P = " ПОЛУЧЕHА 3К1  ПРИЕМ Р "_866;
const char* ERR_3K2 = " PАСХОЖДЕHИЕ HУМЕPАЦИИ В 3К2  ПРИЕМ Р "_866;
const char* ERR_3K5 = " ПОЛУЧЕHА 3К5"_866;
const char* ERR_3K5_P = " ПОЛУЧЕHА 3К5  ПРИЕМ Р"_866;
const char* ERR_PRZGL = " ОШИБКА В ПPЕДЗАГОЛОВКЕ "_866;
const char* ERR_3K3 = " ПОЛУЧЕНА 3К3 ПРИЕМ Р"_866;
const char* ERR_LINE_TR = " ИСКАЖЕНИЯ НА ЛИНИИ ПРЕРВАНА ПЕРЕДАЧА ТЛГ"_866;
const char* ERR_LINE_OWER1 = "КОЛ-ВО НЕОПРЕДЕЛЕННЫХ СИМВОЛОВ > 8"_866;
const char* ERR_BREAK_MAG = " ПОЛУЧЕН ОТБОЙ НА МАГИСТРАЛИ"_866;
const char* ERR_FORM_UK = " НАРУШЕНИЕ ФОРМАТА УК"_866;
const char* ERR_LINE_BT = " ПО PАСПИСАHИЮ"_866;
const char* ERR_LINE_WBT = " ВОССТАHОВЛЕHИЕ СОСТОЯHИЯ ПО PАСПИСАHИЮ"_866;
const char* ERR_LINE_OP = " НЕТ ОТКРЫТИЯ СВЯЗИ ИЗ ОП ПЕРЕДАЧА Р"_866;
const char* ERR_LINE_PUT_LOG_TIMER = " ЛОГИЧЕСКИЙ ТАЙМЕР НА ВЫДАЧЕ"_866;
const char* ERR_LINE_ZCZC = "ПОЛУЧЕН ЗЦЗЦ , НО НЕТ КОНЦА ТЛГ"_866;
const char* ERR_NUM_SEK = " ДУБЛИРОВАННЫЙ НОМЕР СЕКТОРА В ОК НЕВЕРЕН"_866;

const char* BUFBEG = "\xFA\xFA\xFA\r\n";
const char* BUFEND = "\n\n\n\r\xF8\xF8\xF8\xF8\xF8\xF8";
const char* BUF1END = "\n\r";
const char* buf_route = " В ОБХОД ДЛЯ "_866;
const char* buf_break = "ОТБОЙ\n\r"_866;

// The position of a letter in these two strings is the code test_prt and test_ctg return, so
// moving or inserting a letter changes the codes.
const char* s_prt = "РАСПБ"_866;
const char* s_ctg = "ВКМП-СИ*&"_866;

namespace {

bool trunk(const STB_ROUTE* stb) {
  return stb->type == tln_MAG || stb->type == kk_MAG || stb->type == kk_KMG;
}

int letter_at(const char* letters, uint8_t s) {
  const char* p = std::strchr(letters, char(s));
  // strchr also finds the terminating zero, so without the test of s a zero byte would give the
  // length of the string instead of -1.
  return s && p ? int(p - letters) : -1;
}

}  // namespace

// Uses only the first entry of each index list and takes the network from the same position of the
// matching network array. When the result is 0 the network is left as it was, so callers must test
// the index before using it.
int32_t getFullIndexNapr(const STB_ROUTE* stb, t_net* net) {
  if (!stb || !net) return 0;
  if (stb->sp_ind6 && stb->sp_ind6[0]) {
    *net = stb->inet6[0];
    return stb->sp_ind6[0];
  }
  // A direction known only by a 3-digit index stands for that route's 911.
  if (!trunk(stb) && stb->sp_ind && stb->sp_ind[0]) {
    *net = stb->inet[0];
    // Route 123 becomes 123911. A trunk does not come here: without a 6-digit index it gets 0.
    return int32_t(stb->sp_ind[0]) * 1000 + 911;
  }
  return 0;
}

// The sources are tried in order: the 3-digit index, the route part of the 6-digit one, then the
// own route ROUTE_LOC for a direction that is not a trunk.
uint16_t getMagIndexNapr(const STB_ROUTE* stb, t_net* net) {
  if (!stb || !net) return 0;
  if (stb->sp_ind && stb->sp_ind[0]) {
    *net = stb->inet[0];
    return uint16_t(stb->sp_ind[0]);
  }
  if (stb->sp_ind6 && stb->sp_ind6[0]) {
    *net = stb->inet6[0];
    // Dividing drops the local part: 123456 gives 123.
    return uint16_t(stb->sp_ind6[0] / 1000);
  }
  if (trunk(stb)) return 0;
  *net = stb->type == kk_AB ? net_AT : net_KC;
  // A direction without any index is taken to lie on the own route, and its type alone decides the
  // network.
  return uint16_t(ROUTE_LOC);
}

uint16_t getLocIndexNapr(const STB_ROUTE* stb, t_net* net) {
  if (!stb || !net) return 0;
  if (!stb->sp_ind6 || !stb->sp_ind6[0]) return 0;
  *net = stb->inet6[0];
  // The result is a number, so leading zeros are gone: 123007 gives 7, and printing it as an index
  // needs padding to three digits.
  return uint16_t(stb->sp_ind6[0] % 1000);
}

// Unlike the functions above it accepts a null direction and still fills t. Each format writes at
// least six characters, which the fixed copy at the end relies on.
void get_base_ind(const STB_ROUTE* stb, char* t) {
  if (!t) return;
  const bool ind3 = stb && stb->sp_ind && stb->sp_ind[0];
  const bool ind6 = stb && stb->sp_ind6 && stb->sp_ind6[0];
  char b[24];
  if (stb && (stb->type == tln_MAG || stb->type == kk_MAG)) {
    // A trunk names a whole route, so the local half stays open: 123 gives "123XXX".
    if (ind3) std::snprintf(b, sizeof b, "%03dXXX", int(stb->sp_ind[0]));
    else if (ind6) std::snprintf(b, sizeof b, "%06ld", long(stb->sp_ind6[0]));
    else std::snprintf(b, sizeof b, "XXXXXX");
  } else if (ZUV_R) {
    // With ZUV_R set, the own index stands for every direction outside the trunk branch, a null
    // one included.
    std::snprintf(b, sizeof b, "%03d%03d", int(ROUTE_LOC), int(INDEX_LOC));
  } else if (ind3) {
    // The 3-digit index serves as the local half here: ROUTE_LOC 123 and index 7 give "123007".
    std::snprintf(b, sizeof b, "%03d%03d", int(ROUTE_LOC), int(stb->sp_ind[0]));
  } else if (stb && stb->sp_ind6) {
    // The list may exist with a zero first entry, which prints as "000000", the same as having no
    // index.
    std::snprintf(b, sizeof b, "%06ld", long(stb->sp_ind6[0]));
  } else {
    std::snprintf(b, sizeof b, "000000");
  }
  // Only six characters are copied, without a terminator, so the zero is set separately and t
  // needs seven bytes.
  std::memcpy(t, b, 6);
  t[6] = 0;
}

int test_prt(uint8_t s) { return letter_at(s_prt, s); }
int test_ctg(uint8_t s) { return letter_at(s_ctg, s); }
