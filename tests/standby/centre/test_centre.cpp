// zuv_test_centre: the centre as the program is, with two test line bodies
// in place of line protocols that are not built yet, for the test of a main
// and its reserve on one machine (twin_test.cpp). Once the start-up is over
// line 0 becomes a receiving line and line 1 a sending line:
//
//   line 0, from its far end, one command a line (ended by LF):
//     TLG <tag>          a telegram "ZCZC <tag> ..." for index 200001 is
//                        stored; "OK <tag>" is answered once it is stored
//     LINE <n> <state>   the line's state (set_state_line)
//     DIR <n> <state>    the direction's state (go_state_np)
//     CLOCK <minutes>    the centre's clock moved on that many minutes, as
//                        the operator's date setting moves it
//     SAVE               the directions file written
//     DUMP               C:\STATE.TXT: the state of every direction and line
//   line 1: takes each telegram of its direction, sends its text to its far
//   end and confirms it once the text has gone.
//
// On a reserve both wait until the reserve has become the main. A reserve
// that copied the main's archive at its start writes C:\SYNC.TXT: the
// first and last change stamp of the main during the copy. The program
// writes nothing else of its own; it ends as the centre does.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "config/directions.h"
#include "config/linestate.h"
#include "config/services.h"
#include "kernel/kernel.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "lines/rsl.h"
#include "operator/zuv_inf.h"
#include "platform/clock.h"
#include "run/clock.h"
#include "run/run.h"
#include "standby/standby.h"
#include "store/store.h"
#include "super/start.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "titlebar/cells.h"

namespace {

constexpr int RX = 0, TX = 1;

void take_local_block() {
  void* loc = give_mem(540, 0);
  if (TABLIN && P_LINE < QLINES) TABLIN[P_LINE].loc_ln = loc;
}

void command(const std::string& line, std::string& answers) {
  std::istringstream in(line);
  std::string word;
  in >> word;
  if (word == "TLG") {
    std::string tag;
    in >> tag;
    const std::string text = "ZCZC " + tag + "\r\nTEXT OF " + tag + "\r\nNNNN\r\n";
    t_pascom p{};
    p.route = 200;
    p.index = 1;
    p.prt = 3;
    p.ctg = 4;
    p.type_net = net_KC;
    p.nline = -1;
    p.ln_rec = uint16_t(P_LINE);
    p.rc_time = zuv_now();
    p.size = uint16_t(text.size());
    if (c_creat(&p, text.c_str())) answers += "OK " + tag + "\r\n";
  } else if (word == "LINE") {
    int n = -1, s = -1;
    in >> n >> s;
    if (n >= 0 && n < QLINES) set_state_line(n, t_stln(s), "", TRUE);
  } else if (word == "DIR") {
    int n = 0, s = -1;
    in >> n >> s;
    if (n > 0 && n < MAX_QNAPR && TB_NAPR[n]) go_state_np(TB_NAPR[n], t_stln(s));
  } else if (word == "CLOCK") {
    int minutes = 0;
    in >> minutes;
    plat::wall_set(plat::secs_to_wall(plat::wall_to_secs(plat::wall_now()) + 60 * minutes));
    clock_offset_save();
    time_read_dos();
    if (!isRESERV && isUnderLAN) SaveTmrForRsv(c_HOR);
    answers += "CLOCK\r\n";
  } else if (word == "SAVE") {
    if (save_napr()) answers += "SAVED\r\n";
  } else if (word == "DUMP") {
    std::ofstream out("STATE.TXT");
    for (int n = 1; n < MAX_QNAPR; ++n)
      if (TB_NAPR[n]) out << "napr " << n << " " << int(TB_NAPR[n]->status) << "\n";
    out << "unic " << UNIC_COMM << "\n";
    answers += "DUMPED\r\n";
  }
}

void receiver() {
  take_local_block();
  proc_wait_start_zuv();
  set_state(S_PB, TRUE);
  std::string line, answers, sending;
  bool in_flight = false;  // an answer is going out; the line says 252 when it has gone
  for (;;) {
    get_rs_p();
    if (ACT_PROC.sourc == EV_LINE && ACT_PROC.line == RX) {
      const char c = char(ACT_PROC.s);
      if (ACT_PROC.s == CODE_READY) {
        in_flight = false;
      } else if (c == '\n') {
        command(line, answers);
        line.clear();
      } else if (c != '\r' && uint8_t(c) < 0xF8) {
        line += c;
      }
    }
    if (!answers.empty() && !in_flight && empty(RX)) {
      sending = answers;
      answers.clear();
      in_flight = put_rs_t(RX, sending.c_str()) != 0;
    }
  }
}

void sender() {
  take_local_block();
  proc_wait_start_zuv();
  set_state(S_PB, TRUE);
  for (;;) {
    t_pascom* p = c_give();
    if (!p) {
      timer_start_n_55(TX, 2);
      get_rs_p();
      continue;
    }
    const char* t = c_give_t(p);
    const std::string text = t ? std::string(t, p->size) : std::string();
    put_rs_t(TX, text.c_str());
    timer_start_n(TX, 30);
    for (;;) {
      get_rs_p();
      if (ACT_PROC.sourc == EV_LINE && ACT_PROC.line == TX && ACT_PROC.s == CODE_READY) break;
      if (ACT_PROC.sourc == EV_TIMER && ACT_PROC.s == CODE_TIMER) break;
    }
    timer_end_n(TX);
    p->tr_time = zuv_now();
    p->ln_tr = uint16_t(TX);
    c_destroy(p);
  }
}

void test_bodies() {
  // A reserve that copied the main's archive: the window of the main's
  // change stamps during the copy, for the test to see how far they moved.
  if (isRESERV && RsvTarxRestoreFromLan)
    std::ofstream("SYNC.TXT") << NStartEventSync << " " << NLastEventSync << "\n";
  proc_restart(RX, receiver);
  proc_restart(TX, sender);
}

}  // namespace

int main(int argc, char** argv) {
  ZUV_INF_SHOWN = test_bodies;
  return zuv_main(argc, argv);
}
