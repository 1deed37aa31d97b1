// The day reports and the telephone summary (stat/report.h).
//
// A report line is an image filled as the printed form has it: texts put
// at fixed columns, the gaps between them blanked (del_null), the line
// ending after the last text put. The image is a growing string, so no
// text (a long country name, a wide number) can run past it; every line
// is cut at the protocol's width by the protocol writer (write_prot into
// the protocol; prot_line for a text file, which is gathered and written
// in one go). The chains of a direction's lines are read from the day's
// file and walked at most once per line, so a damaged or stale chain ends
// the walk instead of looping.
#include "stat/report.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "platform/cp866.h"
#include "platform/le.h"
#include "protlog/protlog.h"
#include "stat/stat.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/names.h"
#include "tables/params.h"
#include "tables/strings.h"
#include "tables/types.h"
#include "telegram/country.h"
#include "telegram/servtlg.h"
#include "telegram/tariff.h"

std::string stat_put_time(int64_t t) {
  if (t < 0) t = 0;
  const int64_t hour = t / 3600, min = t % 3600 / 60, sec = t % 60;
  if (hour < 100) return str_printf("%02ld:%02ld:%02ld", long(hour), long(min), long(sec));
  if (hour <= 99999) return str_printf("%05ld:%02ld", long(hour), long(min));
  return str_printf("99999:%02ld", long(min));
}

std::string stat_put_date(const char* date) {
  int day = 0, mon = 0, year = 0;
  if (!date || std::sscanf(date, "%2d%2d%4d", &day, &mon, &year) != 3) day = mon = year = 0;
  return str_printf("ЗА %02d.%02d.%04dг."_866, day, mon, year);
}

namespace {

// One printed line: texts put at columns (as sprintf into a cleared
// image), the zero bytes between them turned into blanks by del_null.
class Image {
 public:
  void clear() {
    b_.clear();
    fill_ = '\0';
  }
  void put(size_t at, const std::string& text) {
    if (b_.size() < at) b_.append(at - b_.size(), fill_);
    b_.replace(at, std::min(text.size() + 1, b_.size() - at), text + '\0');
  }
  void del_null() {
    std::replace(b_.begin(), b_.end(), '\0', ' ');
    fill_ = ' ';
  }
  // The line: up to the end of the last text put.
  std::string line() const { return b_.substr(0, b_.find('\0')); }

 private:
  std::string b_;
  char fill_ = '\0';
};

// Where a report's lines go: the protocol line by line (fd -1), or a file,
// whose lines are gathered and written in one go when the report ends.
class Out {
 public:
  explicit Out(int fd) : fd_(fd) {}
  Out(const Out&) = delete;
  Out& operator=(const Out&) = delete;
  ~Out() {
    if (fd_ < 0 || text_.empty()) return;
    for (size_t at = 0; at < text_.size(); at += 32768) {
      const size_t n = std::min<size_t>(32768, text_.size() - at);
      if (ZUV_write(fd_, text_.data() + at, uint16_t(n)) != int(n)) break;
    }
    ZUV_flush(fd_);
  }
  void line(const std::string& text) {
    if (fd_ < 0) write_prot(text.c_str(), -1);
    else text_ += prot_line(text.c_str());
  }
  void time() { line(prot_time_text()); }
  // The rule: a line feed, a carriage return and 65 dashes.
  void rule() { line("\n\r" + std::string(65, '-')); }
  // The blank line pair, the date-and-time line and a title with the day.
  void heading(const char* title, const char* date) {
    line("\n\r\n\r");
    time();
    Image im;
    im.put(0, title);
    im.del_null();
    im.put(std::strlen(title), stat_put_date(date));
    line(im.line());
  }

