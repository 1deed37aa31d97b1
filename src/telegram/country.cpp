// The country and index table and its file (see country.h).
//
// The file is CP866 text read line by line (comments and empty lines
// skipped): the country count, one line per country ("NN name"), the index
// lines ("III CC city") up to a line "#", then the local-country lines
// ("NN designation small-unit AO"). Every name is bounded to its field and a
// short line gives an empty name, never bytes beyond it.
#include "telegram/country.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "config/saveconf.h"
#include "config/services.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "run/run.h"
#include "standby/standby.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "tables/strings.h"
#include "telegram/tariff.h"

int16_t Q_COUNTRY = 0;
char** COUNTRY_S = nullptr;
int16_t Q_INDEX = 0;
t_index* S_INDEX = nullptr;
int16_t C_COUNTRY_LOC = 0;
char T_COUNTRY_LOC[16], T_COUNTRY_DOC[15], T_COUNTRY_MON[10], T_COUNTRY_AO[3];

namespace {

constexpr int LINE_LEN = 144;
char* COUNTRY_T = nullptr;
int fd_count = -1;

// Copies s into a field of size bytes, cut to fit and terminated.
void set_text(char* field, size_t size, const char* s) {
  size_t n = std::min(std::strlen(s), size - 1);
  std::memcpy(field, s, n);
  field[n] = 0;
}

void initial_texts() {
  set_text(T_COUNTRY_LOC, sizeof T_COUNTRY_LOC, "РОССИЯ"_866);
  set_text(T_COUNTRY_DOC, sizeof T_COUNTRY_DOC, "РС"_866);
  set_text(T_COUNTRY_MON, sizeof T_COUNTRY_MON, "копейках"_866);
  set_text(T_COUNTRY_AO, sizeof T_COUNTRY_AO, "RU");
}

[[noreturn]] void count_stop(int16_t nmb) {
  if (fd_count >= 0) ZUV_close(fd_count);
  fd_count = -1;
  say_load_stop(NAME_COUNT, nmb, nullptr);
  fatal_error(nmb, nullptr);
}

// The next line that is not a comment, echoed into the start-up window;
// empty at the end of the file.
bool next_line(std::string& s) {
  char buf[LINE_LEN];
  char* p = get_string_k(buf, LINE_LEN, fd_count);
  if (!p) return false;
  s = p;
  file_win_write(p);
  return true;
}

// A number at the start of s; false when there is none.
bool lead_number(const std::string& s, long* v, const char** rest = nullptr) {
  char* end = nullptr;
  *v = std::strtol(s.c_str(), &end, 10);
  if (end == s.c_str()) return false;
  if (rest) *rest = end;
  return true;
}

// The blank-separated item at p into out (at most max-1 characters); the
// position after it, or null for an empty or too long item.
const char* item(const char* p, char* out, size_t max) {
  while (*p == ' ') ++p;
  size_t n = 0;
  while (p[n] && p[n] != ' ') ++n;
  if (n == 0 || n > max - 1) return nullptr;
  std::memcpy(out, p, n);
  out[n] = 0;
  return p + n;
}

}  // namespace

int lenght_c(const char* text) {
  int n = 0;
  while (text && text[n] && text[n] != '\r' && text[n] != '\n') ++n;
  return n;
}

int ind_give_country(int index) {
  for (int k = 0; S_INDEX && k < Q_INDEX; ++k)
    if (S_INDEX[k].index == index) return S_INDEX[k].cod;
  return 0;
}

const char* cn_give_country_t(int n) {
  if (!COUNTRY_S || n < 1 || n > Q_COUNTRY) return nullptr;
  return COUNTRY_S[n - 1];
}

