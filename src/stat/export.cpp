/*
 * Exports one day of statistics in the chosen format, with stat_sbros driving the whole run. It
 * opens the source through open_f, checks its length, decodes the centre's record, then passes the
 * line records one at a time to the writer of that format. The writers chain their results through
 * an ok flag, so the first failed write suppresses the later ones and surfaces as a single refusal
 * at the end. The text report also gathers Sums while the lines go by, which is why its centre
 * section can only be written after the last line.
 */
#include "stat/export.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/syswin.h"
#include "console/window.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "stat/report.h"
#include "stat/stat.h"
#include "store/dbf.h"
#include "tables/desln.h"
#include "tables/params.h"
#include "tables/strings.h"
#include "telegram/tariff.h"

namespace {

// Both record lengths follow from the field lists and must be changed with them. Centre: one flag
// byte, an 8-byte date and 111 numbers of 16 give 1 + 8 + 1776 = 1785, in 112 fields. Lines: the
// flag, the date, 3 texts of 22 and 45 numbers of 16 give 1 + 8 + 66 + 720 = 795, in 49 fields.
constexpr uint16_t ZUV_FIELDS = 112, ZUV_RECORD = 1785, LIN_FIELDS = 49, LIN_RECORD = 795;
const char* const kWrongSize = "Размер файла не соответствует заданному в комплексе!"_866;

void alarm() { sound_start(SOUND_ERRS, 1); }
// Refusals with a numbered message go through here; the wrong-size case calls alarm itself because
// it hands t_ask a text instead of a number.
void refuse(int16_t message) {
  alarm();
  t_ask(message, nullptr);
}

// Yields before the write, and counts a short write as a failure. The length is narrowed to 16
// bits while the result is compared with the full n, so a block above 65535 bytes cannot be
// reported as written.
bool put(int fd, const void* b, size_t n) {
  rs_go();
  return ZUV_write(fd, b, uint16_t(n)) == int(n);
}
bool put_text(int fd, const std::string& t) { return put(fd, t.data(), t.size()); }

// The exported day from its DDMMYYYY name.
ZDATE day_of(const char* shrt) {
  // Parts that sscanf cannot read stay zero. "05032024" gives day 5, month 3, year 2024; note that
  // the result is built with the year first, then day and month.
  int d = 0, m = 0, y = 0;
  std::sscanf(shrt, "%2d%2d%4d", &d, &m, &y);
  return ZDATE{int16_t(y), int8_t(d), int8_t(m)};
}

// ---- the totals table ----

struct NumField {
  std::string name;
  long value;
};

// Builds names and values in one list, so put_dbf_stat_zuv can walk it twice, once for the field
// descriptions and once for the data, without the columns drifting apart. Adding an entry means
// raising ZUV_FIELDS by 1 and ZUV_RECORD by 16.
std::vector<NumField> zuv_fields(const t_stat_zuv& z) {
  std::vector<NumField> f;
  auto add = [&](const std::string& n, long v) { f.push_back({n, v}); };
  auto indexed = [&](const char* fmt, int k) {
    char n[16];
    std::snprintf(n, sizeof n, fmt, k);
    return std::string(n);
  };
  add("NOSNDAT", z.ST_INTR_AT);
  add("ROUNDS", z.ST_ROUND);
  for (int k = 0; k < 5; ++k) add(indexed("SLOW%01d", k), z.ST_SLOW[k]);
  for (int k = 0; k < 5; ++k) add(indexed("DONEPRT%01d", k), z.ST_DESTR_PRT[k]);
  for (int k = 0; k < 9; ++k) add(indexed("DONECTG%01d", k), z.ST_DESTR_CTG[k]);
  add("STAUTOKCC", z.ST_AUTOKCC);
  add("STIND", z.ST_IND);
  add("STCNG", z.ST_CNG);
  add("STINP", z.ST_INP);
  add("STOUT", z.ST_OUT);
  add("STTRANS", z.ST_TRANS);
  add("STLOCAL", z.ST_LOCAL);
  add("STREST", z.ST_REST);
  add("STQUE", z.ST_QUE);
  add("STDEL", z.ST_DEL);
  // The four counters are interleaved by index: SMPLINP00, SMPLOUT00, QWICKINP00, QWICKOUT00, then
  // SMPLINP01 and so on. Splitting this into four loops would change the column order of the
  // table.
  for (int k = 0; k < 15; ++k) {
    add(indexed("SMPLINP%02d", k), z.ST_COUNT_SIMPL_INP[k]);
    add(indexed("SMPLOUT%02d", k), z.ST_COUNT_SIMPL_OUT[k]);
    add(indexed("QWICKINP%02d", k), z.ST_COUNT_QUIC_INP[k]);
    add(indexed("QWICKOUT%02d", k), z.ST_COUNT_QUIC_OUT[k]);
  }
  add("STSTOP", z.ST_STOP);
  add("STTIMSTOP", long(z.ST_TIME_STOP));
  add("STCOUNTPCAT", z.ST_COUNT_PC_AT);
  add("STRMITTEL", z.ST_COUNT_RMIT_TEL);
  for (int k = 0; k < 15; ++k) add(indexed("STREGION%02d", k), z.ST_REGION[k]);
  add("STSENDUP", z.ST_SEND_UP);
  return f;
}

// Writes a complete one-record table: header, field descriptions, the record, end mark. Each step
// runs only if the earlier ones succeeded.
int put_dbf_stat_zuv(int fd, const t_stat_zuv& z, const ZDATE& day) {
  const std::vector<NumField> f = zuv_fields(z);
  bool ok = put_dbf_header(fd, ZUV_FIELDS, ZUV_RECORD, 1);
  FstDefDec = 1;
  ok = ok && put_def_fld(fd, "STDATE", 'D', 8, 0);
  for (const NumField& n : f) ok = ok && put_def_fld(fd, n.name.c_str(), 'N', 16, 0);
  // In a dBASE III file 0x0D closes the field descriptions and 0x20 opens a record that is not
  // marked deleted; the date comes next because STDATE was described first.
  ok = ok && f_put_delimiter(fd, 0x0D) && f_put_delimiter(fd, 0x20) && f_put_date(fd, day);
  for (const NumField& n : f) ok = ok && f_put_numeric(fd, n.value);
  ok = ok && f_put_delimiter(fd, 0x1A);
  return ok;
}

// ---- the lines table ----

const char* const LIN_CHAR[3] = {"TIPLN", "NAMEDR", "NAMEXPL"};

// The numeric columns of the lines table, in file order. It serves both the description of the
// table and each record, so names and values stay paired; a new entry also changes LIN_FIELDS and
// LIN_RECORD.
std::vector<NumField> lin_fields(const t_stat_hd& h, const t_stat_bd& b) {
  std::vector<NumField> f = {
      {"LOGNLN", h.num_logln}, {"NDR", h.ndr},           {"NUMRC", b.num_rc},
      {"NUMTR", b.num_tr},     {"SFROMPPL", b.sum_popyl}, {"SFROMBUD", b.sum_budget},
      {"SFROMECN", b.sum_econ}, {"NCASPPL", b.n_cas_popyl}, {"Ncasbud", b.n_cas_budget},
      {"Ncasecn", b.n_cas_econ}, {"Scasppl", b.s_cas_popyl}, {"Scasbud", b.s_cas_budget},
      {"Scasecn", b.s_cas_econ}, {"Navppl", b.n_adv_popyl}, {"Navbud", b.n_adv_budget},
      {"Navecn", b.n_adv_econ}, {"Savppl", b.s_adv_popyl}, {"Savbud", b.s_adv_budget},
      {"Savecn", b.s_adv_econ}, {"Nrepeat", b.num_repeat}, {"Sumopl", b.sum_opl},
      {"Nrekl", b.n_rekl},     {"NumInd", b.num_ind},     {"Countrc", b.count_rc},
      {"Counttr", b.count_tr}};
  for (int k = 0; k < 5; ++k) f.push_back({"Tran" + std::to_string(k), b.tran[k]});
  for (int k = 0; k < 5; ++k) f.push_back({"Slow" + std::to_string(k), b.slow[k]});
  f.push_back({"Que", b.que});
  f.push_back({"NumSBD", b.num_s_BD});
  f.push_back({"TimeSBD", b.time_s_BD});
  f.push_back({"TimePBD", b.time_p_BD});
  f.push_back({"NumSBA", b.num_s_BA});
  f.push_back({"TimeSBA", b.time_s_BA});
  f.push_back({"TimePBA", b.time_p_BA});
  f.push_back({"NumSCB", b.num_s_CB});
  f.push_back({"TimeSCB", b.time_s_CB});
  f.push_back({"TimePCB", b.time_p_CB});
  return f;
}

int put_dbf_def_stat_lin(int fd, uint32_t records) {
  // Only the names are wanted here, so zeroed structures are enough and no line has to be read
  // before the table is described.
  const std::vector<NumField> f = lin_fields(t_stat_hd{}, t_stat_bd{});
  bool ok = put_dbf_header(fd, LIN_FIELDS, LIN_RECORD, records);
  FstDefDec = 1;
  ok = ok && put_def_fld(fd, "STDATE", 'D', 8, 0);
  for (const char* n : LIN_CHAR) ok = ok && put_def_fld(fd, n, 'C', 22, 0);
  for (const NumField& n : f) ok = ok && put_def_fld(fd, n.name.c_str(), 'N', 16, 0);
  return ok && f_put_delimiter(fd, 0x0D);
}

// Takes at most n characters and stops earlier at a zero byte, so a fixed-size field filled to its
// end, with no terminator, is still read within its bounds.
std::string field_text(const char* t, size_t n) { return std::string(t, strnlen(t, n)); }

// Writes one record in the order put_dbf_def_stat_lin described it: flag, date, the three texts of
// LIN_CHAR, then the numbers. The 0x1A end mark is left to stat_sbros, which alone knows when the
// last record is out.
int put_dbf_rec_stat_lin(int fd, const ZDATE& day, const t_stat_hd& h, const t_stat_bd& b) {
  bool ok = f_put_delimiter(fd, 0x20) && f_put_date(fd, day) &&
            f_put_character(fd, field_text(h.tpl, sizeof h.tpl).c_str()) &&
            f_put_character(fd, field_text(h.name_dr, sizeof h.name_dr).c_str()) &&
            f_put_character(fd, field_text(h.name_exp, sizeof h.name_exp).c_str());
  for (const NumField& n : lin_fields(h, b)) ok = ok && f_put_numeric(fd, n.value);
  return ok;
}

// ---- the text report ----

struct Sums {
  long nal = 0, aw = 0, kred = 0, inp = 0, out = 0, lin = 0, rekl = 0;
};

std::string underscores(int n) { return std::string(size_t(n), '_') + "\r\n"; }

int put_txt_title(int fd, const ZDATE& d) {
  return put_text(fd, str_printf("\r\n            СТАТИСТИКА ПО ЛИНИЯМ за %02d.%02d.%04d\r\n"_866, d.da_day, d.da_mon,
                                 d.da_year)) &&
         put_text(fd, " N  Тип  N  Наименование    Экспл.    Вход. Исход. Блокировок\r\n"_866) &&
         put_text(fd, "лин     нап направления     номер                  к-во время\r\n"_866) &&
         put_text(fd, underscores(64));
}

// Formats one line's two rows and adds its figures to s. The sums therefore cover just the lines
// that are printed, and the closing totals agree with the rows above them.
int put_txt_rec_stat_lin(int fd, const t_stat_hd& h, const t_stat_bd& b, Sums& s) {
  std::string t = str_printf("%03d%4.4s %03d%15.15s %10.10s %05d %05d  ", int(h.num_logln),
                             field_text(h.tpl, sizeof h.tpl).c_str(), int(h.ndr),
                             field_text(h.name_dr, sizeof h.name_dr).c_str(),
                             field_text(h.name_exp, sizeof h.name_exp).c_str(), int(b.num_rc), int(b.num_tr));
  // The format above yields 51 characters when the numbers fit their widths; forcing that length
  // keeps the blocking columns aligned when a wider number pushes the text out.
  t.resize(51, ' ');
  const long n = long(b.num_s_BD) + b.num_s_BA + b.num_s_CB;
  // The column has room for three digits, so 1000 or more blockings print as 999, while 42 prints
  // as 042.
  t += n >= 1000 ? std::string("999 ") : str_printf("%03ld ", n);
  t += stat_put_time(int64_t(b.time_s_BD) + b.time_s_BA + b.time_s_CB) + "\r\n";
  t += str_printf("        А-%05d(%05d)C-%05d(%05d)П-%05d(%05d)Б-%05d(%05d)\r\n\r\n"_866, b.tran[1], b.slow[1],
                  b.tran[2], b.slow[2], b.tran[3], b.slow[3], b.tran[4], b.slow[4]);
  s.nal += long(b.s_cas_popyl) + b.s_cas_budget + b.s_cas_econ;
  s.aw += long(b.s_adv_popyl) + b.s_adv_budget + b.s_adv_econ;
  s.kred += b.sum_opl;
  s.inp += b.num_rc;
  s.out += b.num_tr;
  s.lin += 1;
  s.rekl += b.n_rekl;
  return put_text(fd, t);
}

// Collects the whole section first and then writes it piece by piece, so there is one place that
// checks for a failed write. The money and advertising figures come from s, the rest from the
// centre's record.
int put_txt_stat_zuv(int fd, const t_stat_zuv& z, const ZDATE& d, const Sums& s) {
  std::vector<std::string> l;
  l.push_back(str_printf("\r\n\r\n            СТАТИСТИКА ПО КОМПЛЕКСУ за %02d.%02d.%04d\r\n"_866, d.da_day, d.da_mon,
                         d.da_year));
  l.push_back(underscores(64));
  auto count = [&](const char* fmt, long v) { l.push_back(str_printf(fmt, v)); };
  count("Входящий   обмен  :%06ld\r\n\r\n"_866, z.ST_INP);
  count("Исходящий  обмен  :%06ld\r\n\r\n"_866, z.ST_OUT);
  count("Транзитный обмен  :%06ld\r\n\r\n"_866, z.ST_TRANS);
  count("Местный    обмен  :%06ld\r\n\r\n"_866, z.ST_LOCAL);
  count("Остаток в очередях:%06ld\r\n\r\n"_866, z.ST_QUE);
  count("Уничтожено        :%06ld\r\n\r\n"_866, z.ST_DEL);
  count("Наличные :%011ld\r\n\r\n"_866, s.nal);
  count("Авансовые:%011ld\r\n\r\n"_866, s.aw);
  count("Кредит   :%011ld\r\n\r\n"_866, s.kred);
  count("Рекламных телеграмм   :%06ld\r\n\r\n"_866, s.rekl);
  count("Непередано по АТ      :%06ld\r\n\r\n"_866, z.ST_INTR_AT);
  count("Передано по обходу    :%06ld\r\n\r\n"_866, z.ST_ROUND);
  count("Запросов к АВТО-КСС   :%06ld\r\n\r\n"_866, z.ST_AUTOKCC);
  count("Обработано на ИНД     :%06ld\r\n\r\n"_866, z.ST_IND);
  count("Передано в страны СНГ :%06ld\r\n\r\n"_866, z.ST_CNG);
  // Bounded both by the tariff table and by the 15 region counters, starting from 1: with Q_TARIF
  // at 4, regions 1 to 3 are printed. Without a tariff table the name is left empty.
  for (int r = 1; r < Q_TARIF && r < 15; ++r) {
    const char* name = S_TARIF ? S_TARIF[r].cnt : "";
    l.push_back(str_printf("Передано в регион %s:%05d\r\n\r\n"_866,
                           field_text(name, sizeof S_TARIF[0].cnt).c_str(), int(z.ST_REGION[r])));
  }
  auto five = [&](const char* fmt, const int32_t* v) {
    l.push_back(str_printf(fmt, long(v[0]), long(v[1]), long(v[2]), long(v[3]), long(v[4])));
  };
  five("Замедлено  P -%06ld А -%06ld СP -%06ld П  -%06ld ПС-%06ld\r\n\r\n"_866, z.ST_SLOW);
  five("Обработано P -%06ld А -%06ld СP -%06ld П  -%06ld ПС-%06ld\r\n\r\n"_866, z.ST_DESTR_PRT);
  five("Обработано ВП-%06ld КP-%06ld MT -%06ld ПЕP-%06ld ПP-%06ld\r\n\r\n"_866, z.ST_DESTR_CTG);
  l.push_back(str_printf("           СЛ-%06ld ПС-%06ld ВНС-%06ld СИ -%06ld\r\n\r\n"_866, long(z.ST_DESTR_CTG[5]),
                         long(z.ST_DESTR_CTG[6]), long(z.ST_DESTR_CTG[7]), long(z.ST_DESTR_CTG[8])));
  count("Принято по сети ОП и передано по сети АТ :%05ld\r\n\r\n"_866, z.ST_COUNT_PC_AT);
  count("Обработано ЗАСЫЛОВ :%06ld\r\n\r\n"_866, z.ST_SEND_UP);
  l.push_back(str_printf("Число остановов центра :%03d\r\n\r\n"_866, int(z.ST_STOP)));
  l.push_back("Время остановов центра :"_866 + stat_put_time(z.ST_TIME_STOP) + "\r\n");
  l.push_back(underscores(64));
  for (const std::string& t : l)
    if (!put_text(fd, t)) return 0;
  return 1;
}

void progress(WN_ts* w, int32_t done, int32_t size) {
  if (!w) return;
  // The product is taken in 64 bits because done * 40 would overflow 32 bits from about 53.7
  // million bytes on. With 250 of 1000 done, 10 of the 40 cells are filled; a size of zero or less
  // divides by 1.
  const int cells = int(int64_t(done) * 40 / (size > 0 ? size : 1));
  for (int k = 0; k < 40; ++k) WN_outchar(w, k < cells ? 0xDB : 0xB0, 10 + k, 3);
}

void progress_window(WN_ts* w, const char* shrt, const std::string& out) {
  if (!w) return;
  WN_clear(w);
  WN_displ(w);
  WN_outtext(w, "          П Е Р Е П И С Ь  С Т А Т И С Т И К И"_866, 1, 1);
  WN_outtext(w, str_printf("%s -> %s", shrt, out.c_str()).c_str(), 1, 2);
  progress(w, 0, 1);
}

}  // namespace

