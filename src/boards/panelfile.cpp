// The commutation panel files (panel.h): one text file per board of kind
// 'K', "kmtNN.pnl" in the directory of the default firmware file, a pair
// "%03d-%03d" a line; the start-up load, the save, and the insertion and
// deletion of pairs that are sent to the board at once.
#include "boards/panel.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "files/files.h"
#include "kernel/kernel.h"
#include "lines/prgrs.h"
#include "lines/rsl.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "run/run.h"
#include "tables/hardware.h"
#include "tables/params.h"
#include "tables/strings.h"
#include "tables/svcpages.h"

namespace {
constexpr int KMT_LINE_MAX = 143;
constexpr int16_t ID_KMT_START = 172, ID_KMT_DEL = 206, ID_KMT_INS = 207, ID_KMT_PRINT = 208;

// One text line: CR skipped, LF ends it, at most max characters kept; -1 at
// the end of the file before any byte.
int read_line(int fd, char* buf, int max) {
  int n = 0, got = 0;
  char c;
  while (ZUV_read(fd, &c, 1) == 1) {
    ++got;
    if (c == '\n') break;
    if (c != '\r' && n < max) buf[n++] = c;
  }
  buf[n] = 0;
  return got ? n : -1;
}
// Empty lines and lines beginning with ';' are skipped.
bool is_comment(const char* line) {
  while (*line == ' ' || *line == '\t') ++line;
  return !*line || *line == ';';
}

int16_t owner[8];  // the pool id each board's pairs were taken under

bool board_ok(int board) { return board >= 0 && board < Q_VOB && board < 8; }
bool on_board(int board, int line) { return line >= VOB[board].nl && line < VOB[board].nl + VOB[board].kl; }

// The four bytes of a connect (')') or disconnect ('*') on line1 of a pair.
void send_pair(int board, const KMT_PAIR& p, uint8_t what) {
  put_rs_byte(p.line1, ',');
  put_rs_byte(p.line1, what);
  put_rs_byte(p.line1, uint8_t(p.line1 - VOB[board].nl));
  put_rs_byte(p.line1, uint8_t(p.line2 - VOB[board].nl));
}

void replace(int board, KMT_PAIR* table, int count, int16_t id) {
  if (S_KMT[board]) free_mem(S_KMT[board], owner[board]);
  S_KMT[board] = count ? table : nullptr;
  owner[board] = id;
  Q_KMT[board] = int16_t(count);
}
}  // namespace

KmtHooks KMTHOOK{};

int16_t getNameFilKmt(const char* templ, int board, char* out) {
  if (board < 0 || board >= Q_VOB || board >= 8 || (INF_RS && board >= Q_REAL)) return 0;
  const char* t = templ ? templ : "";
  size_t dir = 0;
  for (size_t i = 0; t[i]; ++i)
    if (t[i] == '\\' || t[i] == '/' || t[i] == ':') dir = i + 1;
  if (dir > 64) return 0;
  std::memcpy(out, t, dir);
  std::snprintf(out + dir, 13, "kmt%02d.pnl", board);
  return 1;
}

int16_t isKmtx86(int board) { return board_ok(board) && VOB[board].type == 'K'; }

int16_t is_such_fld(int board, int line) {
  if (!board_ok(board)) return 0;
  for (int i = 0; i < Q_KMT[board]; ++i)
    if (S_KMT[board][i].line1 == line || S_KMT[board][i].line2 == line) return 1;
  return 0;
}

const char* kmt_load(int board, int fd) {
  // Two passes: count the pairs, then read them into one block.
  char line[KMT_LINE_MAX + 1];
  int count = 0;
  ZUV_rewind(fd);
  while (read_line(fd, line, KMT_LINE_MAX) >= 0)
    if (!is_comment(line)) {
      file_win_write(line);
      ++count;
    }
  if (!count) return nullptr;
  auto* table = static_cast<KMT_PAIR*>(give_mem(uint32_t(sizeof(KMT_PAIR)) * uint32_t(count), ID_KMT_START));
  if (!table) return make_msg(90);
  ZUV_rewind(fd);
  const char* err = nullptr;
  int n = 0;
  while (!err && n < count) {
    if (read_line(fd, line, KMT_LINE_MAX) < 0) {
      err = make_msg(91);
      break;
    }
    if (is_comment(line)) continue;
    file_win_write(line);
    int a = -1, b = -1;
    // A pair must lie on this board and leave every line in one pair only:
    // the board cannot connect a line of another board or a line twice.
    if (std::sscanf(line, "%03d-%03d", &a, &b) != 2 || !on_board(board, a) || !on_board(board, b) || a == b) {
      err = "Ош в номере линии"_866;
      break;
    }
    for (int i = 0; i < n && !err; ++i)
      if (table[i].line1 == a || table[i].line2 == a || table[i].line1 == b || table[i].line2 == b)
        err = "Ош в номере линии"_866;
    table[n++] = KMT_PAIR{int16_t(a), int16_t(b)};
  }
  if (err) {
    free_mem(table, ID_KMT_START);
    return err;
  }
  replace(board, table, count, ID_KMT_START);
  return nullptr;
}

