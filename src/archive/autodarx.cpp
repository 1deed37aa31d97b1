// The archive line (type tln_ARX, body AutoDarx): while the operator keeps
// it working (S_PB) it takes the sent telegrams of queue 2 whose transmit
// time lies in the archive date interval, one per round of the kernel,
// writes each into the current archive file, marks it archived and, in the
// delete mode (the line's t_sound), deletes it from the current archive and
// opens a new archive file each day.
//
// The current file stays open while the line has work, its two parts
// durable below the queue file, so the records of a turn reach the disk
// with one sync before the marks and deletions that follow them; the line
// syncs and closes it once there is nothing to do, on every stop, and when
// another process wants the file (darx_auto_release).
#include <cstdio>
#include <cstring>

#include "archive/archive.h"
#include "config/linestate.h"
#include "config/services.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/ring.h"
#include "kernel/timers.h"
#include "lines/buffer.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "platform/drives.h"
#include "protlog/protlog.h"
#include "run/clock.h"
#include "run/run.h"
#include "stat/stat.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/params.h"
#include "telegram/counters.h"
#include "telegram/lineerr.h"

namespace {

constexpr uint8_t RAW_NEXT = 88;   // posted as a line event; delivered as 196
constexpr uint8_t CODE_NEXT = 196;
constexpr int64_t MIN_FREE = 1000000;

t_fnarx g_sel{0, 0, 0, 0, 1, NO_SLOT};
DarxWriter g_w;          // the current file while the line works on it
uint32_t g_chain = 0;    // where the next record is expected
uint32_t g_counted = 0;  // records of the current file as the line knows them
int16_t g_period = 1;    // the timer's period, 1 to 3 seconds
bool g_in_step = false;  // a step is under way (it yields inside)
bool g_reconciled = false;
int g_line = -1;

void autodarx_reset() {
  g_sel = t_fnarx{0, 0, 0, 0, 1, NO_SLOT};
  g_w = DarxWriter{};
  g_chain = 0;
  g_counted = 0;
  g_period = 1;
  g_in_step = false;
  g_reconciled = false;
  g_line = -1;
}

DESLN& me() { return TABLIN[P_LINE]; }
bool delete_mode() { return me().t_sound != 0; }

void close_file() {
  if (g_w.k >= 0) darx_writer_close(&g_w);
}

// A refusal or failure: the error tone, the dump off, the line in S_BD
// with the text (the state setter writes it to the protocol).
void stop_line(const char* text) {
  close_file();
  sound_start(SOUND_ERRS, 1);
  me().p_emulat = 0;
  set_state_inf(S_BD, text, TRUE);
  g_period = 3;
}

uint32_t day_start(uint32_t t) { return ZUVbegUnixDate(t); }
uint32_t day_end(uint32_t t) { return ZUVendUnixDate(t); }

// Free bytes of drive n as the disk table last recorded them (now, when
// nothing was recorded yet).
int64_t recorded_free(int16_t n) {
  const int64_t f = get_ZUV_disc_space(n);
  return f > 0 ? f : get_disc_space(n);
}

// Open in a process other than this line (the line's own file aside).
bool open_elsewhere(const std::string& name) {
  const std::string want = plat::dos_upper(name);
  for (FileZuv* e = FilesZuv; e; e = e->pntNext)
    if (want == e->name && e->numProc != int16_t(P_LINE)) return true;
  return false;
}

// The drive of a catalogue record: 1 a hard disk of the disk table with
// more than 1,000,000 bytes free, else 0 after stopping the line.
int drive_ok(const S_CATARX& r, bool now) {
  const int16_t n = get_number_disc(char(r.ny));
  if (n < 1) {
    stop_line("Ошибка в имени файла сброса"_866);
    return 0;
  }
  if (!test_wint(n)) {
    stop_line("Авт сброс в д. архив не на винчестер"_866);
    return 0;
  }
  if ((now ? get_disc_space(n) : recorded_free(n)) <= MIN_FREE) {
    stop_line("Мало места на устр для д.архива"_866);
    return 0;
  }
  return 1;
}

// The current file's catalogue record, read and prepared; 0 after
// stopping the line.
int current_record(S_CATARX* r) {
  if (!read_cat_flop(T_DISCET, r)) {
    stop_line("Ош чтения огл д.архива"_866);
    return 0;
  }
  if (r->dtwork == 0) {
    stop_line("Нужно расписать текущий файл сброса"_866);
    return 0;
  }
  return 1;
}

// The daily preparation of the delete mode.
int InitAutoDarx() {
  if (!delete_mode()) return 1;
  isSendNewDayADarx = 1;
  const uint32_t now = zuv_now();
  g_sel.dt1 = day_start(now);
  g_sel.dt2 = day_end(now);
  S_CATARX r{};
  if (!current_record(&r)) return 0;
  if (r.dtwork < g_sel.dt1 || r.dtwork > g_sel.dt2) {
    stop_line("Нужно подготовить текущий файл сброса"_866);
    return 0;
  }
  g_counted = r.kcomm;
  if (!drive_ok(r, true)) return 0;
  SetIntervalDat(g_sel.dt1, g_sel.dt2);
  return 1;
}

// The readiness test before a step: 1 ready, 0 refused (the line stopped),
// 2 skipped (the file is open in another process).
int TestSbros() {
  uint32_t dt1 = 0, dt2 = 0;
  GetIntervalDat(&dt1, &dt2);
  if (dt1 <= ZUV_TIME_FLOOR) {
    stop_line("Не задан интервал дат"_866);
    return 0;
  }
  g_sel.dt1 = dt1;
  g_sel.dt2 = dt2;
  g_sel.pr_arx = 0;
  g_sel.q_rem = 1;
  S_CATARX r{};
  if (!current_record(&r)) return 0;
  g_counted = r.kcomm;
  if (!drive_ok(r, false)) return 0;
  if (open_elsewhere(darx_cat_name(T_DISCET)) || open_elsewhere(darx_data_name(char(r.ny), T_DISCET))) {
    close_file();
    return 2;
  }
  return 1;
}

// The automatic dump's own walk: a short look each call, on from where the
// last one stopped, wrapping round the directions.
int TestGetArx(uint32_t* slot, int* napr) {
  if (g_sel.napr < 1 || g_sel.napr >= MAX_QNAPR) {
    g_sel.napr = 0;
    g_sel.np = NO_SLOT;
  }
  int budget = MAX_QNAPR - g_sel.napr;
  while (budget-- > 0) {
    if (g_sel.np == NO_SLOT) {
      g_sel.napr = g_sel.napr + 1 >= MAX_QNAPR ? 0 : g_sel.napr + 1;
      if (c_give_comm(g_sel.napr, 2, 0) > 0) g_sel.np = CAT[g_sel.napr].COMM[2 * 5];
      continue;
    }
    const uint32_t at = g_sel.np;
    SQUE* q = que_yk(at);
    g_sel.np = q && !isInvalid(at) ? q->next : NO_SLOT;
    if (TR_SOOB_ARX >= DARX_MAX_RECORDS || !q || isInvalid(at) || q->pr_arx) continue;
    if (g_sel.dt1 >= ZUV_TIME_FLOOR && (q->time_tr < g_sel.dt1 || q->time_tr > g_sel.dt2)) continue;
    bool watched = false;
    for (S_ATTENTION* a = AT_QUE; a && !watched && !isRESERV; a = a->next) {
      if (a->dcom == at) watched = true;
      if (a->swx && a->swx->member)
        for (int32_t m = 0; m < a->swx->k_member && !watched; ++m)
          if (a->swx->member[m] == at) watched = true;
    }
    if (watched) continue;
    *slot = at;
    *napr = g_sel.napr;
    return 1;
  }
  return 0;
}

int OpenNextFlop();

// One dump step: 1 a record was written, 0 nothing to write, -1 a failure
// (the line stopped or the step ended quietly).
int AutoSbrosCurTlgInDarx() {
  S_CATARX r{};
  if (!read_cat_flop(T_DISCET, &r)) {
    write_prot_time(-1);
    write_prot("Ош чт огл д.архива"_866, -1);
    return -1;
  }
  const int16_t n = get_number_disc(char(r.ny));
  if (n < 1 || !test_wint(n)) {
    stop_line("Авт сброс в д. архив не на винчестер"_866);
    return -1;
  }
  if (g_w.k != T_DISCET) {
    close_file();
    int why = 0;
    if (!darx_writer_open(&g_w, T_DISCET, &why)) {
      stop_line(why == 2 ? "Ош откр кат файла авт. сброса"_866 : "Ош откр файла авт. сброса"_866);
      return -1;
    }
    if (!g_reconciled) {
      // After a stop: what the file already holds is not written again.
      g_reconciled = true;
      darx_reconcile(T_DISCET, delete_mode());
    }
  }
  uint32_t slot = 0;
  int napr = 0;
  if (!TestGetArx(&slot, &napr)) return 0;
  t_pascom* p = c_give_arx(slot);
  if (!p) return 0;
  g_in_step = true;
  S_CATFLOP copy{};
  const int put = darx_put(&g_w, p, &g_chain, &copy);
  g_in_step = false;
  if (put != 0) {
    free_mem(p, 42);
    stop_line(put == 3 ? "Нет места на диске авт. сброса"_866 : "Ош зап в файл авт. сброса"_866);
    return -1;
  }
  int why = 0;
  if (!darx_commit(&g_w, copy, true, &why)) {
    free_mem(p, 42);
    stop_line(why == 1 ? "Ош зап в каталог файла авт. сброса"_866 : "Ош зап в каталог Дарха"_866);
    return -1;
  }
  set_pr_arx(slot);
  ++g_counted;
  TR_SOOB_ARX = g_w.cat.kcomm;
  if (delete_mode()) {
    if (!c_delete(p)) free_mem(p, 42);
  } else {
    free_mem(p, 42);
  }
  inc_cnt_transmit(P_LINE);
  inc_cnt_reciver(P_LINE);
  control_stat_ln();
  if (TR_SOOB_ARX >= DARX_MAX_RECORDS && delete_mode() && !OpenNextFlop()) {
    stop_line("Ош откр след файла авт. сброса"_866);
    isSendNewDayADarx = 0;
  }
  rs_go();
  return 1;
}

int OpenNextFlop() {
  uint32_t dt1 = 0, dt2 = 0;
  GetIntervalDat(&dt1, &dt2);
  if (dt1 <= ZUV_TIME_FLOOR) return 0;
  S_CATARX r{};
  if (!read_cat_flop(T_DISCET, &r)) return 0;
  close_file();
  smena_disc();
  const char letter = char(r.ny);
  const int16_t n = get_number_disc(letter);
  if (n < 1 || !test_wint(n) || get_disc_space(n) <= MIN_FREE) return 0;
  uint32_t free = 0, total = 0;
  if (!get_inf_flop(n, &free, &total)) return 0;
  S_CATARX c{};
  c.id = DARX_ID;
  c.nom = T_DISCET;
  c.ny = uint8_t(letter);
  c.size = total;
  c.free = free;
  c.dtstart = c.dtend = ZUV_TIME_FLOOR;
  c.dtwork = zuv_now();
  TR_SOOB_ARX = 0;
  g_counted = 0;
  if (!darx_lay_out(T_DISCET, c, false)) return 0;
  const uint32_t now = zuv_now();
  SetIntervalDat(day_start(now), day_end(now));
  g_sel.dt1 = day_start(now);
  g_sel.dt2 = day_end(now);
  g_sel.pr_arx = 0;
  g_sel.q_rem = 1;
  K_DARX_TLG_TEK = 0;
  K_DARX_TLG = uint32_t(inf_darx(&g_sel.dt1, &g_sel.dt2));
  isSendNewDayADarx = 1;
  return 1;
}

// No telegram of the old interval is left to dump.
bool isNotDelayForNewFile() {
  uint32_t dt1 = 0, dt2 = 0;
  GetIntervalDat(&dt1, &dt2);
  if (dt1 <= ZUV_TIME_FLOOR) return false;
  for (S_ATTENTION* a = AT_QUE; a; a = a->next)
    if (a->time_creat > dt1 && a->time_creat < dt2) return false;
  return inf_darx(&dt1, &dt2) == 0;
}

bool has_work() {
  if (delete_mode()) return TR_SOOB_TRAN != 0;
  return TR_SOOB_ARX != TR_SOOB_TRAN;
}

bool ring_busy() { return rs_q_bufer() * 100 / RSBUF_SIZE >= 33; }

// A step while the ring has room; the continuation when there may be more.
void work() {
  g_period = 1;
  if (ring_busy()) return;
  const int ready = TestSbros();
  if (ready != 1) return;
  const int r = AutoSbrosCurTlgInDarx();
  if (me().state_line != S_PB) return;
  if (r == 1 || (r == 0 && g_sel.np != NO_SLOT)) write_inp_rs(make_siors(EV_LINE, uint16_t(P_LINE), RAW_NEXT));
  else close_file();  // nothing more for now: on the disk and closed
}

void AutoDarxStatus(int16_t want) {
  DESLN& d = me();
  switch (want) {
    case S_PB:
      if (d.state_line == S_PB) break;
      if (TestSbros() != 1) break;
      d.p_emulat = 1;
      d.count_rc = d.count_tr = d.num_rc = d.num_tr = uint16_t(g_counted);
      set_state_inf(S_PB, "Команда диспетчера"_866, TRUE);
      g_period = 1;
      break;
    case S_BD:
      if (d.state_line == S_BD) break;
      close_file();
      d.p_emulat = 0;
      set_state_inf(S_BD, "Команда диспетчера"_866, TRUE);
      g_period = 3;
      break;
    case S_BT: {
      if (d.state_line == S_BT) break;
      close_file();
      const t_stln was = d.state_line;
      d.p_emulat = 0;
      set_state_inf(S_BT, ERR_LINE_BT, TRUE);
      d.state_line_priv = was == S_BD ? S_BD : d.state_line;
      g_period = 3;
      break;
    }
    default:
      break;
  }
}

void MainAutoDarx() {
  get_rs_p();
  const SIORS ev = ACT_PROC;
  DESLN& d = me();
  if (ev.sourc == EV_TIMER) {
    if (d.state_line == S_PB) {
      if (!has_work()) {
        close_file();
        if (g_period < 3) ++g_period;
      } else {
        work();
      }
    }
    timer_start_n(P_LINE, g_period);
  } else if (ev.sourc == EV_LINE && ev.s == CODE_NEXT) {
    if (d.state_line == S_PB && has_work()) {
      work();
      timer_start_n(P_LINE, g_period);
    }
  } else if (ev.sourc == EV_CMD && ev.s == 4) {
    AutoDarxStatus(int16_t(ev.p.inf[0]));
    timer_start_n(P_LINE, g_period);
  } else if (ev.sourc == EV_CMD && ev.s == 13) {
    if (d.state_line == S_PB && delete_mode()) {
      if (isNotDelayForNewFile()) {
        if (!OpenNextFlop()) {
          stop_line("Ош откр след файла авт. сброса"_866);
          isSendNewDayADarx = 0;
        }
      } else {
        isSendNewDayADarx = 0;
      }
    }
  }
}

}  // namespace
RESET_ON(RESET_ROOMS, autodarx_reset);

int darx_auto_release(int k) {
  if (g_w.k != k || g_w.k < 0) return 1;
  if (g_in_step) return 0;
  darx_writer_close(&g_w);
  return 1;
}

void AutoDarx() {
  auto* loc = static_cast<S_BUFLIN*>(give_mem(2 * sizeof(S_BUFLIN), 0));
  if (!loc) {
    t_error(64, nullptr);
    F_END();
  }
  std::memset(static_cast<void*>(loc), 0, 2 * sizeof(S_BUFLIN));
  if (TABLIN && P_LINE < QLINES) TABLIN[P_LINE].loc_ln = loc;
  InitLocBuffers(P_LINE, loc);
  proc_wait_start_zuv();
  g_line = P_LINE;
  me().p_emulat = 0;
  set_state_inf(S_BD, nullptr, TRUE);
  g_period = 1;
  timer_start_n(P_LINE, g_period);
  g_sel.napr = 0;
  g_sel.np = NO_SLOT;
  InitAutoDarx();
  for (;;) MainAutoDarx();
}