 private:
  int fd_;
  std::string text_;
};

bool read_zuv(int f, t_stat_zuv& z) {
  uint8_t b[STAT_ZUV_SIZE];
  if (ZUV_lseek(f, 0, SEEK_SET) != 0 || ZUV_read(f, b, sizeof b) != int(sizeof b)) return false;
  stat_zuv_decode(b, z);
  return true;
}

// The lines of a direction as the day's file chains them: from line1
// along each header's next_ln_pr while the number is a line of the centre,
// each line once. fn(line, hd, bd, st) sees every line; false when a
// record could not be read.
template <class Fn>
bool walk_lines(int f, int line1, Fn fn) {
  std::vector<bool> seen(QLINES, false);
  for (int k = line1; k >= 0 && k < QLINES && !seen[size_t(k)];) {
    seen[size_t(k)] = true;
    t_stat_hd hd{};
    t_stat_bd bd{};
    t_stat_st st{};
    if (!read_stday_rec(k, f, &hd, &bd, &st)) return false;
    fn(k, hd, bd, st);
    k = hd.next_ln_pr;
  }
  return true;
}

}  // namespace

// ---- the traffic report ----------------------------------------------------

int stat_country(const char* date, int f, int fd) {
  t_stat_zuv z{};
  if (!read_zuv(f, z)) return 0;
  Out out(fd);
  out.heading("ТРАФИК "_866, date);
  out.line("                       Входящий трафик      Исходящий трафик"_866);
  out.line("                       Простые  Срочные     Простые  Срочные"_866);
  out.rule();
  for (int n = 1; n <= Q_COUNTRY && n <= 15; ++n) {
    const char* name = cn_give_country_t(n);
    Image im;
    im.put(0, std::string("\r\n") + (name ? name : ""));
    im.del_null();
    im.put(25, str_printf("%06u   %06u      %06u   %06u", unsigned(z.ST_COUNT_SIMPL_INP[n - 1]),
                          unsigned(z.ST_COUNT_QUIC_INP[n - 1]), unsigned(z.ST_COUNT_SIMPL_OUT[n - 1]),
                          unsigned(z.ST_COUNT_QUIC_OUT[n - 1])));
    out.line(im.line());
  }
  out.rule();
  out.line(str_printf("\r\nНеопределено      :%06ld"_866, long(z.ST_REST)));
  return 1;
}

// ---- the exchange report ---------------------------------------------------

namespace {

// The totals of a direction or of a group.
struct Totals {
  int64_t num_rc = 0, num_tr = 0, count_rc = 0, count_tr = 0;
  int64_t num_blok = 0, time_blok = 0;
  std::array<int64_t, 5> tran{}, slow{};  // only 1..4 are summed
  unsigned que = 0;

