// Program start and stop. zuv_main is main's sequence: the command line,
// the clean-up of left-over temporary files, the start-up sequence zuv_start
// (a table of steps, each shown as a row of the start-up window, with the
// file window for the steps that read a file), the creation of the
// processes, and the hand-over to the kernel. F_END is the one orderly end:
// it stops the boards, closes the context file, the windows, the timer and
// every file, and returns to zuv_main, which gives the exit status.
//
// The command-line settings, the exit status and the writers of the start-up
// window are the run's (run/run.h); the orderly end, the exit window and the
// SIGTERM mark are lent to it from here. Called by main (zuv_main), by every
// room that meets an unrecoverable error (F_END, t_err, file_err) and by the
// console's exit window (zuv_end). A refused command line or configuration
// list ends with status 1 before the console exists; any other start-up
// failure (and a fatal error) shows its message, waits for a key and ends
// through F_END with status 1; the operator's exit ends with 0, "restart the
// computer" with 3. Whatever is left printed on the terminal ends with a line
// break. SIGTERM and SIGHUP (the terminal went away) end the program through
// F_END, which gives the terminal back; SIGINT (Ctrl-C) asks the operator's
// exit question.
#include "super/start.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "boards/startwork.h"
#include "boards/vobcmd.h"
#include "boards/vobinf.h"
#include "boards/vobload.h"
#include "config/directions.h"
#include "config/hardware.h"
#include "config/lines.h"
#include "config/params.h"
#include "config/subscribers.h"
#include "console/kb.h"
#include "console/window.h"
#include "exchange/config.h"
#include "exchange/exchange.h"
#include "files/files.h"
#include "kernel/hooks.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "lines/buffer.h"
#include "lines/prgrs.h"
#include "lines/rsl.h"
#include "messages/messages.h"
#include "office/office.h"
#include "operator/operator.h"
#include "platform/clock.h"
#include "platform/cp866.h"
#include "platform/drives.h"
#include "platform/emulator/board_emulator.h"
#include "platform/failure.h"
#include "platform/fiber.h"
#include "platform/keyboard.h"
#include "platform/pump.h"
#include "platform/screen.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "protlog/protlog.h"
#include "standby/standby.h"
#include "stat/stat.h"
#include "store/store.h"
#include "super/clock.h"
#include "super/clockproc.h"
#include "super/fon.h"
#include "super/parproc.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/hardware.h"
#include "tables/linetrace.h"
#include "tables/params.h"
#include "tables/types.h"
#include "telegram/telegram.h"
#include "trunk/trunk.h"

void (*F_END_TRACE)(const char* step) = nullptr;
test_body (*BODY_FOR_LINE)(int line) = nullptr;

