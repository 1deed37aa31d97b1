// The operator's work on the long-term archive, in the console process from
// the archive window: the dump of an interval into the current archive file
// (which on a removable drive goes on from diskette to diskette), the
// deletion of archived telegrams from the current archive, and the
// preparation of an archive file on a drive. Each shows its progress in a
// window, writes its trace to the protocol and stops at Esc.
#include <cstdio>
#include <cstring>
#include <string>

#include "archive/archive.h"
#include "config/services.h"
#include "console/kb.h"
#include "console/window.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "kernel/siors.h"
#include "platform/keyboard.h"
#include "protlog/protlog.h"
#include "run/clock.h"
#include "store/store.h"
#include "tables/params.h"

namespace {

// Lets the operator dump telegrams into the current archive file, delete archived ones and prepare
// a file, yielding with rs_go so that other work goes on meanwhile. Dump and deletion walk a
// selection the same way: start_get_arx once, then test_get_arx for the next slot and c_give_arx
// for its passport. The dump puts a telegram into the data file, commits it to the catalogues,
// syncs, and only then marks its slot. prepare_flop writes the catalogue record that test_sbros
// and sbroc_arx later read for T_DISCET. Esc is looked for between telegrams, so a stop does not
// split one.
constexpr int64_t MIN_FREE = 1000000;
constexpr uint16_t KEY_ESC = 27;

bool hard_disk(char letter) {
  const int16_t n = get_number_disc(letter);
  return n > 0 && test_wint(n);
}

// The progress window: header row 1, titles row 3, the list on rows 5 to
// 12, the closing message on row 14.
struct Progress {
  // Stays null when the window cannot be created. The methods below test it, and message still
  // sounds and waits for its key.
  WN_ts* w = nullptr;
  int row = 5;
  void open() {
    w = WN_create(0, 79, 4, 21, 0x1F, 0x1F);
    if (!w) return;
    WN_bord(w, nullptr, nullptr, 0x1F, 0x1F);
    WN_displ(w);
    print_razd(w, 2);
    print_razd(w, 4);
    print_razd(w, 13);
  }
  void close() {
    if (w) {
      WN_undispl(w);
      WN_delete(w);
    }
    w = nullptr;
  }
  void header(const char* text, int file, uint32_t left, bool message) {
    if (!w) return;
    WN_atrlin(w, 1, 1, 76, message ? 191 : 63);
    WN_outtxt(w, text, 2, 1, message ? 191 : 63);
    char t[40];
    std::snprintf(t, sizeof t, "%03d %010lu", file, (unsigned long)left);
    WN_printf(w, 55, 1, 57, t);
  }
  // A message on row 14: the error tone, and a key.
  int message(const char* text) {
    sound_start(SOUND_ERRS, 1);
    if (w) {
      WN_atrlin(w, 1, 14, 76, 191);
      WN_outtxt(w, text, 2, 14, 191);
    }
    uint16_t scan = 0, cod = 0;
    KB_wait(scan, cod);
    return cod;
  }
  void note(const char* text) {
    if (w) {
      WN_atrlin(w, 1, 14, 76, 63);
      WN_outtxt(w, text, 2, 14, 63);
    }
  }
  void line(const t_pascom& p) {
    if (!w) return;
    // Rows 5 to 12 show eight telegrams. After the eighth, row is 13, so the ninth rolls the list
    // up and is written on row 12.
    if (row > 12) {
      WN_roll_up(w, 1, 5, 76, 12);
      row = 12;
    }
    ZDATE d{};
    ZTIME t{};
    ZUVunixtodos(p.tr_time, &d, &t);
    char s[80];
    std::snprintf(s, sizeof s, "%06lu/%06lu %08lu", (unsigned long)K_DARX_TLG_TEK, (unsigned long)K_DARX_TLG,
                  (unsigned long)p.unic);
    WN_printf(w, 1, row, 58, s);
    std::snprintf(s, sizeof s, "%02d.%02d.%04d", d.da_day, d.da_mon, d.da_year);
    WN_outtext(w, s, 23, row);
    std::snprintf(s, sizeof s, "%02d:%02d  %03d   %04d", t.ti_hour, t.ti_min, p.ln_tr, p.ncom_tr);
    WN_outtext(w, s, 35, row);
    WN_atrlin(w, 1, row, 76, 0x70);
    if (row > 5) WN_atrlin(w, 1, row - 1, 76, 0x1F);
    ++row;
  }
};

// Esc typed while the work yielded, among the events that waited for the
// console meanwhile (the others wait on, in their order).
bool esc_pending() {
  SIORS e{};
  bool esc = false;
  SIORS kept[64];
  int n = 0;
  // Events are taken out first and put back only afterwards, since one returned inside this loop
  // could be read again. Esc events are dropped and do not count towards the 64.
  while (n < 64 && TestRsGoLine(&e)) {
    if (e.sourc == EV_KEY && e.s == KEY_ESC) esc = true;
    else kept[n++] = e;
  }
  for (int i = 0; i < n; ++i) WriteRsGo(kept[i]);
  plat::KeyPair k{};
  // Looks without taking, so that a key other than Esc stays for whoever reads the keyboard next.
  if (plat::key_peek(k) && k.code == KEY_ESC) {
    plat::key_take(k);
    esc = true;
  }
  return esc;
}

void prot_interval(const char* title, const t_fnarx& f) {
  write_prot_time(-1);
  write_prot(title, -1);
  ZDATE a{}, b{};
  ZTIME t{};
  ZUVunixtodos(f.dt1, &a, &t);
  ZUVunixtodos(f.dt2, &b, &t);
  char s[64];
  std::snprintf(s, sizeof s, "ИНТЕРВАЛ ДАТ  %02d.%02d-%02d.%02d"_866, a.da_day, a.da_mon, b.da_day, b.da_mon);
  write_prot(s, -1);
}

}  // namespace

