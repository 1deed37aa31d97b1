// The journal files at start-up and the synchronisation with the main's
// archive (standby.h, journal.h).
//
// Every centre under the LAN prepares its own record file NAME_EVNT and
// parameter file (the same name with ".txt") at start-up: a file of the
// wrong size is removed and laid out anew (the record file at most three
// times, the parameter file at most twice), a file of the right size keeps
// its contents and its header's lastEvent, with Count back to 0. Beside them
// lies the run file (".run"): the number of the journal's run, one more at
// every start, written before the header's Count goes back to 0, so that a
// reserve that reads the main's files can tell a restarted main from a main
// that has only gone round its ring; after it the run's laps, one more each
// time the ring goes round, so that a reserve can tell how far behind it is
// beyond one round of the ring. A reserve then opens the main's three
// files read-only through the drive devLANevt, which the drive table must
// mark as a network drive.
//
// Called by StartLAN during the start-up (StartF_EVNT), by the archive
// start-up of a reserve that copies the main's archive (FixLanEvnt,
// GetLastLANEvent and the window), and by the replay. Failures are results:
// 0 from StartF_EVNT ends the start-up with its message.
#include <cstring>
#include <string>

#include "config/services.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "platform/failure.h"
#include "platform/le.h"
#include "run/run.h"
#include "standby/journal.h"
#include "store/store.h"
#include "tables/params.h"

hdrFEVNT CurHdrEvent{};
int16_t StartSyncTarxMode = 0;
uint32_t NStartEventSync = 0, NLastEventSync = 0;
int16_t RsvTarxRestoreFromLan = 0;
int16_t F_LAN_EVNT = -1, F_LAN_TXT_EVNT = -1, F_LAN_RUN = -1;
char* N_NAME_EVNT = nullptr;
uint32_t EVNT_RUN = 0, EVNT_LAP = 0;

namespace {

// The name of a journal file: NAME_EVNT (or the main's name) with another
// extension.
std::string with_ext(const char* name, const char* ext) {
  char b[80];
  std::snprintf(b, sizeof b, "%s", name ? name : "");
  getNewFileNameExt(b, ext);
  return b;
}

int32_t size_of(int fd) { return ZUV_lseek(fd, 0, 2); }

// A new record file: the header (0, 0) and 30,001 zero records.
bool lay_out_records(const char* name) {
  int fd = ZUV_creat(name, 0);
  if (fd < 0) return false;
  ZUV_close(fd);
  fd = ZUV_open(name, F_RDWR);
  if (fd < 0) return false;
  static uint8_t zeros[TEVNT_SIZE * 1000];
  bool ok = ZUV_write(fd, zeros, uint16_t(HDR_FEVNT_SIZE)) == int(HDR_FEVNT_SIZE);
  for (uint32_t left = EVNT_SLOTS; ok && left > 0;) {
    const uint32_t n = left < 1000 ? left : 1000;
    ok = ZUV_write(fd, zeros, uint16_t(n * TEVNT_SIZE)) == int(n * TEVNT_SIZE);
    left -= n;
  }
  ZUV_close(fd);
  return ok;
}

// The run file: the journal's run number, one more than before.
bool next_run(const char* name) {
  const std::string run = with_ext(name, "run");
  int fd = ZUV_open(run.c_str(), F_RDWR);
  if (fd < 0) fd = ZUV_creat(run.c_str(), 0);
  if (fd < 0) return false;
  uint8_t b[8] = {};
  const uint32_t was = ZUV_read(fd, b, 8) == 8 ? le::get32(b) : 0;
  EVNT_RUN = was + 1 == 0 ? 1 : was + 1;
  EVNT_LAP = 0;
  le::put32(b, EVNT_RUN);
  le::put32(b + 4, EVNT_LAP);
  const bool ok = ZUV_lseek(fd, 0, 0) == 0 && ZUV_write(fd, b, 8) == 8 && ZUV_flush(fd) == 0;
  ZUV_close(fd);
  return ok;
}

// Count back to 0, lastEvent kept.
bool reset_count(int fd) {
  uint8_t b[HDR_FEVNT_SIZE];
  if (ZUV_lseek(fd, 0, 0) != 0 || ZUV_read(fd, b, uint16_t(HDR_FEVNT_SIZE)) != int(HDR_FEVNT_SIZE)) return false;
  le::put32(b, 0);
  return ZUV_rewind(fd) == 0 && ZUV_write(fd, b, uint16_t(HDR_FEVNT_SIZE)) == int(HDR_FEVNT_SIZE) &&
         ZUV_flush(fd) == 0;
}

}  // namespace