namespace {

int end_depth = 0;  // F_END entered (a failure inside it must not loop)

// Signals: the handler only notes the signal and wakes the pump through a
// pipe; the pump's handler turns it into the exit key for the console.
volatile sig_atomic_t sig_term = 0, sig_int = 0;
int sig_pipe[2] = {-1, -1};
int end_requested = 0;
uint64_t end_nudge = 0;  // the pending call of end_nudge_keys, 0 none

// An end asked for by a signal while a field or a question waits for the
// operator: such a wait takes no window key, so until the console process
// reaches its end, every second an Esc closes what waits, and a Ctrl+F10
// behind it makes the window return (it sees the end asked for). A loop
// that ignores Esc only waits a second for the next.
constexpr uint64_t kEndNudgeMs = 1000;
void end_nudge_keys() {
  end_nudge = 0;
  if (!end_requested) return;
  if (!plat::key_waiting()) {
    plat::key_inject(1, 27);
    plat::key_inject(103, 0, plat::kShiftCtrl);
  }
  end_nudge = plat::call_at(plat::mono_ms() + kEndNudgeMs, end_nudge_keys);
}

void on_signal(int s) {
  if (s == SIGTERM || s == SIGHUP) sig_term = 1;  // SIGHUP: the terminal went away
  else sig_int = 1;
  if (sig_pipe[1] >= 0) {
    char c = 'x';
    [[maybe_unused]] ssize_t r = write(sig_pipe[1], &c, 1);
  }
}

void signals_install() {
  if (sig_pipe[0] < 0 && pipe2(sig_pipe, O_NONBLOCK | O_CLOEXEC) != 0) sig_pipe[0] = sig_pipe[1] = -1;
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

// The pump's side: runs between events, never inside a process switch.
void signals_serve() {
  char buf[16];
  while (sig_pipe[0] >= 0 && read(sig_pipe[0], buf, sizeof buf) > 0) {
  }
  if (sig_term) {
    sig_term = 0;
    end_requested = 1;
    plat::key_inject(103, 0, plat::kShiftCtrl);  // makes any open window return
    if (!end_nudge) end_nudge = plat::call_at(plat::mono_ms() + kEndNudgeMs, end_nudge_keys);
  }
  if (sig_int) {
    sig_int = 0;
    plat::key_inject(103, 0, plat::kShiftCtrl);  // Ctrl+F10: the exit question
  }
}

void signals_watch() {
  if (sig_pipe[0] >= 0) plat::watch_fd(sig_pipe[0], EPOLLIN, [](uint32_t) { signals_serve(); });
}

void signals_remove() {
  signal(SIGTERM, SIG_DFL);
  signal(SIGHUP, SIG_DFL);
  signal(SIGINT, SIG_DFL);
  if (sig_pipe[0] >= 0) {
    plat::unwatch_fd(sig_pipe[0]);
    close(sig_pipe[0]);
    close(sig_pipe[1]);
  }
  sig_pipe[0] = sig_pipe[1] = -1;
  sig_term = 0;
  sig_int = 0;
  if (end_nudge) plat::cancel_call(end_nudge);
  end_nudge = 0;
}

void trace(const char* step) {
  if (F_END_TRACE) F_END_TRACE(step);
}

void refuse(char c) {
  char line[80];
  std::snprintf(line, sizeof line, "\r\nHевеpный паpаметp -%c"_866, c);
  zuv_print(line);
  zuv_print("\r\nДопустимы: [-V, -D, -N, -Rxy , -Fname]\r\n"_866);
}

// A label padded with blanks to n characters.
void pad(char* out, size_t size, const char* t, int n) {
  std::snprintf(out, size, "%-*s", n, t);
}

// ---------------------------------------------------------------------------
// The start-up steps.

char info[80];  // the information text of the step that just ran

const char* nm(const char* s) { return s ? s : ""; }

void step_fail_t(int16_t n, const char* t = nullptr) { t_err(n, t); }
void step_fail_f(int16_t n, const char* t = nullptr) { file_err(n, t); }

// A file step's result: 1 .. n shows message first + result - 1 in the file
// window, any other non-zero result message `other` (with 0 it counts as
// success).
void file_result(int r, int16_t first, int n, int16_t other) {
  if (r >= 1 && r <= n) step_fail_f(int16_t(first + r - 1));
  if (r && other) step_fail_f(other);
}

void st_driver() {
  if (!rs_start()) step_fail_t(346);
  std::snprintf(info, sizeof info, "Уст %02d Кан %02d"_866, int(Q_DEVICE), int(Q_CHANEL));
  // Lines whose emulated far end cannot listen (the driver's rows below
  // say where and why): named on the step's row, which stays in sight.
  const std::vector<plat::emu::FarFault> gone = plat::emu::far_faults();
  const size_t at = std::strlen(info);
  if (gone.size() == 1)
    std::snprintf(info + at, sizeof info - at, " Лн %03d без дальнего конца"_866, gone[0].line);
  else if (gone.size() > 1)
    std::snprintf(info + at, sizeof info - at, " Лн %03d и ещё %d без д/к"_866, gone[0].line, int(gone.size() - 1));
}

void st_hard() {
  file_result(vob_st(), 366, 3, 369);
  std::snprintf(info, sizeof info, "Линий %04d Феж %02d"_866, int(QLINES), int(Q_DEVICE));
  NLINES_TIME = QLINES;
  NLINES_FON = uint16_t(QLINES_TOTAL - 1);
  inf_vob_start();
  P_LINE = NLINES_FON;
}

void st_lan() {
  int r = StartLAN();
  if (r == 1) step_fail_f(0, "Нет памяти"_866);
  if (r) step_fail_f(0, "Ошибка инициализации LAN"_866);
  if (isUnderDrvLAN) {
    if (const uint8_t* conf = GetDriverConf()) {
      int nodes = conf[1046] | (conf[1047] << 8);
      for (int i = 0; i < nodes && T_NX_INF + 7 * i < 78; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "%.6s", reinterpret_cast<const char*>(conf + 139 + 16 * i));
        WN_outtxt(wn[2], name, T_NX_INF + 7 * i, T_LINE, 0x1F);
      }
    }
  }
}

void st_napr() { file_result(route_start(), 370, 3, 373); }

void st_at() {
  file_result(at_st(), 374, 3, 377);
  if (C_NUMBER_ASIDE[0]) std::snprintf(info, sizeof info, "%s", "Файл сокp. номеpов pасписан, стаpый: .OLD"_866);
}

void st_cont0() {
  int r = cont_start_0();
  if (r == 1) step_fail_t(347);
  if (r == 2) std::snprintf(info, sizeof info, "%s", "Файл контекста pасписан"_866);
  else if (r) step_fail_t(348);
}

void st_cont() {
  int r = cont_start();
  if (r == 1) step_fail_t(349);
  if (r) step_fail_t(350);
}

void st_tarx() { file_result(tarx_start(), 378, 5, 382); }

void st_sxem() { file_result(start_sxem(), 383, 3, 0); }

void st_opi() {
  if (!start_opi()) step_fail_f(386);
}

void st_find() {
  if (!s_start_find()) step_fail_f(387);
}

void st_stat() {
  int r = ts_stat_st();
  if (r == 1) {
    WN_outtxt(wn[2], "Ошибка файла статистики"_866, T_NX_INF, T_LINE, 0x1F);
    file_lab(nullptr);
    step_fail_f(388);
  }
  if (r == 2) std::snprintf(info, sizeof info, "%s", "Файл статистики pасписан"_866);
  else if (r) {
    WN_outtxt(wn[2], "Ошибка старта статистики"_866, T_NX_INF, T_LINE, 0x1F);
    step_fail_t(351);
  }
}

void st_kks() {
  int r = ts_kks_st();
  if (r == 1) step_fail_t(354);
  if (r == 2) std::snprintf(info, sizeof info, "%s", "Файл CKK       pасписан"_866);
  else if (r) step_fail_t(355);
}

void st_buf() {
  int r = bufer_start(NAME_BUF);
  if (r == 1) step_fail_t(356);
  if (r == 2) step_fail_t(357);
}

void st_rsl() {
  if (RSL_START(QLINES_TOTAL)) step_fail_t(358);
}

void st_ypr() {
  if (!YprStart(QLINES_TOTAL)) step_fail_t(359);
}

void st_vob() {
  if (!isRESERV && !vob_auto(&T_LINE, 2)) step_fail_t(360);
  rs_inf(1);
}

void st_arx() {
  int r = start_arx();
  if (r == 1) step_fail_f(389);
  if (r == 2) step_fail_t(361);
  if (r == 3) step_fail_f(390);
}

void st_count() { count_st(); }

void st_abon() { abon_st(); }

// The body of line k's process for its type.
proc_body body_for(int k, int type) {
  proc_body body = f_null;
  if (type >= 0 && type < Q_TPLN && PAR_PROC[type].fun) body = PAR_PROC[type].fun;
  if (type == 21 && TABLIN[k].num_exp_line != 1) body = ibm_op1;  // tln_IBM
  if (BODY_FOR_LINE)
    if (proc_body own = BODY_FOR_LINE(k)) body = own;
  return body;
}

void st_proc() {
  if (!proc_start_start(QLINES_TOTAL)) step_fail_t(362);
  for (int k = 0; k < QLINES; ++k) {
    const int type = int(TABLIN[k].type_line);
    const int stack = type >= 0 && type < Q_TPLN && PAR_PROC[type].fun ? PAR_PROC[type].stksize : 3000;
    if (!proc_start_st(k, body_for(k, type), stack)) zuv_diag_p();
  }
  if (!proc_start_st(NLINES_TIME, time_diag_start, 3500)) zuv_diag_p();
  if (!proc_start_st(NLINES_FON, zuv_fon, 3500)) zuv_diag_p();
  std::snprintf(info, sizeof info, "%04d Пpоцессов"_866, int(QLINES_TOTAL));
}

void st_prot() {
  if (prot_st()) step_fail_t(363);
}

void st_cod() { proc1_st_cod(); }

enum { FW_NONE, FW_NAME, FW_TITLE };

struct ZStep {
  const char* label;   // while the step runs
  const char* done;    // when it is done (null: the same)
  int pad_run, pad_done;
  int fw;              // the file window
  char* const* file;   // its file name (FW_NAME) ...
  const char* title;   // ... or its name/title text
  void (*run)();
  int only;            // 1: only with -N
};

const ZStep STEPS[] = {
    {"Дpайвеp VOB"_866, nullptr, 0, 0, FW_NAME, &NAME_CONFRS, nullptr, st_driver, 0},
    {"Конфигуpация ФЕЖ"_866, nullptr, 0, 0, FW_NAME, &NAME_HARD, nullptr, st_hard, 0},
    {nullptr, "Инициализация LAN"_866, 0, 0, FW_NAME, &NAME_EVNT, nullptr, st_lan, 1},
    {"Конфигуpация л/н"_866, nullptr, 0, 0, FW_NAME, &NAME_NAPR, nullptr, st_napr, 0},
    {"Конфигуpация АТ"_866, nullptr, 0, 0, FW_NAME, &NAME_CONF_AT, nullptr, st_at, 0},
    {"Файл контекста"_866, nullptr, 0, 0, FW_NONE, nullptr, nullptr, st_cont0, 0},
    {"Контекст pаботы ЗУВ"_866, nullptr, 0, 0, FW_NONE, nullptr, nullptr, st_cont, 0},
    {"Текущий аpхив"_866, nullptr, 0, 0, FW_NAME, nullptr, "Текущий архив"_866, st_tarx, 0},
    {"Схемы"_866, nullptr, 24, 24, FW_NAME, &NAME_SXEM, nullptr, st_sxem, 0},
    {"Файл описей"_866, nullptr, 23, 24, FW_NAME, &NAME_OPI, nullptr, st_opi, 0},
    {"Файл поиска"_866, nullptr, 23, 24, FW_NAME, &NAME_FIND, nullptr, st_find, 0},
    {"Статистика"_866, nullptr, 24, 24, FW_NONE, nullptr, nullptr, st_stat, 0},
    {"Статистика СКК"_866, nullptr, 24, 24, FW_NONE, nullptr, nullptr, st_kks, 0},
    {"Буфеpа линий"_866, nullptr, 0, 0, FW_NONE, nullptr, nullptr, st_buf, 0},
    {"RSL", nullptr, 0, 0, FW_NONE, nullptr, nullptr, st_rsl, 0},
    {"YPR", nullptr, 0, 0, FW_NONE, nullptr, nullptr, st_ypr, 0},
    {"Загpузка VOB"_866, nullptr, 0, 0, FW_TITLE, nullptr, "Загрузка ФЕЖ"_866, st_vob, 0},
    {"Д. архив"_866, "Д. аpхив"_866, 0, 0, FW_TITLE, nullptr, "Долговpеменный аpхив"_866, st_arx, 0},
    {"Страны"_866, nullptr, 0, 0, FW_TITLE, nullptr, "Коды стран"_866, st_count, 0},
    {"Абоненты"_866, nullptr, 0, 0, FW_TITLE, nullptr, "Абоненты"_866, st_abon, 0},
    {"Пpоцессы"_866, nullptr, 0, 0, FW_NONE, nullptr, nullptr, st_proc, 0},
    {"Стаpт Прот"_866, nullptr, 0, 0, FW_NONE, nullptr, nullptr, st_prot, 0},
    {"Тарифы"_866, nullptr, 10, 10, FW_NAME, &NAME_CD, nullptr, st_cod, 0},
};

void run_step(const ZStep& s) {
  if (s.only && !isUnderLAN) return;
  if (end_requested) F_END();
  const char* label = s.label ? s.label : (isUnderDrvLAN ? "Иниц. др-ра LAN  "_866 : "Инициализация LAN"_866);
  char text[40];
  pad(text, sizeof text, label, s.pad_run);
  wr_start(&T_LINE, T_NX, text, 0x9F);
  char mem[16] = {0};
  inf_mem_t(mem);
  wr_start(&T_LINE, T_NX_MEM, mem, 0x1F);
  const int16_t row = T_LINE;
  const int scrolls = RUN_START_SCROLLS;
  bool fw = false;
  bool show = s.fw != FW_NONE && !(s.run == st_vob && isRESERV);
  if (show && s.fw == FW_NAME) file_win_clear(s.file ? nm(*s.file) : s.title), fw = true;
  if (show && s.fw == FW_TITLE) file_lab(s.title), fw = true;
  info[0] = 0;
  plat::clear_failure_note();  // what the step's own failure will show
  s.run();
  if (fw) file_norm();
  // The label again and the information on the step's own row, which rows
  // of the step's own below it may have scrolled up.
  int16_t at = int16_t(row - (RUN_START_SCROLLS - scrolls));
  if (at >= 0) {
    pad(text, sizeof text, s.done ? s.done : label, s.pad_done);
    wr_start(&at, T_NX, text, 0x1F);
    if (info[0]) wr_start(&at, T_NX_INF, info, 0x1F);
  }
  if (s.run == st_abon) {
    if (!init_DNS_TEXT()) zuv_failed_end();
    InitTemplateKwitRItlnPT();
  }
  ++T_LINE;
}

// The stop statistics of the centre from the last save of the context file.
void stop_statistics(uint32_t now) {
  uint8_t b[20];
  if (F_SYS < 0 || ZUV_lseek(F_SYS, 0, SEEK_SET) != 0 || ZUV_read(F_SYS, b, 20) != 20) return;
  if (!isRESERV) {
    uint32_t t_time = uint32_t(b[16]) | uint32_t(b[17]) << 8 | uint32_t(b[18]) << 16 | uint32_t(b[19]) << 24;
    uint32_t since_now = now - ZUVbegUnixDate(now);
    if (t_time != 0 && ZUVbegUnixDate(now) == ZUVbegUnixDate(t_time)) {
      STAT_ZUV.ST_STOP += 1;
      uint32_t since_then = t_time - ZUVbegUnixDate(t_time);
      // A context saved "later" than now (the clock was set back) adds nothing.
      if (since_now > since_then) STAT_ZUV.ST_TIME_STOP += since_now - since_then;
    } else {
      STAT_ZUV.ST_STOP = 1;
      STAT_ZUV.ST_TIME_STOP = since_now;
    }
  }
  control_stat_zuv();
}

}  // namespace