  void add(const Totals& p) {
    num_rc += p.num_rc, num_tr += p.num_tr, count_rc += p.count_rc, count_tr += p.count_tr;
    num_blok += p.num_blok, time_blok += p.time_blok;
    for (int i = 1; i < 5; ++i) tran[size_t(i)] += p.tran[size_t(i)], slow[size_t(i)] += p.slow[size_t(i)];
    que = std::max(que, p.que);
  }
};

constexpr int Q_GROUPS = 13;
constexpr const char* GROUP_LABEL[Q_GROUPS] = {
    "ВСЕГО ПО МАГ"_866, "         МГА"_866,  "         КМГ"_866,  "         АБА"_866, "         ВАТ"_866,
    "         ГОС"_866, "         РУС"_866,  "         ПТ"_866,   "         ОДП"_866, "         СЛУЖ"_866,
    "         КС"_866,  "         БРУМ"_866, "         OCT"};

// The groups a direction's totals go to: a service direction to 9 alone;
// any other to 11 and to those of its type.
std::vector<int> groups_of(const t_stat_np& np) {
  if (np.t_servis) return {9};
  switch (np.type) {
    case tln_MAG: return {11, 0};
    case kk_MAG: return {11, 1};
    case kk_KMG: return {11, 2};
    case kk_AB: return {11, np.net == net_AT ? 3 : 4};
    case tln_RKG: return {11, 5, 10};
    case tln_RKR: return {11, 6, 10};
    case tln_RT: case tln_PT: return {11, 7, 10};
    case tln_ODP: return {11, 8, 10};
    default: return {11, 12};
  }
}

// Subscriber kinds count the other way round: their received and sent
// telegrams stand in the first pair.
bool crossed(int type) { return type == kk_KMG || type == kk_AB; }

// The figures of a totals line: the first pair at 24 (both pairs for the
// subscriber and trunk kinds), the blocking periods at 50 (at most 999)
// and their time at 54.
void put_totals(Image& im, const Totals& t, bool both_pairs) {
  if (both_pairs)
    im.put(24, str_printf("%05ld %05ld (%05ld %05ld)", long(t.num_rc), long(t.num_tr), long(t.count_rc),
                          long(t.count_tr)));
  else
    im.put(24, str_printf("%05ld %05ld", long(t.num_rc), long(t.num_tr)));
  im.del_null();
  im.put(50, str_printf("%03d", int(std::min<int64_t>(t.num_blok, 999))));
  im.del_null();
  im.put(54, stat_put_time(t.time_blok));
}

std::string priorities(const Totals& t) {
  return str_printf("           А-%05d(%05d)C-%05d(%05d)П-%05d(%05d)Б-%05d(%05d)"_866, int(t.tran[1]),
                    int(t.slow[1]), int(t.tran[2]), int(t.slow[2]), int(t.tran[3]), int(t.slow[3]),
                    int(t.tran[4]), int(t.slow[4]));
}

// The money and advertising takings of the exchange report.
struct Takings {
  int64_t nal = 0, aw = 0, kred = 0, rekl = 0;
};

void count_takings(int type, const t_stat_bd& bd, Takings& m) {
  const int64_t cash = int64_t(bd.s_cas_popyl) + bd.s_cas_budget + bd.s_cas_econ;
  const int64_t adv = int64_t(bd.s_adv_popyl) + bd.s_adv_budget + bd.s_adv_econ;
  switch (type) {
    case tln_RKG: case tln_RKR:
      m.rekl += bd.n_rekl;
      m.nal += cash;
      m.aw += adv;
      break;
    case tln_RT: case tln_PT:
      m.rekl += bd.n_rekl;
      m.kred += cash;
      break;
    default: break;
  }
}

// One direction of the first part: its line rows, its own line, its
// totals and its priorities; false on a failed read.
bool report_direction(int f, Out& out, const t_stat_np& np, Totals& tek, Takings& money, int& q_lin) {
  const bool cross = crossed(np.type);
  const bool ok = walk_lines(f, np.line1, [&](int k, const t_stat_hd& hd, const t_stat_bd& bd, const t_stat_st&) {
    ++q_lin;
    if (cross) {
      tek.num_rc += bd.count_rc, tek.num_tr += bd.count_tr, tek.count_rc += bd.num_rc, tek.count_tr += bd.num_tr;
    } else {
      tek.num_rc += bd.num_rc, tek.num_tr += bd.num_tr, tek.count_rc += bd.count_rc, tek.count_tr += bd.count_tr;
    }
    const int blocks = int(bd.num_s_BD) + bd.num_s_BA + bd.num_s_CB;
    const int64_t time = int64_t(bd.time_s_BD) + bd.time_s_BA + bd.time_s_CB;
    tek.num_blok += blocks;
    tek.time_blok += time;
    const std::string exp(hd.name_exp, strnlen(hd.name_exp, sizeof hd.name_exp));
    const std::string tpl(hd.tpl, strnlen(hd.tpl, sizeof hd.tpl));
    Image im;
    const char* row = "    %.9s %03d %s   %05d %05d (%05d %05d)";
    if (cross) {
      im.put(0, str_printf(row, exp.c_str(), k, tpl.c_str(), int(bd.count_rc), int(bd.count_tr), int(bd.num_rc),
                           int(bd.num_tr)));
      im.del_null();
      im.put(50, str_printf("%03ld", long(blocks)));
      im.del_null();
      im.put(54, stat_put_time(time));
    } else {
      im.put(0, str_printf(row, exp.c_str(), k, tpl.c_str(), int(bd.num_rc), int(bd.num_tr), int(bd.count_rc),
                           int(bd.count_tr)));
    }
    out.line(im.line());
    for (int i = 1; i < 5; ++i) tek.tran[size_t(i)] += bd.tran[i], tek.slow[size_t(i)] += bd.slow[i];
    count_takings(np.type, bd, money);
  });
  if (!ok) return false;
  Image im;
  const std::string ikspl(np.ikspl_num, strnlen(np.ikspl_num, sizeof np.ikspl_num));
  const std::string adr(np.adr, strnlen(np.adr, sizeof np.adr));
  im.put(0, str_printf("%03d %.7s/00     %s %s", int(np.num), ikspl.c_str(), yk_typ(np.type), adr.c_str()));
  out.line(im.line());
  tek.que = np.que;
  im.clear();
  put_totals(im, tek, np.type == kk_MAG || cross);
  im.del_null();
  im.put(63, str_printf("%05d", int(tek.que)));
  out.line(im.line());
  out.line(priorities(tek));
  return true;
}

}  // namespace