int test_sbros() {
  S_CATARX r{};
  if (!read_cat_flop(T_DISCET, &r) || r.dtwork == 0) return 0;
  const int16_t n = get_number_disc(char(r.ny));
  if (n < 1) return 0;
  // A file on a hard disk has to be empty, and its disk must have more than MIN_FREE left; exactly
  // 1000000 is not enough. For a removable drive neither is checked here, as sbroc_arx answers a
  // full diskette by going on to another.
  if (test_wint(n)) return r.kcomm == 0 && get_disc_space(n) > MIN_FREE ? 1 : 0;
  return 1;
}

void sbroc_arx(t_fnarx* sel) {
  if (!sel) return;
  // Throws away an Esc typed before the dump began, which would otherwise stop it at the first
  // telegram.
  esc_pending();
  prot_interval("------  СБРОС В ДЛГ. АРХИВ  ------"_866, *sel);
  Progress pw;
  S_CATARX r{};
  if (!read_cat_flop(T_DISCET, &r)) {
    pw.open();
    pw.message("Ош чт огл архива"_866);
    write_prot("\r\nОш чт огл архива"_866, -1);
    pw.close();
    return;
  }
  pw.open();
  DarxWriter w;
  uint32_t chain = 0, run = 0;
  // The telegram in hand. It outlives a turn of the outer loop, so that one that found no room
  // goes onto the next diskette; whatever is still held at the end is freed there.
  t_pascom* held = nullptr;
  bool interrupted = false, done = false;
  start_get_arx(sel);
  for (;;) {  // one diskette (or the hard disk) per turn
    const bool hard = hard_disk(char(r.ny));
    if (!hard) {
      WN_printf(pw.w, 2, 1, 52, T_DISCET);
      uint16_t scan = 0, cod = 0;
      KB_wait(scan, cod);
      // Leaves done and interrupted both false, so neither closing text is shown and the protocol
      // gets just the end line.
      if (cod == KEY_ESC) break;
    }
    WN_printf(pw.w, 63, 1, 53, T_DISCET);
    WN_printf(pw.w, 1, 3, 54);
    pw.header("Сброс текущего архива"_866, T_DISCET, r.size, false);
    rs_go();
    while (!darx_auto_release(T_DISCET)) rs_go();  // the archive line lets the file go
    int why = 0;
    if (!darx_writer_open(&w, T_DISCET, &why)) {
      if (why == 2) {
        pw.message("Ош откр кат файла сброса"_866);
        write_prot("\r\nОш откр кат файла сброса"_866, -1);
        if (hard) break;
        continue;  // another diskette, or Esc
      }
      pw.message("Ош откр файла сброса"_866);
      write_prot("\r\nОш откр файла сброса"_866, -1);
      interrupted = true;
      break;
    }
    bool next_disk = false;
    while (w.cat.kcomm < DARX_MAX_RECORDS && run < DARX_MAX_RECORDS) {
      if (esc_pending()) {
        interrupted = true;
        break;
      }
      uint32_t slot = 0;
      int napr = 0;
      if (!held) {
        if (!test_get_arx(sel, &slot, &napr)) {
          done = true;
          break;
        }
        held = c_give_arx(slot);
        if (!held) continue;
        pw.line(*held);
      }
      // A telegram carried over from the last diskette skipped test_get_arx, so slot is still 0
      // here and has to come from the passport.
      slot = held->dcom;
      S_CATFLOP copy{};
      const int put = darx_put(&w, held, &chain, &copy);
      // Both values are unsigned, and the comparison keeps the difference from wrapping: size
      // 1474560 and end 1474000 show 560, an end past size shows 0.
      pw.header("Сброс текущего архива"_866, T_DISCET, w.cat.size > w.end ? w.cat.size - w.end : 0, false);
      if (put == 2) {
        pw.message("Ош зап в файл"_866);
        write_prot("\r\nОш зап в файл"_866, -1);
        interrupted = true;
        break;
      }
      if (put == 3) {
        // The diskette is full: this telegram goes onto the next one.
        pw.message("Нет места на диске"_866);
        write_prot("\r\nНет места на диске"_866, -1);
        // The order matters: the full file is closed first, then smena_disc runs, then r is read
        // for whatever T_DISCET now names. chain goes back to 0, as for a writer that has just
        // started.
        darx_writer_close(&w);
        smena_disc();
        read_cat_flop(T_DISCET, &r);
        chain = 0;
        next_disk = true;
        break;
      }
      if (!darx_commit(&w, copy, false, &why)) {
        const char* t = why == 1 ? "Ош зап в каталог файла"_866 : "Ош зап в каталог Дарха"_866;
        pw.message(t);
        write_prot(why == 1 ? "\r\nОш зап в каталог файла"_866 : "\r\nОш зап в каталог Дарха"_866, -1);
        interrupted = true;
        break;
      }
      darx_writer_sync(&w);  // the record on the disk before its mark
      // If the work stops just before this, the telegram is in the archive but still unmarked;
      // marking first could leave a mark with no record behind it.
      set_pr_arx(slot);
      free_mem(held, 42);
      held = nullptr;
      ++K_DARX_TLG_TEK;
      ++run;
      rs_go();
    }
    if (next_disk && !hard) continue;
    if (next_disk) {
      interrupted = true;  // a hard disk that is full ends the dump
    }
    if (!interrupted) done = true;
    break;
  }
  if (done && !interrupted) {
    pw.note("Запись окончена"_866);
    write_prot("\r\nЗАПИСЬ ОКОНЧЕНА"_866, -1);
    char s[96];
    std::snprintf(s, sizeof s, "\r\nСброшено %06ld телеграмм в файл %s"_866, long(run),
                  darx_data_name(char(r.ny), T_DISCET).c_str());
    write_prot(s, -1);
    const bool hard = hard_disk(char(r.ny));
    // The report above names the file through T_DISCET, so it is written before smena_disc, and
    // the writer is closed before it too. On a removable drive smena_disc is not called here, and
    // test_sbros accepts a file there that already holds records.
    darx_writer_close(&w);
    if (hard) smena_disc();
  } else if (interrupted) {
    pw.note("Прер зап."_866);
    write_prot("\r\nПРЕР ЗАП."_866, -1);
  }
  write_prot("\r\n----  КОНЕЦ СБРОСА В АРХ  -----------"_866, -1);
  darx_writer_close(&w);
  pw.close();
  if (held) free_mem(held, 42);
}

