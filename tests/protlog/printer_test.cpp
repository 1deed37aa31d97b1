// The protocol printer line of the demo centre, run whole in this process on
// the simulated clock: a person at its teleprinter (a test body on a spare
// line that dials the emulator's teleprinter port of line 7) watches the
// running log, types directives, interrupts and hangs up; line 5 runs a
// body that records the commands it is sent.
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "config/services.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "lines/rsl.h"
#include "platform/clock.h"
#include "platform/cp866.h"
#include "protlog/protlog.h"
#include "run/run.h"
#include "store/queues.h"
#include "store/records.h"
#include "store/store.h"
#include "super/start.h"
#include "support/centre.h"
#include "support/ports.h"
#include "support/protocol.h"
#include "tables/desln.h"
#include "telegram/telegram.h"

namespace {

constexpr int kPrinter = 7, kPerson = 9, kRecorder = 5;

int g_base = 0;
int g_fd = -1;
std::string g_heard;  // what the teleprinter printed, UTF-8
struct Command {
  int code, a, b;
};
std::vector<Command> g_commands;  // what line 5 was sent
std::function<void()> g_script;
std::string g_failure;

void drain() {
  char buf[512];
  ssize_t r;
  while (g_fd >= 0 && (r = recv(g_fd, buf, sizeof buf, MSG_DONTWAIT)) > 0) g_heard.append(buf, size_t(r));
}

// Lets the centre run for a tenth of a second of its clock, and the far
// end a little real time, so that what it sends arrives in step.
void tick() {
  usleep(300);
  timer_start_n_55(P_LINE, 2);
  do get_rs_p();
  while (ACT_PROC.sourc != EV_TIMER);
  drain();
}
void run_s(int s) {
  for (int i = 0; i < s * 9; ++i) tick();
}
bool wait_until(const std::function<bool()>& cond, int max_s) {
  for (int i = 0; i < max_s * 9; ++i) {
    if (cond()) return true;
    tick();
  }
  return cond();
}
bool heard(const std::string& what, size_t from = 0) { return g_heard.find(what, from) != std::string::npos; }

// The printer has printed everything and waits.
bool printer_idle() { return PROT_CURR[1] == PROT_END[1] && empty(kPrinter); }
void settle() {
  wait_until(printer_idle, 600);
  run_s(3);
}

// Sends what the person types and waits (in real time) until the centre's
// side holds it, so that the simulated clock cannot run past it meanwhile.
void type(const std::string& utf8) {
  send(g_fd, utf8.data(), utf8.size(), MSG_NOSIGNAL);
  for (int k = 0; k < 20000; ++k) {
    int queued = 0;
    if (ioctl(g_fd, TIOCOUTQ, &queued) != 0 || queued == 0) break;
    usleep(100);
  }
}
// Types a directive with its Enter and waits until what it wrote is printed.
void directive(const std::string& utf8) {
  type(utf8 + "\n");
  run_s(4);
  settle();
}

void person() {
  proc_wait_start_zuv();
  g_fd = zuvtest::dial(g_base + kPrinter);
  if (g_fd < 0) g_failure = "no far end";
  else g_script();
  if (g_fd >= 0) close(g_fd);
  g_fd = -1;
  F_END();
}

void recorder() {
  proc_wait_start_zuv();
  for (;;) {
    get_rs_p();
    if (ACT_PROC.sourc == EV_CMD) g_commands.push_back({ACT_PROC.s, int16_t(ACT_PROC.p.inf[0]), int16_t(ACT_PROC.p.inf[1])});
  }
}

test_body body_for(int line) { return line == kPerson ? person : line == kRecorder ? recorder : nullptr; }

// The protocol lines written since *from.
std::vector<std::string> written(int32_t* from) { return zuvtest::protocol_lines(1, from); }
bool has(const std::vector<std::string>& lines, const std::string& what) {
  for (const auto& l : lines)
    if (l.find(what) != std::string::npos) return true;
  return false;
}

// The demo centre with its printer at 800 baud (the tests need not wait
// for 50), index 100777 in the printer's direction and the routing switch
// off.
zuvtest::CentreResult run(const std::function<void()>& script) {
  g_base = zuvtest::free_tcp_ports(24);
  g_heard.clear();
  g_commands.clear();
  g_failure.clear();
  g_script = script;
  zuvtest::CentreOptions o = zuvtest::demo_centre();
  o.env.push_back({"ZUV_EMULATOR_PORT_BASE", std::to_string(g_base)});
  std::ifstream in(ZUV_SOURCE_DIR "/data/demo/NAPR.CFG", std::ios::binary);
  std::string napr((std::istreambuf_iterator<char>(in)), {});
  const size_t at = napr.find("L007/050");
  napr.replace(at, 8, "L007/800");
  napr.insert(napr.find("E;", at), "Z100777\r\n");
  o.files.push_back({"NAPR.CFG", napr});
  // Routing by the direction's own 6-digit indexes (the routing switch off).
  std::ifstream pin(ZUV_SOURCE_DIR "/data/demo/PARAM.CFG", std::ios::binary);
  std::string par((std::istreambuf_iterator<char>(pin)), {});
  size_t sw = par.find("\n1\r\n");
  if (sw == std::string::npos) sw = par.find("\n1\n");
  if (sw != std::string::npos) par[sw + 1] = '0';
  o.files.push_back({"PARAM.CFG", par});
  BODY_FOR_LINE = body_for;
  zuvtest::CentreResult r = zuvtest::run_centre_here(o);
  BODY_FOR_LINE = nullptr;
  return r;
}

}  // namespace

