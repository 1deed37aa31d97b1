/*
 * Shows the kept statistics files as a grid of dates and carries out a view, an export or a
 * protocol report for the day under the cursor. stat_inf runs the grid: T_DAY picks a slot of
 * STAT_FILE, names_of turns the slot into file names, and the key pressed hands them to
 * stat_day_screen, stat_sbros or stat_prot_sbros. The day view and the report open the file here
 * and refuse it unless its length equals stat_file_size(). T_DAY and LINE_STAT outlive the window
 * until the RESET_ROOMS reset, so both are brought back into range before use.
 */
#include "operator/statwin.h"

#include <cstdio>
#include <string>

#include "console/field.h"
#include "console/kb.h"
#include "console/menu.h"
#include "console/syswin.h"
#include "console/window.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/timers.h"
#include "messages/messages.h"
#include "operator/dirwin.h"
#include "run/run.h"
#include "platform/cp866.h"
#include "stat/export.h"
#include "stat/report.h"
#include "stat/stat.h"
#include "tables/desln.h"
#include "tables/params.h"
#include "tables/strings.h"

namespace {

int16_t T_DAY = 0;      // the day cell under the cursor
int16_t LINE_STAT = 0;  // the line of the day view
const char* const kWrongSize = "Размер файла не соответствует заданному в комплексе!"_866;

// The number of grid cells, STAT_RAZM held to 1..32; 32 cells make 8 rows of four, on window rows
// 3 to 10.
int razm() { return STAT_RAZM < 1 ? 1 : STAT_RAZM > 32 ? 32 : STAT_RAZM; }

// Four cells to a row, 11 columns apart: k = 5 gives column 12, row 4.
void find_poz(int k, int* col, int* row) {
  *col = (k % 4) * 11 + 1;
  *row = k / 4 + 3;
}

void stat_displ(WN_ts* w, int k, int attr) {
  int col = 0, row = 0;
  find_poz(k, &col, &row);
  // A zero day marks an empty slot, drawn as dots. The remainders hold the date to its fixed
  // width, so a bad value cannot run into the next cell.
  const t_spis_file& d = STAT_FILE[k];
  const std::string t = d.day ? str_printf("%02d.%02d.%04d ", d.day % 100, d.month % 100, d.year % 10000)
                              : std::string(".......... ");
  WN_outtext(w, t.c_str(), col, row);
  WN_atrlin(w, col, row, 10, attr);
}

// krs paints the cursor and krs_n takes it off, both at the present T_DAY, so krs_n must run
// before T_DAY changes and krs after.
void krs(WN_ts* w) { stat_displ(w, T_DAY, 0x70); }
void krs_n(WN_ts* w) { stat_displ(w, T_DAY, 0x1F); }

void stat_screen(WN_ts* w) {
  wn_inf_clear();
  WN_printf(w, 10, 0, 728);
  print_razd(w, 2);
  for (int k = 0; k < razm(); ++k) stat_displ(w, k, 0x1F);
  WN_outchar(w, 0xC2, 50, 2);
  for (int y = 3; y < w->dy - 1; ++y) WN_printf(w, 50, y, 729);
  WN_outchar(w, 0xCF, 50, w->dy - 1);
  WN_outtext(w, "F7 - Вывод статистики в файл"_866, 51, 5);
  WN_outtext(w, "F8 - Вывод статистики на"_866, 51, 6);
  WN_outtext(w, "     протокол"_866, 56, 7);
  krs(w);
}

// The day names of cell k: DDMMYYYY and the file's full name.
bool names_of(int k, std::string& shrt, std::string& full) {
  const t_spis_file& d = STAT_FILE[k];
  if (!d.day) return false;
  // 5 March 2024 gives 05032024, and the full name is that with NAME_KK_STAT before it and .sts
  // after it. For an empty slot both strings stay as they were.
  shrt = str_printf("%02d%02d%04d", d.day % 100, d.month % 100, d.year % 10000);
  full = std::string(NAME_KK_STAT ? NAME_KK_STAT : "") + shrt + ".sts";
  return true;
}

// The day files are switched around midnight.
bool switching() {
  // The span crosses midnight, so it takes two tests joined by "or"; the minute 00:10 still counts
  // as switching.
  return (TEK_TIME.ti_hour == 23 && TEK_TIME.ti_min >= 50) || (TEK_TIME.ti_hour == 0 && TEK_TIME.ti_min <= 10);
}

void beep() { sound_start(SOUND_ERRS, 1); }

// Leaves the file position at the end, so whoever reads next must seek first, as stat_day_ds does.
bool right_size(int fd) { return ZUV_lseek(fd, 0, SEEK_END) == stat_file_size(); }

// Draws the centre's part, rows 0 to 9, from the block at the start of the file. On a failed seek
// or a short read it draws nothing and the previous figures stay.
void stat_day_ds(WN_ts* w, int fd) {
  uint8_t b[STAT_ZUV_SIZE];
  if (ZUV_lseek(fd, 0, SEEK_SET) != 0 || ZUV_read(fd, b, sizeof b) != int(sizeof b)) return;
  t_stat_zuv z{};
  stat_zuv_decode(b, z);
  // Widens the counters to long, which the %ld formats below require of their variable arguments.
  const auto l = [](int32_t v) { return long(v); };
  WN_printf(w, 1, 0, 740, l(z.ST_INP), l(z.ST_OUT), l(z.ST_TRANS), l(z.ST_LOCAL));
  WN_printf(w, 1, 2, 742, l(z.ST_INTR_AT));
  WN_printf(w, 31, 2, 743, l(z.ST_ROUND));
  WN_printf(w, 1, 3, 744, l(z.ST_SLOW[0]), l(z.ST_SLOW[1]), l(z.ST_SLOW[2]), l(z.ST_SLOW[3]), l(z.ST_SLOW[4]));
  WN_printf(w, 1, 4, 745, l(z.ST_DESTR_PRT[0]), l(z.ST_DESTR_PRT[1]), l(z.ST_DESTR_PRT[2]), l(z.ST_DESTR_PRT[3]),
            l(z.ST_DESTR_PRT[4]));
  WN_printf(w, 1, 5, 746, l(z.ST_DESTR_CTG[0]), l(z.ST_DESTR_CTG[1]), l(z.ST_DESTR_CTG[2]), l(z.ST_DESTR_CTG[3]),
            l(z.ST_DESTR_CTG[4]));
  WN_outtext(w, str_printf("           СЛ-%06ld ПС-%06ld ВНС-%06ld СИ-%06ld"_866, l(z.ST_DESTR_CTG[5]),
                           l(z.ST_DESTR_CTG[6]), l(z.ST_DESTR_CTG[7]), l(z.ST_DESTR_CTG[8]))
                    .c_str(),
             1, 6);
  // A count that is negative or longer than the six digits of its field is shown as 0.
  const long pc_at = z.ST_COUNT_PC_AT >= 0 && z.ST_COUNT_PC_AT <= 999999 ? z.ST_COUNT_PC_AT : 0;
  WN_outtext(w, str_printf("Запросов к АВТО-КСС %06ld  Принято по ОП и передано по АТ %06ld"_866, l(z.ST_AUTOKCC), pc_at)
                    .c_str(),
             1, 7);
  WN_outtext(w, str_printf("Обработано на ИНД   %06ld  Передано в страны СНГ из ОП %06ld"_866, l(z.ST_IND),
                           l(z.ST_CNG))
                    .c_str(),
             1, 8);
  // Seconds split into hours, minutes and seconds: 3725 shows as 01:02:05.
  const uint32_t t = z.ST_TIME_STOP;
  WN_outtext(w, str_printf("Число остановов центра: %03d Время остановов центра: %02u:%02u:%02u"_866, int(z.ST_STOP),
                           unsigned(t / 3600), unsigned(t / 60 % 60), unsigned(t % 60))
                    .c_str(),
             1, 9);
}

void stat_day_ln(WN_ts* w, int fd, int line) {
  t_stat_bd b{};
  // The record is read before the rows are cleared, so a failed read leaves the previous line's
  // figures on the screen.
  if (!read_stday_rec(line, fd, nullptr, &b, nullptr)) return;
  for (int r = 11; r <= 16; ++r) print_clear(w, int16_t(r));
  const auto n = [](uint16_t v) { return int(v); };
  const auto s = [](int32_t v) { return long(v); };
  WN_printf(w, 1, 11, 731, line);
  WN_printf(w, 1, 12, 732, n(b.num_rc), n(b.num_tr));
  WN_printf(w, 11, 13, 733);
  WN_printf(w, 1, 14, 734);
  WN_printf(w, 1, 15, 735);
  WN_printf(w, 1, 16, 736);
  // The top row adds the n_cas and n_adv counts here but takes its sums ready from the record; the
  // two rows below show the cas and adv parts apart.
  WN_printf(w, 11, 14, 737, n(b.n_cas_popyl) + n(b.n_adv_popyl), s(b.sum_popyl), n(b.n_cas_budget) + n(b.n_adv_budget),
            s(b.sum_budget), n(b.n_cas_econ) + n(b.n_adv_econ), s(b.sum_econ));
  WN_printf(w, 11, 15, 738, n(b.n_cas_popyl), s(b.s_cas_popyl), n(b.n_cas_budget), s(b.s_cas_budget), n(b.n_cas_econ),
            s(b.s_cas_econ));
  WN_printf(w, 11, 16, 739, n(b.n_adv_popyl), s(b.s_adv_popyl), n(b.n_adv_budget), s(b.s_adv_budget), n(b.n_adv_econ),
            s(b.s_adv_econ));
}

// Returns the index into items (0 sts, 1 dbf, 2 txt), which stat_inf passes on to stat_sbros as
// the format, or -1 when nothing was picked or there is no window.
int select_format() {
  WN_ts* w = wn[6];
  if (!w) return -1;
  static const char* const items[3] = {"sts", "dbf", "txt"};
  WN_clear(w);
  WN_displ(w);
  const char arrows[] = {char(0x18), ' ', ' ', ' ', char(0x19), 0};
  WN_outtext(w, ("Формат вых файла:"_866 + std::string(arrows)).c_str(), 5, 1);
  const int r = WN_inp_tmpl(w, 1, 23, 3, items, 0x1F);
  WN_undispl(w);
  return r < 0 ? -1 : r;
}

void stat_prot_sbros(const char* shrt, const char* full) {
  WN_ts* wa = wn[3];
  // The notice is optional: without window 3 the report is still written.
  if (wa) {
    WN_clear(wa);
    WN_displ(wa);
    WN_outtext(wa, "      Идет сброс файла статистики на протокол"_866, 5, 1);
  }
  const int fd = open_f(full, shrt);
  if (fd < 0) {
    beep();
    t_ask(411, nullptr);
  } else if (!right_size(fd)) {
    beep();
    t_ask(0, kWrongSize);
  } else {
    stat_prot_ZUV(fd, shrt);
  }
  close_f(fd);
  if (wa) WN_undispl(wa);
}

void stat_reset() { T_DAY = LINE_STAT = 0; }

}  // namespace

