// Editing stored telegrams for output (see edit.h).
#include "telegram/edit.h"

#include <cstdio>
#include <cstring>

#include "platform/cp866.h"
#include "store/passport.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/params.h"
#include "telegram/country.h"
#include "telegram/format.h"
#include "telegram/forming.h"
#include "telegram/locln.h"
#include "telegram/textscan.h"

const char* const ed_null = "ТЕЛЕГРАММА НУЛЕВОЙ ДЛИНЫ"_866;
const char* const ed_rus = "\xFA\xFA\xFA\xFA";
const char* const BUFREP = "ВТОРИЧНО\r\n\n"_866;
const char* const BUFREM = "ВЫПЛАТУ ПРОСЛЕДИТЬ\r\n\n"_866;
const char* const BUFSER = "ПРОВЕРЬТЕ ИСКАЖЕНИЯ\r\n\n"_866;
const char* const ED_TLG_END = "\r\nНННН  "_866;

namespace {

constexpr int AREA = 5120;
const char* const Bbuf = "НЕ ПЕРЕДАНА УНИК. НОМ"_866;  // after LF CR and a Russian shift
const char* const BUFROUT = "ПЕРЕДАЕТСЯ В ОБХОД ДЛЯ "_866;
const uint8_t EN_RU = uint8_t("Н"_866[0]);

uint8_t at(const char* p) { return uint8_t(*p); }

// After p, over register shifts, the next byte is c: its distance from p.
int next_is(const char* p, char c) {
  int off = 1;
  while (test_reg(at(p + off))) ++off;
  return p[off] == c ? off : 0;
}

// "=" at p followed by CR, LF and LF, each perhaps after shifts: the
// distance of the last LF, else 0.
int ret_2lf(const char* p) {
  int off = 0;
  for (char c : {'\r', '\n', '\n'}) {
    const int k = next_is(p + off, c);
    if (!k) return 0;
    off += k;
  }
  return off;
}

// A byte that prints neither a character nor a space of its own.
bool silent(uint8_t c) { return test_reg(c) || c == '$'; }

// One of the dl bytes before p prints a character.
bool printing_before(const char* p, int dl) {
  for (int k = 1; k <= dl; ++k)
    if (!test_reg_blank(at(p - k)) && p[-k] != '$') return true;
  return false;
}

// The scan shared by the size count and the editing: the intitle line
// first (no "=" rule on it), then line by line with the first two "="
// ending their lines. each(line, l, ko) sees every line; it returns false
// to stop; next(p) may move the start of the following line.
template <class Each, class Next>
void scan_lines(const char* text, Each each, Next next, bool intitle_first) {
  const char* p = text;
  int ko = 0, l = 0;
  logical eq = FALSE;
  if (intitle_first) {
    const char* n = edit_str(p, &ko, &l, FALSE, &eq);
    if (!each(p, l, ko, true) || ko == ED_END || ko == ED_END_EMPTY) return;
    p = next(n);
    if (!p) return;
  }
  logical t_equal = TRUE;
  int equals = 0;
  for (;;) {
    eq = FALSE;
    const char* n = edit_str(p, &ko, &l, t_equal, &eq);
    if (!each(p, l, ko, false)) return;
    if (eq && ++equals == 2) t_equal = FALSE;
    if (ko == ED_END || ko == ED_END_EMPTY) return;
    p = next(n);
    if (!p) return;
  }
}

// The text without its first line (after its first LF), or whole.
char* after_first_line(char* t) {
  char* lf = std::strchr(t, '\n');
  return lf ? lf + 1 : t;
}

t_locln& loc() { return *locln(P_LINE); }

// Writes text into area 0 of the running line; its length there.
int16_t to_area(const std::string& text) {
  const int n = int(text.size()) < AREA ? int(text.size()) : AREA;
  copy_disk_m(n, text.data());
  return int16_t(n);
}

}  // namespace

logical test_reg(uint8_t c) { return c == 0xF8 || c == 0xF9 || c == 0xFA; }
logical test_reg_blank(uint8_t c) { return test_reg(c) || c == ' '; }

logical test_end(const char* b) {
  const uint8_t c = at(b);
  if (c != 'N' && c != EN_RU && c != ',') return FALSE;
  for (int k = 1; k < 4; ++k)
    if (at(b + k) != c) return FALSE;
  return b[4] == ' ' && b[5] == ' ';
}

logical test_intitle(const char* buf) { return std::strchr(buf, '(') && std::strchr(buf, ')'); }

