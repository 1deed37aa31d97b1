// The schemes file and the changes of the schemes window (store/schemes.h):
// the start-up load into TB_SXEM, the writer, the window's operations on
// the table with their journal for the reserve, the reserve's replays of
// them, and the texts of the printed scheme and of the schemes holding an
// index.
//
// Owns TB_SXEM's blocks: the table, each scheme and each member array come
// from the kernel's pool. A member array is replaced by a new one of the
// new size on every insertion and removal, so a short pool leaves the old
// scheme whole; an expansion in progress works on its own copy of the
// members (schemes.cpp), so a scheme changed between two of its copies is
// never seen half-changed. Nothing here waits.
#include <cstdio>
#include <cstring>
#include <string>

#include "config/services.h"
#include "config/saveconf.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "platform/cp866.h"
#include "run/run.h"
#include "standby/standby.h"
#include "store/records.h"
#include "store/store.h"
#include "tables/params.h"
#include "tables/strings.h"
#include "tables/svcpages.h"

namespace {

constexpr int16_t MEM_TABLE = 41, MEM_SCHEME = 42, MEM_MEMBERS = 43, MEM_PRINT = 44;
constexpr int LINE_LEN = 145;  // at most 144 characters of a line are read
constexpr int NEW_COUNT = 100;  // the size of a table laid out anew

bool valid_number(int n) { return TB_SXEM && n >= 1 && n < Q_SXEM; }

// The journal of a window's change on a main working with a reserve: the
// scheme's number and a member's position in the record, the block after.
void journal(uint8_t code, int n, int at, const void* block) {
  if (isRESERV || !isUnderLAN) return;
  tEVNT ev{};
  ev.Cmd = code;
  ev.set16(0, n);
  ev.set16(2, at);
  SaveEvntCfgForRsv(&ev, block);
}
void journal_member(uint8_t code, const S_SXEM* s, int at, const S_SXIND& m) {
  uint8_t b[S_SXIND_SIZE];
  sxind_encode(m, b);
  journal(code, s->n_por, at, b);
}
void journal_scheme(uint8_t code, const S_SXEM& s) {
  uint8_t b[S_SXEM_SIZE];
  sxem_encode(s, b);
  journal(code, 0, 0, b);
}

void free_scheme(S_SXEM* s) {
  if (!s) return;
  if (s->ind) free_mem(s->ind, MEM_MEMBERS);
  free_mem(s, MEM_SCHEME);
}

// A member array of n members from the pool; null when n is 0 or the pool
// is short.
S_SXIND* new_members(int n) {
  if (n <= 0) return nullptr;
  return static_cast<S_SXIND*>(give_mem(uint32_t(n) * uint32_t(sizeof(S_SXIND)), MEM_MEMBERS));
}
void take_members(S_SXEM* s, S_SXIND* members, int n) {
  if (s->ind) free_mem(s->ind, MEM_MEMBERS);
  s->ind = members;
  s->k_member = int16_t(n);
}

// --- reading

bool digits(const char* p, int n) {
  for (int k = 0; k < n; ++k)
    if (p[k] < '0' || p[k] > '9') return false;
  return true;
}
long number_at(const char* p, int n) {
  long v = 0;
  for (int k = 0; k < n; ++k) v = v * 10 + (p[k] - '0');
  return v;
}
// The number of all the digits at p (1 to 4 of them, then no digit), or -1.
long whole_number(const char* p) {
  int n = 0;
  while (n < 5 && p[n] >= '0' && p[n] <= '9') ++n;
  return n >= 1 && n <= 4 ? number_at(p, n) : -1;
}

// One 'I' line "I%c%06ld %02d %01d": the member, or false.
bool parse_member(const char* p, S_SXIND* m) {
  if (std::strlen(p) < 12 || (p[1] != 'A' && p[1] != 'O') || !digits(p + 2, 6) || p[8] != ' ' ||
      !digits(p + 9, 2) || p[11] != ' ' || (p[12] != '0' && p[12] != '1'))
    return false;
  const long ind = number_at(p + 2, 6), copies = number_at(p + 9, 2);
  if (ind < 1 || copies < 1 || copies > 99) return false;
  *m = S_SXIND{uint32_t(ind), uint8_t(copies), uint8_t(p[12] - '0'), p[1] == 'A' ? net_AT : net_KC};
  return true;
}

// The lines after the count; 0 read, 2 memory, 3 format.
int read_schemes(int fd, S_SXIND* list) {
  char buf[LINE_LEN];
  S_SXEM* open = nullptr;  // the scheme of the last 'S' not yet closed
  int count = 0;
  while (const char* p = get_string_k(buf, LINE_LEN - 1, fd)) {
    file_win_write(p);
    if (p[0] == 'S') {
      const int n = int(whole_number(p + 1));
      if (n < 1 || n >= Q_SXEM || TB_SXEM[n]) return 3;  // a second scheme of a number is refused too
      auto* s = static_cast<S_SXEM*>(give_mem(sizeof(S_SXEM), MEM_SCHEME));
      if (!s) return 3;
      *s = S_SXEM{int16_t(n), 0, nullptr};
      TB_SXEM[n] = open = s;
      count = 0;
    } else if (p[0] == 'I') {
      if (!open || count >= SXEM_MEMBERS || !parse_member(p, &list[count])) return 3;
      ++count;
    } else if (p[0] == 'E') {
      if (!open) return 3;
      if (count > 0) {
        S_SXIND* m = new_members(count);
        if (!m) return 3;
        std::memcpy(m, list, sizeof(S_SXIND) * size_t(count));
        take_members(open, m, count);
      }
      open = nullptr;
      count = 0;
    }
  }
  // A scheme whose 'E' never came lost its members: the file was cut.
  return open ? 3 : 0;
}

}  // namespace

