// The direction card and the route table (telegram/reports.h). Each is
// built in a growing string and handed to the store as a service telegram
// (c_creat_BHC) to the direction asked for; a text the pool has no room for
// is not sent. The card follows the direction's chain of lines at most once
// per line, so a damaged chain cannot make it loop.
#include "telegram/reports.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "platform/cp866.h"
#include "store/queues.h"
#include "store/route.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/names.h"
#include "tables/params.h"
#include "tables/strings.h"
#include "telegram/servtlg.h"

namespace {

constexpr int PAGE_LINES = 48;  // body lines of a page of the route table

// "hh.mm dd.mm.yy" of the program's clock.
std::string report_date() {
  return str_printf("%02d.%02d %02d.%02d.%02d", TEK_TIME.ti_hour % 100, TEK_TIME.ti_min % 100,
                    TEK_DAT.da_day % 100, TEK_DAT.da_mon % 100, TEK_DAT.da_year % 100);
}

// The direction's 9-character operating number.
std::string exp_number(const STB_ROUTE* np) {
  char t[16] = "";
  get_exp_number(np, t);
  return t;
}

// Hands a text to the store as a service telegram to direction ndr.
void send_text(const std::string& text, int ndr) {
  auto* t = static_cast<char*>(give_mem(uint32_t(text.size() + 1), 0));
  if (!t) return;
  std::memcpy(t, text.c_str(), text.size() + 1);
  c_creat_BHC(t, ndr, -1, -1);
}

}  // namespace

std::string napr_card(const STB_ROUTE* np) {
  if (!np) return "";
  std::string t = "\r\n" + report_date() + "  СОСТОЯНИЕ НАПРАВЛЕНИЯ "_866 + str_printf("%03d ", int(np->num)) +
                  "\r\n" + exp_number(np) + " " + std::string(np->adr, strnlen(np->adr, sizeof np->adr)) +
                  "\r\n";
  std::vector<bool> seen(QLINES, false);
  for (int k = np->line1; TABLIN && k >= 0 && k < QLINES && !seen[size_t(k)]; k = TABLIN[k].next_ln_pr) {
    seen[size_t(k)] = true;
    const DESLN& d = TABLIN[k];
    char kass[16] = "";
    form_kass_number(&d, kass);
    t += std::string(kass) + " " + str_printf("%04d ", int(d.num_line)) + yk_typ(d.type_line) + " ВХ "_866 +
         str_printf("%04d ", int(d.count_rc)) + " ИСХ "_866 + str_printf("%04d ", int(d.count_tr)) + " " +
         yk_stat(d.state_line) + "\r\n";
  }
  t += "       ВСЕГО ПО НАПР"_866;
  t += "\r\n";
  t += "ОЧЕРЕДИ     "_866;
  const SCAT* c = cat_yk(np->num);
  unsigned total = 0;
  for (int p = 0; p < 5; ++p) {
    const unsigned n = c ? c->KCOMM[p] : 0;  // queue 0, the waiting telegrams
    total += n;
    t += str_printf("%04u/", n);
  }
  t += " ИТОГО-"_866 + str_printf("%04u", total) + "\r\n";
  t += "ЗАМЕДЛЕHО "_866;
  t += "\r\n";
  t += "К-ВО ЗАМЕДЛ "_866;
  t += "\r\n";
  return t;
}

void dr_napr(const STB_ROUTE* np, int napr) {
  if (np) send_text(napr_card(np), napr);
}

std::vector<std::string> route_pages() {
  const std::string date = report_date();
  std::vector<std::string> pages;
  int str = 0;
  const auto start_page = [&] {
    pages.push_back(std::string("\r\n") + "ЛИСТ "_866 + str_printf("%d ", int(pages.size() + 1)) + date + "\r\n" + "\n\r" +
                    "       ТАБЛИЦА ИНДЕКСОВ"_866 + "\n\r" + "ИНДЕКС  ОСНОВНОЕ     ОБХОД1     ОБХОД2"_866 +
                    "\r\n");
    str = 0;
  };
  // A body line; a full page is closed first and the next one started.
  const auto body = [&](const std::string& line) {
    if (str >= PAGE_LINES) {
      pages.back() += "\r\n\r\n";
      start_page();
    }
    pages.back() += line + "\r\n";
    ++str;
  };
  start_page();
  for (int n = 0; n < MAX_QNAPR; ++n) {
    const STB_ROUTE* np = route_l_des(n);
    if (!np) continue;
    std::string line = std::string(8, ' ') + exp_number(np);
    for (int b = 0; b < 2; ++b) {
      const STB_ROUTE* obx = np->obxod.npr_obx[b] ? route_l_des(np->obxod.npr_obx[b]) : nullptr;
      line += (obx ? exp_number(obx) : std::string("   НЕТ     "_866)) + "  ";
    }
    body(line);
    for (const int16_t* i = np->sp_ind; i && *i; ++i) body(str_printf("%06d", int(*i)));
    for (const int32_t* i = np->sp_ind6; i && *i; ++i) body(str_printf("%06ld", long(*i)));
  }
  // The last page padded to its full body and one line end more.
  for (; str < PAGE_LINES; ++str) pages.back() += "\r\n";
  pages.back() += "\r\n";
  return pages;
}

void dr_route(int napr) {
  for (const std::string& page : route_pages()) send_text(page, napr);
}