const char* test_char(const char* buf, char c, int* l) {
  const char* p = std::strchr(buf, c);
  if (!p || !c) return nullptr;
  *l = int(p - buf) + 1;
  return p + 1;
}

const char* edit_str(const char* buf, int* ko, int* l, logical t_equal, logical* eq) {
  int skipped = 0;  // shifts and "$" on the line: they take no column
  for (int i = 1;; ++i) {
    const char* p = buf + i - 1;
    const uint8_t c = at(p);
    if (c == 0 || test_end(p)) {
      *l = i - 1;
      *ko = printing_before(p, i - 1) ? ED_END : ED_END_EMPTY;
      return p;
    }
    if (c == '=' && t_equal) {
      *eq = TRUE;
      *l = i;
      if (const int off = ret_2lf(p)) {
        *ko = ED_OK;
        *l = i + off;
        return p + off + 1;
      }
      *ko = ED_EQUAL;
      return p + 1;
    }
    if (c == '\n' || c == '\r') {
      *l = i;
      if (const int off = next_is(p, c == '\n' ? '\r' : '\n')) {
        *ko = ED_OK;
        *l = i + off;
        return p + off + 1;
      }
      *ko = c == '\n' ? ED_LF : ED_CR;
      return p + 1;
    }
    if (silent(c)) {
      ++skipped;
      continue;
    }
    if (i == ED_WIDTH + 1 + skipped) {
      *ko = ED_FULL;
      // Break at the last blank on the line; it is not printed.
      for (int back = 0; back <= ED_WIDTH && back < i; ++back)
        if (p[-back] == ' ') {
          *l = i - 1 - back;
          return p - back + 1;
        }
      *l = i - 1;
      return p;
    }
  }
}

logical wr_serv_ch(int ko, std::string* s, int* size) {
  // The ends of the text: the Russian shifts, then the end signal, with
  // its line end when text stands on the last line.
  static const std::string end_line = std::string(ed_rus) + ED_TLG_END;
  static const std::string end_empty = std::string(ed_rus) + std::string(ED_TLG_END).substr(2);
  const char* add = "";
  int n = 0;
  switch (ko) {
    case ED_END_EMPTY: add = end_empty.c_str(), n = 6; break;
    case ED_END: add = end_line.c_str(), n = 8; break;
    case ED_LF: add = "\r", n = 1; break;
    case ED_CR: add = "\n", n = 1; break;
    case ED_EQUAL: add = "\r\n\n", n = 3; break;
    case ED_FULL: add = "\r\n", n = 2; break;
    default: break;
  }
  if (s) *s += add;
  *size = n;
  return ko != ED_END && ko != ED_END_EMPTY;
}

void wr_str_ed(std::string& s1, const char* s2, int l) {
  for (int k = 0; k < l && s2[k]; ++k)
    if (s2[k] != '$') s1 += s2[k];
}

char* edit_LF(char* buf) {
  char* p = buf;
  for (; *p; ++p) {
    if (*p == '\r' || *p == '\n') *p = '$';
    else if (!test_reg(at(p))) return p;
  }
  return nullptr;
}

int size_edit_comm(char* buf) {
  int total = 0;
  char* start = edit_LF(buf);
  if (!start) return int(std::strlen(ED_TLG_END));
  // edit_LF only rewrites CR and LF, so the scan may hand its pointers
  // back to it.
  scan_lines(
      start,
      [&](const char*, int, int ko, bool) {
        int n = 0;
        wr_serv_ch(ko, nullptr, &n);
        total += n;
        return true;
      },
      [&](const char* n) -> const char* {
        const char* p = edit_LF(const_cast<char*>(n));
        if (!p) total += int(std::strlen(ED_TLG_END));
        return p;
      },
      test_intitle(start));
  return total;
}

int edit_comm(std::string& s1, const char* s2, const t_pascom* pass, int size) {
  const size_t from = s1.size();
  auto written = [&] { return s1.size() - from; };
  auto put_marks = [&] {
    s1 += C_COUNTRY_LOC == 15 ? "\n\n" : "\n";
    s1 += ed_rus;
    wr_serv_mark(s1, pass);
  };
  const bool intitle = test_intitle(s2);
  if (!intitle) put_marks();
  scan_lines(
      s2,
      [&](const char* line, int l, int ko, bool first) {
        if (!first && written() + size_t(l) > size_t(size)) return false;
        wr_str_ed(s1, line, l);
        int n = 0;
        const bool go = wr_serv_ch(ko, &s1, &n);
        if (first && go) put_marks();
        return go && written() < size_t(size);
      },
      [](const char* n) { return n; }, intitle);
  return int(written());
}

