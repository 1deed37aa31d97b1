// Saving the configuration (config/saveconf.h).
#include "config/saveconf.h"

#include <cstdio>
#include <cstring>

#include "config/directions.h"
#include "config/services.h"
#include "config/subscribers.h"
#include "console/syswin.h"
#include "console/window.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "run/run.h"
#include "tables/params.h"

// Saves the changed configuration as a fixed sequence of steps, one per file. For each step
// save_conf derives a backup name from the whole list of names, has save_f copy the present file
// there, and only then calls the writer that replaces it. Two writers are called directly and
// three come through SAVECONF, whose empty entries make their steps pass over. The first failure
// stops the sequence, so later files stay untouched.
SaveConfHooks SAVECONF{};

namespace {

constexpr int STEPS = 5;

// Where the name's extension starts (its dot), or the end of the name.
size_t ext_at(const char* path) {
  // The scan runs backwards and stops at a path separator, so a dot in a directory name is not
  // taken: "D.1\CONF" gives 8, its full length.
  const size_t n = std::strlen(path);
  for (size_t k = n; k > 0; --k) {
    const char c = path[k - 1];
    if (c == '\\' || c == '/' || c == ':') break;
    if (c == '.') return k - 1;
  }
  return n;
}

// ASCII letter case and the kind of slash are ignored; other bytes, national letters included,
// must match exactly.
bool same_stem(const char* a, const char* b) {
  const size_t la = ext_at(a), lb = ext_at(b);
  if (la != lb) return false;
  for (size_t k = 0; k < la; ++k) {
    char x = a[k], y = b[k];
    if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = char(y - 'a' + 'A');
    if (x == '/') x = '\\';
    if (y == '/') y = '\\';
    if (x != y) return false;
  }
  return true;
}

// Copies the file at `from` whole to `to` (written beside and renamed over).
bool copy_whole(const char* from, const char* to) {
  const int in = ZUV_open(from, F_RDONLY);
  if (in < 0) return false;
  const int out = ZUV_creat_new(to);
  if (out < 0) {
    ZUV_close(in);
    return false;
  }
  // Zero from the read is the normal end, a negative value a failure; either way the new file is
  // closed, with ok telling ZUV_close_new the outcome.
  bool ok = true;
  char b[4096];
  for (;;) {
    const int n = ZUV_read(in, b, sizeof b);
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (ZUV_write(out, b, uint16_t(n)) != n) {
      ok = false;
      break;
    }
  }
  ZUV_close(in);
  return ZUV_close_new(out, to, ok ? 1 : 0) == 1;
}

// Ends the program after a failed step: the operator's exit, or at once
// (status 1) when he declines it.
[[noreturn]] void end_after_failure(WN_ts* w) {
  WN_undispl(w);
  zuv_end();
  zuv_failed_end();
}

}  // namespace

void backup_name(const char* const* files, int n, int k, char* out, size_t size) {
  if (!out || size == 0) return;
  out[0] = 0;
  if (!files || k < 0 || k >= n || !files[k]) return;
  // With T.A, T.B and T.C in the list, the backups are T.~~, T.~1 and T.~2.
  int earlier = 0;
  for (int j = 0; j < k; ++j)
    if (files[j] && same_stem(files[j], files[k])) ++earlier;
  char ext[16];  // ".~" and any count of earlier files
  if (earlier == 0) std::snprintf(ext, sizeof ext, ".~~");
  else std::snprintf(ext, sizeof ext, ".~%d", earlier);
  std::snprintf(out, size, "%.*s%s", int(ext_at(files[k])), files[k], ext);
}

int16_t save_f(const char* path, const char* backup) {
  if (!path || !path[0] || !backup || !backup[0]) return 0;
  if (!isFileExist(path)) {
    // A backup left from an earlier save would otherwise pass for the version just before this
    // one.
    if (isFileExist(backup) && ZUV_remove(backup) != 0) return 0;
    return 1;
  }
  return copy_whole(path, backup) ? 1 : 0;
}

int save_conf() {
  struct Step {
    const char* file;
    int16_t msg;
    // Built on each call, so the names and lent writers are those of the moment.
    int (*writer)();
  } const steps[STEPS] = {
      {NAME_CD, 283, SAVECONF.codes},      {NAME_NAPR, 284, save_napr},
      {NAME_SXEM, 285, SAVECONF.schemes},  {NAME_ABON, 286, save_abon},
      {NAME_COUNT, 286, SAVECONF.countries},
  };
  const char* files[STEPS];
  for (int k = 0; k < STEPS; ++k) files[k] = steps[k].file ? steps[k].file : "";
  WN_ts* w = wn[4];
  WN_clear(w);
  wn_draw_bord(4);
  WN_displ(w);
  WN_outtext(w, make_msg(282), 10, 1);
  print_razd(w, 2);
  for (int k = 0; k < STEPS; ++k) {
    const Step& s = steps[k];
    const int row = 3 + k;
    char t[120];
    std::snprintf(t, sizeof t, "%s %s", make_msg(s.msg), files[k]);
    WN_outtext(w, t, 1, row);
    if (!s.writer || !files[k][0]) continue;  // nothing here writes this file yet
    char backup[100];
    // Numbering counts skipped steps too, so a file's backup name does not depend on which writers
    // are lent.
    backup_name(files, STEPS, k, backup, sizeof backup);
    if (!save_f(files[k], backup)) {
      WN_outtxt(w, "Ошибка"_866, 40, row, 0xF0);
      wait_kb();
      end_after_failure(w);
    }
    if (!s.writer()) {
      WN_outtxt(w, "Ошибка записи"_866, 40, row, 0xF0);
      wait_kb();
      end_after_failure(w);
    }
    WN_outtext(w, "Нормально"_866, 40, row);
    proc_pause(2000);
  }
  // Reached only after the last step, so a failed save never clears the changed mark.
  end_conf();
  WN_undispl(w);
  return 1;
}
