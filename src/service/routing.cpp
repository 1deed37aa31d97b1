// The routing line of the keyboard-entry line (service/keyboard.h): the
// operator's typed line gives the held telegram its index with its marks
// and an optional addition to its text, sends it to the notification or
// the collection direction, or prints more of its text.
#include <cctype>
#include <cstring>

#include "config/services.h"
#include "kernel/kernel.h"
#include "messages/messages.h"
#include "run/run.h"
#include "service/keyboard.h"
#include "stat/stat.h"
#include "store/route.h"
#include "store/store.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "telegram/counters.h"
#include "telegram/lineerr.h"
#include "platform/cp866.h"

namespace {

constexpr uint8_t E_UPPER = 157, E_LOWER = 237;  // Э and э

bool digit(char c) { return std::isdigit(uint8_t(c)) != 0; }

// The telegram is on its way: the line is free again and counts it.
int routed() {
  t_loclrm& m = KB();
  m.PR_sig_read = 1;
  m.lcount = 0;
  if (m.mas) std::memset(m.mas, 0, KB_MAS);
  m.timer_osh = 0;
  m.q_timer1 = 0;
  m.pas = nullptr;  // the store freed the copy
  inc_cnt_reciver(P_LINE);
  inc_cnt_transmit(P_LINE);
  control_stat_ln();
  return KB_DONE;
}

// To one of the special directions by its own index.
int to_special(const STB_ROUTE* to) {
  t_pascom* p = KB().pas;
  set_index_of(p, to);
  p->nline = -1;
  p->t_ind = 1;
  p->type_net = to ? to->net : net_KC;
  c_send(p);
  return routed();
}

// A refusal printed to the operator: 12, or 33 when it could not be.
int refused(const char* why) { return f0_put(why, 0, 0, 1) == KB_FAIL ? KB_FAIL : KB_REFUSED; }

}  // namespace

int check_symbl(const char* buf, char symbl) {
  if (!buf) return 0;
  const char* p = std::strchr(buf, symbl);
  return p && symbl ? int(p - buf) : 0;
}

void set_index_of(t_pascom* p, const STB_ROUTE* to) {
  t_net net = net_KC;
  const int32_t full = getFullIndexNapr(to, &net);
  p->route = uint16_t(full / 1000);
  p->index = uint16_t(full % 1000);
}

int f0_razbor(int line) {
  t_loclrm& m = KB();
  const DESLN& d = TABLIN[line];
  if (!m.pas) {
    m.lcount = 0;
    if (m.mas) std::memset(m.mas, 0, KB_MAS);
    m.timer_osh = 0;
    m.q_timer1 = 0;
    m.ll = 0;
    return f0_put(d.sign_kwit ? KB_PP : KB_OSH1, 0, 0, 1);
  }
  t_pascom* p = m.pas;
  p->t_ind = 0;
  const char* slash = std::strrchr(m.mas, '/');
  const char* s = slash ? slash + 1 : m.mas;
  int r = -1;
  switch (*s) {
    case 0: return to_special(STB_KCC);
    case '=': return to_special(STB_SBR);
    case '+': r = f0_text(line, m.TEXT, ')'); break;
    case ')': r = f0_adr(line); break;
    case '?': r = f0_put(m.text ? m.text : m.TEXT, 1, 0, 1); break;
    default: break;
  }
  if (r >= 0) {
    if (r == KB_FAIL) return KB_FAIL;
    return d.num_ck == 4 ? KB_COMMAND : KB_SHOWN;
  }
  // The index: RRR of the own route, or RRRIII.
  const int n = int(std::strlen(s));
  auto at = [&](int k) { return k < n ? s[k] : '\0'; };
  for (int k = 0; k < 3; ++k)
    if (!digit(at(k))) return refused(KB_OSH);
  int32_t route = ROUTE_LOC, index = (at(0) - '0') * 100 + (at(1) - '0') * 10 + (at(2) - '0');
  int pos = 3;
  if (digit(at(3))) {
    for (int k = 4; k < 6; ++k)
      if (!digit(at(k))) return refused(KB_OSH);
    route = index;
    index = (at(3) - '0') * 100 + (at(4) - '0') * 10 + (at(5) - '0');
    pos = 6;
  }
  const int32_t full = route * 1000 + index;
  p->type_net = net_KC;
  // The marks after the digits, and where a comma opens an addition.
  int comma = -1;
  auto comma_at = [&](int k) {
    if (at(k) == ',') comma = k;
  };
  const uint8_t c = uint8_t(at(pos));
  if (c == 0) {
  } else if (c == ',') {
    comma = pos;
  } else if (c == '-') {
    p->type_net = net_AT;
    if (at(pos + 1) == '.') p->YB = 1;
    comma_at(pos + 1);
    comma_at(pos + 2);
  } else if (c == '.') {
    p->YB = 1;
    comma_at(pos + 1);
  } else if (c == E_UPPER || c == E_LOWER) {
    p->prt = 2;
    if (at(pos + 1) == '-') p->type_net = net_AT;
    if (at(pos + 1) == '.' || at(pos + 2) == '.') p->YB = 1;
    comma_at(pos + 2);
    comma_at(pos + 3);
  } else {
    return refused(KB_OSH);
  }
  if (comma >= 0) {
    const char* add = s + comma + 1;
    const int r2 = f0_prmod(int(std::strlen(add)), add, full);
    if (r2 != KB_DONE) return r2;
  }
  const int ndr = test_index(full, int16_t(p->type_net));
  if (ndr == 0) return refused(KB_OSH3);
  p->route = uint16_t(route);
  p->index = uint16_t(index);
  p->nline = -1;
  p->t_ind = 1;
  p->index_for = full;
  p->net_for = p->type_net;
  p->napr_for = int16_t(ndr);
  c_send(p);
  return routed();
}