// The running log on the teleprinter: the start lines, every later line
// once; a line cut by the far end's clear is printed again whole on the
// next pass; a line the teleprinter's blank interrupts counts as printed;
// the printer follows the writer back to the start of the file.
TEST(Printer, PrintsTheLogAndPrintsAgainWhatFailed) {
  std::string again, after_blank, after_wrap;
  int32_t wrapped_to = -1;
  zuvtest::CentreResult r = run([&] {
    if (!wait_until([] { return heard("--СТАРТ (К.СБЩ="); }, 600)) g_failure += "no start line\n";
    settle();
    // A long line, and the far end hangs up while it prints.
    const std::string long_line = "AAAAAAAAAABBBBBBBBBBCCCCCCCCCCDDDDDDDDDDEEEEEEEEEEFFFFFFFFFFGGGGGGGGGGHHHHHHH";
    write_prot(long_line.c_str(), -1);
    const size_t mark = g_heard.size();
    if (!wait_until([&] { return heard("AAAAAAAAAAB", mark); }, 60)) g_failure += "the long line is not printed\n";
    close(g_fd);
    g_fd = -1;
    run_s(5);
    if (PROT_CURR[1] == PROT_END[1]) g_failure += "a line cut by the clear counts as printed\n";
    g_fd = zuvtest::dial(g_base + kPrinter);
    const size_t mark2 = g_heard.size();
    wait_until([&] { return heard(long_line, mark2); }, 90);
    again = g_heard.substr(mark2);
    settle();
    // A blank from the teleprinter while a line prints: the line counts as
    // printed and the next one follows.
    write_prot("BLANKBLANKBLANKBLANKBLANKBLANKBLANKBLANKBLANKBLANKBLANKBLANKBLANKBLANKBLANK", -1);
    write_prot("NEXT LINE", -1);
    const size_t mark3 = g_heard.size();
    wait_until([&] { return heard("BLANKBLANK", mark3); }, 60);
    type(" ");
    wait_until([&] { return heard("NEXT LINE", mark3); }, 60);
    settle();
    after_blank = g_heard.substr(mark3);
    // Near the end of the file the writer goes back to the start, and the
    // printer follows it there.
    PROT_CURR[1] = PROT_END[1] = PROT_SIZE - 100;
    const size_t mark4 = g_heard.size();
    write_prot("WRAP ONE", -1);
    write_prot(std::string(77, 'W').c_str(), -1);
    write_prot("WRAP THREE", -1);
    wrapped_to = PROT_END[1];
    wait_until([&] { return heard("WRAP THREE", mark4); }, 60);
    settle();
    after_wrap = g_heard.substr(mark4);
  });
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(g_failure, "");
  EXPECT_NE(g_heard.find("============================="), std::string::npos) << g_heard;
  EXPECT_NE(g_heard.find("--СТАРТ (К.СБЩ=000000)"), std::string::npos) << g_heard;
  EXPECT_EQ(g_heard.find("СБОЙНЫЙ ВЫХОД"), std::string::npos) << "a brand-new run directory: " << g_heard;
  EXPECT_NE(again.find("AAAAAAAAAABBBBBBBBBBCCCCCCCCCCDDDDDDDDDDEEEEEEEEEEFFFFFFFFFFGGGGGGGGGGHHHHHHH"), std::string::npos)
      << again;
  EXPECT_NE(after_blank.find("NEXT LINE"), std::string::npos) << after_blank;
  EXPECT_EQ(after_blank.find("BLANKBLANKBLANKBLANKBLANKBLANKBLANKBLANKBLANKBLANKBLANKBLANKBLANKBLANKBLANK"),
            std::string::npos)
      << "the interrupted line was printed again: " << after_blank;
  EXPECT_EQ(wrapped_to, 12);
  EXPECT_EQ(after_wrap, "WRAP ONE\n" + std::string(77, 'W') + "\nWRAP THREE\n");
}

