// The tariff codes file and the tables it defines (see tariff.h).
//
// proc1_st_cod runs once in the start-up sequence, after the country and
// index table; every fault of the file stops the program with its numbered
// message (107 format, 108 not opened, 109 too many marks, 110 and 112 no
// memory) or with its own text, through fatal_error and the orderly end;
// in headless mode the reason also goes to standard error and the protocol.
// The loader checks what it stores: a number that would index outside a
// table, or a mark numbered otherwise than its row, is a format error.
// proc1_wr_cod, called when the configuration is saved and when a reserve
// replays the journal, writes the file beside the old one and puts it in
// its place only when whole, so a failed write leaves the old file.
#include "telegram/tariff.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/saveconf.h"
#include "config/services.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "platform/screen.h"
#include "protlog/protlog.h"
#include "run/run.h"
#include "standby/standby.h"
#include "tables/params.h"
#include "tables/strings.h"
#include "telegram/telegram.h"

int16_t Q_TARIF = 0;
tab_cnt_tarif* S_TARIF = nullptr;
int16_t KOL_COD = 0;
tab_cod* TABCOD = nullptr;
tab_cost TABCOST = {};
int16_t KOL_INTER = 0;
tab_inter* TABINTER = nullptr;
tab_i_cost TAB_ICOST = {};
tab_cat_new TAB_CATNEW = {};

int16_t NUM_PR_TLG = -1, NUM_KASSA = -1, NUM_SR = -1, NUM_YW = -1, NUM_YS = -1, NUM_PZ = -1,
        NUM_WR = -1, NUM_OT = -1, NUM_KX = -1, NUM_KB = -1, NUM_ZA = -1, NUM_KO = -1,
        NUM_OP = -1, NUM_AP = -1, NUM_AS = -1, NUM_PM = -1, NUM_CM = -1, NUM_ZP = -1,
        NUM_ZR = -1, NUM_ZV = -1, NUM_RR = -1, NUM_WP = -1, NUM_PR = -1, NUM_SX = -1,
        NUM_PX = -1, NUM_PK = -1, NUM_SK = -1, NUM_IP = -1, NUM_IS = -1, NUM_ZZ = -1,
        NUM_ZE = -1, NUM_ME = -1, NUM_MZ = -1, NUM_MF = -1, NUM_MW = -1, NUM_MM = -1,
        NUM_MO = -1, NUM_CZ = -1, NUM_BP = -1, NUM_BS = -1, NUM_PF = -1, NUM_SF = -1,
        NUM_ZK = -1, NUM_RF = -1, NUM_PI = -1, NUM_ZT = -1, NUM_AB = -1, NUM_RS = -1,
        NUM_BL = -1, NUM_ABA = -1;

