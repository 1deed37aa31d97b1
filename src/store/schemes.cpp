// Distribution schemes at run time (store/schemes.h): the lookup of a
// scheme, the delivery-control records of scheme telegrams and rockets, the
// expansion of a scheme telegram into one copy per member, and the reports
// to the processing workplace.
//
// Owned by the store: TB_SXEM (filled by the schemes file's reader), the
// built-in scheme of the ZUV_R mode and the work records (pool blocks).
// Called by c_creat, the confirmation (test_sx_end) and the attention
// list's walk. The expansion yields before each copy (the storing core
// does): it works on its own copy of the member list, never on the table.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "config/services.h"
#include "kernel/kernel.h"
#include "platform/cp866.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/params.h"
#include "tables/strings.h"
#include "telegram/telegram.h"

S_SXEM** TB_SXEM = nullptr;
int16_t Q_SXEM = 0;

namespace {
S_SXIND test_member{128900, 1, 0, net_KC};
}  // namespace
S_SXEM test_sxem{1, 1, &test_member};

S_SXEM* find_sxem(int n) {
  if (ZUV_R) return &test_sxem;
  if (!TB_SXEM || n < 0 || n >= Q_SXEM) return nullptr;
  return TB_SXEM[n];
}

S_SXEM* sx_valid(int n) { return find_sxem(n); }

int sxem_k_member(const S_SXEM* s) {
  if (!s || !s->ind) return 0;
  int n = 0;
  for (int i = 0; i < s->k_member; ++i) n += s->ind[i].q_copy;
  return n;
}

int sxem_size(const S_SXEM* s) { return 4 * sxem_k_member(s); }

static S_WORK_SXEM* new_record(int copies) {
  auto* w = static_cast<S_WORK_SXEM*>(give_mem(sizeof(S_WORK_SXEM), 37));
  if (!w) return nullptr;
  w->member = static_cast<uint32_t*>(give_mem(uint32_t(copies + 1) * 4u, 38));
  if (!w->member) {
    free_mem(w, 37);
    return nullptr;
  }
  w->k_member = copies;
  w->tim_creat = zuv_now();
  return w;
}

S_WORK_SXEM* creat_sxem(const S_SXEM* s) {
  if (ZUV_R || !s) return nullptr;
  const int copies = sxem_k_member(s);
  S_WORK_SXEM* w = new_record(copies);
  if (!w) return nullptr;
  w->nom = s->n_por;
  for (int i = 0; i < copies; ++i) w->member[i] = NO_SLOT;
  w->member[copies] = 0;
  return w;
}

S_WORK_SXEM* creat_rocket(uint32_t slot) {
  S_WORK_SXEM* w = new_record(1);
  if (!w) return nullptr;
  w->nom = 0;
  w->member[0] = slot;
  w->member[1] = 0;
  return w;
}

// A copy's slot may have been freed and taken by another telegram since:
// its mark is cleared only while it still names this record.
int destroy_sxem(S_WORK_SXEM* w) {
  if (!w) return 0;
  for (int i = 0; i < w->k_member; ++i)
    if (SQUE* q = w->member[i] != NO_SLOT ? que_yk(w->member[i]) : nullptr; q && q->sxem == w)
      q->sxem = nullptr;
  free_mem(w->member, 38);
  free_mem(w, 37);
  return 1;
}

int test_sx_end(const t_pascom* p) {
  if (ZUV_R) return 1;
  if (!p || !p->schem || !find_sxem(p->schem)) return 0;
  const SQUE* own = que_yk(p->dcom);
  const S_WORK_SXEM* w = own ? own->sxem : nullptr;
  if (!w) return 0;
  for (int i = 0; i < w->k_member; ++i) {
    const SQUE* q = w->member[i] != NO_SLOT ? que_yk(w->member[i]) : nullptr;
    if (q && q->sxem == w && q->nom_que <= 1) return 0;
  }
  return 1;
}

int is_sxem_tlg(const t_pascom* p) {
  return p->schem != 0 && !p->transit && p->route == p->index && (p->route == ROUTE_LOC || p->route == 0);
}

// ---------------------------------------------------------------- reports

