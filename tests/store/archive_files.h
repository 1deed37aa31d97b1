// Long-term archive files for the tests: an archive file on drive C laid
// down through the archive's codecs as the dump lays it, and an archive copy
// of a telegram received on a line.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "archive/darx.h"
#include "files/files.h"
#include "kernel/timers.h"

// Archive file k on drive C with the telegrams given as archive copies
// (written through the archive's codecs, as the dump lays them down).
inline void archive_file(int k, const std::vector<S_CATFLOP>& copies, const std::vector<std::string>& texts) {
  const std::string data = darx_data_name('C', k), cat = darx_cat_name(k);
  const int fd = ZUV_creat(data.c_str(), 0), cf = ZUV_creat(cat.c_str(), 0);
  ASSERT_GE(fd, 0) << data;
  ASSERT_GE(cf, 0) << cat;
  S_CATARX r = catarx_unprepared(uint16_t(k));
  r.ny = 'C';
  r.kcomm = uint16_t(copies.size());
  r.dtwork = zuv_now();
  r.dtstart = ZUV_TIME_FLOOR + 1;
  r.dtend = zuv_now() + 86400;
  r.unic_s = 1;
  r.unic_e = 99999;
  uint32_t at = 0;
  for (size_t i = 0; i < copies.size(); ++i) {
    S_CATFLOP c = copies[i];
    c.yk = at;
    c.size = uint16_t(texts[i].size());
    uint8_t rec[DARX_REC_HEAD];
    rec[0] = 'A';
    std::memset(rec + 1, 0, 4);
    catflop_encode(c, rec + 5);
    ASSERT_EQ(ZUV_write(fd, rec, DARX_REC_HEAD), int(DARX_REC_HEAD));
    ASSERT_EQ(ZUV_write(fd, texts[i].data(), uint16_t(texts[i].size())), int(texts[i].size()));
    ASSERT_EQ(ZUV_write(cf, rec + 5, S_CATFLOP_SIZE), int(S_CATFLOP_SIZE));
    at += DARX_REC_HEAD + uint32_t(texts[i].size());
  }
  ZUV_close(fd);
  ZUV_close(cf);
  ASSERT_EQ(write_cat_flop(k, &r), 1);
}

inline S_CATFLOP copy_of(uint32_t unic, int ln_rec, int ncom_rec) {
  S_CATFLOP c{};
  c.unic = unic;
  c.dcom = 77;
  c.ln_rec = uint16_t(ln_rec);
  c.ncom_rec = uint16_t(ncom_rec);
  c.rc_time = zuv_now();
  c.tr_time = zuv_now() + 60;
  c.route = 200;
  c.index = 1;
  c.type_tlg = 2;
  c.prt = 3;
  c.nnapr = 20;
  return c;
}