void del_darx(t_fnarx* sel) {
  if (!sel) return;
  prot_interval("------  УНИЧТ. СБРОШ. ТЛГ.  ------"_866, *sel);
  Progress pw;
  pw.open();
  WN_printf(pw.w, 1, 1, 55);
  WN_printf(pw.w, 1, 3, 56);
  start_get_arx(sel);
  long count = 0;
  for (;;) {
    // Stands at the top so that a slot without a passport, which goes straight to the next turn,
    // still yields.
    rs_go();
    uint32_t slot = 0;
    int napr = 0;
    if (!test_get_arx(sel, &slot, &napr)) {
      pw.note("Уничтожение окончено"_866);
      char s[64];
      std::snprintf(s, sizeof s, "\r\nУничтожено %06ld телеграмм"_866, count);
      write_prot(s, -1);
      break;
    }
    t_pascom* p = c_give_arx(slot);
    if (!p) continue;
    pw.line(*p);
    // Asked after the telegram is shown but before it is deleted, so after Esc the last line in
    // the window is one that was kept.
    if (esc_pending()) {
      pw.note("Пpеpывание уничтожения"_866);
      write_prot("\r\nПpеpывание уничтожения"_866, -1);
      free_mem(p, 42);
      break;
    }
    ++K_DARX_TLG_TEK;
    // p is freed here only when c_delete returns 0; after a success it is not touched again. A
    // refusal raises K_DARX_TLG_TEK but not count, so the total in the protocol covers real
    // deletions.
    if (c_delete(p)) ++count;
    else free_mem(p, 42);
  }
  write_prot("\r\n------  КОНЕЦ УНИЧТ. -------------"_866, -1);
  pw.close();
}