namespace {

constexpr int LINE_LEN = 144;
int fd_cod = -1;
char line_buf[LINE_LEN];

[[noreturn]] void cod_stop(int16_t nmb, const char* text) {
  if (fd_cod >= 0) ZUV_close(fd_cod);
  fd_cod = -1;
  say_load_stop(NAME_CD, nmb, text);
  fatal_error(nmb, text);
}

[[noreturn]] void cod_err() { cod_stop(107, nullptr); }

// The next line that is not a comment; a missing one is a format error.
char* next_line(bool echo) {
  char* s = get_string_k(line_buf, LINE_LEN, fd_cod);
  if (!s) cod_err();
  if (echo) file_win_write(s);
  return s;
}

const char* skip_blanks(const char* p) {
  while (*p == ' ') ++p;
  return p;
}

// Copies the item at p (up to a blank or the end) into buf, at most max-1
// characters; the position after it and its blanks, or null for an empty or
// too long item.
const char* get_elem(char* buf, int max, const char* p) {
  if (!p) return nullptr;
  p = skip_blanks(p);
  int n = 0;
  while (p[n] && p[n] != ' ') ++n;
  if (n == 0 || n > max - 1) return nullptr;
  std::memcpy(buf, p, size_t(n));
  buf[n] = 0;
  return skip_blanks(p + n);
}

// A number item within lo..hi; null for an empty, non-numeric or out of
// range item.
const char* get_field_n(int32_t* v, int32_t lo, int32_t hi, const char* p) {
  char item[125];
  const char* next = get_elem(item, sizeof item, p);
  if (!next) return nullptr;
  char* end = nullptr;
  errno = 0;
  long long x = std::strtoll(item, &end, 10);
  if (end == item || errno == ERANGE || x < lo || x > hi) return nullptr;
  *v = int32_t(x);
  return next;
}

const char* get_field_l(int32_t* v, const char* p) { return get_field_n(v, INT32_MIN, INT32_MAX, p); }

// A text item of at most max-1 characters: "&" reads as a blank, "##" as
// empty.
const char* get_field_s(char* s, const char* p, int max) {
  p = get_elem(s, max, p);
  if (!p) return nullptr;
  if (std::strcmp(s, "##") == 0) s[0] = 0;
  for (char* c = s; *c; ++c)
    if (*c == '&') *c = ' ';
  return p;
}

// Q_TARIF lines of three longs into t[3g .. 3g+2]; limit bounds each value.
void read_by_group(int32_t* t, bool echo, int32_t limit = INT32_MAX) {
  for (int g = 0; g < Q_TARIF; ++g) {
    const char* p = next_line(echo);
    for (int c = 0; c < 3; ++c)
      if (!(p = get_field_n(&t[3 * g + c], INT32_MIN, limit, p))) cod_err();
  }
}

void read_groups() {
  for (int g = 0; g < Q_TARIF; ++g) {
    tab_cnt_tarif& t = S_TARIF[g];
    const char* p = next_line(true);
    char code[3];
    if (!(p = get_elem(code, sizeof code, p))) cod_err();
    if (g == 0 ? std::strcmp(code, "##") != 0 : std::strcmp(code, "##") == 0) cod_err();
    std::strcpy(t.cod, g == 0 ? "" : code);
    if (!(p = get_field_s(t.cnt, p, sizeof t.cnt)) || !t.cnt[0]) cod_err();
    t.c_num = 0;
    while (*p && t.c_num < 15) {
      char* end = nullptr;
      long n = std::strtol(p, &end, 10);
      if (end == p || (*end && *end != ' ')) break;  // not a number: the list ends
      if (n < 1 || n > 15) cod_err();
      t.country[t.c_num++] = int16_t(n);
      p = skip_blanks(end);
    }
  }
}

void read_mark(int row) {
  tab_cod& m = TABCOD[row];
  const char* p = next_line(true);
  int32_t v[6];
  const int32_t lo[6] = {0, 0, 0, 0, INT16_MIN, INT16_MIN};
  const int32_t hi[6] = {KOL_COD_MAX - 1, 1, 1, 1, INT16_MAX, INT16_MAX};
  for (int k = 0; k < 6; ++k)
    if (!(p = get_field_n(&v[k], lo[k], hi[k], p))) cod_err();
  // Everything indexes the marks by row: a mark numbered otherwise would
  // price and count as another.
  if (v[0] != row) cod_err();
  m.number = int16_t(v[0]);
  m.tel = uint8_t(v[1]);
  m.cost = uint8_t(v[2]);
  m.doxod = uint8_t(v[3]);
  m.kassa = int16_t(v[4]);
  m.word = int16_t(v[5]);
  char c1[2], c2[2];
  if (!(p = get_field_s(m.cod, p, sizeof m.cod)) || !(p = get_field_s(m.inf, p, sizeof m.inf)) ||
      !(p = get_elem(c1, sizeof c1, p)) || !(p = get_elem(c2, sizeof c2, p)) ||
      !(p = get_field_s(m.text, p, sizeof m.text)))
    cod_err();
  m.categ = c1[0];
  m.prior = c2[0];
  // The money item is optional: the header may end after the text, or in
  // a comment in its place.
  int32_t money = 0;
  if (*p && *p != ';' && !get_field_n(&money, 0, 1, p)) cod_err();
  m.money = uint8_t(money);
  m.del = 0;
  read_by_group(m.tarif, true);
  for (int g = 1; g < Q_TARIF; ++g)
    if (m.cod[0] && std::strcmp(m.cod, S_TARIF[g].cod) == 0) m.kassa = 0;
}

}  // namespace

void say_load_stop(const char* file, int16_t nmb, const char* text) {
  if (!plat::screen_headless()) return;
  std::string t = file && file[0] ? std::string(file) + ": " : std::string();
  t += nmb ? make_msg(nmb) : (text ? text : "");
  zuv_print("\n");
  zuv_print(t.c_str(), true);
  zuv_print("\n");
  write_prot_stop(t.c_str());
}

