// A centre's data directory in a fresh temporary directory as drive C, with
// the shipped message and format files, a main configuration list naming
// every file of the centre, and a parameter file; the program reset before
// and after.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "platform/drives.h"
#include "platform/fileio.h"
#include "platform/settings.h"
#include "run/run.h"
#include "support/drive.h"
#include "tables/desln.h"
#include "tables/hardware.h"
#include "tables/params.h"

// The 31 entries of a main configuration list, in order ("dir" entries end
// with ';').
inline std::vector<std::string> default_list() {
  return {"ZUV_FRM",   "ZUV_MSG",     "ZUV.SYS",    "PROT.LOG",  "HARD.CFG",   "NAPR.CFG",
          "PASP.DAT",  "COMM.DAT",    "QUE.DAT",    "PARAM.CFG", "CODES.CFG",  "SXEM.CFG",
          "DARX.CAT",  "ARX;",        "FLOP;",      "AT.CFG",    "CNUM.CFG",   "STAT;",
          "HELP;",     "OPI.DAT",     "BUF.DAT",    "FIND.DAT",  "COUNTRY.CFG", "ABON.CFG",
          "MACRO;",    "ANSWER.DAT",  "CONFRS.CFG", "FIRM\\VOBTEST.BIN", "TEL.CFG", "NOTES.DAT",
          "EVNT.DAT"};
}

// The 23 value lines of a sound parameter file.
inline std::vector<std::string> default_params() {
  return {"1",      "001000", "E",    "0100", "0050", "0010", "0060", "0030",
          "0030",   "0030",   "0300", "030",  "010",  "CD",   "12",   "001000",
          "000020", "10",     "20",   "06 07 08 10 10",  "05", "06", "1 1 1 1"};
}

class ConfDir : public ::testing::Test {
 protected:
  void SetUp() override {
    root = zuvtest::fresh_drive_c("conf");  // the program reset
    plat::dos_chdir("C:\\");
    copy_host(std::string(ZUV_BINARY_DIR) + "/data/ZUV_MSG", "ZUV_MSG");
    copy_host(std::string(ZUV_BINARY_DIR) + "/data/ZUV_FRM", "ZUV_FRM");
  }
  void TearDown() override {
    zuv_reset();
    std::filesystem::remove_all(root);
  }
  void put(const std::string& rel, const std::string& text) {
    auto p = std::filesystem::path(root + "/" + rel);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  std::string get(const std::string& rel) {
    std::ifstream in(root + "/" + rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool is_dir(const std::string& rel) { return std::filesystem::is_directory(root + "/" + rel); }
  void copy_host(const std::string& from, const std::string& rel) {
    std::filesystem::copy_file(from, root + "/" + rel,
                               std::filesystem::copy_options::overwrite_existing);
  }
  static std::string lines(const std::vector<std::string>& v) {
    std::string s;
    for (auto& l : v) s += l + "\r\n";
    return s;
  }
  // Writes the list and the parameter file (CONF_ZUV, PARAM.CFG).
  void put_conf(const std::vector<std::string>& list = default_list(),
                const std::vector<std::string>& params = default_params()) {
    put("CONF_ZUV", lines(list));
    put("PARAM.CFG", lines(params));
    std::filesystem::create_directories(root + "/STAT");
  }
  std::string root;
};