// The directives typed at the teleprinter, as a table: what each writes
// into the protocol, what it sends to line 5, and what it does to the
// program's clock; a wrong argument writes "Ош.", an unknown name prints it.
TEST(Printer, DirectivesAsATable) {
  struct Case {
    const char* typed;
    const char* line;  // a protocol line written ("" none)
    bool error;        // "Ош." written into the protocol
    Command cmd;       // sent to line 5 (code 0: nothing)
  };
  const Case cases[] = {
      {"С4М 5", "Линия 005  ПРИЕМ=00012   ПЕРЕДАЧА=00034", false, {0, 0, 0}},
      {"С4М 5 10 20", "", false, {11, 10, 20}},
      {"С4М 24", "", true, {0, 0, 0}},
      {"С4Д 5", "Линия 005  ПРИЕМ=00000   ПЕРЕДАЧА=00000", false, {0, 0, 0}},
      {"С4Д 5 3 4", "", false, {10, 3, 4}},
      {"С4С 5", "Линия 005  ПРИЕМ=00007   ПЕРЕДАЧА=00008", false, {0, 0, 0}},
      {"С4С 5 1 2", "", false, {12, 1, 2}},
      {"БЛ 5", "", false, {4, 3, 0}},
      {"РБ 5", "", false, {4, 1, 0}},
      {"БЛ 24", "", true, {0, 0, 0}},
      {"БЛ 5X", "", false, {0, 0, 0}},  // something after the number: ignored
      {"НАП 12", "", false, {0, 0, 0}},
      {"НАП 0", "", true, {0, 0, 0}},
      {"НАП 12 1000", "", true, {0, 0, 0}},
      {"ТАБ", "", false, {0, 0, 0}},
      {"ТАБ 1000", "", true, {0, 0, 0}},
      {"ВР", "21-12-2026 1", false, {0, 0, 0}},
      {"ВР 24:00:00", "", true, {0, 0, 0}},
      {"ВР 10:61:00", "", true, {0, 0, 0}},
      {"ВР 11:22:33", "-2026 11:22:3", false, {0, 0, 0}},
      {"ДТ 01-01-38", "", true, {0, 0, 0}},  // 1938: before the centre's years
      {"ДТ 29-02-27", "", true, {0, 0, 0}},
      {"ДТ 31-04-30", "", true, {0, 0, 0}},
      {"ДТ 31-12-37", "31-12-2037 11:2", false, {0, 0, 0}},
  };
  struct Seen {
    std::vector<std::string> lines;
    std::vector<Command> cmds;
    std::string printed;
  };
  std::vector<Seen> seen;
  std::string unknown_heard, unknown_lines;
  bool abandoned_written = true, slow_written = false;
  int64_t offset_before = 0, offset_after = 0;
  plat::WallTime clock_after{};
  zuvtest::CentreResult r = run([&] {
    wait_until([] { return heard("--СТАРТ (К.СБЩ="); }, 600);
    settle();
    TABLIN[5].count_rc = 12;
    TABLIN[5].count_tr = 34;
    TABLIN[5].num_rc = 7;
    TABLIN[5].num_tr = 8;
    int32_t from = PROT_END[1];
    // An unknown name: "Ош." on the teleprinter, nothing in the protocol.
    const size_t mark = g_heard.size();
    directive("ЖЖЖ 1");
    wait_until([&] { return heard("ОШ.", mark); }, 30);
    unknown_heard = g_heard.substr(mark);
    for (const auto& l : written(&from)) unknown_lines += l + "|";
    // A directive left unfinished for 20 seconds is abandoned; one typed
    // slowly, each character within 20 seconds, is not.
    type("С4М 5");
    run_s(25);
    directive("");
    abandoned_written = has(written(&from), "Линия 005");
    type("С4М");
    run_s(12);
    type(" 5");
    run_s(12);
    directive("");
    slow_written = has(written(&from), "Линия 005");
    offset_before = plat::wall_offset();
    for (const Case& c : cases) {
      const size_t cmds = g_commands.size();
      const size_t mark = g_heard.size();
      directive(c.typed);
      Seen s;
      s.printed = g_heard.substr(mark);
      s.lines = written(&from);
      s.cmds.assign(g_commands.begin() + long(cmds), g_commands.end());
      seen.push_back(s);
    }
    offset_after = plat::wall_offset();
    clock_after = plat::wall_now();
  });
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(g_failure, "");
  ASSERT_EQ(seen.size(), std::size(cases));
  for (size_t i = 0; i < seen.size(); ++i) {
    const Case& c = cases[i];
    const Seen& s = seen[i];
    std::string all;
    for (const auto& l : s.lines) all += l + "|";
    SCOPED_TRACE(std::string(c.typed) + " wrote " + all + " printed " + s.printed);
    if (*c.line) {
      EXPECT_TRUE(has(s.lines, c.line));
    }
    EXPECT_EQ(has(s.lines, "Ош."), c.error);
    if (c.cmd.code) {
      ASSERT_EQ(s.cmds.size(), 1u);
      EXPECT_EQ(s.cmds[0].code, c.cmd.code);
      EXPECT_EQ(s.cmds[0].a, c.cmd.a);
      EXPECT_EQ(s.cmds[0].b, c.cmd.b);
    } else {
      EXPECT_TRUE(s.cmds.empty());
    }
  }
  // The clock directives moved the program's clock, not the host's.
  EXPECT_NE(offset_after, offset_before);
  EXPECT_EQ(clock_after.year, 2037);
  EXPECT_EQ(clock_after.month, 12);
  EXPECT_EQ(clock_after.day, 31);
  EXPECT_EQ(clock_after.hour, 11);
  EXPECT_NE(unknown_heard.find("ОШ."), std::string::npos) << unknown_heard;
  EXPECT_EQ(unknown_lines.find("Ош."), std::string::npos) << unknown_lines;
  EXPECT_FALSE(abandoned_written);
  EXPECT_TRUE(slow_written);
}