namespace {
// A line moved between a direction and the reserve: its process starts anew
// with the body of its new type.
int restart_line(int line, t_tpln type) {
  if (!TABLIN || line < 0 || line >= QLINES) return 0;
  return proc_restart(line, body_for(line, int(type)));
}
}  // namespace
LINEOPS_HOOK(restart, restart_line);

void zuv_begin_run() {
  PAR_DEBUG = 0;
  NAME_CONF = nullptr;
  isUnderLAN = isUnderDrvLAN = VERIFY_SP_MEM = 0;
  isRESERV = 0;
  devLANevt = devLANtrx = 0;
  ZUV_EXIT_STATUS = 0;
  end_depth = 0;
  end_requested = 0;
  RUN_CONSOLE_UP = false;
  RUN_LINE_OPEN = false;
  T_LINE = 0;
  NLINES_TIME = NLINES_FON = 0;
  DEBUG = 0;
  errMemory = 0;
}

namespace {

int finish() {
  signals_remove();
  plat::screen_flush();
  plat::screen_shutdown();
  if (RUN_LINE_OPEN) zuv_print("\n");  // the shell's prompt on a line of its own
  kernel_reset();
  plat::unlock_data_dir();
  return ZUV_EXIT_STATUS;
}

}  // namespace

// ---------------------------------------------------------------------------

