// Operator messages and formats (numbered 80-byte records of the message file
// and the format file), error reports, yes/no questions, the console password
// and the debug aids.
#pragma once

#include <cstdint>
#include <string>

struct WN_ts;

int checkMsg(const char* name, uint8_t isFrm);
const char* make_msg(int16_t nmb);
const char* make_frm(int16_t nmb);
int t_error(int16_t nmb, const char* text);
[[noreturn]] void fatal_error(int16_t nmb, const char* text);
int t_ask(int16_t nmb, const char* text);
int t_ask_w(WN_ts* w, const char* text);
int t_ask_f(int16_t nmb, const char* text);
int prow_y(WN_ts* w, int l, int n);
void wait_kb();
int t_sys_par(int16_t par);
void debug_prot(int16_t nmb, int proc, const char* text = nullptr);
void print_debug(int16_t nmb, const char* text);
void displ_debug(const char* t, int proc);
int test_debug(int proc, int16_t nmb, const char* text = nullptr);

// The console password is kept only as the string crypt(3) writes for it:
// setting [console] password_hash (ZUV_CONSOLE_PASSWORD_HASH), as
// tools/zuvpass prints it; empty (the default) means no password. The
// operator types up to four keys; a password shorter than four keys is typed
// and then ended with Enter.

// Takes the values of the watched bytes (the debug snapshot).
void debug_mem_snapshot();
// A separator line across system window 4 at a row.
void print_razd_row(WN_ts* w, int row);

extern int16_t fdZuvMsg, fdZuvFrm;
extern int16_t DEBUG, D_DEBUG;
extern uint8_t errMemory;
extern uint8_t* TEST_MEM[12];
extern uint8_t MEM[12];
extern uint16_t STSS, STSP, SRETADR, ORETADR;
