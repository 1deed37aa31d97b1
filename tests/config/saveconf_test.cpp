// The backup names of the files the configuration save writes: the
// extension becomes ".~~", and a file whose name without extension an
// earlier one of the list has gets ".~1", ".~2" ..., so that one file's
// save never replaces another's backup.
#include <gtest/gtest.h>

#include <string>

#include "config/saveconf.h"

TEST(SaveConfiguration, BackupNames) {
  const char* const files[] = {"CODES.CFG", "NAPR.CFG", "NAPR.SXM", "D:\\A.B\\ABON", "napr.dat", "COUNTRY.CFG"};
  const char* const want[] = {"CODES.~~", "NAPR.~~", "NAPR.~1", "D:\\A.B\\ABON.~~", "napr.~2", "COUNTRY.~~"};
  for (int k = 0; k < 6; ++k) {
    char b[64];
    backup_name(files, 6, k, b, sizeof b);
    EXPECT_EQ(std::string(b), want[k]) << files[k];
  }
  char b[8] = "x";
  backup_name(files, 6, 6, b, sizeof b);
  EXPECT_EQ(std::string(b), "");
}