int anl_par(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (a[0] != '-') {
      refuse(a[0]);
      return 0;
    }
    switch (std::toupper(static_cast<unsigned char>(a[1]))) {
      case 'D':
        PAR_DEBUG = 1;
        break;
      case 'F':
        NAME_CONF = a + 2;
        break;
      case 'N':
        isUnderLAN = 1;
        isUnderDrvLAN = (a[2] == 'D' || a[2] == 'd') ? 1 : 0;
        break;
      case 'R':
        if (!a[2] || !a[3]) {
          refuse(a[1]);
          return 0;
        }
        isRESERV = 1;
        devLANevt = a[2];
        devLANtrx = a[3];
        break;
      case 'V':
        VERIFY_SP_MEM = 1;
        break;
      default:
        refuse(a[1]);
        return 0;
    }
  }
  return 1;
}

void delTemp() {
  // Only the centre's own data directory (drive C) is cleaned, never the
  // host's root: the entries there whose name is 8 characters without a dot
  // and whose length is 0.
  if (plat::drive_dir('C').empty()) return;
  ffblk ff{};
  int r = ZUV_findfirst("C:\\*", &ff, FA_HIDDEN | FA_SYSTEM);
  while (r == 0) {
    if (!(ff.ff_attrib & FA_DIREC) && ff.ff_fsize == 0 && std::strlen(ff.ff_name) == 8 &&
        !std::strchr(ff.ff_name, '.')) {
      std::string path = std::string("C:\\") + ff.ff_name;
      ZUV_remove(path.c_str());
    }
    r = ZUV_findnext(&ff);
  }
}

