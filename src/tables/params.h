// The main configuration list and the parameter file: the names of the
// centre's 31 files and directories, the centre's numeric parameters, the
// drive table, and the inventory file of the lines.
//
// Filled by the readers of the configuration room (config/params.h:
// conflist.cpp reads the list and lays out the inventory file, params.cpp
// reads the parameter file). The start-up calls start_file_s first of all,
// before the console exists, and start_opi once the line table exists.
// Everything here is set once at start-up; the centre parameters window may
// change some values in memory. Failures return 0 (start_file_s: 1) and the
// start-up ends the program.
#pragma once

#include <cstdint>

#include "files/files.h"
#include "tables/types.h"

// File names from the main configuration list (pool buffers, whole run).
extern char* NAME_FRM;       // 1 format file
extern char* NAME_MSG;       // 2 message file
extern char* NAME_SYS;       // 3 counters (context) file
extern char* NAME_PROT[4];   // 4 protocol files: [0] as read, [1..3] the three files
extern char* NAME_HARD;      // 5 hardware file
extern char* NAME_NAPR;      // 6 directions file
extern char* NAME_PASP;      // 7 passport file
extern char* NAME_COMM;      // 8 text-block file
extern char* NAME_QUE;       // 9 queue file
extern char* NAME_PAR;       // 10 parameter file
extern char* NAME_CD;        // 11 tariff codes file
extern char* NAME_SXEM;      // 12 schemes file
extern char* NAME_CAT_DARX;  // 13 long-term archive catalogue
extern char* NAME_DIR_DARX;  // 14 dir: long-term archive data files
extern char* NAME_ZAP_FLOP;  // 15 dir: per-file record catalogues
extern char* NAME_CONF_AT;   // 16 circuit-exchange configuration
extern char* NAME_C_NUMBER;  // 17 abbreviated-number file
extern char* NAME_KK_STAT;   // 18 dir: call records and statistics
extern char* NAME_HELP;      // 19 dir: help files
extern char* NAME_OPI;       // 20 inventory file of the lines
extern char* NAME_BUF;       // 21 per-line buffer file
extern char* NAME_FIND;      // 22 search file
extern char* NAME_COUNT;     // 23 country and index file
extern char* NAME_ABON;      // 24 subscriber file
extern char* NAME_MACRO;     // 25 dir: macro files
extern char* NAME_A_ANSWER;  // 26 answer-back file
extern char* NAME_CONFRS;    // 27 port configuration file
extern char* NAME_LOADER;    // 28 default board firmware file
extern char* NAME_TEL;       // 29 a name that must be present
extern char* NAME_NOTES;     // 30 per-line notes file
extern char* NAME_EVNT;      // 31 reserve journal file

// The drive table (HardDrv, Q_DEVICES, Devices): files/files.h.

// Parameters of the parameter file, in its line order.
extern int16_t ZUV_R;          // 1  routing switch 0/1
extern int32_t EMK_TARX;       // 2  capacity of the current archive (slots 1..EMK_TARX-1)
extern int16_t MAX_QNAPR;      // 4  direction slots: highest direction number + 1 (1000 before reading)
                               // 5  Q_YPR_LINE (kernel/kernel.h)
extern int16_t Q_DISCET;       // 6  long-term archive files 0..1000
extern int16_t FLUSH_SYS;      // 7  flush intervals, seconds
extern int16_t FLUSH_QUE;      // 8
extern int16_t FLUSH_PASP;     // 9
extern int16_t FLUSH_COMM;     // 10
extern int16_t FLUSH_KK_STAT;  // 11
extern int16_t STAT_RAZM;      // 12 days of daily statistics 1..32
extern int16_t EP_RAZM;        // 13 days of EP records 1..32
extern int32_t QD_FIND;        // 16 records of the search file
extern int16_t QTEK_FIND;      // 17 entries of the search table
extern int16_t TARX_MIN;       // 18 per cent
extern int16_t DMEM_MIN;       // 19 KB
extern int16_t TIME_SXEM[5];   // 20 seconds, by priority
extern int16_t MaxSerFromAba;  // 21
extern int16_t SizeKriptZZ;    // 22
extern int16_t disableSaveCnt, disableSaveSts, disableSaveTrx, disableSaveCfg;  // 23

// Inventory file: QLINES x 21 records of 140 bytes.
inline constexpr uint32_t OPI_REC_SIZE = 140;
inline constexpr uint32_t OPI_RECS_PER_LINE = 21;
extern int F_OPI;  // its handle for the run, -1 when not open
