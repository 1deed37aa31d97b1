// The disk table's lookups and the drive question of the common supervisor
// services (config/services.h): whether a drive is a disk of the centre,
// its letter and number, whether it is a network drive, the reserve's copy
// of a file from the main machine's drive, and the question for a drive
// letter in system window 6.
//
// Reads the disk table Devices (tables/params.h). A drive that is not in
// the table gives 0 or 'X'; a letter the table does not know is refused
// with the error tone and message 512.
#include <cctype>
#include <cstdio>

#include "config/services.h"
#include "console/field.h"
#include "console/syswin.h"
#include "console/window.h"
#include "files/files.h"
#include "messages/messages.h"
#include "run/run.h"
#include "tables/params.h"

int test_wint(int16_t number) {
  for (const HardDrv& d : Devices) {
    if (d.D_NUMBER == 0) break;
    if (d.D_NUMBER == number) return d.PR_WINT;
  }
  return 0;
}

char get_name_disc(int16_t number) {
  for (const HardDrv& d : Devices) {
    if (d.D_NUMBER == 0) break;
    if (d.D_NUMBER == number) return d.NAME_DRIVE;
  }
  return 'X';
}

int16_t get_number_disc(char letter) {
  for (const HardDrv& d : Devices) {
    if (d.NAME_DRIVE == ' ') break;
    if (d.NAME_DRIVE == letter) return d.D_NUMBER;
  }
  return 0;
}

int is_LAN_disc(char letter) {
  for (const HardDrv& d : Devices)
    if (d.NAME_DRIVE == letter) return d.isLanDrv;
  return 0;
}

bool reserve_copy(const char* name) {
  if (!(isRESERV && isUnderLAN && is_LAN_disc(devLANtrx))) return true;
  if (!name) return false;
  char src[128];
  if (std::isalpha(uint8_t(name[0])) && name[1] == ':')
    std::snprintf(src, sizeof src, "%c%s", devLANtrx, name + 1);
  else
    std::snprintf(src, sizeof src, "%c:%s%s", devLANtrx, name[0] == '\\' ? "" : "\\", name);
  return CopyFileS(name, src) == 1;
}

char input_disc_name() {
  WN_ts* w = wn[6];
  WN_clear(w);
  WN_displ(w);
  WN_printf(w, 6, 1, 347);
  char buf[2] = {' ', 0};
  if (WN_inp_t(w, 1, 18, 1, buf, 0x1F, FALSE) == 1) {
    WN_undispl(w);
    return 0;
  }
  char c = char(std::toupper(uint8_t(buf[0])));
  if (get_number_disc(c) < 1) {
    sound_start(SOUND_ERRS, 1);
    t_ask(512, nullptr);
  }
  WN_undispl(w);
  return c;
}
