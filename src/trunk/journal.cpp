// Journal entries and numbering notices: the ten line notices (two of them
// numbering discrepancies with the line's counters) that go to the
// dispatcher, the full and short journal lines of a telegram, and the
// notice that a trunk's transmit counter was corrected.
//
// Called by the trunk line, the exchange delivery line, the reference
// service, the line-processing library and the journal search; the
// start-up builds the notice table once with init_DNS_TEXT. A notice that
// cannot be had (no memory, a direction the store refuses) is simply not
// queued: a failing journal never stops the operation it records.
#include <cstring>

#include "config/services.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "kernel/timers.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "run/run.h"
#include "store/passport.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "tables/strings.h"
#include "telegram/dialog.h"
#include "telegram/format.h"
#include "telegram/servtlg.h"
#include "trunk/mag.h"
#include "trunk/trunk.h"

char* DNS_TEXT[10];

namespace {

// The templates live in the pool: a new run builds them again.
void journal_reset() {
  for (char*& t : DNS_TEXT) t = nullptr;
}

constexpr int DNS_BLOCK = 800;
constexpr int16_t ID_DNS = 89, ID_JOUR = 90;

// The notice templates; each is written into in place (the digit fields)
// and copied whole for the store.
const char* const DNS_TEMPLATE[10] = {
    "РАСХОЖД. НУМ. ЛИНИЯ     ПРИЕМ      ПЕРЕДАЧА      ЗУВ ПР      ПЕР     \r\n"_866,
    "РАСХОЖД. НУМ. ЛИНИЯ     ПЕРЕДАЧА      ОП   ПЕР        \r\n"_866,
    "ЛИНИЯ     ЗАБЛОКИРОВАНА\r\n"_866,
    "ЛИНИЯ     СЧЕТЧИКИ    СКОРРЕКТИРОВАНЫ\r\n"_866,
    "ЛИНИЯ     ПЕРЕБОЙ  ПЕРЕВЕДЕНА  В  БА\r\n"_866,
    "ЛИНИЯ     ИСКАЖЕНИЯ ПЕРЕВЕДЕНА В  БА\r\n"_866,
    "ЛИНИЯ     ПРИШЛА 3К2                \r\n"_866,
    "ЛИНИЯ     НЕТ ПОДТВЕРЖДЕНИЯ НА Р     \r\n"_866,
    "ЛИНИЯ     НЕТ ОТВЕТА ПО ЛИHИИ\r\n"_866,
    "ЛИНИЯ     ВОЗМОЖНО НА ЛИНИИ ШЛЕЙФ\r\n"_866,
};

// The journal prefixes follow a Russian shift.
const char* jou = "ЖPН ВХ "_866;
const char* jou1 = "ЖPН ИCХ "_866;
const char* jou2 = "ВХ  "_866;
const char* jou3 = "ИCХ "_866;
void prefix(char* s, const char* p) {
  std::strcat(s, "\xFA");
  std::strcat(s, p);
}

void cat(char* s, const char* t) { std::strcat(s, t); }
// At most n characters of t: a field of the passport need not end in a zero.
void cat_n(char* s, const char* t, size_t n) {
  const size_t k = strnlen(t, n), e = std::strlen(s);
  std::memcpy(s + e, t, k);
  s[e + k] = 0;
}

// The acceptance point of a line; a telegram received at the console has
// the console's own.
void acceptance(char* s, int line, bool console) {
  if (console && line == NLINES_FON) {
    form_ikspl(s);
    return;
  }
  char k[16] = {};
  if (TABLIN && line >= 0 && line < QLINES_TOTAL) form_kass_number(&TABLIN[line], k);
  cat(s, k);
}

void time_date(uint32_t t, char* s) {
  ZDATE d{};
  ZTIME tm{};
  ZUVunixtodos(t, &d, &tm);
  form_time(&tm, s);
  form_date(&d, s, 1);
}

char* block(uint32_t size) {
  char* s = static_cast<char*>(give_mem(size, ID_JOUR));
  if (!s) t_error(68, nullptr);
  return s;
}

}  // namespace
RESET_ON(RESET_ROOMS, journal_reset);