RESET_ON(RESET_ROOMS, stat_reset);

int stat_day_screen(const char* full, const char* shrt) {
  WN_ts* w = wn[2];
  const int fd = open_f(full, shrt);
  if (fd < 0) return -1;
  if (!right_size(fd)) {
    close_f(fd);
    beep();
    t_ask(0, kWrongSize);
    return 1;
  }
  wn_inf_clear();
  int result = 1;
  for (;;) {
    if (LINE_STAT < 0 || LINE_STAT >= QLINES) LINE_STAT = 0;
    // Today's file is written by the lines meanwhile: both parts are read
    // again before every wait.
    stat_day_ds(w, fd);
    stat_day_ln(w, fd, LINE_STAT);
    if (!dir_next_key()) break;
    if (stat_c_a()) continue;
    if (prow_c_a()) {
      // The window key replaces the default result of 1, which the other ways out of the loop
      // keep.
      result = KB_SCAN;
      break;
    }
    const uint16_t cod = KB_COD, scan = KB_SCAN;
    if (cod == 27) break;
    if (cod >= '0' && cod <= '9') {
      const int next = LINE_STAT * 10 + (cod - '0');
      LINE_STAT = int16_t(next > QLINES ? cod - '0' : next);
      continue;
    }
    if (cod != 0) {
      beep();
      LINE_STAT = 0;
      continue;
    }
    switch (scan) {
      case SC_HOME: LINE_STAT = 0; break;
      case SC_UP: if (LINE_STAT > 0) --LINE_STAT; break;
      case SC_PGUP: LINE_STAT = int16_t(LINE_STAT - 10 > 0 ? LINE_STAT - 10 : 0); break;
      case SC_END: LINE_STAT = int16_t(QLINES - 1); break;
      case SC_DOWN: LINE_STAT = int16_t(LINE_STAT + 1 >= QLINES ? 0 : LINE_STAT + 1); break;
      case SC_PGDN: LINE_STAT = int16_t(LINE_STAT + 10 >= QLINES ? 0 : LINE_STAT + 10); break;
      case SC_INS: case SC_DEL: break;
      default: beep(); break;
    }
  }
  close_f(fd);
  return result;
}

