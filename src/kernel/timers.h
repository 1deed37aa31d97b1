// Kernel timers, the program's clock (DOS date and time advanced by the tick),
// tone sequences, and the conversions between DOS dates and seconds.
//
// Every process has one normal timer (seconds or 55-ms ticks) and one long
// timer (tens of seconds); an expiry arrives as an event of kind 0x32. The
// tick (timerint) hangs on the platform pump's 55-ms tick from time_start to
// end_driv. Timer start and stop ignore a process number outside the tables.
// time_start fails with message 116/117 and the end of the program when
// memory is short (kernel_fatal).
#pragma once

#include <cstdint>

// DOS date and time as the run-time library kept them.
struct ZDATE {
  int16_t da_year;
  int8_t da_day;
  int8_t da_mon;
};
struct ZTIME {
  uint8_t ti_min;
  uint8_t ti_hour;
  uint8_t ti_hund;
  uint8_t ti_sec;
};

// One note of a tone sequence; a sequence ends with a note of frequency 0.
struct SSOUND {
  uint16_t friqw;  // Hz
  int16_t time;    // ticks of 55 ms
};

extern ZDATE TEK_DAT;
extern ZTIME TEK_TIME;
extern int16_t DISABLE_TIME;
extern int16_t TIMER_PROC_SEC;
extern int16_t COUNT_TIME;   // ms into the current second
extern int16_t COUNT_T_S;    // ms into the current 990-ms period
extern int16_t WORK_SEC;     // work-time seconds 0..59
extern int16_t WORK_TIME;    // work-time minutes 0..59
extern uint16_t WORK_HOUR;   // work-time hours
extern int16_t PR_SOUND;     // 1 while a tone sequence plays

int time_start(int n, int clock_proc);
void end_driv();
// The tick itself (hung on the pump by time_start; tests may call it).
void timerint();
// Frees the timer tables (kernel_reset).
void timers_free();
// Reads the wall clock into TEK_DAT and TEK_TIME.
void time_read_dos();
void timer_start_n(int line, int16_t n);
void timer_start_n_55(int line, int16_t n);
// The normal timer in milliseconds (the kernel's waits).
void timer_start_ms(int line, uint32_t ms);
int timer_end_n(int line);
void timer_start_l(int line, int16_t n);
void timer_end_l(int line);
int is_timer_on(int line);
int is_timer_l_on(int line);
void sound_start(const SSOUND* seq, int16_t n);
void sound_start_sys(const SSOUND* seq, int16_t n);

// The centre's tone sequences, each ended by a note of frequency 0: an
// attention, a request (busy alarm), a debug report, the unsaved
// configuration, a key symbol, a refused key or value, and the end of
// the main machine seen on a reserve.
extern const SSOUND SOUND_ATT[];
extern const SSOUND SOUND_REQUEST[];
extern const SSOUND SOUND_DEBUG[];
extern const SSOUND SOUND_SAVE[];
extern const SSOUND SOUND_SYMB[];
extern const SSOUND SOUND_ERRS[];
extern const SSOUND SOUND_ABEND[];

// Dates and times (kernel/dates.cpp). Seconds are unsigned 32-bit so that
// stored times last past 2038; 631,170,000 (1990-01-01 00:00 local) is the
// floor of every conversion.
inline constexpr uint32_t ZUV_TIME_FLOOR = 631170000u;
// The program's clock (TEK_DAT, TEK_TIME) as seconds since 1970.
uint32_t zuv_now();
// The weekday of the program's clock: 0 Monday .. 6 Sunday.
int get_week_day();
int LeapYear(uint16_t year);
void ZUVunixtodos(uint32_t t, ZDATE* d, ZTIME* tm);
uint32_t ZUVdostounix(const ZDATE* d, const ZTIME* tm);
uint32_t ZUVbegUnixDate(uint32_t t);
uint32_t ZUVendUnixDate(uint32_t t);
uint32_t ZUVgetUnixTime(uint32_t t);
int32_t diff_dt(const uint32_t* a, const uint32_t* b);
int compare_dt(const void* rec, uint32_t t);