int stat_count(const char* date, int f, int fd) {
  std::array<Totals, Q_GROUPS> groups{};
  Takings money;
  int q_npr = 0, q_lin = 0;
  Out out(fd);
  out.heading("СТАТИСТИЧЕСКИЕ ДАННЫЕ ПО ОБМЕНУ ТЕЛЕГРАММ "_866, date);
  out.line("\n\r");
  out.line(" N   КАНАЛ/    N  ТИП  НАИМЕНОВАНИЕ                БЛОКИРОВ. ОЧ.НАП"_866);
  out.line("НАП   НАП     КАН      НАПРАВЛЕНИЯ    ВХОД  ИСХОД К-ВО ВРЕМЯ  МАКС"_866);
  out.rule();
  for (int n = 1; n < MAX_QNAPR; ++n) {
    t_stat_np np{};
    if (!read_stday_nap(n, f, &np)) return 0;
    if (np.num == 0) continue;
    Totals tek;
    if (!report_direction(f, out, np, tek, money, q_lin)) return 0;
    out.line("\n\r");
    ++q_npr;
    for (int g : groups_of(np)) groups[size_t(g)].add(tek);
    rs_go();  // the other processes run between directions
  }

  out.line("\n\r");
  unsigned max_que = 0;
  for (int i = 0; i < Q_GROUPS; ++i) {
    const Totals& g = groups[size_t(i)];
    Image im;
    im.put(0, GROUP_LABEL[i]);
    put_totals(im, g, i >= 1 && i <= 3);
    max_que = std::max(max_que, g.que);
    if (i == 11) {
      im.del_null();
      im.put(63, str_printf("%05d", int(max_que)));
    }
    out.line(im.line());
    out.line(priorities(g));
    out.line("\n\r");
  }
  out.line(str_printf("ВСЕГО НАПРАВЛЕНИЙ %03d  КАНАЛОВ %03d"_866, q_npr, q_lin));
  out.rule();

  t_stat_zuv z{};
  if (!read_zuv(f, z)) return 0;
  out.heading("СТАТИСТИКА ПО КОМПЛЕКСУ "_866, date);
  out.rule();
  const auto line = [&out](const char* format, int64_t v) { out.line(str_printf(format, long(v))); };
  line("\r\nВходящий   обмен  :%06ld"_866, z.ST_INP);
  line("\r\nИсходящий  обмен  :%06ld"_866, z.ST_OUT);
  line("\r\nТранзитный обмен  :%06ld"_866, z.ST_TRANS);
  line("\r\nМестный    обмен  :%06ld"_866, z.ST_LOCAL);
  line("\r\nОстаток в очередях:%06ld"_866, z.ST_QUE);
  line("\r\nУНИЧТОЖЕНО:%06ld"_866, z.ST_DEL);
  out.line("\n\r\n\r");
  out.line(str_printf("\r\nНаличные :%011ld\r\nАвансовые:%011ld\r\nКредит   :%011ld"_866, long(money.nal),
                   long(money.aw), long(money.kred)));
  out.line(str_printf("\r\nРЕКЛАМНЫХ ТЛГ     :%05u"_866, unsigned(money.rekl)));
  line("\r\nНЕПЕРЕДАНО ПО АТ  :%05ld"_866, z.ST_INTR_AT);
  line("\r\nПЕРЕДАНО ПО ОБХОДУ:%05ld"_866, z.ST_ROUND);
  line("\r\nЗАПРОСОВ К АВТОКСС:%05ld"_866, z.ST_AUTOKCC);
  line("\r\nОБРАБОТАНО НА ИНД :%05ld"_866, z.ST_IND);
  line("\r\nПЕРЕДАНО В СТРАНЫ СНГ ИЗ ОП:%05ld"_866, z.ST_CNG);
  for (int g = 1; S_TARIF && g < Q_TARIF && g < 15; ++g) {
    const std::string cnt(S_TARIF[g].cnt, strnlen(S_TARIF[g].cnt, sizeof S_TARIF[g].cnt));
    out.line(str_printf("\r\nПЕРЕДАНО ИЗ ОП В РЕГИОН %s:%05u"_866, cnt.c_str(), unsigned(z.ST_REGION[g])));
  }
  const auto five = [&out](const int32_t* v) {
    out.line(str_printf("\r\n%06ld  %06ld  %06ld  %06ld  %06ld", long(v[0]), long(v[1]), long(v[2]), long(v[3]),
                     long(v[4])));
  };
  out.line("\r\nЗАМЕДЛЕНО ПО КАТЕГОРИЯМ СРОЧНОСТИ:"_866);
  out.line("\r\nРАКЕТЫ  АВИА    СРОЧН.  ПРОСТ.  ПРАЗД."_866);
  five(z.ST_SLOW);
  out.line("\r\nОБРАБОТАНО ПО КАТЕГОРИЯМ СРОЧНОСТИ:"_866);
  out.line("\r\nРАКЕТЫ  АВИА    СРОЧН.  ПРОСТ.  ПРАЗД."_866);
  five(z.ST_DESTR_PRT);
  out.line("\r\nОБРАБОТАНО ПО КАТЕГОРИЯМ ОБРАБОТКИ:"_866);
  out.line("\r\nВП     КРИПТ  МТ     ПП     ПРСТ   СЛ     ПС     ВНС    СИ   "_866);
  const int32_t* c = z.ST_DESTR_CTG;
  out.line(str_printf("\r\n%05ld  %05ld  %05ld  %05ld  %05ld  %05ld  %05ld  %05ld  %05ld", long(c[0]), long(c[1]),
                   long(c[2]), long(c[3]), long(c[4]), long(c[5]), long(c[6]), long(c[7]), long(c[8])));
  line("\r\nПРИНЯТО ПО СЕТИ ОП И ПЕРЕДАНО ПО АТ: %05ld"_866, z.ST_COUNT_PC_AT);
  line("\r\nОБРАБОТАНО ЗАСЫЛОВ :%05ld"_866, z.ST_SEND_UP);
  out.line(str_printf("\r\nЧИСЛО ОСТАНОВОВ ЦЕНТРА: %03d"_866, int(z.ST_STOP)));
  Image im;
  im.put(0, "\r\nВРЕМЯ ОСТАНОВОВ ЦЕНТРА :"_866);
  im.del_null();
  im.put(26, stat_put_time(z.ST_TIME_STOP));
  out.line(im.line());
  out.rule();
  return 1;
}