int f_number(const char* s, int par) {
  int n = -1;
  for (int k = 0; TABCOD && k < KOL_COD; ++k)
    if (std::strcmp(par ? TABCOD[k].cod : TABCOD[k].text, s) == 0) {
      n = TABCOD[k].number;
      break;
    }
  if (!par) return n;
  if (n < 0 || n >= KOL_COD) {
    std::string t = "Нет отметки "_866;
    t += s;
    t += " в файле "_866;
    t += NAME_CD ? NAME_CD : "";
    cod_stop(0, t.c_str());
  }
  TABCOD[n].del = 1;
  return n;
}

void tune_par() {
  auto by_text = [](const char* a, const char* b) {
    int n = f_number(a, 0);
    if (n < 0) n = f_number(b, 0);
    if (n < 0) cod_err();
    return int16_t(n);
  };
  NUM_PR_TLG = by_text("ПРОСТАЯ"_866, "ПРОСТАЯ "_866);
  NUM_KASSA = by_text("ВТОРИЧНО ИСПРАВЛЕНИЕМ"_866, "ВТОРИЧНО ИСПРАВЛЕНИЕМ "_866);
  struct Known {
    int16_t* num;
    const char* cod;
  };
  const Known known[] = {
      {&NUM_SR, "СР"_866}, {&NUM_YW, "УВ"_866}, {&NUM_YS, "УС"_866}, {&NUM_PZ, "ПЗ"_866},
      {&NUM_WR, "ВР"_866}, {&NUM_OT, "ОТ"_866}, {&NUM_KX, "ХЗ"_866}, {&NUM_KB, "БЖ"_866},
      {&NUM_ZA, "ЗА"_866}, {&NUM_KO, "КО"_866}, {&NUM_OP, "ОП"_866}, {&NUM_AP, "АП"_866},
      {&NUM_AS, "АС"_866}, {&NUM_PM, "ПМ"_866}, {&NUM_CM, "СМ"_866}, {&NUM_ZP, "ЗП"_866},
      {&NUM_ZR, "ЗР"_866}, {&NUM_ZV, "ЗВ"_866}, {&NUM_RR, "РР"_866}, {&NUM_WP, "ВП"_866},
      {&NUM_PR, "ПР"_866}, {&NUM_SX, "СЦ"_866}, {&NUM_PX, "ПЦ"_866}, {&NUM_PK, "ПК"_866},
      {&NUM_SK, "СК"_866}, {&NUM_IP, "ИП"_866}, {&NUM_IS, "ИС"_866}, {&NUM_ZZ, "ЗЗ"_866},
      {&NUM_ZE, "ЗЕ"_866}, {&NUM_ME, "МЕ"_866}, {&NUM_MZ, "МЗ"_866}, {&NUM_MF, "МФ"_866},
      {&NUM_MW, "МВ"_866}, {&NUM_MM, "ММ"_866}, {&NUM_MO, "МО"_866}, {&NUM_CZ, "СЗ"_866},
      {&NUM_BP, "БП"_866}, {&NUM_BS, "БС"_866}, {&NUM_PF, "ПШ"_866}, {&NUM_SF, "СШ"_866},
      {&NUM_ZK, "ЗК"_866}, {&NUM_RF, "РФ"_866}, {&NUM_PI, "ПИ"_866},
  };
  for (const Known& k : known) *k.num = int16_t(f_number(k.cod, 1));
  NUM_ZT = int16_t(f_number("ЗТ"_866, 0));
  if (NUM_ZT < 0) NUM_ZT = NUM_ZR;
  NUM_AB = int16_t(f_number("АВ"_866, 1));
  NUM_RS = C_COUNTRY_LOC == 15 ? int16_t(f_number("РС"_866, 1)) : int16_t(0);
  NUM_BL = int16_t(f_number("ББ"_866, 1));
  NUM_ABA = int16_t(f_number("ДП"_866, 1));
  for (int g = 1; g < Q_TARIF; ++g) S_TARIF[g].num = int16_t(f_number(S_TARIF[g].cod, 1));
}