S_SXEM* sxem_table(int n) { return TB_SXEM && n >= 0 && n < Q_SXEM ? TB_SXEM[n] : nullptr; }

int rosp_sxem(int count) {
  if (!NAME_SXEM || !NAME_SXEM[0]) return 0;
  if (isFileExist(NAME_SXEM)) ZUV_remove(NAME_SXEM);
  const int fd = ZUV_creat_new(NAME_SXEM);
  if (fd < 0) return 0;
  char line[8];
  const int n = std::snprintf(line, sizeof line, "%03d\r\n", count);
  return ZUV_close_new(fd, NAME_SXEM, ZUV_write(fd, line, uint16_t(n)) == n ? 1 : 0) == 1 ? 1 : 0;
}

int start_sxem() {
  if (!reserve_copy(NAME_SXEM)) return 1;
  if (!NAME_SXEM || !NAME_SXEM[0]) return 1;
  int fd = ZUV_open(NAME_SXEM, F_RDONLY);
  if (fd < 0) {
    if (!rosp_sxem(NEW_COUNT)) return 1;
    fd = ZUV_open(NAME_SXEM, F_RDONLY);
    if (fd < 0) return 1;
  }
  char buf[LINE_LEN + 1];
  const char* first = get_string_k(buf, LINE_LEN, fd);
  if (first) file_win_write(first);
  const long q = first ? whole_number(first) : -1;
  if (q < 1 || q > 999) {
    ZUV_close(fd);
    return 3;
  }
  auto* table = static_cast<S_SXEM**>(give_mem(uint32_t(q) * uint32_t(sizeof(S_SXEM*)), MEM_TABLE));
  S_SXIND* list = new_members(SXEM_MEMBERS);
  if (!table || !list) {
    if (table) free_mem(table, MEM_TABLE);
    if (list) free_mem(list, MEM_MEMBERS);
    ZUV_close(fd);
    return 2;
  }
  for (int k = 0; k < q; ++k) table[k] = nullptr;
  TB_SXEM = table;
  Q_SXEM = int16_t(q);
  const int r = read_schemes(fd, list);
  free_mem(list, MEM_MEMBERS);
  ZUV_close(fd);
  return r;
}

int save_sxem() {
  if (!NAME_SXEM || !NAME_SXEM[0] || !TB_SXEM) return 0;
  const int fd = ZUV_creat_new(NAME_SXEM);
  if (fd < 0) return 0;
  auto put = [fd](const std::string& line) { return ZUV_write(fd, line.data(), uint16_t(line.size())) == int(line.size()); };
  bool ok = put(str_printf("%03d\r\n", int(Q_SXEM)));
  for (int n = 0; ok && n < Q_SXEM; ++n) {
    const S_SXEM* s = TB_SXEM[n];
    if (!s) continue;
    ok = put(str_printf("S%03d\r\n", n));
    for (int k = 0; ok && s->ind && k < s->k_member; ++k) {
      const S_SXIND& m = s->ind[k];
      ok = put(str_printf("I%c%06ld %02d %01d\r\n", m.net == net_AT ? 'A' : 'O', long(m.ind), int(m.q_copy),
                          int(m.typ_hdr)));
    }
    if (ok) ok = put("E\r\n");
  }
  if (ZUV_close_new(fd, NAME_SXEM, ok ? 1 : 0) != 1) return 0;
  if (!isRESERV && isUnderLAN) SaveConfigForRsv(c_FSXEM);
  return 1;
}
SAVECONF_HOOK(schemes, save_sxem);

// --- the window's changes

S_SXEM* sxem_create(int n) {
  if (!valid_number(n) || TB_SXEM[n]) return nullptr;
  auto* s = static_cast<S_SXEM*>(give_mem(sizeof(S_SXEM), MEM_SCHEME));
  if (!s) return nullptr;
  *s = S_SXEM{int16_t(n), 0, nullptr};
  TB_SXEM[n] = s;
  journal_scheme(c_CrtSx, *s);
  return s;
}

int sxem_delete(int n) {
  if (!valid_number(n) || !TB_SXEM[n]) return 0;
  S_SXEM gone{int16_t(n), TB_SXEM[n]->k_member, nullptr};
  free_scheme(TB_SXEM[n]);
  TB_SXEM[n] = nullptr;
  journal_scheme(c_DelSx, gone);
  return 1;
}

