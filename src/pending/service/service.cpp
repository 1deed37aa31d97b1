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

// Bodies of test and file lines: the idle body.
void f_test() { f_null(); }
void proc_fl() { f_null(); }

// No place-holders are known: the template is copied as it is.
void m_convert(char* dst, const char* src, const void*) { std::strcpy(dst, src); }
