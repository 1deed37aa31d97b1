// The file line in its own process on the simulated clock: service
// telegrams routed to its direction are appended to its file in the
// statistics directory's RI\, a failed write is cut away and retried whole,
// and the name of the file never leaves that directory.
#include <gtest/gtest.h>
#include <strings.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/ring.h"
#include "platform/fileio.h"
#include "service/service.h"
#include "store/queues.h"
#include "store/route.h"
#include "store/store.h"
#include "support/line_centre.h"
#include "tables/desln.h"
#include "tables/directions.h"

namespace {

constexpr int FIL = 10, EVIL = 11, NAPR = 60;

std::string file_napr(const char* speed) {
  return LineCentre::napr_head("ЦЕНТР С ФАЙЛОМ") + "N060 NOP ZUV_T  FIL 000060 M 000 000 (11111) 0   FILE1 X\n"
         "L010/" + speed + " 001 0 B 00000000000000000 0 0 00 00 0\nZ123600\nE;\n"
         "N061 NOP ZUV_T  FIL 000061 M 000 000 (11111) 0 ../EVIL\n"
         "L011/050 001 0 B 00000000000000000 0 0 00 00 0\nE;\n";
}

// Fails the n-th write into a file of the file line (".tlg"), counting from
// the set-up.
class FailTlgWrite : public plat::FileIoFilter {
 public:
  FailTlgWrite() : FileIoFilter(plat::unix_fileio()) {}
  int open(const std::string& p, int f) override {
    const int fd = FileIoFilter::open(p, f);
    if (fd >= 0 && p.size() > 4 && strcasecmp(p.c_str() + p.size() - 4, ".tlg") == 0) tlg_fd = fd;
    return fd;
  }
  long write_at(int fd, const void* b, size_t n, uint64_t o) override {
    if (fd == tlg_fd && fail_in > 0 && --fail_in == 0) {
      errno = EIO;
      return -1;
    }
    return FileIoFilter::write_at(fd, b, n, o);
  }
  int tlg_fd = -1;
  int fail_in = 0;
};

class FileLine : public LineCentre {
 protected:
  void SetUp() override { start("050"); }
  void TearDown() override {
    plat::set_fileio(nullptr);
    LineCentre::TearDown();
  }
  void start(const char* speed) {
    SetUpCentre(file_napr(speed));
    if (HasFatalFailure()) return;
    std::filesystem::create_directories(root + "/STAT/RI");
    ASSERT_EQ(TABLIN[FIL].type_line, tln_FIL);
  }
  // A telegram to the file line's direction; type 1 is a service telegram.
  static void queue(const std::string& text, int type = 1) {
    t_pascom p = tln(123600, 3, 4, uint16_t(text.size()));
    p.type = uint8_t(type);
    ASSERT_EQ(c_creat(&p, text.data()), 1);
    ASSERT_EQ(QUE[p.dcom].nom_napr, NAPR);
  }
  std::string file() const {
    for (const auto& e : std::filesystem::directory_iterator(root + "/STAT/RI")) {
      std::ifstream in(e.path(), std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    }
    return "<no file>";
  }
  static std::string bytes(const char* s, size_t n) { return std::string(s, n); }
};

// Each telegram goes in as CR LF, its text without register bytes, and its
// closing zero unless the text ended exactly on a full block of 256; a
// telegram that is not a service telegram is returned and not written.
TEST_F(FileLine, AppendsEachServiceTelegramAsTheBlocksHaveIt) {
  struct Case {
    std::string text;
    std::string appended;
    int type = 1;
  };
  const std::string a256(256, 'A'), b257(257, 'B');
  const std::vector<Case> cases = {
      {"\xFA" "ZCZC\xF8 12\xF9 NNNN", bytes("\r\nZCZC 12 NNNN\0", 15)},
      {"\xF8\xF9\xFA", bytes("\r\n\0", 3)},
      {a256, "\r\n" + a256},
      {"\xF8" + a256, "\r\n" + a256},
      {b257, "\r\n" + b257 + bytes("\0", 1)},
      {"ZCZC NOT A SERVICE TELEGRAM", "", 0},
  };
  std::vector<std::string> got;
  t_stln st = S_RS;
  int waiting_after = -1;
  run({{FIL, proc_fl}}, [&] {
    wait_s(2);
    st = TABLIN[FIL].state_line;
    std::string before = file();
    for (const Case& c : cases) {
      queue(c.text, c.type);
      wait_s(2);
      const std::string now = file();
      got.push_back(now.substr(before.size()));
      before = now;
    }
    waiting_after = int(waiting(NAPR).size());
  });
  EXPECT_EQ(st, S_PB);
  ASSERT_EQ(got.size(), cases.size());
  for (size_t k = 0; k < cases.size(); ++k) EXPECT_EQ(got[k], cases[k].appended) << k;
  EXPECT_EQ(waiting_after, 1) << "only the ordinary telegram is left";
}

// A write that fails after the telegram's first bytes went out cuts the
// file back to where the telegram began; the telegram goes back to the
// store and its next try appends it once, whole.
TEST_F(FileLine, AFailedWriteIsCutAwayAndTheRetryAppendsOnce) {
  FailTlgWrite io;
  plat::set_fileio(&io);
  std::string after_fail, after_retry;
  size_t waiting_after_fail = 0;
  run({{FIL, proc_fl}}, [&] {
    wait_s(2);
    queue("FIRST");
    wait_s(2);
    io.fail_in = 2;  // CR LF goes out, the text does not
    queue("SECOND");
    wait_s(2);
    after_fail = file();
    waiting_after_fail = waiting(NAPR).size();
    send_att(NAPR);
    wait_s(2);
    after_retry = file();
  });
  EXPECT_EQ(after_fail, bytes("\r\nFIRST\0", 8));
  EXPECT_EQ(waiting_after_fail, 1u);
  EXPECT_EQ(after_retry, bytes("\r\nFIRST\0\r\nSECOND\0", 17));
}

// A text that cannot be read this time is not written as one of no
// length: the telegram goes back and is written whole at its next try.
TEST_F(FileLine, ATextThatCannotBeReadIsTriedAgain) {
  std::string after_refusal, after_retry;
  size_t waiting_after_refusal = 0;
  run({{FIL, proc_fl}}, [&] {
    wait_s(2);
    mem_refuse(44, 1);  // the next text the store loads
    queue("KEPT");
    wait_s(2);
    after_refusal = file();
    waiting_after_refusal = waiting(NAPR).size();
    send_att(NAPR);
    wait_s(2);
    after_retry = file();
  });
  EXPECT_EQ(after_refusal, "");
  EXPECT_EQ(waiting_after_refusal, 1u);
  EXPECT_EQ(after_retry, bytes("\r\nKEPT\0", 7));
}

// The state command 3 takes the line out of service (nothing is taken),
// 1 puts it back; an address that would lead out of the directory gives
// no file, and that line never goes into service.
TEST_F(FileLine, StateCommandsAndANameThatWouldLeaveTheDirectory) {
  t_stln out = S_RS, back = S_RS, evil = S_RS;
  std::string while_out, after_back;
  run({{FIL, proc_fl}, {EVIL, proc_fl}}, [&] {
    wait_s(2);
    evil = TABLIN[EVIL].state_line;
    send_yk(FIL, 4, 3, 0);
    wait_s(1);
    out = TABLIN[FIL].state_line;
    queue("HELD");
    wait_s(2);
    while_out = file();
    send_yk(FIL, 4, 1, 0);
    wait_s(1);
    back = TABLIN[FIL].state_line;
    send_att(NAPR);
    wait_s(2);
    after_back = file();
  });
  EXPECT_EQ(out, S_BD);
  EXPECT_EQ(while_out, "");
  EXPECT_EQ(back, S_PB);
  EXPECT_EQ(after_back, bytes("\r\nHELD\0", 7));
  EXPECT_NE(evil, S_PB);
  EXPECT_FALSE(std::filesystem::exists(root + "/STAT/EVIL.tlg"));
  EXPECT_FALSE(std::filesystem::exists(root + "/EVIL.tlg"));
}

// With a speed other than 50 the line meters the kernel with a chain of
// next-step events; state commands repeated on a working line never start
// a second chain beside it.
class FileLineMeter : public FileLine {
 protected:
  void SetUp() override { start("100"); }
};

TEST_F(FileLineMeter, RepeatedStateCommandsKeepOneChain) {
  int most = 0, seen = 0;
  // The chain keeps the kernel busy, so the simulated clock stands still:
  // the script only yields.
  auto look = [&] {
    int n = 0;
    for (uint16_t i = READ_KYR; i != READ_KYW; i = uint16_t((i + 1) & (RSBUF_SIZE - 1)))
      if (RSBUF_READ[i].sourc == EV_LINE && RSBUF_READ[i].line == FIL && RSBUF_READ[i].s == 88) ++n;
    most = std::max(most, n);
    seen += n;
  };
  run({{FIL, proc_fl}}, [&] {
    for (int k = 0; k < 50; ++k) rs_go();
    for (int c = 0; c < 3; ++c) {
      send_yk(FIL, 4, 1, 0);
      for (int k = 0; k < 50; ++k) {
        rs_go();
        look();
      }
    }
  });
  EXPECT_GT(seen, 0) << "the chain runs";
  EXPECT_EQ(most, 1);
}

}  // namespace
