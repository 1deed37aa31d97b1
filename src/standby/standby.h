// Hot standby and LAN links (not built yet): what other rooms call of it.
// Stand-ins: src/pending/standby/standby.cpp.
#pragma once

#include <cstdint>

#include "kernel/siors.h"

struct SQUE;
struct S_SUNIC;
struct S_SYSCONT;
struct t_pascom;

// The board watchdog's receiver of board service events (kind 0x30); 1, or
// 0 for a port above 8.
int ddiag_vob(SIORS* ev);
// A working board sent '2' on a channel: it is alive, its watchdog count
// starts again (called by the driver's receive path).
void vob_watch_clear(int port);

// Process bodies of the LAN receiving, LAN sending and reserve lines.
void BrumLANInp();
void BrumLANOut();
void BrumReserv();

// Start-up of the LAN link and the reserve journal: 0, 1 memory short,
// another value when the LAN could not be initialised.
int StartLAN();
// The resident LAN driver's configuration block, null when it does not answer.
const uint8_t* GetDriverConf();
struct DESLN;
class STB_ROUTE;
// Binds a line whose direction is reached over the LAN (media 1): fills
// NCBNum, NSect and RNode of the line's private block.
void initLANdesc(DESLN* d, STB_ROUTE* np);
// Journals a clock record (23: the program exits) for the reserve; 1, or 0.
int SaveTmrForRsv(int code);
// The free memory as digits grouped by three with '.', at most 8 characters.
void inf_mem_t(char* out);

// Tells the reserve that a configuration file has been written (24
// subscribers, 25 schemes, 26 directions); 1 when journaled, 0 otherwise.
int SaveConfigForRsv(int code);

// 1 once hot standby exists (its room defines it); 0 until then.
int standby_present();
// Once a second: the board watchdog and the board indicators.
void diag_vob_time();
// Posts the new-day command (code 13) to the first archive line (tln_ARX).
void SendNewDayADarx();
// The reserve takes the main role (operator's command).
void StartMainModeFromReserv();
// Board cells of the information window: 0 working, 10 loading, 13 failed,
// 14 stopped, by port.
extern int16_t DIAG_VOB[8];

// One record of the reserve journal: the command code, the journal's
// running number and event stamp, eight bytes of values and the position of
// its parameter block (set to 0 by the caller).
struct tEVNT {
  uint8_t Cmd;
  uint32_t NumRec;
  uint32_t IdEvnt;
  uint8_t Prm[8];
  uint16_t pos;
};
// Codes of the store's journal events.
enum : uint8_t {
  c_UNI = 11,         // the counters record of the context file
  c_CNT = 12,         // a line's record of the context file
  c_CRT = 13,         // a telegram stored
  c_DST = 14,         // a telegram confirmed
  c_DEL = 15,         // a telegram deleted
  c_QueCopyNP = 0x3F, // a telegram moved to another direction
  c_GIVE = 0x42,      // a telegram given to a line
  c_BACK = 0x43,      // a telegram given back
};
// The journal writers the store calls (on a main machine working with a
// reserve); each 1 when journaled, 0 otherwise.
int SaveEvntCfgForRsv(tEVNT* ev, const void* data);
int SaveEvntTrxForRsv(int code, uint32_t slot, const SQUE* q, const t_pascom* p, const char* text);
int SaveUniForRsv(const S_SUNIC* record);
int SaveCntForRsv(int line, const S_SYSCONT* record);
