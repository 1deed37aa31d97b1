// What some stand-ins are asked, for the tests of the rooms that call them:
// while PENDING_SEEN is set, the stand-ins below call it with their name
// and arguments before they do their nothing.
//
//   prot_state (line, state, text), write_prot (text), write_prot_t_time,
//   the operator line's dialogs dil_put_comm (call), f_ck_rocket,
//   f_timer_rocket, put_comm_rocket
//
// Not a stand-in itself (no room will own it): compiled always. When the
// room of such a stand-in is built, the tests that watched it here read the
// room's own files instead.
#pragma once

struct PendingCall {
  const char* fn;    // the function asked
  int a = 0, b = 0;  // its number arguments, in order
  const char* text = nullptr;
  int c = 0;         // a third number argument
};

extern void (*PENDING_SEEN)(const PendingCall& call);

inline void pending_seen(const PendingCall& call) {
  if (PENDING_SEEN) PENDING_SEEN(call);
}
