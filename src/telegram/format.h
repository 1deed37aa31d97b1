// Appending fields to texts: numbers right-aligned in a fixed width, the
// current date and time in the centre's layouts, a unique number, a stretch
// of a line's buffer; the journal lines of a received and of a sent
// telegram; bounded copies; the test for an end-of-telegram signal.
//
// The appending helpers add to a zero-terminated CP866 text of the caller,
// who provides the room (a journal line is at most about 70 characters).
// The journal builders take 90 bytes from the pool and give null without
// them; nothing else here fails.
#pragma once

#include "kernel/hooks.h"

#include <cstdint>

struct t_pascom;

void put_item(int type, int wide, int32_t x, char* s);
void put_item_bl(int type, int wide, int32_t x, char* s);
void put_item_ch(int type, int wide, int32_t x, const char* s1, char* s2);
void form_tek_date(char* buf, int separator);
void form_tek_time(char* buf, int separator);
void form_tek_unic(char* buf, uint32_t unic);
// The journal lines; the caller frees the text or hands it to a service
// telegram of the centre, which frees it.
char* form_in_jour(const t_pascom* pass, int type);
char* form_out_jour(const t_pascom* pass, int type);
void copy_text(int lin, int off, int dlina, char* buf, uint8_t s, int BUF_L);
void copy_disk_m(int dlina, const char* buf);
char* ZUV_strcat(char* d, const char* s);
void ff_strcat(char* buf, const char* s, int size);
void ff_strcpy(char* buf, const char* s, int size);
int test_end_HH(const char* buf);

// The stored time of a journal line as the service lines' room writes it
// ("hh:mm dd.mm" for mode 0); that room lends it while the program is
// loaded (FORMAT_HOOK below). Empty, a journal line goes without its time.
struct FormatHooks {
  void (*unpack_dt)(uint32_t t, char* dst, int mode);
};

extern FormatHooks FMTHOOK;

// Sets a hook while the program is loaded, in the file that owns fn:
//   FORMAT_HOOK(unpack_dt, put_unpack_dt);
#define FORMAT_HOOK(name, fn) LEND_HOOK(FMTHOOK, name, fn)