int init_DNS_TEXT() {
  if (DNS_TEXT[0]) return 1;
  char* b = static_cast<char*>(give_mem(DNS_BLOCK, ID_DNS));
  if (!b) return 0;
  size_t off = 0;
  for (int k = 0; k < 10; ++k) {
    const size_t n = std::strlen(DNS_TEMPLATE[k]) + 1;
    std::memcpy(b + off, DNS_TEMPLATE[k], n);
    DNS_TEXT[k] = b + off;
    off += n;
  }
  return 1;
}

int f0_dns(int n, int line, int ndr) {
  if (n < 0 || n > 9 || !DNS_TEXT[0]) return 2;
  char* t = DNS_TEXT[n];
  if (n <= 1) {
    put_fild(20, 3, line, t);
    const DESLN* d = TABLIN && line >= 0 && line < QLINES_TOTAL ? &TABLIN[line] : nullptr;
    const int rc = d ? d->count_rc : 0, tr = d ? d->count_tr : 0;
    const int rcz = d ? d->count_rc_zuv : 0, trz = d ? d->count_tr_zuv : 0;
    if (n == 0) {
      put_fild(30, 4, rc, t);
      put_fild(44, 4, tr, t);
      put_fild(56, 4, rcz, t);
      put_fild(65, 4, trz, t);
    } else {
      put_fild(33, 4, tr, t);
      put_fild(47, 4, trz, t);
    }
  } else {
    put_fild(6, 3, line, t);
  }
  f0_BHC(t, ndr);
  return 2;
}

int f0_BHC(const char* dns, int ndr) {
  if (!dns) return 0;
  const size_t n = std::strlen(dns) + 1;
  char* c = static_cast<char*>(give_mem(uint32_t(n), ID_DNS));
  if (!c) return 0;
  std::memcpy(c, dns, n);
  return c_creat_BHC(c, ndr, -1, -1);
}

void put_ctg(const t_pascom* pass, char* buf) {
  if (!pass || !buf) return;
  static const char* prt = "РАСП"_866;
  static const char* ctg = "ВКМП"_866;
  const int p = pass->prt <= 2 ? pass->prt : 3;
  cat_n(buf, prt + p, 1);
  if (pass->ctg < 4) cat_n(buf, ctg + pass->ctg, 1);
  else if (pass->ctg == 4) cat(buf, pass->YB || pass->pr_YB ? "У"_866 : " ");
}

void form_date(const ZDATE* dt, char* buf, int separator) {
  put_item(0, 2, dt->da_day, buf);
  cat(buf, separator == 0 ? "/" : ".");
  put_item(0, 2, dt->da_mon, buf);
  cat(buf, " ");
}

void form_time(const ZTIME* tm, char* buf) {
  put_item(0, 2, tm->ti_hour, buf);
  put_item(0, 2, tm->ti_min, buf);
  cat(buf, " ");
}

void form_ikspl(char* buf) {
  put_item(0, 3, ROUTE_LOC, buf);
  cat(buf, "940/01");
}

