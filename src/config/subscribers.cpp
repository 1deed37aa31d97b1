// The subscriber table and its file (subscribers.h).
//
// The file is CP866 text, one subscriber a line: "%06ld %c %c" and CR LF,
// the number, the type letter and the tariff letter; comments (';') and
// empty lines are skipped. The table is an array from the pool replaced
// by a new one of the new size on every insertion and deletion, so that a
// short pool leaves the old table whole.
#include "config/subscribers.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "config/directions.h"
#include "config/services.h"
#include "files/files.h"
#include "kernel/reset.h"
#include "platform/cp866.h"
#include "run/run.h"
#include "tables/params.h"
#include "tables/strings.h"
#include "tables/svcpages.h"

t_abon* S_ABON = nullptr;
int32_t Q_ABON = 0;
int32_t AB_BEG_PAGE = 0;
int16_t AB_CUR_SCR = 0;

namespace {

// The pool owners of the array: at start-up, after an insertion, after a
// deletion (it is given back under the owner that took it).
constexpr int16_t MEM_START = 172, MEM_INS = 207, MEM_DEL = 206, MEM_PRINT = 208;
int16_t mem_owner = MEM_START;
// The journal's codes of the window's changes and of the file's write.
constexpr int c_add_ab = 30, c_mfy_ab = 31, c_del_ab = 32, c_fabon = 24;
constexpr int LINE_LEN = 144;  // at most 143 characters of a line are read
int fd_abon = -1;

const uint8_t L_X = uint8_t("Х"_866[0]), L_B = uint8_t("Б"_866[0]), L_T = uint8_t("Т"_866[0]);

[[noreturn]] void abon_stop(int16_t nmb) {
  if (fd_abon >= 0) ZUV_close(fd_abon);
  fd_abon = -1;
  file_err(nmb, nullptr);
}

void journal(int code, const t_abon& a) {
  if (isRESERV || !isUnderLAN || !CONFHOOK.event_for_reserve) return;
  uint8_t b[T_ABON_SIZE];
  abon_encode(a, b);
  CONFHOOK.event_for_reserve(code, 0, 0, b);
}

// Replaces the table by n records from the pool under owner id; null when
// the pool is short (the old table stays).
t_abon* new_table(int32_t n, int16_t id) {
  if (n <= 0) return nullptr;
  return static_cast<t_abon*>(give_mem(uint32_t(sizeof(t_abon)) * uint32_t(n), id));
}
void take(t_abon* table, int32_t n, int16_t id) {
  if (S_ABON) free_mem(S_ABON, mem_owner);
  S_ABON = table;
  Q_ABON = n;
  mem_owner = id;
}

bool valid(const t_abon* a) { return a && a->number > 0 && a->number <= 999999; }

}  // namespace

void abon_encode(const t_abon& a, uint8_t* out) {
  const uint32_t n = uint32_t(a.number);
  for (int k = 0; k < 4; ++k) out[k] = uint8_t(n >> (8 * k));
  out[4] = uint8_t(a.type), out[5] = uint8_t(unsigned(a.type) >> 8);
  out[6] = uint8_t(a.isExpTrf), out[7] = uint8_t(unsigned(a.isExpTrf) >> 8);
}
void abon_decode(const uint8_t* in, t_abon& a) {
  a.number = int32_t(uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24);
  const int t = in[4] | in[5] << 8;
  // A type the table never stores comes in as free of charge, as the file
  // reads an unknown letter.
  a.type = t == hozr || t == bidg ? t_abon_type(t) : bespl;
  a.isExpTrf = logical((in[6] | in[7] << 8) != 0);
}

char abon_type_letter(t_abon_type t) { return t == hozr ? char(L_X) : t == bidg ? char(L_B) : '0'; }
t_abon_type abon_type_of(uint8_t letter) { return letter == L_X ? hozr : letter == L_B ? bidg : bespl; }
int abon_trf_letter(uint8_t letter) { return letter == 'T' || letter == L_T; }

int abon_st() {
  if (!reserve_copy(NAME_ABON)) file_err(0, "Ош предв копир файла абон из БРУМа"_866);
  fd_abon = NAME_ABON && NAME_ABON[0] ? ZUV_open(NAME_ABON, F_RDONLY) : -1;
  if (fd_abon < 0) abon_stop(89);
  char buf[LINE_LEN];
  int32_t n = 0;
  while (const char* p = get_string_k(buf, LINE_LEN, fd_abon)) {
    file_win_write(p);
    ++n;
  }
  t_abon* table = nullptr;
  if (n > 0 && !(table = new_table(n, MEM_START))) abon_stop(90);
  ZUV_lseek(fd_abon, 0, SEEK_SET);
  for (int32_t k = 0; k < n; ++k) {
    const char* p = get_string_k(buf, LINE_LEN, fd_abon);
    if (!p) {
      // Message 91 of the message file is the country file's own text.
      if (table) free_mem(table, MEM_START);
      if (fd_abon >= 0) ZUV_close(fd_abon);
      fd_abon = -1;
      file_err(0, "Файл абонентов кончился при повторном чтении"_866);
    }
    file_win_write(p);
    long number = 0;
    unsigned char type = 0, trf = 0;
    t_abon& a = table[k];
    a = t_abon{0, bespl, FALSE};
    if (std::sscanf(p, "%6ld %c %c", &number, &type, &trf) >= 1) a.number = int32_t(number);
    a.type = abon_type_of(type);
    a.isExpTrf = logical(abon_trf_letter(trf));
  }
  ZUV_close(fd_abon);
  fd_abon = -1;
  take(table, n, MEM_START);
  return 1;
}

