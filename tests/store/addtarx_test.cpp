// The supplement of the current archive from another directory: the own
// directory refused however it is spelled; waiting telegrams added with new
// slots and their own unique numbers, one being given (queue 1) added to
// queue 0, one of an unknown direction to the collecting direction, and
// sent, damaged and oversized ones passed over.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "console/kb.h"
#include "platform/keyboard.h"
#include "store/addtarx.h"
#include "store/store_fixture.h"

namespace {

class AddTarx : public StoreTest {
 protected:
  // Patches the queue record or the passport of a slot in a copied file.
  void patch_que(const std::string& file, uint32_t slot, void (*f)(SQUE_D&)) {
    std::string b = get(file);
    SQUE_D r{};
    que_d_decode(reinterpret_cast<const uint8_t*>(b.data()) + slot * 28, r);
    f(r);
    que_d_encode(r, reinterpret_cast<uint8_t*>(b.data()) + slot * 28);
    put(file, b);
  }
  void patch_pasp(const std::string& file, uint32_t slot, void (*f)(t_pascom&)) {
    std::string b = get(file);
    t_pascom p{};
    pascom_decode(reinterpret_cast<const uint8_t*>(b.data()) + slot * 278, p);
    f(p);
    pascom_encode(p, reinterpret_cast<uint8_t*>(b.data()) + slot * 278);
    put(file, b);
  }
};

TEST_F(AddTarx, WaitingTelegramsOfAnotherArchiveAreAdded) {
  std::vector<uint32_t> unic;
  in_line(20, [&] {
    for (int i = 1; i <= 6; ++i) {
      t_pascom p = tln(200001);
      const std::string text = "TELEGRAM NUMBER " + std::to_string(i);
      p.size = uint16_t(text.size());
      ASSERT_EQ(c_creat(&p, text.c_str()), 1);
      ASSERT_EQ(p.dcom, uint32_t(i));
      unic.push_back(p.unic);
    }
  });
  ASSERT_EQ(store_sync(), 0);
  std::filesystem::create_directories(root + "/OTHER");
  for (const char* f : {"QUE.DAT", "PASP.DAT", "COMM.DAT"}) put(std::string("OTHER/") + f, get(f));
  patch_que("OTHER/QUE.DAT", 2, [](SQUE_D& r) { r.nom_que = 1; });
  patch_que("OTHER/QUE.DAT", 3, [](SQUE_D& r) { r.nom_napr = 999; });
  patch_pasp("OTHER/PASP.DAT", 4, [](t_pascom& p) { p.unic += 1000; });  // another telegram's passport
  patch_que("OTHER/QUE.DAT", 5, [](SQUE_D& r) { r.nom_que = 2; });       // sent: stays there
  patch_pasp("OTHER/PASP.DAT", 6, [](t_pascom& p) { p.size = 60000; });  // beyond any text buffer

  EXPECT_TRUE(is_own_archive(get_name_dir("C:\\")));
  EXPECT_TRUE(is_own_archive(get_name_dir("C:\\OTHER\\..")));
  EXPECT_FALSE(is_own_archive(get_name_dir("C:\\OTHER")));
  const uint32_t before = TR_SOOB_QUE;
  ASSERT_EQ(add_tarx_from(get_name_dir("C:\\OTHER"), 0), 3);
  EXPECT_EQ(TR_SOOB_QUE, before + 3);
  // The three added: slots after the last one taken, unique numbers kept,
  // texts as they were; the unknown direction's to the collecting one.
  const std::vector<uint32_t> d20 = list(20, 0, 3);
  ASSERT_EQ(d20.size(), 6u + 2);
  for (int k : {0, 1}) {
    const uint32_t s = d20[size_t(6 + k)];
    EXPECT_GT(s, 6u);
    EXPECT_EQ(QUE[s].unic, unic[size_t(k)]);
    EXPECT_EQ(stored_text(s), "TELEGRAM NUMBER " + std::to_string(k + 1));
    EXPECT_EQ(stored_passport(s).dcom, s);
  }
  const std::vector<uint32_t> sbr = list(STB_SBR->num, 0, 3);
  ASSERT_EQ(sbr.size(), 1u);
  EXPECT_EQ(QUE[sbr[0]].unic, unic[2]);
  EXPECT_EQ(stored_text(sbr[0]), "TELEGRAM NUMBER 3");
  // Files that are not there.
  EXPECT_EQ(add_tarx_from(get_name_dir("C:\\NOWHERE"), 0), -1);
  std::filesystem::remove(root + "/OTHER/COMM.DAT");
  EXPECT_EQ(add_tarx_from(get_name_dir("C:\\OTHER"), 0), -4);
}

// Looking at each telegram: skipping 13 in a row brings the question
// whether to go on; "no" ends the run with nothing added.
TEST_F(AddTarx, ThirteenLookedAtAskWhetherToGoOn) {
  in_line(20, [&] {
    for (int i = 1; i <= 14; ++i) {
      t_pascom p = tln(200001);
      const std::string text = "LOOKED AT " + std::to_string(i);
      p.size = uint16_t(text.size());
      ASSERT_EQ(c_creat(&p, text.c_str()), 1);
    }
  });
  ASSERT_EQ(store_sync(), 0);
  std::filesystem::create_directories(root + "/OTHER");
  for (const char* f : {"QUE.DAT", "PASP.DAT", "COMM.DAT"}) put(std::string("OTHER/") + f, get(f));
  P_LINE = NLINES_FON;  // the question is the console's
  plat::key_inject(49, 'N');
  EXPECT_EQ(add_tarx_from(get_name_dir("C:\\OTHER"), 1), 0);
  uint16_t scan = 0, cod = 0;
  EXPECT_EQ(KB_read(scan, cod), 0) << "the question took the key";
  P_LINE = 0;
  EXPECT_EQ(list(20, 0, 3).size(), 14u) << "nothing added";
}

}  // namespace
