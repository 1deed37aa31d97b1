// The console password check (t_sys_par). The password itself is never
// stored, shown or logged: the setting [console] password_hash holds
// "sha256:" and the SHA-256 (hex) of "zuv-console:" + the password's CP866
// keys; an empty setting means no password, and the check grants at once.
//
// The operator types up to four keys, each echoed as '*'; Enter ends a
// shorter password early (a password of fewer than four keys is typed and
// then ended with Enter; Enter itself cannot be part of a password).
// Called by the configuration windows before a protected change.
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "platform/settings.h"
#include "super/fon.h"
#include "super/messages.h"
#include "console/kb.h"
#include "console/window.h"
#include "super/start.h"

namespace {

uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

const uint32_t K[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

const SSOUND SOUND_ALARM[] = {{1000, 3}, {600, 3}, {1000, 3}, {600, 3}, {0, 0}};

}  // namespace

std::string sha256_hex(const std::string& data) {
  uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::string m = data;
  uint64_t bits = uint64_t(data.size()) * 8;
  m += char(0x80);
  while (m.size() % 64 != 56) m += char(0);
  for (int i = 7; i >= 0; --i) m += char(uint8_t(bits >> (8 * i)));
  for (size_t off = 0; off < m.size(); off += 64) {
    uint32_t w[64];
    for (int i = 0; i < 16; ++i)
      w[i] = uint32_t(uint8_t(m[off + 4 * i])) << 24 | uint32_t(uint8_t(m[off + 4 * i + 1])) << 16 |
             uint32_t(uint8_t(m[off + 4 * i + 2])) << 8 | uint32_t(uint8_t(m[off + 4 * i + 3]));
    for (int i = 16; i < 64; ++i) {
      uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
    for (int i = 0; i < 64; ++i) {
      uint32_t S1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
      uint32_t ch = (e & f) ^ (~e & g);
      uint32_t t1 = hh + S1 + ch + K[i] + w[i];
      uint32_t S0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
      uint32_t mj = (a & b) ^ (a & c) ^ (b & c);
      uint32_t t2 = S0 + mj;
      hh = g; g = f; f = e; e = d + t1; d = c; c = b; b = a; a = t1 + t2;
    }
    h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e; h[5] += f; h[6] += g; h[7] += hh;
  }
  char out[65];
  for (int i = 0; i < 8; ++i) std::snprintf(out + 8 * i, 9, "%08x", h[i]);
  return std::string(out, 64);
}

std::string sys_par_hash(const std::string& cp866_password) {
  return "sha256:" + sha256_hex("zuv-console:" + cp866_password);
}

int t_sys_par(int16_t par) {
  std::string want = plat::setting("console", "password_hash");
  if (want.empty()) return 1;
  WN_ts* w = wn[3];
  WN_clear(w);
  WN_displ(w);
  if (!par) WN_printf(w, 5, 1, 348);
  std::string keys;
  for (int i = 0; i < 4; ++i) {
    wait_kb();
    if (zuv_end_requested()) break;
    uint8_t c = ACT_PROC.s;
    if (c == 13) break;
    keys += char(c);
    WN_writes(w, 24 + i, 1, '*', 0x4F);
  }
  int ok = !zuv_end_requested() && sys_par_hash(keys) == want;
  keys.assign(keys.size(), '\0');
  if (!ok) sound_start(SOUND_ALARM, 1);
  WN_undispl(w);
  return ok;
}