int BrumStartTxtEvnt() {
  const std::string name = with_ext(NAME_EVNT, "txt");
  const char* nm = name.c_str();
  int removed = 0;
  int fd = ZUV_open(nm, F_RDWR);
  for (;;) {
    if (fd < 0) {
      fd = ZUV_creat(nm, 0);
      if (fd < 0) return 0;
      ZUV_close(fd);
      fd = ZUV_open(nm, F_RDWR);
      if (fd < 0 || ZUV_chsize(fd, TXT_EVNT_SIZE) != 0) {
        if (fd >= 0) ZUV_close(fd);
        return 0;
      }
      ZUV_close(fd);
      fd = ZUV_open(nm, F_RDWR);
      if (fd < 0) return 0;
    }
    const int32_t size = size_of(fd);
    if (size < 0) {
      ZUV_close(fd);
      return 0;
    }
    ZUV_close(fd);
    if (size == TXT_EVNT_SIZE) {
      F_TXT_EVNT = int16_t(ZUV_open(nm, F_RDWR));
      return F_TXT_EVNT >= 0 ? 1 : 0;
    }
    ZUV_remove(nm);
    if (++removed >= 3) return 0;
    fd = -1;
  }
}

int BrumStartF_EVNT() {
  const char* nm = NAME_EVNT;
  if (!nm) return 0;
  int removed = 0;
  int fd = ZUV_open(nm, F_RDWR);
  for (;;) {
    if (fd < 0) {
      if (!lay_out_records(nm)) return 0;
      fd = ZUV_open(nm, F_RDWR);
      if (fd < 0) return 0;
    }
    const int32_t size = size_of(fd);
    if (size < 0) {
      ZUV_close(fd);
      return 0;
    }
    if (size == EVNT_FILE_SIZE) {
      // The new run is known before the count goes back to 0: a reader
      // that still sees the old run number reads the old run's records.
      const bool ok = next_run(nm) && reset_count(fd);
      ZUV_close(fd);
      if (!ok || !BrumStartTxtEvnt()) return 0;
      CurPosWrtTxtEvent = 0;
      F_EVNT = int16_t(ZUV_open(nm, F_RDWR));
      return F_EVNT >= 0 ? 1 : 0;
    }
    ZUV_close(fd);
    ZUV_remove(nm);
    if (++removed >= 4) return 0;
    fd = -1;
  }
}

