// The exchange's call windows (the current calls and the days of call
// records, exchange/exchange.h: ckk_pereg, kks_inf) and what they are made
// of: the view of one day's records and the export of a day.
#pragma once

#include <cstdint>

// Exports the day file `path` (day `name`, DDMMYYYY) into the records'
// directory's CKK\ as a copy (0, ".kks"), a dBASE III table (1, ".dbf") or
// a text report (2, ".txt"); the records written, or -1 when the day or the
// destination cannot be opened. `tny` is not used.
int ckk_sbros(const char* name, const char* path, uint8_t tny, int typ_frmt);
// The export's format asked in the seventh system window: 0, 1, 2 (Esc 0).
int select_format();
// The view of one day's records until Esc or a window key.
void kks_day_screen(const char* path, const char* name);
// The day selected in the days window (index into KKS_FILE).
int16_t kks_selected();
void kks_select(int16_t n);