void stat_inf() {
  WN_ts* w = wn[2];
  if (!w) return;
  P_VIZ = 1;
  // STAT_RAZM may be smaller than at the last opening, which would leave the cursor outside the
  // grid.
  if (T_DAY >= razm()) T_DAY = 0;
  stat_screen(w);
  while (dir_next_key()) {
    if (stat_c_a()) continue;
    if (prow_c_a()) return;
    const uint16_t cod = KB_COD, scan = KB_SCAN;
    std::string shrt, full;
    const bool day = names_of(T_DAY, shrt, full);
    if (cod == 13) {
      if (switching()) {
        t_ask(0, "Файл статистики временно недоступен для просмотра"_866);
      } else if (day) {
        stat_day_screen(full.c_str(), shrt.c_str());
        // The program is ending, so the grid is not drawn again.
        if (zuv_end_requested()) return;
      }
      // The day view cleared this window, so the whole grid is rebuilt, not just the cursor cell.
      stat_screen(w);
      continue;
    }
    if (cod != 0) {
      beep();
      continue;
    }
    const int n = razm();
    // The cursor comes off the old cell before a key can move T_DAY; krs after the switch paints
    // it at the new one.
    krs_n(w);
    switch (scan) {
      case SC_F1: dir_help("stat.hlp"); break;
      // F7 and F8 share a branch because neither may touch a day file while the files are being
      // switched.
      case SC_F1 + 6:
      case SC_F1 + 7:
        if (switching()) {
          t_ask(0, "Файл статистики временно недоступен для сброса"_866);
        } else if (scan == SC_F1 + 6) {
          if (day) {
            const int f = select_format();
            // A negative format means the choice was abandoned, and nothing is exported.
            if (f >= 0) stat_sbros(shrt.c_str(), full.c_str(), 'C', f);
          }
        } else if (t_ask_f(700, nullptr) && day) {
          stat_prot_sbros(shrt.c_str(), full.c_str());
        }
        break;
      case SC_LEFT: T_DAY = int16_t(T_DAY > 0 ? T_DAY - 1 : n - 1); break;
      case SC_RIGHT: T_DAY = int16_t(T_DAY + 1 < n ? T_DAY + 1 : 0); break;
      // Up from the top row goes to the last cell, not to the bottom of the same column, and Down
      // past the end goes to the first. With 10 cells, Up from 2 gives 9 and Down from 7 gives 0.
      case SC_UP: T_DAY = int16_t(T_DAY - 4 >= 0 ? T_DAY - 4 : n - 1); break;
      case SC_DOWN: T_DAY = int16_t(T_DAY + 4 < n ? T_DAY + 4 : 0); break;
      default: beep(); break;
    }
    krs(w);
  }
}
