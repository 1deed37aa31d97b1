// Board commands: the short commands that load, start, stop, test and
// configure an intelligent multiport board over the link that also carries
// its channels' traffic.
//
// In the loader modes ('0', '1') a command goes bare: 0xFF, the letter, its
// arguments and the low byte of their sum (KS_W); the board answers 0xFF and
// the reply. In working mode ('2') the letter goes as a character on the
// service channel 127 and the board answers there. Every command returns 1
// on success and 0 when the reply does not come within its wait (2 s, 7 s on
// an 'M' port, on the platform clock; while the start-up runs 100 ms after
// the port has sent the command), has no 0xFF among its first 11 reply
// bytes, carries a status other than 1 or a wrong check byte; set address and
// write memory also tell the operator (messages 142-145, 177-180).
//
// Used by the firmware loader and the start of work of this room
// (vobload, startwork), the board service screens and the board watchdog.
#pragma once

#include <cstdint>

#include "kernel/kernel.h"
#include "kernel/siors.h"

extern uint16_t KS_W;    // running sum of the command being sent
extern uint16_t KS_R;    // running sum of the reply being received
extern SIORS KLAV;       // first key typed while a reply was awaited
extern logical PR_KLAV;  // KLAV holds a key

inline constexpr int VOB_SERVICE = 127;  // service channel in working mode

void out(int port, uint8_t byte, int channel);
void put_op_vob(int port, uint8_t byte);
int r_inp(int port);

int get_who_vob(int port);
int get_stop(int port);
int test_go(int port, uint16_t seg, uint16_t adr);
int start_work(int port);
int get_label(int port, char* text);  // text: at least 26 bytes
int set_segment(int port, uint16_t seg);
int set_adress(int port, uint16_t adr);
int LoadSwitch(int port, int a, int b);
int LoadSwBrdVob(int port);
int SetVel(int port, int channel, int code);
int GetVel(int port, int channel, int* speed);
int LoadParProt(int port, int channel, const uint8_t par[16]);
int GetParProt(int port, int channel, uint8_t par[16]);
int get_mem(int port, int count, uint8_t* buffer);
int put_mem(int port, int count, const uint8_t* data);
int get_port(int port, uint16_t adr, uint16_t* value);
int put_port(int port, uint16_t adr, uint16_t value);
