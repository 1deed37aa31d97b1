// The check that a text carries the acceptance part a centre puts in front
// of the text of a telegram it sends on (what the subscriber-telegraph
// trunk asks before it takes a telegram as one from another centre).
#include <gtest/gtest.h>

#include <string>

#include "platform/cp866.h"
#include "trunk/trunk.h"

namespace {

TEST(AcceptancePart, TextsWithAndWithoutIt) {
  const std::string far(290, 'X');
  struct Case {
    std::string text;
    bool has;
    const char* why;
  } cases[] = {
      {"ЗЦЗЦ 001 П200 101 2\r\n(100 100011/01 0001 0447 27.12)\r\n"_866, true, "as a trunk sends it"},
      {"(\xF8" "100 100011/01 0001 ", true, "a register shift is no character of the number"},
      {"(7 100011/01 0001 ", true, "a number of one digit"},
      {"(0100 100011/01 0001 ", true, "four characters read as three digits: 010"},
      {far + "XXXXXXXXXX(100 100011/01 0001 ", true, "the bracket behind 300 characters skipped"},
      {far + "XXXXXXXXXXX(100 100011/01 0001 ", false, "the bracket behind 301"},
      {"100 100011/01 0001 ", false, "no bracket"},
      {"(000 100011/01 0001 ", false, "centre 0"},
      {"(10000 100011/01 0001 ", false, "five characters before the blank"},
      {"(100 10A011/01 0001 ", false, "the point does not begin with three digits"},
      {"(100 100011/0 0001 ", false, "the point one character short"},
      {"(100 100011/01 0001", false, "the text ends before the group's blank"},
      {"(100", false, "the text ends inside the number"},
      {"", false, "an empty text"},
  };
  for (const Case& c : cases) EXPECT_EQ(tlg_zas(c.text.c_str()), c.has ? TRUE : FALSE) << c.why;
  EXPECT_EQ(tlg_zas(nullptr), FALSE);
}

}  // namespace