// ---- where the day report goes -------------------------------------------------

int stat_prot_ZUV(int f, const char* namef) {
  int line = -1;
  if (STB_PROT && STB_PROT->kline > 0) {
    line = STB_PROT->line1;
    if (line < 0 || line >= QLINES || !TABLIN) return 0;
  }
  if (line < 0 || TABLIN[line].t_prot == 0) {
    if (!stat_country(namef, f, -1)) return 0;
    return stat_count(namef, f, -1);
  }
  // The day's text file, made anew beside the old one and put in its place
  // once the report is written (a report that stopped on a failed read
  // keeps what it wrote).
  const std::string name = std::string(NAME_KK_STAT ? NAME_KK_STAT : "") + namef + ".TXT";
  const int fd = ZUV_creat_new(name.c_str());
  if (fd < 0) return -1;
  const int r = stat_country(namef, f, fd) ? stat_count(namef, f, fd) : 0;
  return ZUV_close_new(fd, name.c_str(), 1) ? r : -1;
}

void stat_ZUV(const char* day) {
  if (!day || !*day) return;
  const std::string dir = NAME_KK_STAT ? NAME_KK_STAT : "";
  const std::string name = dir + day + ".STS";
  const std::string today =
      dir + str_printf("%02d%02d%04d.STS", TEK_DAT.da_day % 100, TEK_DAT.da_mon % 100, TEK_DAT.da_year % 10000);
  if (name == today) {
    if (F_KK_STAT >= 0) stat_prot_ZUV(F_KK_STAT, day);
    return;
  }
  // Only read: the closed day's file is opened for reading alone.
  const int f = ZUV_open(name.c_str(), F_RDONLY);
  if (f < 0) return;
  stat_prot_ZUV(f, day);
  ZUV_close(f);
}

