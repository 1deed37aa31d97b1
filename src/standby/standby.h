// Hot standby and the LAN: what other rooms call of the standby room.
//
// A centre started with -N works on a LAN; as the main machine it journals
// every change of its store, counters, statistics, clock and configuration
// (the writers below, called by the operation that makes the change); with
// -N -Rxy it is the reserve: its reserve line replays the main's journal
// read through the network drive x, and the operator's switch-over makes it
// the main. On every machine the clock process runs the board watchdog.
//
// Every writer returns 1 when the record and the header were written and 0
// when it refused (start-up in progress, its journal switch off, not the
// main working with a reserve, a missing pointer) or a file step failed; no
// caller needs the result, a failing journal never stops the operation.
#pragma once

#include <cstdint>

#include "kernel/siors.h"

struct SQUE;
struct S_SUNIC;
struct S_SYSCONT;
struct t_pascom;

// The board watchdog's receiver of board service events (kind 0x30); 1, or
// 0 for a port above 8. It and vob_watch_clear are lent to the line layer
// (lines/prgrs.h: LINEHOOK).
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
// The network driver's configuration block (1,052 bytes), null when it does
// not answer.
const uint8_t* GetDriverConf();
// A line of a LAN direction binds itself to its NCB, node and sector when
// its process starts (nothing outside driver mode); a line taken out of its
// direction gives its binding back.
class STB_ROUTE;
struct DESLN;
void initLANdesc(DESLN* line, STB_ROUTE* napr);
void delNCB_PLINE(int ncb, int node, int sect);
// The free memory as digits grouped by three with '.', the figure clamped
// to the nine columns the start-up row has for it ("9.999.999"); callers
// give 14 bytes or more.
void inf_mem_t(char* out);
// Start-up: the watchdog's state of the eight boards.
void inf_vob_start();

// 1: hot standby is built (the switch-over and the watchdog exist).
int standby_present();
// Once a second: the board watchdog and the board indicators.
void diag_vob_time();
// Posts the new-day command (code 13) to the first archive line (tln_ARX).
void SendNewDayADarx();
// The reserve takes the main role (operator's command); nothing on a main.
void StartMainModeFromReserv();
// The watchdog's view of one board. The information window draws the
// board's cell with attr.
struct SDIAG_VOB {
  uint8_t attr;     // the cell's attribute now (0: not drawn yet)
  uint8_t sost;     // 0 working, 10 absent, 13 suspect, 14 failed
  uint8_t count;    // seconds since the board's last reply
  int16_t isChkVOB; // the board is polled
};
extern SDIAG_VOB DIAG_VOB[8];
// The switch-over's board commands: n bytes to the board itself, and its
// answer (1 when it was '?': the board takes its orders from this machine).
void put_rs_long_cmd(int board, const uint8_t* bytes, int n);
int wait_answer(int board);
// The free-memory figure as text: all its digits grouped by three with '.',
// at most 13 characters (a larger figure shows as 9.999.999.999).
void mem_text(int64_t bytes, char* out);

// One record of the reserve journal in memory (18 bytes on disk, layout in
// standby/journal.h): the event code, the header's count after this record,
// the store's event stamp, and eight bytes of values whose meaning the code
// chooses (little-endian: the parameters at bytes 10..17 of the record).
struct tEVNT {
  uint8_t Cmd;
  uint32_t NCount;
  uint32_t NlastEvent;
  uint8_t Prm[8];
  // The 16-bit value at parameter byte i (0, 2, 4, 6) and the 32-bit one at
  // byte 0 or 4; set and read little-endian.
  int16_t p16(int i) const { return int16_t(Prm[i] | Prm[i + 1] << 8); }
  uint32_t p32(int i) const {
    return uint32_t(Prm[i]) | uint32_t(Prm[i + 1]) << 8 | uint32_t(Prm[i + 2]) << 16 | uint32_t(Prm[i + 3]) << 24;
  }
  void set16(int i, int v) {
    Prm[i] = uint8_t(v);
    Prm[i + 1] = uint8_t(unsigned(v) >> 8);
  }
  void set32(int i, uint32_t v) {
    for (int k = 0; k < 4; ++k) Prm[i + k] = uint8_t(v >> (8 * k));
  }
};