t_abon_type get_abon_type(int32_t number) {
  int32_t at = 0;
  return find_num_abon(number, &at) ? S_ABON[at].type : anull;
}

logical isAbonExpTrf(int32_t number) {
  int32_t at = 0;
  return find_num_abon(number, &at) ? S_ABON[at].isExpTrf : FALSE;
}

int find_num_abon(int32_t number, int32_t* index) {
  for (int32_t k = 0; S_ABON && k < Q_ABON; ++k)
    if (S_ABON[k].number == number) {
      if (index) *index = k;
      return 1;
    }
  return 0;
}

int save_abon() {
  if (!NAME_ABON || !NAME_ABON[0]) return 0;
  const int fd = ZUV_creat_new(NAME_ABON);
  if (fd < 0) return 0;
  bool ok = true;
  for (int32_t k = 0; ok && S_ABON && k < Q_ABON; ++k) {
    const t_abon& a = S_ABON[k];
    char line[24];
    const int n = std::snprintf(line, sizeof line, "%06ld %c %c\r\n", long(a.number), abon_type_letter(a.type),
                                a.isExpTrf ? 'T' : 'N');
    ok = ZUV_write(fd, line, uint16_t(n)) == n;
  }
  if (!ZUV_close_new(fd, NAME_ABON, ok ? 1 : 0)) return 0;
  if (!isRESERV && isUnderLAN && CONFHOOK.save_for_reserve) CONFHOOK.save_for_reserve(c_fabon);
  return 1;
}

int32_t abon_insert(const t_abon& a) {
  t_abon* table = new_table(Q_ABON + 1, MEM_INS);
  if (!table) return -1;
  int32_t at = 0;
  while (at < Q_ABON && S_ABON[at].number <= a.number) ++at;
  if (at > 0) std::memcpy(table, S_ABON, sizeof(t_abon) * size_t(at));
  table[at] = a;
  if (Q_ABON > at) std::memcpy(table + at + 1, S_ABON + at, sizeof(t_abon) * size_t(Q_ABON - at));
  take(table, Q_ABON + 1, MEM_INS);
  journal(c_add_ab, a);
  return at;
}

int abon_delete(int32_t at) {
  if (!S_ABON || at < 0 || at >= Q_ABON) return 0;
  const t_abon gone = S_ABON[at];
  t_abon* table = nullptr;
  if (Q_ABON > 1) {
    if (!(table = new_table(Q_ABON - 1, MEM_DEL))) return 0;
    if (at > 0) std::memcpy(table, S_ABON, sizeof(t_abon) * size_t(at));
    if (Q_ABON - 1 > at) std::memcpy(table + at, S_ABON + at + 1, sizeof(t_abon) * size_t(Q_ABON - 1 - at));
  }
  take(table, Q_ABON - 1, MEM_DEL);
  journal(c_del_ab, gone);
  return 1;
}

void abon_modify(int32_t at, const t_abon& a) {
  if (!S_ABON || at < 0 || at >= Q_ABON) return;
  S_ABON[at] = a;
  journal(c_mfy_ab, a);
}

int abon_print(const std::function<void(char*)>& send) {
  ServicePages pages(4070, MEM_PRINT, [](int page) {
    return str_printf("АБОНЕНТЫ БРУМ-Э: Всего абонентов: %03d Стр: %02d\r\nNN  Абонент/Тип/Трф\r\n"_866, int(Q_ABON),
                      page);
  }, send);
  for (int32_t k = 0; S_ABON && k < Q_ABON; ++k) {
    const t_abon& a = S_ABON[k];
    const char* type = a.type == hozr ? "Xзр"_866 : a.type == bidg ? "Бдж"_866 : "Бпл"_866;
    if (!pages.entry(str_printf("%03d:%06ld/%.03s/%.03s   ", int(k + 1), long(a.number), type,
                                a.isExpTrf ? "Трф"_866 : "Нет"_866)))
      return 0;
  }
  return pages.finish() ? 1 : 0;
}

void abon_show_at(int32_t at) {
  if (at < 0) at = 0;
  AB_BEG_PAGE = at / AB_PAGE * AB_PAGE;
  AB_CUR_SCR = int16_t(at - AB_BEG_PAGE);
}

int rsv_insert_ab(const t_abon* a) {
  if (!valid(a) || find_num_abon(a->number, nullptr)) return 0;
  const int32_t at = abon_insert(*a);
  if (at < 0) return 0;
  abon_show_at(at);
  return 1;
}

int rsv_modify_ab(const t_abon* a) {
  int32_t at = 0;
  if (!valid(a) || !find_num_abon(a->number, &at)) return 0;
  abon_modify(at, *a);
  abon_show_at(at);
  return 1;
}

int rsv_delete_ab(const t_abon* a) {
  int32_t at = 0;
  if (!valid(a) || !find_num_abon(a->number, &at) || !abon_delete(at)) return 0;
  abon_show_at(at > 0 ? at - 1 : 0);
  return 1;
}

namespace {
void abon_reset() {
  if (fd_abon >= 0) ZUV_close(fd_abon);
  fd_abon = -1;
  S_ABON = nullptr;  // the pool itself is reset with the kernel
  Q_ABON = 0;
  mem_owner = MEM_START;
  AB_BEG_PAGE = 0;
  AB_CUR_SCR = 0;
}
}  // namespace
RESET_ON(RESET_CONFIG, abon_reset);
