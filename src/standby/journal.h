// The reserve journal on disk: the record file (an 8-byte header hdrFEVNT
// and a ring of 30,001 records tEVNT of 18 bytes) and the parameter file
// (blocks hdrPrmEvnt + data written one after another as a ring of 15,360,000
// bytes), their little-endian layouts with one encoder and one decoder each,
// the ring arithmetic, the block size of every code, and the writers'
// handles and position.
//
// Owned by the standby room: journal.cpp writes (the main), evntfiles.cpp
// prepares and opens the files at start-up, replay.cpp reads them (the
// reserve). Nothing here fails: the codecs and the arithmetic are total.
#pragma once

#include <cstddef>
#include <cstdint>

#include "standby/standby.h"

inline constexpr uint32_t EVNT_MAX_COUNT = 30000;            // Count runs 0..30000
inline constexpr uint32_t EVNT_SLOTS = EVNT_MAX_COUNT + 1;   // one slot per value of Count
inline constexpr std::size_t HDR_FEVNT_SIZE = 8;
inline constexpr std::size_t TEVNT_SIZE = 18;
inline constexpr std::size_t HDR_PRM_SIZE = 8;
inline constexpr int32_t EVNT_FILE_SIZE = int32_t(HDR_FEVNT_SIZE + EVNT_SLOTS * TEVNT_SIZE);
inline constexpr int32_t TXT_EVNT_SIZE = 15360512;  // the parameter file as laid out
inline constexpr int32_t TXT_EVNT_WRAP = 15360000;  // past this the next block starts at 0
inline constexpr uint8_t PRM_ID = 'A';              // first byte of every block
static_assert(EVNT_FILE_SIZE == 540026);

// The header of a block in the parameter file.
struct hdrPrmEvnt {
  uint8_t id;    // 'A'
  int32_t pos;   // the block's own position
  uint16_t size; // data bytes that follow
};

// hdrFEVNT: Count 0, lastEvent 4.
void hdr_fevnt_encode(const hdrFEVNT& h, uint8_t* out);
void hdr_fevnt_decode(const uint8_t* in, hdrFEVNT& h);
// tEVNT: Cmd 0, pad 1 (zero), NCount 2, NlastEvent 6, parameters 10..17.
void tevnt_encode(const tEVNT& e, uint8_t* out);
void tevnt_decode(const uint8_t* in, tEVNT& e);
// hdrPrmEvnt: id 0, pad 1 (zero), pos 2, size 6.
void hdr_prm_encode(const hdrPrmEvnt& h, uint8_t* out);
void hdr_prm_decode(const uint8_t* in, hdrPrmEvnt& h);

// The value of Count after c: c + 1, or 0 after 30000.
inline uint32_t evnt_next(uint32_t c) { return c + 1 > EVNT_MAX_COUNT ? 0 : c + 1; }
// The offset of the record slot written while the header says c.
inline int32_t evnt_slot_offset(uint32_t c) { return int32_t(HDR_FEVNT_SIZE + c * TEVNT_SIZE); }
// Records between the position `from` and the header's count `to`, along the ring.
inline uint32_t evnt_backlog(uint32_t to, uint32_t from) { return (to + EVNT_SLOTS - from % EVNT_SLOTS) % EVNT_SLOTS; }
// The write position after a block of `size` data bytes at `pos`.
inline int32_t txt_next(int32_t pos, uint16_t size) {
  int32_t n = pos + int32_t(HDR_PRM_SIZE) + size;
  return n > TXT_EVNT_WRAP ? 0 : n;
}

// The data block a configuration event carries: its size in bytes, 0 for
// an event whose values stand in the record itself (38, 39, 52, 64, 71 and
// codes the journal does not list).
int evnt_block_size(uint8_t code);
// 1 for the codes whose record keeps the caller's bytes 14-17 (38, 39, 64, 71).
int evnt_keeps_tail(uint8_t code);
// The block of a queue event: 128-byte SQUE and 278-byte passport, then the
// text (13) or the fixed 14 bytes "Нет текста тлг" (14).
inline constexpr uint16_t TRX_HEAD = 406;
inline constexpr uint16_t TRX_DST = 420;
inline constexpr uint16_t TRX_TEXT_MAX = 5120;

// Handles of the own journal files (read and write), -1 while not open.
extern int16_t F_EVNT, F_TXT_EVNT;
// Where the next block goes in the parameter file; 0 at every start.
extern int32_t CurPosWrtTxtEvent;

// Reads a header of a record file at offset 0; 1, or 0 on a failed read.
int read_hdr_fevnt(int fd, hdrFEVNT* h);

// --- the journal files at start-up (evntfiles.cpp)
// The main's record, parameter and run files as a reserve reads them
// (read-only, through the drive devLANevt), -1 while not open; the main's
// record file name on that drive.
extern int16_t F_LAN_EVNT, F_LAN_TXT_EVNT, F_LAN_RUN;
extern char* N_NAME_EVNT;
// The own journal's run number, one more at every start (the run file,
// NAME_EVNT with ".run": the number in its first 4 bytes), and its laps:
// how often the ring has gone round in this run (bytes 4-7, written after
// the header whose Count went back to 0).
extern uint32_t EVNT_RUN, EVNT_LAP;
// Start-up: the own files under the LAN, then on a reserve the main's; 1, or 0.
int StartF_EVNT();
int BrumStartF_EVNT();
int BrumStartTxtEvnt();
int ReservStartF_EVNT();
// The ring has gone round: one more lap into the own run file.
void evnt_lap();
// The main's run number now; 0 when its run file cannot be read. With lap:
// also the main's laps of this run.
uint32_t lan_run(uint32_t* lap = nullptr);
// Serial order of change stamps across their wrap: a at or before b.
bool serial_le(uint32_t a, uint32_t b);
