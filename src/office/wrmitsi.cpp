// SI messages to the remote indexing workstation (see wrmit.h): message n
// from its record of the format file with its fields at the places the
// offices' messages have them (office/si.h: both kinds of line read the
// same records; a record shorter than its fields is widened first, so no
// field writes into the framing), framed as a telegraph message and queued
// for the line, at most nine waiting; a message with the line's counters
// gets them afresh when it starts.
//
// A message on the line: two Russian and eight Latin shifts, a blank,
// CR LF, a Russian shift, "ЗЦЗЦ ", the record's text, " НННН  ", the time
// as hh.mm and CR LF; SI 8 ends with two figures shifts and the
// answer-back request 247.
#include <cstring>
#include <string>

#include "kernel/kernel.h"
#include "kernel/timers.h"
#include "lines/rsl.h"
#include "office/put.h"
#include "office/si.h"
#include "office/wrmit.h"
#include "platform/cp866.h"
#include "tables/desln.h"

namespace {

constexpr int16_t ID_NODE = 221;
// Where the record's text begins in a framed message.
constexpr size_t PREFIX = 19;

DESLN& D() { return TABLIN[P_LINE]; }

// The number a message gives as the centre's last: count_tr, or while a
// block is out the number of that block.
int shown_tr(const t_loc_wrmit& l) {
  const DESLN& d = D();
  if (d.state_line == S_BIT && (l.DNS == prep_DNS || l.DNS == wt_KG)) return d.count_tr + 1;
  return d.count_tr;
}

void refused(t_loc_wrmit& l) {
  stop_rs_t(P_LINE);
  l.stop_rs = 1;
  l.tl = 2;
}

// Queues message m on the line; false when the line refused it.
bool start(t_loc_wrmit& l, SMESS* m) {
  if (!put_rs_t(P_LINE, m->mess)) {
    refused(l);
    return false;
  }
  m->tran = 1;
  l.ISPUT = snd_SI;
  l.tl = int16_t(get_time_out(int(std::strlen(m->mess))));
  return true;
}

}  // namespace

void form_SI_PMIT(int type, int a, int b) {
  t_loc_wrmit* l = wrmit_loc(P_LINE);
  if (!l) return;
  std::string text;
  if (!si_record_text(type, a, b, D().count_rc, shown_tr(*l), text)) return;
  std::string m = std::string("\xFA\xFA") + std::string(8, '\xF9') + " \r\n\xFA" + "ЗЦЗЦ "_866;
  m += text;
  m += " НННН  "_866;
  char s[16];
  std::snprintf(s, sizeof s, "%02d.%02d\r\n", int(TEK_TIME.ti_hour), int(TEK_TIME.ti_min));
  m += s;
  if (type == 8) m += "\xF8\xF8\xF7";
  if (SI_BUILT) SI_BUILT(type, a, b);
  init_put_SI(type, m.c_str());
}

int init_put_SI(int num, const char* text) {
  t_loc_wrmit* lp = wrmit_loc(P_LINE);
  if (!lp || !text) return 0;
  t_loc_wrmit& l = *lp;
  if (l.end_m && l.end_m->num == num) return 1;
  if (l.count_mess > 8 && l.beg_m) return 1;
  const size_t n = std::strlen(text);
  auto* m = static_cast<SMESS*>(give_mem(uint32_t(sizeof(SMESS) + n + 1), ID_NODE));
  if (!m) return 0;
  m->num = int16_t(num);
  m->next = nullptr;
  m->mess = reinterpret_cast<char*>(m + 1);
  std::memcpy(m->mess, text, n + 1);
  m->tran = 0;
  if (l.end_m) l.end_m->next = m;
  else l.beg_m = m;
  l.end_m = m;
  l.SI = 1;
  ++l.count_mess;
  if (l.ISPUT == snd_NO) {
    if (!start(l, l.beg_m)) return 0;
  } else if (l.ISPUT == snd_SI && l.tl == 0) {
    // A message is out with no watchdog: the next tick goes on.
    l.tl = 1;
    l.stop_rs = 1;
    return 0;
  }
  return 1;
}

int put_next_SI(t_loc_wrmit* l) {
  if (!l || !l->beg_m) {
    if (l) l->SI = 0;
    return 0;
  }
  SMESS* h = l->beg_m;
  if (!h->tran) {
    refreshCounts(l);
    if (!start(*l, h)) return 0;
    --l->count_mess;
    return 1;
  }
  if (!h->next) {
    if (l->ISPUT == snd_SI && l->tl == 0) stop_rs_y(P_LINE);
    l->SI = 0;
    l->tl = 0;
    l->beg_m = l->end_m = nullptr;
    l->ISPUT = snd_NO;
    l->count_mess = 0;
    free_mem(h, ID_NODE);
    return 0;
  }
  l->beg_m = h->next;
  free_mem(h, ID_NODE);
  if (!start(*l, l->beg_m)) return 0;
  --l->count_mess;
  return 1;
}

void refreshCounts(t_loc_wrmit* l) {
  if (!l || !l->beg_m || !si_carries_counters(l->beg_m->num)) return;
  // The record's text of a message with counters was widened to hold them
  // when it was built, so they are written inside it.
  char* t = l->beg_m->mess + PREFIX;
  if (std::strlen(l->beg_m->mess) < PREFIX + 15) return;
  const std::string c = si_counted(std::string(t, 15), D().count_rc, shown_tr(*l));
  std::memcpy(t, c.data(), 15);
}

void free_SI_PMIT(t_loc_wrmit* l) {
  if (!l) return;
  for (SMESS* m = l->beg_m; m;) {
    SMESS* next = m->next;
    free_mem(m, ID_NODE);
    m = next;
  }
  l->beg_m = l->end_m = nullptr;
  l->count_mess = 0;
  l->SI = 0;
}
