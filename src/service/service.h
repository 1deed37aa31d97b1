// Service lines (reference, keyboard entry, test, enquiry, file) (not built yet): what other rooms call of it.
// Stand-ins: src/pending/service/service.cpp.
#pragma once

// Process bodies: reference service, keyboard entry, test, account
// enquiry and file lines.
void prockcc();
void proc3();
void f_test();
void proc_asy();
void proc_fl();
