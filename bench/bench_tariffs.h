// The set-up of the tariff benchmarks: drive C in a temporary directory
// with the demo centre's tariff codes and country files, loaded; a line
// table of three lines, line 0 the running one with its buffer areas in
// C:\BUF.DAT. The caller removes the directory at its end.
#pragma once

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "console/syswin.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "lines/buffer.h"
#include "platform/drives.h"
#include "platform/settings.h"
#include "super/fon.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "telegram/country.h"
#include "telegram/tariff.h"

struct TariffBench {
  std::string dir;  // drive C
  std::vector<DESLN> lines;
  loc_dsc loc{};
  char cd[32] = "C:\\CODES.CFG", country[32] = "C:\\COUNTRY.CFG";

  static std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::string demo(const char* name) { return slurp(std::string(ZUV_SOURCE_DIR) + "/data/demo/" + name); }
  void put(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
  }
  // Once; true when it set up now. `more` writes further files to drive C
  // before the loads.
  template <class F>
  bool start(const char* name, F more) {
    if (!dir.empty()) return false;
    std::string tmpl = std::string("/tmp/") + name + "_XXXXXX";
    dir = mkdtemp(tmpl.data());
    plat::settings_set("drives", "C", dir);
    plat::dos_chdir("C:\\");
    F_fstart(50);
    displ_start();
    lines.assign(3, DESLN{});
    TABLIN = lines.data();
    QLINES = 1;
    QLINES_TOTAL = 3;
    for (auto& d : lines) d.ndr = -1;
    lines[0].loc_ln = &loc;
    ROUTE_LOC = 100;
    NAME_CD = cd;
    NAME_COUNT = country;
    put("CODES.CFG", demo("CODES.CFG"));
    put("COUNTRY.CFG", demo("COUNTRY.CFG"));
    more();
    count_st();
    proc1_st_cod();
    bufer_start("C:\\BUF.DAT");
    InitLocBuffers(0, loc.buffers);
    P_LINE = 0;
    return true;
  }
  bool start(const char* name) {
    return start(name, [] {});
  }
};
