// Protocol timings and tariff coefficients (see parprot.h): the file records
// "P" and "K" read back, and the editor of the coefficients, which marks the
// configuration changed. The records themselves, their defaults, their
// writing, their journal forms and the editor of the timings are the
// tables' (tables/parprot.cpp).
#include "config/parprot.h"
#include "tables/parprot.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/kernel.h"

void parprot_restore(PARPROT* p, const int v[Q_PARPROT]) {
  if (!p || !v) return;
  for (int i = 0; i < Q_PARPROT; ++i)
    if (v[i] >= PARPROT_ITEMS[i].lo && v[i] <= PARPROT_ITEMS[i].hi) p->item(i) = uint8_t(v[i]);
}

K_TRF_D* restore_K_TRF_D(const char* text) {
  int v[3] = {100, 100, 100};
  if (text) {
    size_t len = strlen(text);
    for (int i = 0; i < 3; ++i) {
      size_t pos = size_t(5 * i);
      int x;
      if (pos >= len || sscanf(text + pos, "%4d", &x) != 1) break;  // this one and the rest: 100
      v[i] = x >= 1 && x <= 9999 ? x : 100;
    }
  }
  if (v[0] == 100 && v[1] == 100 && v[2] == 100) return nullptr;
  K_TRF_D* k = new K_TRF_D;
  if (!k) return nullptr;
  for (int i = 0; i < 3; ++i) k->k_trf[i] = v[i];
  return k;
}

// --- The editor of the coefficients (console process) ---

#include "config/services.h"
#include "console/field.h"
#include "console/syswin.h"
#include "console/window.h"
#include "platform/cp866.h"

namespace {
constexpr int16_t FRM_K_TRF = 867;
}  // namespace

// The coefficient typed in its field, in hundredths: blanks around it, up to
// two digits before the point and any after it, read as a decimal number
// (1.5 is 1.50, 1.500 too; a digit past the hundredths must be 0); -1 for
// anything else (a letter, a second point, a digit typed over the point).
namespace {
int read_k_trf_field(const char* field) {
  std::string t(field);
  size_t b = t.find_first_not_of(' '), e = t.find_last_not_of(' ');
  if (b == std::string::npos) return -1;
  t = t.substr(b, e - b + 1);
  size_t point = t.find('.');
  std::string whole = t.substr(0, point), frac = point == std::string::npos ? "" : t.substr(point + 1);
  auto digits = [](const std::string& d) { return d.find_first_not_of("0123456789") == std::string::npos; };
  if (whole.size() > 2 || !digits(whole) || !digits(frac) || whole.size() + frac.size() == 0) return -1;
  if (frac.size() > 2 && frac.find_first_not_of('0', 2) != std::string::npos) return -1;
  frac.resize(2, '0');
  return (whole.empty() ? 0 : std::stoi(whole)) * 100 + std::stoi(frac.substr(0, 2));
}
}  // namespace

void K_TRF_D::input_k_trf() {
  static const char* const names[3] = {"нсл"_866, "хзр"_866, "бдж"_866};
  WN_ts* win = wn[2];
  if (!win) return;
  int16_t own = win->color;
  win->color = 63;
  WN_clear(win);
  WN_displ(win);
  auto paint = [&](int c) {
    WN_printf(win, 6, c + 1, FRM_K_TRF, k_trf[c] / 100, k_trf[c] % 100);
    WN_outtext(win, names[c], 36, c + 1);
  };
  for (int c = 0; c < 3; ++c) paint(c);
  bool esc = false;
  for (int c = 0; c < 3 && !esc; ++c) {
    for (;;) {
      char buf[8];
      snprintf(buf, sizeof buf, "%02d.%02d", (k_trf[c] / 100) % 100, k_trf[c] % 100);
      buf[2] = '.';
      if (WN_inp_t(win, c + 1, 30, 5, buf, 0x1F, FALSE)) {  // Esc keeps this one and ends
        esc = true;
        break;
      }
      int v = read_k_trf_field(buf);
      if (v < 0) {  // refused: the error tone, nothing changed, the field again
        sound_start(SOUND_ERRS, 1);
        continue;
      }
      set_k_trf(c, v == 0 ? 100 : v);
      paint(c);
      start_conf();
      break;
    }
  }
  win->color = own;
}
