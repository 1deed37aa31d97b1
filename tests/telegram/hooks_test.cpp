// The line-processing library, the store's repeat search and the day's
// statistics reach the line protocols above them only through hooks the
// protocols lend while the program is loaded: in the whole program every
// one of them is lent.
#include <gtest/gtest.h>

#include "stat/stat.h"
#include "store/give.h"
#include "telegram/dialog.h"
#include "telegram/format.h"
#include "telegram/servtlg.h"

namespace {

TEST(LibraryHooks, EveryHookIsLentByItsProtocol) {
  const struct {
    const char* name;
    bool lent;
  } hooks[] = {
      {"dialog sys_comm", DLGHOOK.sys_comm != nullptr},
      {"dialog sys_comm_d", DLGHOOK.sys_comm_d != nullptr},
      {"dialog sys_comm4", DLGHOOK.sys_comm4 != nullptr},
      {"dialog state_end", DLGHOOK.state_end != nullptr},
      {"dialog form_jour", DLGHOOK.form_jour != nullptr},
      {"dialog diag_canal", DLGHOOK.diag_canal != nullptr},
      {"format unpack_dt", FMTHOOK.unpack_dt != nullptr},
      {"exchange auto_ussr", EXCHHOOK.auto_ussr != nullptr},
      {"exchange auto_telex", EXCHHOOK.auto_telex != nullptr},
      {"talk end", TALKHOOK.end != nullptr},
      {"talk gener", TALKHOOK.gener != nullptr},
      {"talk begin", TALKHOOK.begin != nullptr},
      {"give not_repeated", GIVEHOOK.not_repeated != nullptr},
  };
  for (const auto& h : hooks) EXPECT_TRUE(h.lent) << h.name;
}

}  // namespace