void zuv_diag_p() { t_err(345, nullptr); }

void zuv_start() {
  plat::clear_failure_note();
  if (start_file_s()) {
    zuv_print("\n\nОшибка в конфигуpационном файле!!"_866);
    wr_start_failure();
    zuv_refuse("\nPабота невозможна"_866);
  }
  T_LINE = 0;
  plat::screen_init();
  displ_start();
  RUN_CONSOLE_UP = true;
  for (const ZStep& s : STEPS) run_step(s);

  if (!isRESERV) {
    if (isUnderLAN) t_ask(0, "Ждем старта Резерва ?"_866);
    StartWork();
  } else {
    for (int k = 0; k < Q_CHANEL && k < Q_VOB; ++k) {
      VOB[k].regim = 50;
      if (INF_RS) INF_RS[k].ZAGR = 50;
    }
  }
  time_read_dos();
  uint32_t now = ZUVdostounix(&TEK_DAT, &TEK_TIME);
  time_start(QLINES_TOTAL, NLINES_TIME);
  for (int k = 0; k < QLINES_TOTAL; ++k) {
    timer_start_n(k, 1);
    if (TABLIN && TABLIN[k].stat_ln) {
      TABLIN[k].stat_ln->time_p_BD = int32_t(now);
      TABLIN[k].stat_ln->time_p_BA = int32_t(now);
      TABLIN[k].stat_ln->time_p_CB = int32_t(now);
    }
    // Each line's own record, with the start times just set.
    control_stat_line(k);
  }
  stop_statistics(now);
  LoadParLine();
  WN_clear(wn[2]);
  // The start-up has finished: the input ring takes every event from now on
  // (until now only timers other than the clock's second). The firmware
  // writer opens it too, but not on a reserve or when no board answered:
  // without this a reserve's clock would never get its second, the reserve
  // line its next step, nor the lines of a new main their commands after a
  // switch-over.
  enableWriteToBufRead = TRUE;
}