int count_st() {
  fd_count = NAME_COUNT ? ZUV_open(NAME_COUNT, F_RDONLY) : -1;
  if (fd_count < 0) count_stop(99);
  std::string s;
  long v = 0;
  if (!next_line(s)) count_stop(100);
  if (!lead_number(s, &v) || v < 0 || v > 15) count_stop(100);
  Q_COUNTRY = int16_t(v);
  COUNTRY_S = static_cast<char**>(give_mem(uint32_t(sizeof(char*) * (Q_COUNTRY + 1)), 215));
  if (!COUNTRY_S) count_stop(101);

  std::vector<std::string> names;
  size_t total = 0;
  for (int k = 0; k < Q_COUNTRY; ++k) {
    if (!next_line(s) || !lead_number(s, &v) || v < 1 || v > Q_COUNTRY) count_stop(100);
    names.push_back(s.size() > 3 ? s.substr(3) : std::string());  // the name from column 4
    total += names.back().size() + 1;
  }
  COUNTRY_T = static_cast<char*>(give_mem(uint32_t(total + 1), 216));
  if (!COUNTRY_T) count_stop(102);
  char* at = COUNTRY_T;
  for (int k = 0; k < Q_COUNTRY; ++k) {
    std::memcpy(at, names[size_t(k)].c_str(), names[size_t(k)].size() + 1);
    COUNTRY_S[k] = at;
    at += names[size_t(k)].size() + 1;
  }

  std::vector<t_index> rows;
  bool hash = false;
  while (next_line(s)) {
    if (s[0] == '#') {
      hash = true;
      break;
    }
    int ind = 0, cn = 0;
    // An index of a country the table does not have would be counted
    // under no country: the file is refused instead.
    if (std::sscanf(s.c_str(), "%03d %02d", &ind, &cn) != 2 || cn < 1 || cn > Q_COUNTRY ||
        rows.size() >= 32767)
      count_stop(100);
    t_index r{};
    r.cod = int16_t(cn);
    r.index = int16_t(ind);
    if (s.size() > 7) set_text(r.city, sizeof r.city, s.c_str() + 7);
    rows.push_back(r);
  }
  Q_INDEX = int16_t(rows.size());
  S_INDEX = nullptr;
  if (Q_INDEX) {
    S_INDEX = static_cast<t_index*>(give_mem(uint32_t(sizeof(t_index) * rows.size()), 217));
    if (!S_INDEX) count_stop(103);
    std::memcpy(S_INDEX, rows.data(), sizeof(t_index) * rows.size());
  }

  C_COUNTRY_LOC = int16_t(ind_give_country(ROUTE_LOC));
  if (C_COUNTRY_LOC == 0) C_COUNTRY_LOC = 1;
  if (const char* n = cn_give_country_t(C_COUNTRY_LOC))
    set_text(T_COUNTRY_LOC, sizeof T_COUNTRY_LOC, n);

  if (!hash) count_stop(100);
  bool any = false;
  while (next_line(s)) {
    any = true;
    const char* p = nullptr;
    if (!lead_number(s, &v, &p) || v < 1 || v > Q_COUNTRY) count_stop(100);
    if (v != C_COUNTRY_LOC) continue;
    char doc[15], mon[10], ao[3];
    if (!(p = item(p, doc, sizeof doc)) || !(p = item(p, mon, sizeof mon)) ||
        !item(p, ao, sizeof ao) || std::strlen(ao) != 2)
      count_stop(100);
    set_text(T_COUNTRY_DOC, sizeof T_COUNTRY_DOC, std::strcmp(doc, "#") ? doc : "");
    set_text(T_COUNTRY_MON, sizeof T_COUNTRY_MON, mon);
    set_text(T_COUNTRY_AO, sizeof T_COUNTRY_AO, ao);
    break;
  }
  if (!any) count_stop(100);
  ZUV_close(fd_count);
  fd_count = -1;
  return 1;
}

int save_index() {
  std::string out;
  char line[LINE_LEN + 40];
  auto put = [&](const char* s) { out += std::string(s) + "\r\n"; };
  std::snprintf(line, sizeof line, "%02d", Q_COUNTRY);
  put(line);
  for (int n = 1; n <= Q_COUNTRY; ++n) {
    std::snprintf(line, sizeof line, "%02d %s", n, cn_give_country_t(n));
    put(line);
  }
  put(";;");
  put(";");
  for (int k = 0; S_INDEX && k < Q_INDEX; ++k) {
    std::snprintf(line, sizeof line, "%03d %02d %s", S_INDEX[k].index, S_INDEX[k].cod,
                  S_INDEX[k].city);
    put(line);
  }
  put(";");
  put("; Дополнительная инф."_866);
  put("#");
  if (T_COUNTRY_DOC[0])
    std::snprintf(line, sizeof line, "%02d %s %s %s", C_COUNTRY_LOC, T_COUNTRY_DOC, T_COUNTRY_MON,
                  T_COUNTRY_AO);
  else
    std::snprintf(line, sizeof line, "%02d # %s %s", C_COUNTRY_LOC, T_COUNTRY_MON, T_COUNTRY_AO);
  put(line);
  if (!write_file_whole(NAME_COUNT, out)) return 0;
  if (!isRESERV && isUnderLAN) SaveConfigForRsv(75);
  return 1;
}
SAVECONF_HOOK(countries, save_index);

namespace {
void country_reset() {
  if (fd_count >= 0) ZUV_close(fd_count);
  fd_count = -1;
  Q_COUNTRY = Q_INDEX = 0;
  COUNTRY_S = nullptr;
  COUNTRY_T = nullptr;
  S_INDEX = nullptr;
  C_COUNTRY_LOC = 0;
  initial_texts();
}
[[maybe_unused]] const bool texts_set = (initial_texts(), true);
}  // namespace
RESET_ON(RESET_ROOMS, country_reset);