namespace {

bool obt_wants_end() { return STB_OBT && STB_OBT->type != tln_OBT; }

// Hands one page to the store as a service telegram to the processing
// workplace; 0 when it was not taken.
int send_page(const std::string& page, int prt) {
  if (!STB_OBT) return 0;
  auto* t = static_cast<char*>(give_mem(uint32_t(page.size() + 1), 39));
  if (!t) return 0;
  std::memcpy(t, page.c_str(), page.size() + 1);
  return prt == 2 ? c_creat_BHC_qu(t, STB_OBT->num, -1, -1)
                  : c_creat_BHC_prt(t, STB_OBT->num, -1, prt, -1);
}

// Sends lines under a header in pages: a page that grows past `limit`
// characters is closed and sent, and the next begins with the header again.
void send_report(const std::string& head, const std::vector<std::string>& lines, size_t limit,
                 const std::string& close_page, const std::string& close_end, int prt) {
  const std::string end = obt_wants_end() ? "\n\rНННН  \n\r"_866 : "";
  std::string page = head;
  for (const std::string& l : lines) {
    page += l;
    if (page.size() >= limit) {
      if (!send_page(page + close_page + end, prt)) return;
      page = head;
    }
  }
  send_page(page + close_end + end, prt);
}

char net_letter(t_net n) { return n == net_AT ? 'A' : "П"_866[0]; }

}  // namespace

void inf_rocket(uint32_t slot, int32_t ind6, t_net net, std::string& text, int flag) {
  const SQUE* q = slot != NO_SLOT ? que_yk(slot) : nullptr;
  if (!q || q->nom_que > 2) return;
  char b[160];
  std::string line = net == net_KC ? "КС "_866 : net == net_AT ? "AT " : "   ";
  std::snprintf(b, sizeof b, "%06ld", long(ind6));
  line += b;
  if (q->nom_que <= 1) {
    line += q->nom_que == 0 ? " НЕ ВЫДАНА HА "_866 : " ВЫДАЕТСЯ HА "_866;
    std::snprintf(b, sizeof b, "%03d УН:%09lu"_866, q->nom_napr, (unsigned long)q->unic);
    line += b;
  } else {
    line += " ВЫДАHА HА "_866;
    t_pascom p{};
    pasp_read(&p, slot, F_PASP);
    if (p.numroute == 1 || p.numroute == 2) {
      std::snprintf(b, sizeof b, p.numroute == 1 ? " В ОБХОД 1 HА %03d"_866 : " В ОБХОД 2 HА %03d"_866,
                    q->nom_napr);
      line += b;
    } else {
      char kass[12] = "";
      if (TABLIN && q->line_tr >= 0 && q->line_tr < QLINES_TOTAL) form_kass_number(&TABLIN[q->line_tr], kass);
      ZDATE d;
      ZTIME t;
      ZUVunixtodos(q->time_tr, &d, &t);
      std::snprintf(b, sizeof b, "%03d ЛН %s %03d %04d  %02d.%02d"_866, q->nom_napr, kass, q->line_tr,
                    q->count_tr, t.ti_hour, t.ti_min);
      line += b;
    }
    if (p.prt == 0) {
      if (q->pr_zav_rr && flag) return;
      line += q->pr_zav_rr ? " ЗАВЕPЕHА"_866 : " HЕ ЗАВЕPЕHА"_866;
    }
  }
  text += line + "\n\r";
}

void print_sxem_start(const S_WORK_SXEM* w) {
  if (!w || w->prt == 0 || w->nom < 0 || w->nom >= Q_SXEM) return;
  const S_SXEM* s = find_sxem(w->nom);
  if (!s) return;
  char b[128];
  std::snprintf(b, sizeof b, "\n\r--- ПPИHЯТА СХЕМА N:%03d  У.H.=%08ld ------\n\r"_866, w->nom,
                long(w->unic));
  std::vector<std::string> lines;
  int k = 0;
  for (int m = 0; m < s->k_member && k < w->k_member; ++m) {
    if (w->member[k] == NO_SLOT) {
      char l[48];
      std::snprintf(l, sizeof l, "\n\rHет индекса %06ld%c"_866, long(s->ind[m].ind), net_letter(s->ind[m].net));
      lines.push_back(l);
    }
    k += s->ind[m].q_copy;
  }
  send_report(b, lines, 5040, "\n\r" + std::string(50, '+'), "\n\r" + std::string(50, '-'), 2);
}