void clear_flop(int drive) {
  const char letter = char('A' + drive - 1);
  // Only a drive the settings mark as removable is cleared.
  if (!darx_drive_removable(letter)) return;
  char pattern[8];
  std::snprintf(pattern, sizeof pattern, "%c:*.*", letter);
  ffblk b{};
  for (int r = ZUV_findfirst(pattern, &b, 0); r == 0; r = ZUV_findnext(&b)) {
    char name[24];
    std::snprintf(name, sizeof name, "%c:%s", letter, b.ff_name);
    ZUV_remove(name);
    rs_go();
  }
}

int prepare_flop(int drive, int n) {
  const char letter = get_name_disc(int16_t(drive));
  const bool hard = test_wint(int16_t(drive)) != 0;
  // Comes before get_inf_flop, so that space given back by the removed files can show in the free
  // figure.
  if (!hard) clear_flop(drive);
  uint32_t free = 0, total = 0;
  if (!get_inf_flop(drive, &free, &total)) {
    t_ask(395, nullptr);
    return 0;
  }
  S_CATARX c{};
  c.id = DARX_ID;
  c.nom = uint16_t(n);
  c.ny = uint8_t(letter);
  c.size = total;
  c.free = free;
  c.kcomm = 0;
  // A dtwork other than 0 is what makes the record count as prepared, and kcomm 0 is what
  // test_sbros demands of a file on a hard disk.
  c.dtwork = zuv_now();
  c.dtstart = c.dtend = ZUV_TIME_FLOOR;
  TR_SOOB_ARX = 0;
  const std::string data = darx_data_name(letter, n);
  if (get_file_size(data.c_str()) > 0) {
    char q[64];
    std::snprintf(q, sizeof q, "Подтвердите роспись файла %c:\\%03d"_866, letter, n);
    // An answer other than 1 leaves before the catalogue record and the data file are touched.
    // After a yes, save_farx gets the old file before it is laid out again.
    if (t_ask(0, q) != 1) return 0;
    save_farx(data.c_str());
  }
  while (!darx_auto_release(n)) rs_go();
  if (!write_cat_flop(n, &c)) {
    t_ask(396, nullptr);
    return 0;
  }
  if (!darx_lay_out(n, c, true)) return 0;
  write_prot_time(-1);
  char s[96];
  std::snprintf(s, sizeof s, "Расписан файл д.архива: %s"_866, data.c_str());
  write_prot(s, -1);
  isSendNewDayADarx = 1;
  return 1;
}