namespace {

[[noreturn]] void orderly_end() {
  // A failure inside the orderly end: leave at once.
  if (++end_depth > 1) proc_exit_to_main();
  trace("boards");
  for (int k = 0; k < Q_CHANEL; ++k) {
    clear_commut(k);
    if (isRESERV || !isUnderLAN) get_stop(k);
  }
  if (!isRESERV && isUnderLAN) {
    trace("journal");
    SaveTmrForRsv(23);
  }
  trace("context");
  file_sys_e();
  trace("windows");
  for (WN_ts* w : wn)
    if (w) WN_delete(w);
  trace("timer");
  end_driv();
  trace("files");
  ZUV_closeall();
  fdZuvMsg = fdZuvFrm = -1;
  trace("yield");
  if (plat::fiber_current() >= 0) rs_go_fon();
  trace("ports");
  rs_inf(0);
  CloseAllRs();
  plat::sound_tone(0);
  trace("exit");
  proc_exit_to_main();
}

int end_requested_lent() { return end_requested; }

}  // namespace
RUN_HOOK(end, orderly_end);
RUN_HOOK(end_requested, end_requested_lent);

// The kernel's own failures (no memory for its tables or a local block).
namespace {
void kernel_fatal_end(int16_t n) { fatal_error(n, nullptr); }
}  // namespace
KERNEL_HOOK(fatal, kernel_fatal_end);

