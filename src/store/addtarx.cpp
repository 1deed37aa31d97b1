// The supplement of the current archive from another directory (console
// window 18, Shift-Ctrl-F3): the waiting telegrams of another archive's
// queue, passport and text-block files are added to the running archive,
// each with a new slot, into queue 0 of its direction, keeping its unique
// number; nothing is journaled for the reserve.
//
// The other files are only read. A record the other archive cannot give
// whole (its passport, its text, a size beyond the text buffer) is passed
// over; a full store or a failed write ends the run with what was added
// kept. The window yields for every record.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "console/field.h"
#include "console/kb.h"
#include "console/syswin.h"
#include "console/window.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "platform/drives.h"
#include "run/run.h"
#include "store/addtarx.h"
#include "store/findwin.h"
#include "store/records.h"
#include "store/route.h"
#include "store/store.h"
#include "tables/directions.h"
#include "tables/names.h"
#include "tables/params.h"

uint16_t Ncpy = 0;
int flag_ask_for_write = 0;

namespace {

constexpr int TEXT_BUF = 5136;
constexpr int REPORT_FIRST = 4, REPORT_LAST = 16;

WN_ts* W() { return wn[2]; }

// The name and extension of an own file name.
std::string base_name(const char* name) {
  std::string s = name ? name : "";
  const auto cut = s.find_last_of("\\:");
  return cut == std::string::npos ? s : s.substr(cut + 1);
}

// The directory of a DOS path on the host, as the drives map it.
std::string host_dir(const std::string& dos_dir) { return plat::dos_to_host(dos_dir + "."); }

int report_row = REPORT_FIRST;

}  // namespace

std::string get_name_dir(const char* typed) {
  std::string s = typed ? typed : "";
  while (!s.empty() && s.back() == ' ') s.pop_back();
  size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  s = s.substr(b);
  if (s.empty()) return s;
  // A directory named without its closing '\' is still that directory.
  if (s.back() != '\\' && s.back() != ':') s += '\\';
  return s;
}

int is_own_archive(const std::string& dir) {
  std::string own = NAME_PASP ? NAME_PASP : "";
  const auto cut = own.find_last_of("\\:");
  own = cut == std::string::npos ? std::string() : own.substr(0, cut + 1);
  std::error_code e1;
  return std::filesystem::equivalent(host_dir(dir), host_dir(own), e1) && !e1 ? 1 : 0;
}

void form_name_file_tarx(const std::string& dir, std::string* que, std::string* pasp, std::string* comm) {
  *que = dir + base_name(NAME_QUE);
  *pasp = dir + base_name(NAME_PASP);
  *comm = dir + base_name(NAME_COMM);
}

void show_scale(WN_ts* w, int col, int row, int width, uint32_t total, uint32_t done) {
  if (!w || total == 0) return;
  const int full = int(uint64_t(done) * uint64_t(width) / total);
  for (int i = 0; i < width; ++i) WN_outchar(w, uint8_t(i < full ? 219 : 176), col + i, row);
  WN_printf(w, col + width, row, 0, "%03d%%", int(uint64_t(done) * 100 / total));
}

void screen_add_tarx(uint32_t slot, const t_pascom& p) {
  WN_ts* w = W();
  if (report_row > REPORT_LAST) {
    WN_roll_up(w, 1, REPORT_FIRST, w->dx - 2, REPORT_LAST);
    report_row = REPORT_LAST;
  }
  ZDATE d{};
  ZTIME t{};
  ZUVunixtodos(p.rc_time, &d, &t);
  print_clear(w, int16_t(report_row));
  WN_printf(w, 1, report_row, 0, "%05u %06lu/%08lu %02d.%02d.%04d %02d:%02d %03d %04d %s %s", unsigned(Ncpy),
            (unsigned long)slot, (unsigned long)p.unic, int(d.da_day), int(d.da_mon), int(d.da_year),
            int(t.ti_hour), int(t.ti_min), int(p.ln_rec), int(p.ncom_rec), yk_t_typ_tlg_prt(p.prt),
            yk_t_typ_tlg_ctg(p.ctg));
  ++report_row;
  WN_printf(w, 1, 18, 0, "В ТAРХ добавлено %05u телеграмм"_866, unsigned(Ncpy));
}

namespace {

// One telegram looked at: TAB adds it (1), Esc skips it (0).
int look_at(t_pascom* p, const char* text) {
  WN_ts* w = wn[4];
  if (!w) return 0;
  WN_clear(w);
  for (int r = 1; r + 1 < w->dy; ++r) print_clear(w, int16_t(r));
  wn_draw_bord(4);
  WN_displ(w);
  que_pasp(w, p, 1);
  print_razd_0(w, 8);
  WN_outtext(w, " Текст:    TAB-Добавить тлг  Esc-Пропустить "_866, 1, 8);
  const int r = dtext(w, text, 8, w->dy - 9);
  WN_undispl(w);
  return r == 1 ? 1 : 0;
}

// Enter, Y, y, Н, н go on; Esc, N, n, Т, т stop.
int ask_add() {
  char t[64];
  std::snprintf(t, sizeof t, "В ТAРХ добавлено %05u телеграмм. Продолжаем?"_866, unsigned(Ncpy));
  return t_ask(0, t);
}

}  // namespace

