// Stand-ins of the operator lines' command-result handlers
// (position/cmdres.h) until they are built: the line is cleared and its
// state stays; no recorded command concerns the process. Each tells the
// tests it was asked (kernel/trace.h).
#include "kernel/trace.h"
#include "position/cmdres.h"
#include "telegram/dialog.h"

void f_sys_comm() { pending_seen({"f_sys_comm"}); }
void f_err_comm(logical with_break) {
  pending_seen({"f_err_comm", with_break});
  if (with_break) put_break();
}
void f_err_ao(logical flag) { pending_seen({"f_err_ao", flag}), put_break(); }
void f_rem_comm() { pending_seen({"f_rem_comm"}), put_break(); }
void f_ower_comm() { pending_seen({"f_ower_comm"}), put_break(); }
void f_break_comm() { pending_seen({"f_break_comm"}), put_break(); }
void f_BD_comm() { pending_seen({"f_BD_comm"}), put_break(); }
logical is_ck_proc1() { return 0; }
int put_err_list() { return pending_seen({"put_err_list"}), 17; }