namespace {

// Stores a service telegram of the centre to the printer's direction (its
// index 100777).
bool store_for_printer(const std::string& text) {
  auto* t = static_cast<char*>(give_mem(uint32_t(text.size() + 1), 0));
  std::memcpy(t, text.c_str(), text.size() + 1);
  return c_creat_BHC(t, 1, -1, -1) == 1;
}

}  // namespace

// Telegrams queued to the printer's direction are printed between two
// separators and confirmed; one whose print the far end cuts goes back to
// its queue, unconfirmed and uncounted, and is printed whole later; so is
// one whose text could not be read once (no memory for it), while one
// whose passport has no text to read leaves the store unprinted; the test
// directive stores a test telegram from every line of the tested
// types, the printer's own among them.
TEST(Printer, PrintsQueuedTelegramsAndGivesBackWhatFailed) {
  const std::string first = "ZCZC FIRST TELEGRAM FOR THE PRINTER NNNN";
  std::string second = "ZCZC SECOND ";
  while (second.size() < 400) second += "ABCDEFGHIJ ";
  second += "NNNN";
  bool sent_after_first = false, sent_at_end = false;
  int waiting_after_cut = -1, counted_after_first = -1, counted_after_cut = -1, counted_at_end = -1;
  int counted_after_failed_read = -1;
  bool printed_after_failed_read = false, sent_after_failed_read = false, gone_without_text = false;
  int counted_without_text = -1;
  uint32_t stored_before_test = 0, stored_after_test = 0;
  std::string printed_again;
  zuvtest::CentreResult r = run([&] {
    wait_until([] { return heard("--СТАРТ (К.СБЩ="); }, 600);
    settle();
    if (!store_for_printer(first)) g_failure += "not stored\n";
    wait_until([&] { return heard("FIRST TELEGRAM FOR THE PRINTER NNNN"); }, 60);
    settle();
    sent_after_first = c_give_comm_all(1, 0) == 0;
    counted_after_first = TABLIN[kPrinter].num_tr;
    // The far end hangs up while the second one prints.
    const size_t mark = g_heard.size();
    if (!store_for_printer(second)) g_failure += "not stored\n";
    wait_until([&] { return heard("ABCDEFGHIJ ABCDEFGHIJ", mark); }, 60);
    close(g_fd);
    g_fd = -1;
    run_s(3);
    waiting_after_cut = c_give_comm_all(1, 0);
    counted_after_cut = TABLIN[kPrinter].num_tr;
    g_fd = zuvtest::dial(g_base + kPrinter);
    const size_t mark2 = g_heard.size();
    wait_until([&] { return heard("NNNN", mark2); }, 120);
    settle();
    printed_again = g_heard.substr(mark2);
    sent_at_end = c_give_comm_all(1, 0) == 0;
    counted_at_end = TABLIN[kPrinter].num_tr;
    // The next text read fails once.
    const size_t mark3 = g_heard.size();
    if (!store_for_printer("ZCZC THIRD AFTER A FAILED READ NNNN")) g_failure += "not stored\n";
    mem_refuse(44, 1);
    printed_after_failed_read = wait_until([&] { return heard("THIRD AFTER A FAILED READ", mark3); }, 60);
    settle();
    sent_after_failed_read = c_give_comm_all(1, 0) == 0;
    counted_after_failed_read = TABLIN[kPrinter].num_tr;
    // A passport of no length: nothing to print at any try.
    if (!store_for_printer("ZCZC FOURTH NNNN")) g_failure += "not stored\n";
    t_pascom empty{};
    pasp_read(&empty, IDENT_COMM, F_PASP);
    empty.size = 0;
    pasp_write(&empty, IDENT_COMM);
    run_s(10);
    gone_without_text = c_give_comm_all(1, 0) == 0 && c_give_comm_all(1, 1) == 0;
    counted_without_text = TABLIN[kPrinter].num_tr;
    stored_before_test = inf_tarx_qs();
    directive("ТСТ");
    wait_until([&] { return heard("COUNT TRANS"); }, 60);
    settle();
    stored_after_test = inf_tarx_qs();
  });
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(g_failure, "") << r.output;
  // A service telegram of the centre leaves the store once printed.
  EXPECT_TRUE(sent_after_first);
  EXPECT_EQ(counted_after_first, 1);
  EXPECT_EQ(waiting_after_cut, 1);  // given back, not confirmed
  EXPECT_EQ(counted_after_cut, 1);
  EXPECT_NE(printed_again.find(second.substr(0, 40)), std::string::npos) << printed_again;
  EXPECT_NE(printed_again.find("-----"), std::string::npos) << printed_again;
  EXPECT_TRUE(sent_at_end);
  EXPECT_EQ(counted_at_end, 2);
  EXPECT_TRUE(printed_after_failed_read) << g_heard;
  EXPECT_TRUE(sent_after_failed_read);
  EXPECT_EQ(counted_after_failed_read, 3);
  EXPECT_TRUE(gone_without_text);
  EXPECT_EQ(counted_without_text, 3);
  EXPECT_GT(stored_after_test, stored_before_test);
  EXPECT_TRUE(heard("COUNT TRANS")) << g_heard;
}

