// A main machine's journal in the in-memory file seam: drive C, the journal
// files C:\EVNT.DAT and C:\EVNT.TXT prepared as the start-up prepares them,
// the role of a main working with a reserve, every journal switch on, the
// start-up over. Helpers read the files back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "platform/drives.h"
#include "platform/fileio.h"
#include "platform/le.h"
#include "platform/settings.h"
#include "run/run.h"
#include "standby/journal.h"
#include "store/store.h"
#include "tables/params.h"

class JournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::settings_clear();
    plat::settings_set("drives", "C", ".");
    plat::set_fileio(&mem);
    plat::dos_chdir("C:\\");
    std::memset(Devices, 0, sizeof Devices);
    std::strcpy(name, "C:\\EVNT.DAT");
    NAME_EVNT = name;
    START_ZUV = 0;
    P_LINE = 0;
    isRESERV = 0;
    isUnderLAN = 1;
    disableSaveCnt = disableSaveSts = disableSaveTrx = disableSaveCfg = 0;
    IdEVENT = 0;
    F_EVNT = F_TXT_EVNT = -1;
    ASSERT_EQ(BrumStartF_EVNT(), 1);
  }
  void TearDown() override { zuv_reset(); }  // the program as loaded: the journal's state with the rest
  std::string file(const char* n) { return mem.contents(n); }
  // n bytes at off of an open file, read through the file layer.
  static std::vector<uint8_t> bytes(int fd, int32_t off, size_t n) {
    std::vector<uint8_t> v(n);
    if (ZUV_lseek(fd, off, 0) != off || ZUV_read(fd, v.data(), uint16_t(n)) != int(n)) return {};
    return v;
  }
  hdrFEVNT header() {
    hdrFEVNT h{};
    std::vector<uint8_t> b = bytes(F_EVNT, 0, 8);
    if (b.size() == 8) hdr_fevnt_decode(b.data(), h);
    return h;
  }
  // The 18 bytes of record slot c.
  std::vector<uint8_t> record(uint32_t c) { return bytes(F_EVNT, evnt_slot_offset(c), TEVNT_SIZE); }
  // n bytes of the parameter file from pos.
  std::vector<uint8_t> params(int32_t pos, size_t n) { return bytes(F_TXT_EVNT, pos, n); }
  // Puts Count (and lastEvent) into the header as if the ring stood there.
  void set_count(uint32_t c, uint32_t last = 0) {
    uint8_t b[8];
    hdr_fevnt_encode(hdrFEVNT{c, last}, b);
    ASSERT_EQ(ZUV_lseek(F_EVNT, 0, 0), 0);
    ASSERT_EQ(ZUV_write(F_EVNT, b, 8), 8);
  }
  plat::MemFileIo mem;
  char name[16];
};