// The exit window: the question, the password, then the orderly end.
namespace {
int exit_window() {
  if (!t_ask(406, nullptr)) return 0;
  if (isSetPassword()) {
    t_ask(0, "Выход из ЗУВ защищен паролем"_866);
    return 0;
  }
  test_debug(P_LINE, 304);
  F_END();
}
}  // namespace
RUN_HOOK(exit_window, exit_window);

int zuv_main(int argc, char** argv) {
  zuv_begin_run();
  {
    // Settings the centre cannot take refuse the start before anything
    // runs on them.
    std::string why;
    if (!plat::settings_load({}, &why)) {
      zuv_print(cp866::from_utf8("\n" + why + "\n").c_str());
      ZUV_EXIT_STATUS = 1;
      return finish();
    }
  }
  plat::clock_init();
  // The operator's date offset belongs to the clock from its first reading:
  // the start-up's own times (the context, the stop and line statistics)
  // are the program's clock, not the host's.
  clock_offset_load();
  signals_install();
  signals_watch();
  plat::sound_tone(0);
  {
    // One centre per data directory: the lock comes before the clean-up, so
    // that a second centre never deletes the first one's temporary files.
    std::string why;
    if (!plat::lock_data_dir(&why)) {
      zuv_print(cp866::from_utf8("\n" + why + "\n").c_str());
      ZUV_EXIT_STATUS = 1;
      return finish();
    }
  }
  delTemp();
  if (!anl_par(argc, argv)) {
    ZUV_EXIT_STATUS = 1;
    return finish();
  }
  start_code_s = uint16_t(reinterpret_cast<uintptr_t>(&zuv_main) >> 16);
  P_VIZ = 0;
  REQUEST_NEW_DAY = 0;
  START_ZUV = 1;
  if (!F_fstart(50)) {
    zuv_print("\n\nМало свободных дескрипторов файлов!!"_866);
    zuv_print("\nPабота невозможна"_866);
    ZUV_EXIT_STATUS = 1;
    return finish();
  }
  if (PAR_DEBUG) DEBUG = 1;
  time_read_dos();
  try {
    zuv_start();
    signals_watch();
    P_LINE = NLINES_FON;
    if (PAR_DEBUG) debug_inf();
    // No fault handlers are hooked here: floating-point faults are masked on
    // this platform and an invalid instruction cannot be resumed. The second
    // snapshot, taken where they would have changed the watched bytes, stays.
    if (PAR_DEBUG) debug_inf();
    P_LINE = PROC_FON;
    proc_go();
  } catch (const ProcExit&) {
    // The start-up ended the run (a refusal, a failed step): it has unwound.
  }
  return finish();
}

// The reset: the run's state as loaded, the start-up window and the file
// window empty.
namespace {
void start_reset() {
  zuv_begin_run();
  start_code_s = 0;
  REQUEST_NEW_DAY = 0;
  T_LINE_F = N_LINE_F;
  info[0] = 0;
  RUN_START_SCROLLS = 0;
}
}  // namespace
RESET_ON(RESET_SUPER, start_reset);
