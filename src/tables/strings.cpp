// The line and text services (tables/strings.h): the operating number of a
// line, one entry of a configuration text, trailing blanks cut, and two
// predicates on line types. Owns nothing; every function works on what its
// caller hands it.
#include "tables/strings.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "files/files.h"
#include "tables/desln.h"
#include "tables/directions.h"

// The operating number "ABCDEF/03": the direction's operating number (the
// characters before its terminator, at most six), "/" and the section. The
// text is cut at 9 characters so that a section of 100 or more cannot run
// past the caller's 10 bytes.
void form_kass_number(const DESLN* dln, char* buf) {
  if (!buf) return;
  buf[0] = 0;
  if (!dln || !dln->snp) return;
  int n = 0;
  for (const char* k = dln->snp->ikspl_num; n < 6 && k[n]; ++n) buf[n] = k[n];
  buf[n++] = '/';
  char num[8];
  std::snprintf(num, sizeof num, "%02u", unsigned(dln->num_sect));
  for (const char* d = num; *d && n < 9; ++d) buf[n++] = *d;
  buf[n] = 0;
}

char* get_string_k(char* buf, int16_t len, int fd) {
  if (!buf || len < 1) return nullptr;
  for (;;) {
    if (ZUV_read_string(fd, buf, len) < 0) return nullptr;
    char* p = buf;
    for (int k = 0; *p == ' ' && k < len - 1; ++k) ++p;
    if (*p == 0 || *p == ';' || *p == '\n') continue;
    return p;
  }
}

void string_trunc(char* s) {
  if (!s) return;
  size_t n = std::strlen(s);
  while (n > 0 && s[n - 1] == ' ') --n;
  s[n] = 0;
}

int prow_type_rk(const DESLN* dln) {
  if (!dln) return 0;
  switch (dln->type_line) {
    case tln_RKG: case tln_RKR: case tln_RT: case tln_MT: case tln_OBT: case tln_IND:
    case tln_KCC: case tln_ODP: case tln_IBM: case tln_LNO: case tln_PT:
      return 1;
    default:
      return 0;
  }
}

int prow_count_null(const DESLN* dln) {
  if (!dln) return 0;
  return dln->type_line != tln_MAG && dln->type_line != tln_ODP && dln->type_line != tln_PT;
}

std::string str_printf(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  va_list again;
  va_copy(again, ap);
  const int n = std::vsnprintf(nullptr, 0, format, ap);
  va_end(ap);
  std::string out(n > 0 ? size_t(n) : 0, '\0');
  if (n > 0) std::vsnprintf(out.data(), out.size() + 1, format, again);
  va_end(again);
  return out;
}