int add_tarx_from(const std::string& dir, int view) {
  std::string qn, pn, cn;
  form_name_file_tarx(dir, &qn, &pn, &cn);
  const int32_t qsize = get_file_size(qn.c_str());
  if (qsize < 0) return -1;
  const int fq = ZUV_open(qn.c_str(), F_RDONLY);
  if (fq < 0) return -2;
  const int fp = ZUV_open(pn.c_str(), F_RDONLY);
  if (fp < 0) {
    ZUV_close(fq);
    return -3;
  }
  const int fc = ZUV_open(cn.c_str(), F_RDONLY);
  if (fc < 0) {
    ZUV_close(fq);
    ZUV_close(fp);
    return -4;
  }
  char* buf = static_cast<char*>(give_mem(TEXT_BUF, 115));
  if (!buf) {
    ZUV_close(fq);
    ZUV_close(fp);
    ZUV_close(fc);
    return -5;
  }
  const uint32_t total = uint32_t(qsize) / uint32_t(SQUE_D_SIZE);
  uint32_t looked = 0;
  Ncpy = 0;
  for (uint32_t i = 0; i < total; ++i) {
    rs_go();
    show_scale(W(), 40, 18, 30, total, i);
    SQUE_D r{};
    uint8_t raw[SQUE_D_SIZE];
    if (ZUV_lseek(fq, int32_t(i * SQUE_D_SIZE), 0) != int32_t(i * SQUE_D_SIZE) ||
        ZUV_read(fq, raw, uint16_t(SQUE_D_SIZE)) != int(SQUE_D_SIZE))
      break;
    que_d_decode(raw, r);
    if (r.nom_napr <= 0 || r.nom_que >= 2) continue;  // free, sent
    int napr = r.nom_napr;
    if (napr >= MAX_QNAPR || !napr_ok(napr)) {
      if (!STB_SBR) continue;
      napr = STB_SBR->num;
    }
    t_pascom p{};
    if (i == 0 || !pasp_read(&p, i, fp)) continue;
    // A size beyond the buffer is a damaged passport, whatever the file.
    if (p.size == 0 || p.size > MAX_TEXT || p.unic != r.unic) continue;
    if (p.nnapr < 1 || p.nnapr >= MAX_QNAPR) p.nnapr = int16_t(napr);
    if (!inf_read(i, r.text_bl, buf, p.size, fc)) continue;
    std::memset(buf + p.size, 0, size_t(TEXT_BUF - p.size));
    if (view) {
      const int add = look_at(&p, buf);
      ++looked;
      const bool go_on = looked % 13 != 0 || ask_add();
      if (!add) {
        if (!go_on) break;
        continue;
      }
      if (!go_on) i = total;  // this one is added, then the run ends
    }
    // The slot is taken only now, with nothing left to wait for before it
    // is stored: no other process can take it in between.
    if (!new_ident()) break;
    const uint32_t slot = IDENT_COMM;
    p.dcom = slot;
    const uint32_t now = zuv_now();
    SQUE& q = QUE[slot];
    que_element_from(q, p, r);
    q.text_bl = INF_END;  // pasp_creat writes the text anew
    q.time_que = r.time_que > 0 ? r.time_que : 0;
    q.l_time = now;
    q.m_time = now;
    q.lastEvent = p.lastEvent;
    q.nom_napr = int16_t(napr);
    const int prt = p.prt <= 4 ? p.prt : 3;
    if (!pasp_creat(&p, buf, slot) || !que_ins(slot, napr, 0, prt)) {
      if (q.text_bl != INF_END) inf_destroy(slot, q.text_bl, F_COMM);
      q.text_bl = INF_END;
      que_free_slot(slot, 7);
      break;
    }
    write_que(slot, 0);
    tarx_corr_inc(napr, 0);
    ++Ncpy;
    screen_add_tarx(slot, p);
  }
  show_scale(W(), 40, 18, 30, total, total);
  free_mem(buf, 115);
  ZUV_close(fq);
  ZUV_close(fp);
  ZUV_close(fc);
  return Ncpy;
}

namespace {

void frst_screen_add_tarx() {
  WN_ts* w = W();
  wn_inf_clear();
  WN_outtext(w, "Дополнение текущего архива из каталога:"_866, 1, 0);
  print_razd(w, 1);
  WN_outtext(w, "   NN Арх.N0/    У.Н. Дата/время прм Лин Ц.Cч Приорит Категория"_866, 1, 2);
  print_razd(w, 3);
  print_razd(w, 17);
  report_row = REPORT_FIRST;
}

int get_mode_viz() {
  static const char* const CHOICE[2] = {"Нет"_866, "Да "_866};
  WN_outtext(W(), "Просмотр:"_866, 61, 0);
  return WN_inp_tmpl(W(), 0, 71, 2, CHOICE, 31);
}

}  // namespace

void add_tarx() {
  P_VIZ = 0;
  frst_screen_add_tarx();
  char typed[21];
  std::memset(typed, ' ', 20);
  typed[20] = 0;
  if (WN_inp_t(W(), 0, 40, 20, typed, 31, FALSE) != 0) return;
  const std::string dir = get_name_dir(typed);
  if (dir.empty() || is_own_archive(dir)) return;
  const int mode = get_mode_viz();
  if (mode < 0) return;
  flag_ask_for_write = mode == 1;
  const int r = add_tarx_from(dir, flag_ask_for_write);
  static const char* const FAIL[5] = {"Ошибка в имени каталога доп архива"_866, "Ошибка откpытия доп файла очередей"_866,
                                      "Ошибка откpытия доп файла паспортов"_866,
                                      "Ошибка откpытия доп файла текстов тлг"_866, nullptr};
  if (r < 0) {
    if (-r <= 4) t_ask(0, FAIL[-r - 1]);
    return;
  }
  WN_printf(W(), 1, 18, 0, "В ТAРХ добавлено %05u телеграмм"_866, unsigned(Ncpy));
  // The window stays until a window key.
  while (find_next_key()) {
  }
}
