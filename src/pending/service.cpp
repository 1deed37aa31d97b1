// Stand-ins of the service lines (service/service.h) until their room is
// built.
#include "kernel/kernel.h"
#include "service/service.h"

// Bodies of reference, keyboard entry, test, enquiry and file lines: the
// idle body.
__attribute__((weak)) void prockcc() { f_null(); }
__attribute__((weak)) void proc3() { f_null(); }
__attribute__((weak)) void f_test() { f_null(); }
__attribute__((weak)) void proc_asy() { f_null(); }
__attribute__((weak)) void proc_fl() { f_null(); }
