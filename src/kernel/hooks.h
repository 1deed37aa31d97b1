// What the kernel needs from the floors above it. The kernel is the ground
// floor of the system: its files include only the kernel and the platform.
// Where the event selection, the input ring or a process body must reach a
// room above (the keyboard, the board-to-line translation, the title bar, a
// fatal message), that room lends the kernel a function here, the way an
// event loop takes a before-sleep function; where the kernel only needs to
// look at a room's state (the macro file, the line a measurement watches),
// the room lends it the address.
//
// Each hook is set once, by the room that owns the function, while the
// program is loaded (a static registration next to the function: see
// KERNEL_HOOK below); grep "KERNEL_HOOK(name" to find who lends a hook
// (counters alone comes and goes with the diagnostic line). The hooks on
// the path of every event (key, ring_event, resumed, macro while a file
// plays) are few and short, take an event by value where they only read
// it, and start as the kernel's own do-nothing defaults, so that the kernel
// calls them without a test: a room replaces them, never empties them.
// Every other hook starts empty, and an empty one the kernel does without
// (a test of the kernel alone may set one of its own and put the old one
// back).
#pragma once

#include <cstdint>

#include "kernel/siors.h"

struct KernelHooks {
  // --- sources of the event selection besides the deferred queues and the ring
  // Played macro input, every second turn of the selection while a macro
  // file plays: 1 and the event in ACT_PROC (super/macro.h: MACRO_read).
  int (*macro)();
  // The macro player's F_MACRO, the file that plays (0: none); data, read
  // at every turn instead of a call.
  const int16_t* macro_file;
  // The line monitor sees a played event of a process (super/input.cpp).
  void (*played)(SIORS* ev);
  // The console's keyboard without waiting: 1 and the key pair (scan code,
  // character) when a key is there (console/kb.cpp: KB_read).
  int (*key)(uint16_t& scan, uint16_t& cod);
  // A key the selection has taken: 1 when it is not for the console (a key
  // that stops a playing macro file, super/input.cpp).
  int (*key_kept)(uint16_t scan, uint16_t cod);
  // The console's timer expiry taken from the deferred queues or the ring,
  // before it is delivered (the macro player's timing).
  void (*console_timer)();

  // --- the input ring (lines room: the driver and the line layer)
  // The next event of the ring as its process sees it (the line layer's
  // get_rs: the driver's ready bits first, board input mapped to its line
  // and converted): 1 with it in *ev, 0 when nothing waits. By default the
  // ring's events as they are (ring_take).
  int (*ring_event)(SIORS* ev);
  // The logical line of an event in the board's form, -1 when none (the
  // attention filter).
  int (*line_of)(SIORS ev);
  // The line an ondulator measurement watches: process-level writes of its
  // events are refused while one of the two flags is set (the operator's
  // IsMsr and IsStartOnd, and PR_PEREX, -1 none). Data, read for every
  // event instead of a call.
  const int16_t* measuring[2];
  const int16_t* measured_line;
  // The diagnostic counters after every write to the ring; set only while
  // the driver's diagnostic line is shown (a hook that comes and goes with
  // it, so that the ring pays nothing for it otherwise).
  void (*counters)();
  // The raw code of a yield's resume event on a line: 'C', or 203 where
  // the line layer passes codes through unconverted.
  uint8_t (*resume_code)(int line);
  // Sends the next portion of a pending text; returns where the rest begins.
  const char* (*portion)(int line, const char* text);

  // --- processes
  // A process's local block, just taken: the line table and the line's
  // buffer windows learn of it (config and lines rooms).
  void (*loc_taken)(int line, void* loc);
  // The idle body's first word to the line of the event that started it
  // (246 on a configured line).
  void (*idle_start)(int line);
  // 1 when the line starts its work on a reserve machine (its line type).
  int (*works_on_reserve)(int line);
  // What the clock process's yield serves meanwhile (the day change and the
  // second tick).
  void (*clock_yield)(const SIORS& ev);
  // Before every resume: the running-process cell of the title bar.
  void (*resumed)();
  // Before the kernel sleeps in the pump: the screen catches up.
  void (*before_sleep)();

  // --- failures
  // Shows message n and ends the program; never returns (super room).
  void (*fatal)(int16_t n);
  // A debug report of a process in the protocol log: message `code`, or
  // with code 0 the text.
  void (*debug)(int16_t code, int proc, const char* text);
};

extern KernelHooks KHOOK;

// The kernel's own fatal failures (no memory for its tables): message n
// through the fatal hook, which ends the program.
[[noreturn]] void kernel_fatal(int16_t n);

// Sets a field of a hook table while the program is loaded, in the file that
// owns fn; every room's hook table is lent through it:
//   LEND_HOOK(KHOOK, translate, rs_translate);
#define LEND_HOOK_CAT2(a, b) a##b
#define LEND_HOOK_CAT(a, b) LEND_HOOK_CAT2(a, b)
#define LEND_HOOK(table, name, fn)                                                  \
  [[maybe_unused]] static const bool LEND_HOOK_CAT(lent_hook_, __LINE__) = [] { \
    table.name = fn;                                                                \
    return true;                                                                    \
  }()

// The kernel's own table:
//   KERNEL_HOOK(translate, rs_translate);
#define KERNEL_HOOK(name, fn) LEND_HOOK(KHOOK, name, fn)
