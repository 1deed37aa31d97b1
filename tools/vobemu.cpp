// vobemu: the board emulator as a program of its own. It listens on
// unix:PATH or tcp:HOST:PORT and serves one emulated multiport board per
// connection, so that a centre whose port is set to that link
// ([port.<io>] link = unix:PATH) talks to it as to a board on a serial line.
//
//   vobemu WHERE [-c CHANNELS] [-k KIND] [-i IO] [-s SETTINGS]
//
// CHANNELS (1-128, default 32), KIND (board kind letter, default T) and IO
// (hex I/O address naming the settings section [emulator.<IO>] of the far
// ends, default 3F8). SIGINT and SIGTERM end it. Exit status 0 after a
// signal, 1 when it cannot listen, 2 for a bad command line or settings.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/emulator/board_emulator.h"
#include "platform/settings.h"

namespace {

void on_signal(int) { plat::emu::stop_serving(); }

int usage() {
  std::fprintf(stderr, "usage: vobemu unix:PATH|tcp:HOST:PORT [-c CHANNELS] [-k KIND] [-i IO] [-s SETTINGS]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  std::string where = argv[1];
  int channels = 32;
  char kind = 'T';
  unsigned io = 0x3F8;
  std::string settings;
  for (int i = 2; i < argc; ++i) {
    if (i + 1 >= argc) return usage();
    const char* v = argv[++i];
    if (!std::strcmp(argv[i - 1], "-c"))
      channels = std::atoi(v);
    else if (!std::strcmp(argv[i - 1], "-k"))
      kind = v[0];
    else if (!std::strcmp(argv[i - 1], "-i"))
      io = unsigned(std::strtoul(v, nullptr, 16));
    else if (!std::strcmp(argv[i - 1], "-s"))
      settings = v;
    else
      return usage();
  }
  if (channels < 1 || channels > 128) return usage();
  std::string why;
  if (!plat::settings_load(settings, &why)) {
    std::fprintf(stderr, "vobemu: %s\n", why.c_str());
    return 2;
  }
  plat::use_real_clock();
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  return plat::emu::serve(where, io, channels, kind);
}