void test_tp_edit(const t_pascom* pass, int* t_edit, int* t_zczc) {
  if (pass->type == 1) {
    const bool typed = pass->type_tlg == 99, urgent_service = pass->prt == 2 && pass->ctg == 5;
    *t_edit = typed || urgent_service;
    *t_zczc = urgent_service && !typed;
  } else {
    *t_edit = pass->ctg != 1 && pass->ctg != 2;
    *t_zczc = 1;
  }
}

int size_serv_mark(const t_pascom* pass) {
  int n = 0;
  if (pass->status == 3) n += int(std::strlen(pass->ctg == 3 ? BUFREM : BUFREP));
  if (pass->pr_ser) n += int(std::strlen(BUFSER));
  if (pass->status == 1) n += 50;
  if (pass->numroute) n += 41;
  return n;
}

void wr_serv_defect(std::string& buf, const t_pascom* pass) {
  const DESLN* d = TABLIN && P_LINE < QLINES ? &TABLIN[P_LINE] : nullptr;
  if (pass->status != 1 || !d || (d->type_line != tln_KCC && d->type_line != tln_OBT)) return;
  char num[16];
  std::snprintf(num, sizeof num, " %08u\r\n", unsigned(pass->unic % 100000000u));
  buf += "\n\r\xFA";
  buf += Bbuf;
  buf += num;
}

void form_mess_route(const t_pascom* pass, char* text) {
  const int32_t a = pass->index_for ? pass->index_for / 1000 : pass->route;
  const int32_t b = pass->index_for ? pass->index_for % 1000 : pass->index;
  char tail[24];
  std::snprintf(tail, sizeof tail, "%03d%03d\r\n\n", int(a % 1000), int(b % 1000));
  std::strcat(text, BUFROUT);
  std::strcat(text, tail);
}

std::string mark_unedited(const char* text, const t_pascom* pass) {
  const int marks = size_serv_mark(pass);
  const int room = marks + int(pass->size) + 10;
  if (pass->type != 0 || marks <= 0 || room > AREA) return text;
  std::string out;
  const char* rest = text;
  if (const int n = dl_adr_comm(text, ')', 1); n > 0) {
    if (n + 3 >= room) return text;
    out.assign(text, size_t(n));
    out += "\r\n\n";
    rest = text + n;
  }
  wr_serv_mark(out, pass);
  if (out.size() + std::strlen(rest) >= size_t(room)) return text;
  out += rest;
  return out;
}

void wr_serv_mark(std::string& buf, const t_pascom* pass) {
  if (pass->status == 3) buf += pass->ctg == 3 ? BUFREM : BUFREP;
  if (pass->pr_ser) buf += BUFSER;
  wr_serv_defect(buf, pass);
  if (pass->numroute) {
    char route[48] = {};
    form_mess_route(pass, route);
    buf += route;
  }
}

logical c_give_ed(t_pascom* pass) {
  t_locln& l = loc();
  // No text, or an empty one: a passport that cannot have one (outside
  // the archive, of no size or too big for the area) or whose text is
  // blank gets the notice, so that the operator learns of it; a text that
  // could not be read is given back.
  auto none = [&](const char* t) -> logical {
    const bool notice = uint32_t(pass->dcom) >= uint32_t(EMK_TARX) || pass->size == 0 ||
                        pass->size >= AREA || t != nullptr;
    clear_comm(pass->dcom);
    if (!notice) return 0;
    l.ed_size = to_area(ed_null);
    return 1;
  };
  char* t = c_give_t(pass);
  if (!t || !*t) return none(t);
  int t_edit = 0, t_zczc = 0;
  test_tp_edit(pass, &t_edit, &t_zczc);
  char* from = t_zczc ? after_first_line(t) : t;
  std::string out;
  bool edited = false;
  if (t_edit) {
    const int room = size_edit_comm(from) + int(pass->size) + size_serv_mark(pass) - int(from - t) + 10 +
                     2 * 4 + 8;
    if (room >= 1 && room <= AREA) {
      edit_comm(out, from, pass, room);
      edited = true;
    } else {
      // The count has turned line starts into "$": the slot's loaded text
      // goes first, so that the text is read again from the file.
      clear_comm(pass->dcom);
      t = c_give_t(pass);
      if (!t || !*t) return none(t);
      from = t_zczc ? after_first_line(t) : t;
    }
  }
  if (!edited) out = mark_unedited(from, pass);
  l.ed_size = to_area(out);
  clear_comm(pass->dcom);
  return 1;
}