char* form_jour(const t_pascom* pas, int pr) {
  if (!pas) return nullptr;
  char* s = block(270);
  if (!s) return nullptr;
  const bool in = pr == 0;
  prefix(s, in ? jou : jou1);
  acceptance(s, in ? pas->ln_rec : pas->ln_tr, in);
  cat(s, " ");
  put_item(0, 4, in ? pas->ncom_rec : pas->ncom_tr, s);
  cat(s, " ");
  put_ctg(pas, s);
  cat(s, " ");
  if (pas->schem == 0) {
    cat(s, "МИ "_866);
    put_item_bl(0, 3, pas->route, s);
    put_item_bl(0, 3, pas->index, s);
  } else {
    cat(s, "СХ "_866);
    put_item(0, 3, pas->schem, s);
    cat(s, "=");
    put_item(0, 3, pas->schem, s);
  }
  cat(s, " BPM ");
  time_date(in ? pas->rc_time : pas->tr_time, s);
  if (pas->type_net == net_AT) cat(s, "- ");
  cat(s, "\n\r");
  if (pas->MG != 10) {
    cat(s, "А/О "_866);
    const size_t from = std::strlen(s);
    cat_n(s, in ? pas->auto_ans_rec : pas->auto_ans_tr, 20);
    for (size_t k = from; k < from + 3 && s[k]; ++k)
      if (s[k] == '\r' || s[k] == '\n') s[k] = char(0xF8);
  }
  cat(s, " ");
  if (in) {
    if (pas->MG != 10) cat(s, "ДАННЫЕ ПД."_866);
    cat_n(s, reinterpret_cast<const char*>(pas->data_give), 70);
  }
  if (pas->numroute) cat(s, " О"_866);
  cat(s, " ");
  if (pas->YB || pas->pr_YB) cat(s, "УВ"_866);
  if (pas->count_rep) {
    cat(s, " ПОВТ "_866);
    put_item_bl(0, 1, pas->count_rep, s);
  }
  if (pas->unic) {
    cat(s, " УНИК "_866);
    put_item_bl(0, 8, int32_t(pas->unic), s);
  }
  if (pas->status == 1) {
    cat(s, " НЕ ПЕРЕДАНА НА НАПР "_866);
    const int ndr = TABLIN && P_LINE < QLINES_TOTAL ? TABLIN[P_LINE].ndr : 0;
    put_item_bl(0, 4, ndr, s);
  }
  return s;
}

// The library's diagnostic telegrams carry the trunk's journal line.
DIALOG_HOOK(form_jour, form_jour);

char* form_jour_mag(const t_pascom* pas, int pr) {
  if (!pas) return nullptr;
  const bool in = pr == 0;
  if (!in && pas->ln_tr == 0 && pas->ncom_tr == 0) return nullptr;
  char* s = block(200);
  if (!s) return nullptr;
  prefix(s, in ? jou2 : jou3);
  acceptance(s, in ? pas->ln_rec : pas->ln_tr, in);
  cat(s, " ");
  put_item(0, 4, in ? pas->ncom_rec : pas->ncom_tr, s);
  cat(s, " ");
  put_ctg(pas, s);
  if (pas->type_net == net_AT) cat(s, "02 ");
  cat(s, " ");
  if (pas->schem == 0) {
    put_item(0, 3, pas->route, s);
    put_item_bl(0, 3, pas->index, s);
  } else {
    cat(s, "СХ "_866);
    put_item(0, 3, pas->schem, s);
    cat(s, "=");
    put_item_bl(0, 3, pas->schem, s);
  }
  if (pas->count_rep) put_item_bl(0, 1, pas->count_rep, s);
  time_date(in ? pas->rc_time : pas->tr_time, s);
  if (pas->type_net == net_AT && pr == 1) cat_n(s, pas->auto_ans_tr, 20);
  if (pas->numroute && pr == 1) {
    cat(s, " ОБХ "_866);
    const int k = pas->numroute - 1;
    const int napr = k >= 0 && k < 2 ? pas->trass_obx[k].napr : 0;
    if (napr > 0 && napr < MAX_QNAPR && TB_NAPR[napr] && TB_NAPR[napr]->sp_ind6 &&
        TB_NAPR[napr]->sp_ind6[0])
      put_item(0, 6, TB_NAPR[napr]->sp_ind6[0], s);
  }
  return s;
}

void form_BHC_for_KCC(int tran, int ncrt) {
  char* s = block(100);
  if (!s) return;
  cat(s, " ЛИН "_866);
  put_item(0, 3, P_LINE, s);
  cat(s, " СЧ-КИ ПО ПЕРЕДАЧЕ СКОРРЕКТИРОВАНЫ\r\n СТ СЧК "_866);
  put_item(0, 4, tran, s);
  cat(s, " НОВ СЧК "_866);
  put_item(0, 4, ncrt, s);
  cat(s, " BPM ");
  form_time(&TEK_TIME, s);
  form_date(&TEK_DAT, s, 1);
  cat(s, "НННН  \n\r"_866);
  c_creat_BHC(s, STB_KCC ? STB_KCC->num : 0, -1, -1);
}
