/*
 * Findings made inside the centre's process come back to the test through a report file, in a
 * directory made for the one run.
 */
#include "support/demo_script.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

#include "support/centre.h"
#include "support/ports.h"
#include "support/report.h"

namespace zuvtest {

std::map<std::string, std::string> run_demo(const std::function<void(int base, const std::string& report)>& start,
                                            int timeout_s,
                                            std::vector<std::pair<std::string, std::string>> files) {
  zuvtest::CentreOptions o = zuvtest::demo_centre();
  o.files = std::move(files);
  const int base = zuvtest::free_tcp_ports(24);
  o.env.push_back({"ZUV_EMULATOR_PORT_BASE", std::to_string(base)});
  o.env.push_back({"ZUV_EMULATOR_FAR", "raw"});
  char tmpl[] = "/tmp/zuv_e2e_XXXXXX";
  const std::string dir = mkdtemp(tmpl), report = dir + "/report.txt";
  o.in_centre = [&] { start(base, report); };
  o.timeout_s = timeout_s;
  const zuvtest::CentreResult r = zuvtest::run_centre(o);
  // EXPECT, not ASSERT, so a timeout still reaches the read-back and clean-up below.
  EXPECT_FALSE(r.timed_out) << r.screen;
  EXPECT_EQ(r.status, 0) << r.output;
  auto seen = read_report(report);
  // rmdir takes only an empty directory, so the report goes first.
  std::remove(report.c_str());
  rmdir(dir.c_str());
  return seen;
}

}  // namespace zuvtest
