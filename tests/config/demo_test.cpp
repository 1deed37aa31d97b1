// The shipped demo configuration reads: the list, the parameter file, the
// port file and the hardware file give the small centre of two boards.
#include <filesystem>

#include "conf_fixture.h"
#include "boards/vobload.h"
#include "config/hardware.h"
#include "config/params.h"
#include "lines/prgrs.h"
#include "tables/hardware.h"
#include "tables/params.h"

namespace {

class Demo : public ConfDir {};

TEST_F(Demo, ConfigurationOfTheDemoCentreReads) {
  std::filesystem::copy(std::string(ZUV_SOURCE_DIR) + "/data/demo", root,
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::overwrite_existing);
  plat::settings_set("drives", "D", std::string(ZUV_SOURCE_DIR) + "/data");
  ASSERT_EQ(start_file_s(), 0);
  EXPECT_EQ(EMK_TARX, 1000);
  EXPECT_EQ(MAX_QNAPR, 100);
  EXPECT_STREQ(NAME_HELP, "D:\\HELP\\");
  EXPECT_TRUE(is_dir("ARX"));
  EXPECT_TRUE(is_dir("STAT/ZUV"));

  RS_NULL();
  ASSERT_EQ(read_conf(NAME_CONFRS), nullptr);
  ASSERT_EQ(vob_st(), 0);
  EXPECT_EQ(QLINES, 24);
  EXPECT_EQ(VOB[0].kl, 16);
  EXPECT_EQ(VOB[1].nl, 16);
  EXPECT_EQ(VOB[1].net, AT_NET);
  char fw[81];
  ASSERT_EQ(getLoaderNameVOB(NAME_LOADER, 1, fw), 1);
  EXPECT_STREQ(fw, "D:\\FIRMWARE\\VOBTEST.BIN");
  EXPECT_TRUE(std::filesystem::exists(plat::dos_to_host(fw)));
}

}  // namespace
