// dBASE III tables: the writers of the header, the field descriptors and
// the field values that every export of the centre shares, and the table
// of search results (31 fields, records of 455 bytes).
//
// File: a 32-byte header (signature 3, the date of writing, the 32-bit
// record count, the header size, the record size, 20 zero bytes), one
// 32-byte descriptor per field, the byte 0x0D, the records (0x20 and the
// fields without separators), the end byte 0x1A.
//
// Owned by the store: the running field offset FstDefDec and the record
// count of the search-result table. Every writer writes at the file's
// current position and answers 1 when all its bytes were written, else 0;
// most yield once per call so that long exports leave the lines working.
#pragma once

#include <cstdint>

#include "kernel/timers.h"
#include "store/zrn.h"

inline constexpr uint16_t DBF_ZRN_FIELDS = 31;
inline constexpr uint16_t DBF_ZRN_HEADER = 32 + 32 * DBF_ZRN_FIELDS + 1;  // 1,025
inline constexpr uint16_t DBF_ZRN_RECORD = 455;

// The next descriptor's offset in the record; a table sets it to 1 first.
extern uint16_t FstDefDec;
// Records of the search-result table written so far.
extern uint32_t Nrec;

int put_def_fld(int fd, const char* name, char type, int width, int decimals);
int f_put_numeric(int fd, long value);
int f_put_character(int fd, const char* text);
int f_put_date(int fd, const ZDATE& date);
int f_put_time(int fd, const ZTIME& time);
int f_put_delimiter(int fd, uint8_t byte);
// A header of `fields` descriptors and records of rec_size bytes, dated
// today, with the record count given.
int put_dbf_header(int fd, uint16_t fields, uint16_t rec_size, uint32_t records);
int def_dbf_ZRN(int fd);
int put_dbf_rec_ZRN(int fd, const t_asy& a);
// Puts Nrec into the header at the start of the file.
int write_EOF_DBF(int fd);