int f0_prmod(int ns1, const char* sw, int32_t index) {
  t_loclrm& m = KB();
  t_pascom* p = m.pas;
  if (test_index(index, int16_t(p->type_net)) == 0) return refused(KB_OSH3);
  const int size = p->size;
  m.BUFTLG = static_cast<char*>(give_mem(uint32_t(size + ns1 + 10), 104));
  if (!m.BUFTLG) {
    t_error(68, nullptr);
    return KB_FAIL;
  }
  char* b = m.BUFTLG;
  const char* old = m.TEXT;
  if (ns1 > 0 && sw[ns1 - 1] == ',') {
    // A line of its own after the first ")" of the text.
    const int k = check_symbl(old, ')');
    if (k > 0) {
      std::memcpy(b, old, size_t(k + 1));
      std::strcat(b, "\r\n");
      std::strncat(b, sw, size_t(ns1 - 1));
      std::strcat(b, "\r\n");
      std::strcat(b, old + k + 1);
    } else {
      std::memcpy(b, old, size_t(size));
    }
  } else {
    // In place of the end signal: the addition and a fresh end. A text
    // shorter than its end signal keeps nothing of itself.
    const int keep = size > 6 ? size - 6 : 0;
    std::memcpy(b, old, size_t(keep));
    std::strncat(b, sw, size_t(ns1));
    std::strcat(b, " НННН  "_866);
  }
  const uint16_t was_size = p->size;
  const int32_t was_index = p->index_for;
  const t_net was_net = p->net_for;
  const int16_t was_napr = p->napr_for;
  p->size = uint16_t(std::strlen(b));
  p->index_for = index;
  p->net_for = p->type_net;
  p->napr_for = p->nnapr;
  const int ok = c_send_t(p, b);
  free_mem(m.BUFTLG, 104);
  m.BUFTLG = nullptr;
  if (!ok) {
    // The store kept the old text: the passport stays as it was, and the
    // operator hears that the addition was not taken.
    p->size = was_size;
    p->index_for = was_index;
    p->net_for = was_net;
    p->napr_for = was_napr;
    return refused(KB_OSH_WR);
  }
  return KB_DONE;
}

int f0_text(int line, const char* p1, char symbl) {
  (void)line;
  t_loclrm& m = KB();
  const int i = check_symbl(p1, symbl);
  if (i == 0) return f0_put(m.TEXT, 1, 0, 1);
  const int j = check_symbl(p1 + i + 1, '=');
  if (j == 0) return f0_put(m.TEXT, 1, 0, 1);
  auto* b = static_cast<char*>(give_mem(uint32_t(j + 3), 101));
  if (!b) {
    t_error(68, nullptr);
    F_END();
  }
  std::memcpy(b, p1 + i + 1, size_t(j + 1));
  b[j + 1] = 0;
  return f0_put(b, 1, 1, 1);
}

int f0_adr(int line) {
  if (f0_text(line, KB().TEXT, '=') == KB_FAIL) {
    f0_ret_BD(line, ERR_LINE_PUT_TIMER);
    return KB_COMMAND;
  }
  KB().PR_sig_read = 0;
  return KB_DONE;
}
