// The run's settings and the ends of the run: what the command line set,
// the state of the start-up and the exit status, and the ends that every
// room calls. The orderly end, the exit window and the SIGTERM mark are the
// program's start and stop (super/start.cpp), lent through RUN; the ends
// that need no more than the kernel and the screen are here.
#include "run/run.h"

#include "console/kb.h"
#include "console/table.h"
#include "kernel/kernel.h"
#include "platform/screen.h"

int16_t PAR_DEBUG = 0;
const char* NAME_CONF = nullptr;
int16_t isUnderLAN = 0, isUnderDrvLAN = 0, VERIFY_SP_MEM = 0;
char devLANevt = 0, devLANtrx = 0;
uint16_t start_code_s = 0;
int16_t REQUEST_NEW_DAY = 0;
int ZUV_EXIT_STATUS = 0;
int16_t T_LINE = 0, T_NX = 2, T_NX_MEM = 28, T_NX_INF = 37, T_NX_ERR = 37;
int16_t N_LINE_F = 2, K_LINE_F = 11, T_LINE_F = 2;
uint16_t NLINES_TIME = 0, NLINES_FON = 0;
bool RUN_CONSOLE_UP = false;
bool RUN_LINE_OPEN = false;
int RUN_START_SCROLLS = 0;

RunHooks RUN{};

void F_END() {
  if (RUN.end) RUN.end();
  proc_exit_to_main();
}

int zuv_end() { return RUN.exit_window ? RUN.exit_window() : 0; }

int zuv_end_requested() { return RUN.end_requested ? RUN.end_requested() : 0; }
TABLE_HOOK(ending, zuv_end_requested);

bool wait_window_key(const std::function<void()>& other) {
  for (;;) {
    get_rs_p();
    if (zuv_end_requested()) return false;
    if (ACT_PROC.sourc == EV_KEY) {
      KB_SCAN = ACT_PROC.p.inf[0];
      KB_COD = ACT_PROC.s;
      return true;
    }
    if (other) other();
  }
}

void zuv_failed_end() {
  if (ZUV_EXIT_STATUS == 0) ZUV_EXIT_STATUS = 1;
  F_END();
}

void zuv_restart() {
  ZUV_EXIT_STATUS = 3;
  F_END();
}

void zuv_quick_exit(int status) {
  ZUV_EXIT_STATUS = status;
  proc_exit_to_main();
}

void zuv_refuse(const char* cp866_text) {
  plat::screen_shutdown();  // give the terminal back before the message
  zuv_print(cp866_text);
  ZUV_EXIT_STATUS = 1;
  proc_exit_to_main();
}