void read_f_kmt(int board) {
  char name[81];
  if (!getNameFilKmt(NAME_LOADER, board, name)) file_err(0, "Ош в номере линии"_866);
  int fd = ZUV_open(name, 0);
  if (fd < 0) {
    if (!t_ask(0, "Нет ф. конф эл коммутатора-создаем ?"_866)) file_err(0, "Нет ф конф коммутатора"_866);
    fd = ZUV_creat(name, 0);
    if (fd < 0) file_err(0, "Ош создания ф конф коммутатора"_866);
    ZUV_close(fd);
    fd = ZUV_open(name, 0);
    if (fd < 0) file_err(0, "Ош открытия ф конф коммутатора"_866);
  }
  const char* err = kmt_load(board, fd);
  ZUV_close(fd);
  if (err) file_err(0, err);
}

int16_t save_f_kmt(int board) {
  char name[81], bak[81];
  if (!isKmtx86(board) || !getNameFilKmt(NAME_LOADER, board, name)) return 0;
  // The backup is a copy, so the panel file itself is never missing; the new
  // file is written beside it and renamed over it once all of it is written.
  std::strcpy(bak, name);
  std::strcpy(bak + std::strlen(bak) - 4, ".bak");
  if (isFileExist(name)) {
    ZUV_remove(bak);
    if (!CopyFileS(bak, name)) return 0;
  }
  const int fd = ZUV_creat_new(name);
  if (fd < 0) return 0;
  bool ok = true;
  for (int i = 0; ok && i < Q_KMT[board]; ++i) {
    char text[24];
    const int n = std::snprintf(text, sizeof text, "%03d-%03d\r\n", S_KMT[board][i].line1, S_KMT[board][i].line2);
    ok = ZUV_write(fd, text, uint16_t(n)) == n;
  }
  return ZUV_close_new(fd, name, ok ? 1 : 0) ? 1 : 0;
}

int kmt_insert(int board, int line1, int line2) {
  if (!isKmtx86(board) || !on_board(board, line1) || !on_board(board, line2) || line1 == line2 ||
      is_such_fld(board, line1) || is_such_fld(board, line2))
    return -1;
  const int q = Q_KMT[board];
  auto* table = static_cast<KMT_PAIR*>(give_mem(uint32_t(sizeof(KMT_PAIR)) * uint32_t(q + 1), ID_KMT_INS));
  if (!table) return -2;
  int at = 0;
  while (at < q && S_KMT[board][at].line1 <= line1) ++at;
  if (at) std::memcpy(table, S_KMT[board], sizeof(KMT_PAIR) * size_t(at));
  table[at] = KMT_PAIR{int16_t(line1), int16_t(line2)};
  if (q > at) std::memcpy(table + at + 1, S_KMT[board] + at, sizeof(KMT_PAIR) * size_t(q - at));
  replace(board, table, q + 1, ID_KMT_INS);
  send_pair(board, table[at], ')');
  return at;
}

int kmt_delete(int board, int at) {
  if (!board_ok(board) || at < 0 || at >= Q_KMT[board]) return -1;
  const int q = Q_KMT[board];
  const KMT_PAIR gone = S_KMT[board][at];
  KMT_PAIR* table = nullptr;
  if (q > 1) {
    table = static_cast<KMT_PAIR*>(give_mem(uint32_t(sizeof(KMT_PAIR)) * uint32_t(q - 1), ID_KMT_DEL));
    if (!table) return -2;
    if (at) std::memcpy(table, S_KMT[board], sizeof(KMT_PAIR) * size_t(at));
    if (q - 1 > at) std::memcpy(table + at, S_KMT[board] + at + 1, sizeof(KMT_PAIR) * size_t(q - 1 - at));
  }
  send_pair(board, gone, '*');
  replace(board, table, q - 1, ID_KMT_DEL);
  return at > 0 ? at - 1 : 0;
}

int kmt_print(int board, int (*send)(char* text, int direction), int direction) {
  if (!board_ok(board) || !send) return 0;
  const S_VOB& v = VOB[board];
  ServicePages pages(4070, ID_KMT_PRINT, [&](int) {
    return str_printf("КОММУТАЦИОННАЯ ПАНЕЛЬ: ФЕЖ%02d ЛИНИИ%04d-%04d ЭЛ.%02d\r\nNN: Линия1/Линия2\r\n"_866, board, v.nl,
                      v.nl + v.kl, Q_KMT[board]);
  }, [&](char* text) { send(text, direction); });
  for (int k = 0; k < Q_KMT[board]; ++k)
    if (!pages.entry(str_printf("%02d:%03d/%03d  ", k + 1, S_KMT[board][k].line1, S_KMT[board][k].line2))) return 0;
  return pages.finish() ? 1 : 0;
}