int proc1_st_cod() {
  if (NAME_CD && NAME_CD[0] && !reserve_copy(NAME_CD))
    cod_stop(0, "Ошибка переписи файла cod.txt из БРУМ-Э"_866);
  fd_cod = NAME_CD ? ZUV_open(NAME_CD, F_RDONLY) : -1;
  if (fd_cod < 0) cod_stop(108, nullptr);

  int32_t v = 0;
  if (!get_field_n(&v, INT32_MIN, INT32_MAX, next_line(true))) cod_err();
  if (v < 1 || v > Q_TARIF_MAX) cod_stop(0, "Кол-во групп стран в cod.txt больше допуст."_866);
  Q_TARIF = int16_t(v);
  S_TARIF = static_cast<tab_cnt_tarif*>(give_mem(sizeof(tab_cnt_tarif) * Q_TARIF_MAX, 29));
  if (!S_TARIF) cod_stop(0, "Не могу выделить память S_TARIF"_866);
  std::memset(S_TARIF, 0, sizeof(tab_cnt_tarif) * Q_TARIF_MAX);
  read_groups();

  if (!get_field_n(&v, 0, INT32_MAX, next_line(false))) cod_err();
  if (v >= KOL_COD_MAX) cod_stop(109, nullptr);
  KOL_COD = int16_t(v);
  TABCOD = static_cast<tab_cod*>(give_mem(sizeof(tab_cod) * KOL_COD_MAX, 29));
  if (!TABCOD) cod_stop(110, nullptr);
  std::memset(TABCOD, 0, sizeof(tab_cod) * KOL_COD_MAX);
  for (int k = 0; k < KOL_COD; ++k) read_mark(k);

  TABCOST = {};
  read_by_group(TABCOST.PDP, false);
  read_by_group(TABCOST.TEL, true);
  read_by_group(TABCOST.NDS, true, 99999);
  // Rows 0 and 1 serve ПМ and СМ: fewer would leave the international
  // rates outside the table.
  if (!get_field_n(&v, 2, 64, next_line(true))) cod_err();
  KOL_INTER = int16_t(v);
  TABINTER = static_cast<tab_inter*>(give_mem(sizeof(tab_inter) * uint32_t(KOL_INTER), 31));
  if (!TABINTER) cod_stop(112, nullptr);
  std::memset(TABINTER, 0, sizeof(tab_inter) * size_t(KOL_INTER));
  for (int z = 0; z < 6; ++z) {
    const char* p = next_line(true);
    for (int j = 0; j < KOL_INTER; ++j)
      for (int c = 0; c < 3; ++c)
        if (!(p = get_field_l(&TABINTER[j].tarif[z][c], p))) cod_err();
  }
  const char* p = next_line(true);
  for (int c = 0; c < 3; ++c)
    if (!(p = get_field_l(&TAB_ICOST.cost[c], p))) cod_err();
  TAB_CATNEW = {};
  read_by_group(TAB_CATNEW.cost, true);
  read_by_group(TABCOST.NAL, true, 99999);

  tune_par();
  ZUV_close(fd_cod);
  fd_cod = -1;
  return 1;
}

namespace {

// One line of the written file: the text, a line feed, then CR LF, as the
// file has always been written (the reader sees an empty line after it).
void put_line(std::string& out, const std::string& s) { out += s + "\n\r\n"; }

std::string num(long v) { return std::to_string(v) + " "; }

std::string field(const char* s) {
  if (!s[0]) return "##";
  std::string t = s;
  for (char& c : t)
    if (c == ' ') c = '&';
  return t;
}

void put_by_group(std::string& out, const int32_t* t, const char* comment) {
  for (int g = 0; g < Q_TARIF; ++g)
    put_line(out, num(t[3 * g]) + num(t[3 * g + 1]) + num(t[3 * g + 2]) +
                      (g == 0 && comment ? comment : ""));
}

}  // namespace

int write_file_whole(const char* path, const std::string& text) {
  if (!path || !path[0]) return 0;
  const int fd = ZUV_creat_new(path);
  if (fd < 0) return 0;
  bool ok = true;
  for (size_t at = 0; ok && at < text.size(); at += 4096) {
    const size_t n = std::min<size_t>(4096, text.size() - at);
    ok = ZUV_write(fd, text.data() + at, uint16_t(n)) == int(n);
  }
  return ZUV_close_new(fd, path, ok ? 1 : 0);
}

