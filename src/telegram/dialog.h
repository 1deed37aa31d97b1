// The blocking dialog steps every line process talks to its far end with:
// call it and wait for the answer, clear the line and wait for the
// confirmation, wait for a call or a clear, send a text framed by the
// start and end sequences, read characters into a buffer up to an end
// character, read an operator's input into receive buffer 0, ask for the
// far end's answer-back, wait some seconds without losing signals; the
// event tests; and the diagnostic service telegrams about a passport.
//
// Each step runs in the calling line process on its line's timers and the
// kernel's wait, so every other line goes on working meanwhile. A step
// returns its result code (2 done, 1 the far end cleared, 4 time out, 5 the
// long timer, 8 buffer full, 11 a breaking command, 15 the far end typed
// into our output, 33 distortion, 0 or less an end character) and, for a
// failure of the line, leaves its reason in ERR_LINE until the caller
// waits again. Nothing is reported to the operator here.
#pragma once

#include <cstdint>

#include "kernel/hooks.h"
#include "kernel/kernel.h"

struct t_pascom;

// The reason of the last failed step (a line error text), null when none.
extern const char* ERR_LINE;

logical put_request();
void put_break();
int get_request(int lin, int t);
int get_break(int lin, int t);
int get_who(int lin);
logical get_ao(int lin, char* aut);
// Waits t seconds on line l; a call, a clear and a command that come
// meanwhile are put back into the input for the caller's next wait.
void pause(int l, int t);
int put_text(int line, const char* buf, int rem);
int put_begin(int line);
int put_end(int line);
int put_comm(int lin, const char* buf, int rem, int end);
int put_comm_free(char* buf, int rem);
int put_time(char* buf);
int get_text(char* buf, const char* spis, int maxlen, int reg);
int read_comm(int lin, const char* spis, int reg, logical* dist);
void edit_word(int lin);
// The word delete of buffer area `area` of a line: the last stored
// character, the blanks and line ends before it and the word before those
// go, down to the first separator before the word, and never below
// position `floor` (where the text begins).
void del_last_word(int line, int area, int floor);
logical dist_char(int dl, int dist);
logical ck_break();
logical test_ln_OP_RM(int l);
int GetTmtCnfBrk(int line);
int GetTmtCnfReq(int line);
int GetTmtWtAo(int line);
logical test_timer();
logical test_timer_l();
logical test_print();
logical test_request();
logical test_break();
logical test_who();
logical test_att();
const char* go_reg(const char* t);
const char* go_prob(const char* t);
void f0_diag_P(const t_pascom* pass, int n);
void f0_diag_PP(const t_pascom* pass);

// What a step needs of the line protocols above the library: the share of
// an event that reaches a trunk or a keyboard-entry line inside a step, and
// the journal and direction texts of the diagnostic telegrams. The trunk
// room (trunk/commands.cpp, transmission.cpp, journal.cpp) and the service
// lines' room lend them while the program is loaded (DIALOG_HOOK below).
// Each starts empty, and a step does without an empty one: the command is
// not acted on, the end of output is not handed on, the text is none.
struct DialogHooks {
  // The keyboard-entry line's commands: during a pause (flag 0), and
  // inside a step.
  int (*sys_comm)(int flag);
  void (*sys_comm_d)();
  // The trunk line's command event, and its end of output on `line`.
  int (*sys_comm4)();
  int (*state_end)(int line);
  // The journal line of a telegram (out 0 received), and the state of the
  // directions of its route or scheme: new texts the caller frees, null
  // when there is none.
  char* (*form_jour)(const t_pascom* p, int out);
  char* (*diag_canal)(const t_pascom* p);
};

extern DialogHooks DLGHOOK;

// Sets a hook while the program is loaded, in the file that owns fn:
//   DIALOG_HOOK(state_end, f0_state_end);
#define DIALOG_HOOK(name, fn) LEND_HOOK(DLGHOOK, name, fn)