// НАП prints the state card of the direction named, ТАБ the route table of
// every direction, each as a service telegram to the printer's direction.
TEST(Printer, NapAndTabPrintADirectionsCardAndTheRouteTable) {
  std::string card, table;
  zuvtest::CentreResult r = run([&] {
    wait_until([] { return heard("--СТАРТ (К.СБЩ="); }, 600);
    settle();
    size_t mark = g_heard.size();
    directive("НАП 12");
    if (!wait_until([&] { return heard("К-ВО ЗАМЕДЛ", mark); }, 120)) g_failure += "no card\n";
    settle();
    card = g_heard.substr(mark);
    mark = g_heard.size();
    directive("ТАБ");
    if (!wait_until([&] { return heard("ЛИСТ 1", mark) && printer_idle(); }, 600)) g_failure += "no table\n";
    settle();
    table = g_heard.substr(mark);
  });
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(g_failure, "") << card << table;
  EXPECT_NE(card.find("СОСТОЯНИЕ НАПРАВЛЕНИЯ 012"), std::string::npos) << card;
  EXPECT_NE(card.find("012-10/00 МАГИСТРАЛЬ"), std::string::npos) << card;
  EXPECT_NE(card.find("200012/01 0004 МАГ ВХ"), std::string::npos) << card;
  EXPECT_NE(table.find("ТАБЛИЦА ИНДЕКСОВ"), std::string::npos) << table;
  EXPECT_NE(table.find("        012-10/00   НЕТ"), std::string::npos) << table;
  EXPECT_NE(table.find("000200"), std::string::npos) << table;
}