// Event codes (the LAN link uses 0-10 of the same numbering).
enum : uint8_t {
  c_UNI = 11,         // the counters record of the context file
  c_CNT = 12,         // a line's record of the context file
  c_CRT = 13,         // a telegram stored
  c_DST = 14,         // a telegram confirmed
  c_DEL = 15,         // a telegram deleted
  c_STS = 16,         // the centre's day statistics
  c_STS_HL = 17,      // a line's statistics header
  c_STS_L = 18,       // a line's day and session counters
  c_STS_N = 19,       // a direction's day statistics
  c_ClsStsCKK = 20,   // a closed exchange call
  c_HOR = 21,         // the hour, or the operator set the clock
  c_DAY = 22,         // a new day
  c_EXIT = 23,        // the main ended in order
  c_FABON = 24,       // the subscriber file was written
  c_FSXEM = 25,       // the schemes file was written
  c_FNAPR = 26,       // the directions file was written
  c_FCOD = 27,        // the tariff codes file was written
  c_AddAb = 30, c_MfyAb = 31, c_DelAb = 32,
  c_CrtSx = 33, c_DelSx = 34,
  c_AddIndSx = 35, c_MfyIndSx = 36, c_DelIndSx = 37,
  c_AddLnNapr = 38, c_DelLnNapr = 39,
  c_AddInd3Napr = 40, c_DelInd3Napr = 41, c_AddInd6Napr = 42, c_DelInd6Napr = 43,
  c_MfyRaspNapr = 44, c_MfyRedNapr = 45, c_MfyObxNapr = 46, c_MfyKTrf = 47,
  c_MfyParLine = 48, c_MfyParLAO = 49, c_MfyParLNotes = 50,
  c_MfyParNapr = 51, c_DelNapr = 52,
  c_AddMrk = 53, c_MfyMrk = 54, c_DelMrk = 55, c_MfyTrf = 56, c_MfyITrf = 57,
  c_MfyNDS = 58, c_MfyMinTrfLtr = 59, c_MfyCost = 60, c_MfyIKwit = 61, c_MfyNalSP = 62,
  c_QueCopyNP = 63,   // a telegram moved to another direction or queue (values: 0, or
                      // the new address of a move by index, store/queues.h)
  c_MfyStsNapr = 64,  // a direction's state
  c_MfyRedNaprPrt = 65,
  c_GIVE = 66,        // a telegram given to a line
  c_BACK = 67,        // a telegram given back
  c_MfyCntTrf = 68, c_InsCntTrf = 69, c_DelCntTrf = 70,
  c_SetPrOpl = 71,    // a telegram marked paid
  c_AddIndex = 72, c_MfyIndex = 73, c_DelIndex = 74,
  c_FINDEX = 75,      // the country and index file was written
};

// The writers (block, then record, then header).
int SaveUniForRsv(const S_SUNIC* record);
int SaveCntForRsv(int line, const S_SYSCONT* record);
// The statistics records as the daily statistics file holds them: 292 bytes
// of the centre, 36 of a line's header, 128 + 42 of a line's counters, 36 of
// a direction.
int SaveStsZuvForRsv(const uint8_t* stat_zuv);
int SaveStsHdrLnForRsv(int line, const uint8_t* stat_hd);
int SaveStsLnForRsv(int line, const uint8_t* stat_bd, const uint8_t* stat_st);
int SaveStsNaprForRsv(int napr, const uint8_t* stat_np);
// A clock record with the current time: 21 hour or clock set, 22 new day,
// 23 the program ends.
int SaveTmrForRsv(int code);
// A queue event of a slot: 13 stored (block with the element, the passport
// and the text), 14 confirmed (the element and the passport), 15 deleted,
// 66 given, 67 given back.
int SaveEvntTrxForRsv(int code, uint32_t slot, const SQUE* q, const t_pascom* p, const char* text);
// A configuration file was written: 24 subscribers, 25 schemes, 26
// directions, 27 tariff codes, 75 countries and indexes.
int SaveConfigForRsv(int code);
// A configuration event: the caller sets Cmd and the parameters; the block
// of the code's size is copied from data.
int SaveEvntCfgForRsv(tEVNT* ev, const void* data);

// Synchronisation with the main's archive, for the archive start-up of a
// reserve that copies it: the main's journal header as the reserve follows
// it, and the window of change stamps during the copy.
// The record file's header: the number of the next record (0..30000) and
// the store's event stamp at the last write.
struct hdrFEVNT {
  uint32_t Count;
  uint32_t lastEvent;
};
extern hdrFEVNT CurHdrEvent;
extern int16_t StartSyncTarxMode;
extern uint32_t NStartEventSync, NLastEventSync;
extern int16_t RsvTarxRestoreFromLan;
// Reads the main's header into h; 1, or 0 on a read error.
int FixLanEvnt(hdrFEVNT* h);
// The stamp of the last change in the own journal and in the main's; 0 when
// the header cannot be read.
uint32_t GetLastEvent();
uint32_t GetLastLANEvent();
// 1 when the copied slot whose stamp is pspE already holds the change curE.
int isDoneEvent(uint32_t curE, uint32_t pspE);