int proc1_wr_cod() {
  if (!S_TARIF || !TABCOD || !TABINTER) return 0;
  std::string out;
  put_line(out, std::to_string(Q_TARIF) + "  ; Количество групп стран для тарификации"_866);
  for (int g = 0; g < Q_TARIF; ++g) {
    const tab_cnt_tarif& t = S_TARIF[g];
    std::string s = (g == 0 ? std::string("##") : std::string(t.cod)) + " " + field(t.cnt) + " ";
    for (int k = 0; k < 15 && t.country[k]; ++k) {
      char n[4];
      std::snprintf(n, sizeof n, "%02d", t.country[k] % 100);
      s += std::string(n) + " ";
    }
    put_line(out, s);
  }
  put_line(out, std::to_string(KOL_COD));
  for (int k = 0; k < KOL_COD; ++k) {
    const tab_cod& m = TABCOD[k];
    put_line(out, num(m.number) + num(m.tel) + num(m.cost) + num(m.doxod) + num(m.kassa) +
                      num(m.word) + field(m.cod) + " " + field(m.inf) + " " +
                      std::string(1, m.categ) + " " + std::string(1, m.prior) + " " +
                      field(m.text) + " " + std::to_string(m.money ? 1 : 0));
    put_by_group(out, m.tarif, nullptr);
  }
  put_by_group(out, TABCOST.PDP, "  ; Подепешная плата"_866);
  put_by_group(out, TABCOST.TEL, "  ; Сбор за прием по телефону"_866);
  put_by_group(out, TABCOST.NDS, "  ; Величина НДС в % умноженная на 100"_866);
  put_line(out, std::to_string(KOL_INTER) + "  ; Количество междунар.отметок (ПМ,СМ)"_866);
  for (int z = 0; z < 6; ++z) {
    std::string s;
    for (int j = 0; j < KOL_INTER; ++j)
      for (int c = 0; c < 3; ++c) s += num(TABINTER[j].tarif[z][c]);
    put_line(out, s);
  }
  put_line(out, num(TAB_ICOST.cost[0]) + num(TAB_ICOST.cost[1]) + num(TAB_ICOST.cost[2]) +
                    "  ; Плата за квитанцию для междун.тлг"_866);
  put_by_group(out, TAB_CATNEW.cost, "  ; Минимальная плата за письмо-телеграмму"_866);
  put_by_group(out, TABCOST.NAL, "  ; Налог с продаж в % умноженный на 100"_866);
  if (!write_file_whole(NAME_CD, out)) return 0;
  if (!isRESERV && isUnderLAN) SaveConfigForRsv(27);
  return 1;
}
SAVECONF_HOOK(codes, proc1_wr_cod);

namespace {
void tariff_reset() {
  if (fd_cod >= 0) ZUV_close(fd_cod);
  fd_cod = -1;
  Q_TARIF = KOL_COD = KOL_INTER = 0;
  S_TARIF = nullptr;
  TABCOD = nullptr;
  TABINTER = nullptr;
  TABCOST = {};
  TAB_ICOST = {};
  TAB_CATNEW = {};
  for (int16_t* n : {&NUM_PR_TLG, &NUM_KASSA, &NUM_SR, &NUM_YW, &NUM_YS, &NUM_PZ, &NUM_WR,
                     &NUM_OT, &NUM_KX, &NUM_KB, &NUM_ZA, &NUM_KO, &NUM_OP, &NUM_AP, &NUM_AS,
                     &NUM_PM, &NUM_CM, &NUM_ZP, &NUM_ZR, &NUM_ZV, &NUM_RR, &NUM_WP, &NUM_PR,
                     &NUM_SX, &NUM_PX, &NUM_PK, &NUM_SK, &NUM_IP, &NUM_IS, &NUM_ZZ, &NUM_ZE,
                     &NUM_ME, &NUM_MZ, &NUM_MF, &NUM_MW, &NUM_MM, &NUM_MO, &NUM_CZ, &NUM_BP,
                     &NUM_BS, &NUM_PF, &NUM_SF, &NUM_ZK, &NUM_RF, &NUM_PI, &NUM_ZT, &NUM_AB,
                     &NUM_RS, &NUM_BL, &NUM_ABA})
    *n = -1;
}
}  // namespace
RESET_ON(RESET_ROOMS, tariff_reset);
