// Platform settings: how this Linux machine stands in for the old one (drive
// map, board links, printers, clock, screen, network nodes), and the few
// settings of the centre itself (console password, Latin station name).
// They live in an INI file, "zuv.ini" in the run directory unless
// ZUV_SETTINGS names another; a missing file means all defaults. An
// environment variable ZUV_<SECTION>_<KEY> (upper case) overrides a key, so
// tests can set what they need without writing a file.
//
//   [drives]   C = .            ; drive letter -> host directory
//              (C defaults to the run directory, other letters are absent;
//              the data directory lock is ZUV.LCK in drive C)
//   [drives]   removable = A B  ; drives that stand for diskettes (the
//              long-term archive clears such a drive when it prepares it)
//   [clock]    mode = real|sim|fast
//   [clock]    start = YYYY-MM-DD HH:MM:SS  ; first wall time of the simulated clock
//              (or YYYY-MM-DD for midnight; 1990 to 2105)
//   [clock]    rate = 20, origin = SECONDS  ; the fast clock: the host's clock
//              run rate times faster from the host moment origin (seconds
//              since 1970; default: the start), platform/clock.h
//   [screen]   mode = terminal|headless  ; default: terminal when stdout is one
//   [keyboard] esc_ms = 50      ; how long a lone Esc waits for the rest of a sequence (1-5000)
//   [port.3F8] link = emulator|tcp:HOST:PORT|unix:PATH|/dev/ttyS0
//              (a section per port by its I/O address in hex; a serial
//              device runs at the port file's speed, bits and parity, with
//              RTS/CTS on M ports; R ports need emulator or a socket)
//   [port.3F8] kind = T         ; board kind the in-process emulator plays (T, I, P, K)
//   [printer.LPT1] path = LPT1.PRN  ; file or device a printer appends to
//              (LPT1 is the port at 0x378, LPT2 the one at 0x278)
//   [emulator] port_base = 0    ; far end of line n listens at port_base + n (0: none),
//              n the driver's line number: the lines of the boards before
//              it in the port file, plus its channel
//   [emulator] host = 127.0.0.1 ; address the far ends listen on
//   [emulator] far = tty|raw    ; far ends: UTF-8 teleprinter text, or raw 5-bit codes and signals
//   [emulator.3F8] the three keys above for the board of one port (its
//              port_base counts from the board's channel 0), and
//              connect.<c> = HOST:PORT  ; channel c calls another emulator's channel
//              far.<c> = tty|raw        ; the far-end mode of channel c alone
//              distortion.<c> = 0       ; % distortion of what channel c's far end sends (0-45)
//              (a channel the port file does not give the board refuses
//              the board, and so the start, when the driver opens it)
//   [lan]      local1 = NAME HOST:PORT  ; local node 1..7 of the network
//              driver (its NCB number) and the UDP address it uses
//   [lan]      node1 = NAME HOST:PORT   ; remote node 1..8 (driver index 0..7)
//   [console]  password_hash = $y$...  ; the console password as crypt(3)
//              writes it (tools/zuvpass prints the line); empty, the
//              default: no password
//   [centre]   name_lat = DEMONSTRACIONNYJ CENTR  ; the centre's station name
//              in Latin letters, as international telegrams print it (1 to
//              24 capital letters, digits, blanks and dashes)
//   [centre]   kript_gt = 1234  ; the four digits an operator position types
//              to confirm it is ready for a crypt telegram (unset: none is
//              right, and crypt output to positions is refused)
//   [centre]   copy_own_index = 0|1  ; 1: the reference service answers a
//              request only to the index of the direction it came from,
//              whatever reply index the request names (default 0: that one)
#pragma once

#include <string>
#include <string_view>

namespace plat {

// Loads the settings file (called once by the start-up; later calls reload)
// and checks it and the environment's overrides: an unknown section or key,
// a value outside its choices, not a number or out of its range, a start time
// that is no date, or a line that is none of the forms above refuses them
// all: false, with *error naming the file and line (or the variable), the key
// and what it allows. A missing file is no error (all defaults). Choice
// words, like sections and keys, are matched without regard to case.
bool settings_load(const std::string& path = {}, std::string* error = nullptr);
// Clears everything loaded (tests).
void settings_clear();
// Sets a value in memory (tests, and the operator's own settings).
void settings_set(std::string_view section, std::string_view key, std::string_view value);
// The value of section.key, or fallback when it is not set.
std::string setting(std::string_view section, std::string_view key, std::string_view fallback = {});
long setting_int(std::string_view section, std::string_view key, long fallback);
bool setting_is(std::string_view section, std::string_view key, std::string_view value);

}  // namespace plat