int ReservStartF_EVNT() {
  if (!NAME_EVNT) return 0;
  if (!is_LAN_disc(devLANevt)) {
    const char d[2] = {devLANevt, 0};
    plat::note_failure(d, "", "the journal's drive is no network drive in the parameter file's drive table");
    return 0;
  }
  const size_t n = std::strlen(NAME_EVNT);
  N_NAME_EVNT = static_cast<char*>(give_mem(uint32_t(n + 4), 0));
  if (!N_NAME_EVNT) return 0;
  // The main's name on the journal drive; a name without a drive letter
  // lies in the root of that drive.
  if (n >= 2 && NAME_EVNT[1] == ':')
    std::snprintf(N_NAME_EVNT, n + 4, "%c%s", devLANevt, NAME_EVNT + 1);
  else
    std::snprintf(N_NAME_EVNT, n + 4, "%c:%s%s", devLANevt, NAME_EVNT[0] == '\\' ? "" : "\\", NAME_EVNT);
  F_LAN_EVNT = int16_t(ZUV_open(N_NAME_EVNT, F_RDONLY));
  if (F_LAN_EVNT >= 0) {
    F_LAN_TXT_EVNT = int16_t(ZUV_open(with_ext(N_NAME_EVNT, "txt").c_str(), F_RDONLY));
    if (F_LAN_TXT_EVNT < 0) {
      ZUV_close(F_LAN_EVNT);
      F_LAN_EVNT = -1;
    }
  }
  if (F_LAN_EVNT < 0) {
    free_mem(N_NAME_EVNT, 0);
    N_NAME_EVNT = nullptr;
    return 0;
  }
  F_LAN_RUN = int16_t(ZUV_open(with_ext(N_NAME_EVNT, "run").c_str(), F_RDONLY));
  return 1;
}

int StartF_EVNT() {
  if (!isUnderLAN) return 1;
  if (!BrumStartF_EVNT()) return 0;
  plat::clear_failure_note();  // a file that was missing has been laid out
  if (!isRESERV) {
    // The main's identifiers go on from where its last run stopped.
    IdEVENT = GetLastEvent();
    return 1;
  }
  return ReservStartF_EVNT();
}

void evnt_lap() {
  ++EVNT_LAP;
  // A lap that cannot be written is written with the next one: until then
  // a reserve only sees itself nearer than it is.
  int fd = NAME_EVNT ? ZUV_open(with_ext(NAME_EVNT, "run").c_str(), F_RDWR) : -1;
  if (fd < 0) return;
  uint8_t b[4];
  le::put32(b, EVNT_LAP);
  if (ZUV_lseek(fd, 4, 0) == 4) ZUV_write(fd, b, 4);
  ZUV_close(fd);
}

uint32_t lan_run(uint32_t* lap) {
  if (F_LAN_RUN < 0 && N_NAME_EVNT)
    F_LAN_RUN = int16_t(ZUV_open(with_ext(N_NAME_EVNT, "run").c_str(), F_RDONLY));
  uint8_t b[8];
  if (F_LAN_RUN < 0 || ZUV_lseek(F_LAN_RUN, 0, 0) != 0 || ZUV_read(F_LAN_RUN, b, 8) != 8) return 0;
  if (lap) *lap = le::get32(b + 4);
  return le::get32(b);
}

int FixLanEvnt(hdrFEVNT* h) { return read_hdr_fevnt(F_LAN_EVNT, h); }

uint32_t GetLastEvent() {
  hdrFEVNT h;
  return read_hdr_fevnt(F_EVNT, &h) ? h.lastEvent : 0;
}

uint32_t GetLastLANEvent() {
  hdrFEVNT h;
  return FixLanEvnt(&h) ? h.lastEvent : 0;
}

// Identifiers follow one another round their 32 bits (0 is skipped): a comes
// at or before b when b lies less than half the circle after it.
bool serial_le(uint32_t a, uint32_t b) { return int32_t(b - a) >= 0; }

int isDoneEvent(uint32_t curE, uint32_t pspE) {
  if (pspE == 0) return 0;
  const bool in_window = serial_le(NStartEventSync, curE) && serial_le(curE, NLastEventSync);
  return in_window && serial_le(curE, pspE) ? 1 : 0;
}

namespace {
void journal_files_reset() {
  CurHdrEvent = hdrFEVNT{};
  StartSyncTarxMode = 0;
  NStartEventSync = NLastEventSync = 0;
  RsvTarxRestoreFromLan = 0;
  F_LAN_EVNT = F_LAN_TXT_EVNT = F_LAN_RUN = -1;
  N_NAME_EVNT = nullptr;  // a block of the pool, which goes with the kernel
  EVNT_RUN = EVNT_LAP = 0;
}
}  // namespace
RESET_ON(RESET_ROOMS, journal_files_reset);