int open_f(const char* full, const char* shrt) {
  if (shrt && F_KK_STAT >= 0) {
    // Matching by date rather than by path makes today's export use the handle that is already
    // open.
    const ZDATE d = day_of(shrt);
    if (d.da_day == TEK_DAT.da_day && d.da_mon == TEK_DAT.da_mon && d.da_year == TEK_DAT.da_year) return F_KK_STAT;
  }
  // A past day is only read: nothing here may change a kept day.
  const int fd = full ? ZUV_open(full, F_RDONLY) : -1;
  return fd > 0 ? fd : -1;
}

int close_f(int fd) {
  if (fd < 0) return 0;
  // Today's handle is shared with the rest of the program and has to stay open after the export.
  if (fd != F_KK_STAT) ZUV_close(fd);
  return 1;
}

// Returns before touching the window or any file when the format or the day is unacceptable. After
// that each exit goes through done, and a failed export leaves the output as far as it was
// written.
int stat_sbros(const char* shrt, const char* full, char, int format) {
  if (format < 0 || format > 2 || !shrt) return 0;
  const std::string dir = std::string(NAME_KK_STAT ? NAME_KK_STAT : "") + "ZUV\\";
  const ZDATE day = day_of(shrt);
  const std::string two = str_printf("%02d%02d%02d", day.da_day, day.da_mon, day.da_year % 100);
  static const char* const EXT[3] = {".sts", ".dbf", ".txt"};
  // The dBASE format starts with the centre's table: day 05032024 gives 050324h.dbf here, and out
  // is later changed to 05032024.dbf for the lines.
  std::string out = format == 1 ? dir + two + "h.dbf" : dir + shrt + EXT[format];
  WN_ts* w = wn[3];
  progress_window(w, shrt, out);
  int dst = -1;
  const int src = open_f(full, shrt);
  // Common exit: closes whichever files are open, takes the window down and passes the result
  // through. It captures dst by reference, so it sees the handle as it stands at the moment of the
  // call.
  const auto done = [&](int r) {
    if (dst >= 0) ZUV_close(dst);
    close_f(src);
    if (w) WN_undispl(w);
    return r;
  };
  if (src < 0) {
    refuse(411);
    return done(0);
  }
  const int32_t size = stat_file_size();
  // The record offsets below are computed from the configured sizes, so a file of another length
  // is refused before any output is created.
  if (ZUV_lseek(src, 0, SEEK_END) != size) {
    alarm();
    t_ask(0, kWrongSize);
    return done(0);
  }
  rs_go();
  dst = ZUV_creat(out.c_str(), 0);
  if (dst < 0) {
    refuse(412);
    return done(0);
  }
  uint8_t zb[STAT_ZUV_SIZE];
  if (ZUV_lseek(src, 0, SEEK_SET) != 0 || ZUV_read(src, zb, sizeof zb) != int(sizeof zb)) {
    refuse(413);
    return done(0);
  }
  progress(w, int32_t(sizeof zb), size);
  t_stat_zuv z{};
  stat_zuv_decode(zb, z);
  bool ok = true;
  Sums sums;
  if (format == 0) {
    ok = put(dst, zb, sizeof zb);
  } else if (format == 1) {
    ok = put_dbf_stat_zuv(dst, z, day);
    ZUV_close(dst);
    // Marks the handle as closed; if the first table failed, no second file is created and done
    // would otherwise close the same handle again.
    dst = -1;
    if (ok) {
      out = dir + shrt + ".dbf";
      progress_window(w, shrt, out);
      dst = ZUV_creat(out.c_str(), 0);
      if (dst < 0) {
        refuse(412);
        return done(0);
      }
      // The record count goes into the header in advance, so the loop below has to write a record
      // for each line, including lines with no direction.
      ok = put_dbf_def_stat_lin(dst, uint32_t(QLINES_TOTAL));
    }
  } else {
    ok = put_txt_title(dst, day);
  }
  for (int line = 0; ok && line < QLINES_TOTAL; ++line) {
    rs_go();
    uint8_t rec[STAT_LINE_SIZE];
    const int32_t at = int32_t(STAT_ZUV_SIZE + size_t(line) * STAT_LINE_SIZE);
    // The position is set afresh before each read, so nothing depends on where it was left while
    // other processes ran, which matters when the source is today's shared handle.
    if (ZUV_lseek(src, at, SEEK_SET) != at || ZUV_read(src, rec, sizeof rec) != int(sizeof rec)) {
      refuse(413);
      return done(0);
    }
    progress(w, at + int32_t(sizeof rec), size);
    t_stat_hd h{};
    t_stat_bd b{};
    stat_hd_decode(rec, h);
    stat_bd_decode(rec + STAT_HD_SIZE, b);
    if (format == 0) {
      ok = put(dst, rec, STAT_HD_SIZE + STAT_BD_SIZE);  // the shift counters stay out
    } else if (format == 1) {
      // Unlike the text report, which skips lines whose ndr is zero, the table keeps them to match
      // the count in its header.
      ok = put_dbf_rec_stat_lin(dst, day, h, b);
    } else if (h.ndr != 0) {
      ok = put_txt_rec_stat_lin(dst, h, b, sums);
    }
  }
  // 0x1A is the dBASE end-of-file mark; by now dst is the lines table, as the centre's table
  // received its own mark earlier.
  if (ok && format == 1) ok = f_put_delimiter(dst, 0x1A);
  if (ok && format == 2)
    ok = put_text(dst, underscores(61)) &&
         put_text(dst, str_printf("Всего линий %03ld                       %05ld %05ld\r\n"_866, sums.lin, sums.inp,
                                  sums.out)) &&
         put_txt_stat_zuv(dst, z, day, sums);
  // Covers write failures of any format; read failures have already been reported and have
  // returned from inside the loop.
  if (!ok) {
    refuse(414);
    return done(0);
  }
  ZUV_flush(dst);
  return done(1);
}