// ---- the telephone summary ---------------------------------------------------

namespace {

constexpr size_t SUMMARY_CUT = 4002;  // a summary text is handed over at this length

class Summary {
 public:
  Summary(int ndr, int line) : ndr_(ndr), line_(line) {}
  // Appends a row; a text that reached the cut goes out and the next one
  // starts empty. false when a text could not be had.
  bool add(const std::string& row) {
    text_ += row;
    return text_.size() < SUMMARY_CUT || send();
  }
  // The text so far; false when it could not be had.
  bool send() {
    auto* t = static_cast<char*>(give_mem(uint32_t(text_.size() + 1), 0));
    if (!t) return false;
    std::memcpy(t, text_.c_str(), text_.size() + 1);
    text_.clear();
    result_ = c_creat_BHC(t, ndr_, line_, -1);
    sent_ = true;
    return true;
  }
  // The last part, unless a cut has just sent everything.
  int finish() {
    if (!text_.empty() || !sent_) {
      if (!send()) return 0;
    }
    return result_;
  }

 private:
  std::string text_;
  int ndr_, line_;
  int result_ = 0;
  bool sent_ = false;
};

}  // namespace

int form_svodka_PT(int f, const char* date, int nnapr, int sect, bool toSTB) {
  const int ndr = toSTB ? (STB_KCC ? STB_KCC->num : -1)
                        : (TABLIN && P_LINE < QLINES_TOTAL ? TABLIN[P_LINE].ndr : -1);
  Summary s(ndr, toSTB ? -1 : int(P_LINE));
  const std::string dashes(50, '-');
  if (!s.add("\r\n" + std::string("  СТАТИСТИКА ПРИЕМА ТЛГ ПО ТЛФ "_866) + (date ? date : "") + "\r\n" + dashes +
             "\r\n" + "                    ЭНК:      КОЛ ТЛГ:  СТОИМОСТЬ:\r\n"_866 + dashes + "\r\n"))
    return 0;
  int32_t all_count = 0;
  int64_t all_sum = 0;
  for (int n = 1; n < MAX_QNAPR; ++n) {
    t_stat_np np{};
    if (!read_stday_nap(n, f, &np)) return 0;
    if (np.num == 0 || np.type != tln_PT || !(nnapr == 0 || sect != 0 || nnapr == np.num)) continue;
    const std::string ikspl(np.ikspl_num, strnlen(np.ikspl_num, sizeof np.ikspl_num));
    int32_t count = 0;
    int64_t sum = 0;
    bool done = false, ok = true;
    const bool read = walk_lines(f, np.line1, [&](int k, const t_stat_hd&, const t_stat_bd&, const t_stat_st& st) {
      const unsigned num_sect = TABLIN ? TABLIN[k].num_sect : 0;
      if (done || !ok || (sect != 0 && unsigned(sect) != num_sect)) return;
      count += st.count1, sum += st.summa1;
      all_count += st.count1, all_sum += st.summa1;
      if (st.count1 == 0) return;
      ok = s.add(str_printf("                    %.6s/%02d %05d     %06ld.%02d\r\n", ikspl.c_str(), int(num_sect),
                            int(st.count1), long(st.summa1 / 100), int(st.summa1 % 100)));
      done = sect != 0;
    });
    if (!read || !ok) return 0;
    if (done) return s.finish();
    if (count == 0) continue;
    const std::string adr(np.adr, strnlen(np.adr, sizeof np.adr));
    if (!s.add(str_printf("  %.15s    %.6s/00 %05d   %08ld.%02d\r\n", adr.c_str(), ikspl.c_str(), int(count),
                          long(sum / 100), int(sum % 100))) ||
        !s.add(std::string(51, '-') + "\r\n"))
      return 0;
    if (nnapr != 0) return s.finish();
  }
  if (all_count != 0 && !s.add(str_printf("  ЗУВ:                        %05d   %08ld.%02d\r\n"_866, int(all_count),
                                          long(all_sum / 100), int(all_sum % 100))))
    return 0;
  return s.finish();
}