void print_sxem_end(const S_WORK_SXEM* w) {
  if (!w || w->nom < 0 || w->nom >= Q_SXEM) return;
  const S_SXEM* s = find_sxem(w->nom);
  if (!s) return;
  char b[128];
  std::snprintf(b, sizeof b, "\n\r--- СХЕМА N:%03d  У.H.=%08ld ------\n\r"_866, w->nom, long(w->unic));
  std::vector<std::string> lines;
  int k = 0;
  for (int m = 0; m < s->k_member; ++m)
    for (int c = 0; c < s->ind[m].q_copy && k < w->k_member; ++c, ++k) {
      // A copy that left the store may have given its slot to a later
      // telegram, which is not this scheme's.
      const SQUE* q = w->member[k] != NO_SLOT ? que_yk(w->member[k]) : nullptr;
      if (!q || q->sxem != w) continue;
      std::string l;
      inf_rocket(w->member[k], int32_t(s->ind[m].ind), s->ind[m].net, l, 0);
      if (!l.empty()) lines.push_back(l);
    }
  send_report(b, lines, 5040, "\n\r" + std::string(40, '+'),
              "\n\r----- КОHЕЦ КОHТPОЛЯ СХЕМЫ ---------"_866, 2);
}

void print_invalid_sxem(const S_WORK_SXEM* w) {
  const S_SXEM* s = w ? find_sxem(w->nom) : nullptr;
  if (!s || s->k_member <= 0 || !s->ind || !STB_PROT) return;
  char kass[12] = "";
  if (TABLIN && P_LINE < QLINES_TOTAL) form_kass_number(&TABLIN[P_LINE], kass);
  auto* t = static_cast<char*>(give_mem(320, 39));
  if (!t) return;
  int n = std::snprintf(t, 320, "\n\rСХЕМА N:%03d\n\r"_866, s->n_por);
  std::snprintf(t + n, size_t(320 - n), "Hет нач. индекса %06ld%c - схема не пpинята из %s\n\r"_866,
                long(s->ind[0].ind), net_letter(s->ind[0].net), kass);
  c_creat_BHC_qu(t, STB_PROT->num, -1, -1);
}

// ---------------------------------------------------------------- the expansion

int sxem_expand(t_pascom* p, const char* text, S_WORK_SXEM** record) {
  const S_SXEM* s = find_sxem(p->schem);
  S_WORK_SXEM* w = creat_sxem(s);
  if (!w || w->k_member == 0) {
    if (w) destroy_sxem(w);
    attention_include(p, nullptr);
    return 0;
  }
  // The members as they are now: the schemes window may change the table
  // while the copies are stored.
  const int members = s->k_member;
  auto* own = static_cast<S_SXIND*>(give_mem(uint32_t(members) * uint32_t(sizeof(S_SXIND)), 40));
  if (!own) {
    destroy_sxem(w);
    attention_include(p, nullptr);
    return 0;
  }
  std::memcpy(own, s->ind, size_t(members) * sizeof(S_SXIND));
  const int16_t schem = p->schem;
  w->prt = p->prt;
  w->unic = 0;
  bool any_own = false;  // a stored copy that is not transit
  int k = 0;
  for (int m = 0; m < members && k < w->k_member; ++m)
    for (int c = 0; c < own[m].q_copy && k < w->k_member; ++c, ++k) {
      p->route = uint16_t(own[m].ind / 1000);
      p->index = uint16_t(own[m].ind % 1000);
      p->type_net = own[m].net == net_AT ? net_AT : net_KC;
      p->transit = 0;
      p->pr_sx = own[m].typ_hdr;
      p->numroute = 0;
      if (!creat_core(p, text, 'E')) {
        if (k == 0) {
          print_invalid_sxem(w);
          destroy_sxem(w);
          free_mem(own, 40);
          return 0;
        }
        w->member[k] = NO_SLOT;
        continue;
      }
      if (!p->transit) any_own = true;
      const uint32_t slot = p->dcom;
      if (k == 0) {
        w->unic = p->unic;
        p->schem_head = slot;
        pasp_write(p, slot);
      }
      QUE[slot].sxem = w;
      w->member[k] = slot;
    }
  free_mem(own, 40);
  p->transit = any_own ? 0 : 1;
  print_sxem_start(w);
  send_att_sxem(schem, 0);
  *record = w;
  return 1;
}
