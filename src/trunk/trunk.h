// Trunks between switching centres: what other rooms call of the trunk
// line and of its journal and notice texts.
//
// The line process (proc4) and its command and end-of-output handlers run
// in the trunk line's own process; the text builders run in their caller's
// process and never yield. Texts handed to the store belong to it; texts
// returned belong to the caller (free them with free_mem).
#pragma once

#include <cstdint>

#include "kernel/kernel.h"

struct t_pascom;
struct ZDATE;
struct ZTIME;
class STB_ROUTE;

// Process body of trunks between centres.
void proc4();

// What the line-processing library hands to the trunk line while it waits
// on one: a command event (2), the end of output (2).
int f0_comm_sys4();
int f0_state_end(int line);
// The state of the transmission directions for a passport's route or
// scheme, a new text the caller frees; null when there is none.
char* f0_diag_canal(const t_pascom* p);
// The notice that the telegram with transmission number num cannot be
// repeated, queued at the head of the line's direction (the store's repeat
// search calls it; p may be null).
void f0_ccA(const t_pascom* p, int num, int nline);
// Whether text t carries the acceptance part that a centre puts in front
// of the text of a telegram it sends on: "(" within the first 300
// characters, the centre's number (1 to 999), a blank, the acceptance
// point (three digits and six more characters), a blank and a group ended
// by a blank ("(100 100011/01 0001 ..."); register shifts are not counted
// in the number and the group. 0 for a null text or one that ends first.
logical tlg_zas(const char* t);
// The categories a priority allows (1 allowed).
int f0_cntrl_cat_s(int prt, int ctg);

// Line notices and journal entries.
// The ten notice templates (working copies), built once at start-up.
extern char* DNS_TEXT[10];
int init_DNS_TEXT();  // 1 built (or already), 0 no memory
// Notice n (0..9) about `line`, queued to direction ndr; always 2.
int f0_dns(int n, int line, int ndr);
// A copy of the text queued as a service telegram to ndr; 0 when none.
int f0_BHC(const char* dns, int ndr);
// The journal line of a telegram (out 0 received, otherwise sent), a new
// text the caller frees; null when there is none.
char* form_jour(const t_pascom* p, int out);
// The short journal line; null also for a telegram never sent (out != 0).
char* form_jour_mag(const t_pascom* p, int out);
void put_ctg(const t_pascom* pass, char* buf);
void form_date(const ZDATE* dt, char* buf, int separator);
void form_time(const ZTIME* tm, char* buf);
void form_ikspl(char* buf);
// The notice to the notification direction that the running trunk moved
// its transmit counter from tran to ncrt.
void form_BHC_for_KCC(int tran, int ncrt);
