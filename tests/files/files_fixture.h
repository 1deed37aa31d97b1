// A centre's data directory in a fresh temporary directory as drive C, the
// program reset before and after (the file registry empty, the drive table
// cleared, the seam back to Unix).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "platform/drives.h"
#include "platform/fileio.h"
#include "platform/settings.h"
#include "support/drive.h"
#include "tables/params.h"

class DataDir : public ::testing::Test {
 protected:
  void SetUp() override {
    root = zuvtest::fresh_drive_c("files");  // the program reset
    plat::dos_chdir("C:\\");
    START_ZUV = 0;
  }
  void TearDown() override {
    zuv_reset();
    std::filesystem::remove_all(root);
  }
  // A host file under the root with the given contents.
  void put(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(root + "/" + rel).parent_path());
    std::ofstream(root + "/" + rel, std::ios::binary) << text;
  }
  std::string get(const std::string& rel) {
    std::ifstream in(root + "/" + rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Marks a drive of the drive table as a network drive.
  void lan_drive(int slot, char letter) {
    Devices[slot].NAME_DRIVE = letter;
    Devices[slot].PR_WINT = TRUE;
    Devices[slot].D_NUMBER = int16_t(letter - 64);
    Devices[slot].isLanDrv = TRUE;
  }
  std::string root;
};