int sxem_insert_member(S_SXEM* s, const S_SXIND& m) {
  if (!s || s->k_member >= SXEM_MEMBERS) return -1;
  const int n = s->k_member;
  S_SXIND* members = new_members(n + 1);
  if (!members) return -1;
  int at = 0;
  while (at < n && s->ind[at].ind < m.ind) ++at;
  if (at > 0) std::memcpy(members, s->ind, sizeof(S_SXIND) * size_t(at));
  members[at] = m;
  if (n > at) std::memcpy(members + at + 1, s->ind + at, sizeof(S_SXIND) * size_t(n - at));
  take_members(s, members, n + 1);
  journal_member(c_AddIndSx, s, at, m);
  return at;
}

int sxem_modify_member(S_SXEM* s, int at, const S_SXIND& m) {
  if (!s || !s->ind || at < 0 || at >= s->k_member) return 0;
  s->ind[at] = m;
  journal_member(c_MfyIndSx, s, at, m);
  return 1;
}

int sxem_remove_member(S_SXEM* s, int at) {
  if (!s || !s->ind || at < 0 || at >= s->k_member) return 0;
  const int n = s->k_member;
  const S_SXIND gone = s->ind[at];
  S_SXIND* members = nullptr;
  if (n > 1) {
    if (!(members = new_members(n - 1))) return 0;
    if (at > 0) std::memcpy(members, s->ind, sizeof(S_SXIND) * size_t(at));
    if (n - 1 > at) std::memcpy(members + at, s->ind + at + 1, sizeof(S_SXIND) * size_t(n - 1 - at));
  }
  take_members(s, members, n - 1);
  journal_member(c_DelIndSx, s, at, gone);
  return 1;
}

int sxem_find_member(const S_SXEM* s, uint32_t ind, t_net net, int except) {
  for (int k = 0; s && s->ind && k < s->k_member; ++k)
    if (k != except && s->ind[k].ind == ind && (s->ind[k].net == net_AT) == (net == net_AT)) return k;
  return -1;
}

int sxem_holds(uint32_t ind, t_net net) {
  for (int n = 1; TB_SXEM && n < Q_SXEM; ++n)
    if (sxem_find_member(TB_SXEM[n], ind, net) >= 0) return 1;
  return 0;
}

// --- printed texts

int sxem_print_text(int n, const std::function<void(char*)>& send) {
  const S_SXEM* s = valid_number(n) ? TB_SXEM[n] : nullptr;
  if (!s || !s->ind || s->k_member <= 0) return 0;
  ServicePages pages(4070, MEM_PRINT, [s](int page) {
    return str_printf("СХЕМА: N_%03d - ИНДЕКСОВ: %03d  Стр: %02d\r\n"_866, int(s->n_por), int(s->k_member), page) +
           "NN  Индекс/Сеть Копий Тип заг\r\n"_866;
  }, send);
  for (int k = 0; k < s->k_member; ++k) {
    const S_SXIND& m = s->ind[k];
    if (!pages.entry(str_printf("%03d:%06ld/%.02s   %02d    %.04s   "_866, k + 1, long(m.ind),
                                m.net == net_AT ? "AT" : "КС"_866, int(m.q_copy),
                                m.typ_hdr ? "Pасшр"_866 : "Обычн"_866)))
      return 0;
  }
  return pages.finish() ? 1 : 0;
}

int sxem_list_text(uint32_t ind, t_net net, const std::function<void(char*)>& send) {
  if (!sxem_holds(ind, net)) return 0;
  ServicePages pages(4095, MEM_PRINT, [ind, net](int) {
    return str_printf("Отключите удаленный индекс %06ld/%.02s из схем:\r\n"_866, long(ind),
                      net == net_AT ? "AT" : "КС"_866);
  }, send, 1);
  for (int n = 1; n < Q_SXEM; ++n)
    if (sxem_find_member(TB_SXEM[n], ind, net) >= 0 && !pages.entry(str_printf("%03d ", n))) return 0;
  return pages.finish() ? 1 : 0;
}

// --- the reserve's replays

int rsv_insert_sxm(const S_SXEM* s) { return s && sxem_create(s->n_por) ? 1 : 0; }

int rsv_delete_sxm(const S_SXEM* s) { return s && sxem_delete(s->n_por); }

int rsv_add_ind_sxm(int n, const S_SXIND* m) {
  S_SXEM* s = valid_number(n) ? TB_SXEM[n] : nullptr;
  return m && s && sxem_insert_member(s, *m) >= 0 ? 1 : 0;
}

int rsv_mfy_ind_sxm(int n, int at, const S_SXIND* m) {
  S_SXEM* s = valid_number(n) ? TB_SXEM[n] : nullptr;
  return m && sxem_modify_member(s, at, *m);
}

int rsv_del_ind_sxm(int n, int at, const S_SXIND* m) {
  S_SXEM* s = valid_number(n) ? TB_SXEM[n] : nullptr;
  if (!m || !s || !s->ind || at < 0 || at >= s->k_member) return 0;
  const S_SXIND& here = s->ind[at];
  if (here.ind != m->ind || (here.net == net_AT) != (m->net == net_AT)) return 0;
  return sxem_remove_member(s, at);
}
