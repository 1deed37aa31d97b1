// Stand-ins of the service lines (service/service.h) until their room is
// built.
#include "kernel/kernel.h"
#include "service/service.h"

// Bodies of reference, keyboard entry, test, enquiry and file lines: the
// idle body.
void prockcc() { f_null(); }
void proc3() { f_null(); }
void f_test() { f_null(); }
void proc_asy() { f_null(); }
void proc_fl() { f_null(); }
