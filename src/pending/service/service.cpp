// Stand-ins of the service lines (service/service.h) until their room is
// built.
#include <cstdio>
#include <cstring>

#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "service/service.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "telegram/dialog.h"
#include "telegram/format.h"

// Bodies of test, enquiry and file lines: the idle body.
void f_test() { f_null(); }
void proc_asy() { f_null(); }
void proc_fl() { f_null(); }

// The journal's date and time, as the room will write it.
void put_unpack_dt(uint32_t t, char* dst, int mode) {
  if (!dst) return;
  ZDATE d;
  ZTIME tm;
  ZUVunixtodos(t, &d, &tm);
  const bool none = d.da_year <= 1990;
  const int day = none ? 0 : d.da_day, mon = none ? 0 : d.da_mon, yy = none ? 0 : d.da_year % 100;
  char b[24] = {};
  if (mode == 0) std::snprintf(b, sizeof b, "%02d:%02d %02d.%02d", tm.ti_hour, tm.ti_min, day, mon);
  else if (mode == 1) std::snprintf(b, sizeof b, "%02d.%02d.%02d ", day, mon, yy);
  else std::snprintf(b, sizeof b, "%02d.%02d", day, mon);
  std::strcat(dst, b);
}
// The library's journal lines carry the time in this form.
FORMAT_HOOK(unpack_dt, put_unpack_dt);
// No place-holders are known: the template is copied as it is.
void m_convert(char* dst, const char* src, const void*) { std::strcpy(dst, src); }
