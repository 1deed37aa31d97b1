// The protocol timings and the tariff coefficients (see parprot.h):
// construction with defaults, the file records "P" and "K" as they are
// written, the journal forms, and the editor of the timings. Reading the
// records back and the editor of the coefficients are the configuration
// room's (config/parprot.cpp).
#include "tables/parprot.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "files/files.h"
#include "kernel/kernel.h"

namespace {
// The tag given to give_mem must be the one given to free_mem, so both operators of a class share
// one constant.
constexpr int16_t ID_PARPROT = 189, ID_KTRF = 190;
}

// Row i describes the field that item(i) returns, so these rows and the pointer list in item()
// must keep the same order; the P record and the journal bytes follow it too. Limits are stored
// values, before scaling: row 1 runs from 10 to 20 and is shown as 100 to 200.
const SPARPROT_ITEM PARPROT_ITEMS[Q_PARPROT] = {
    {5, 1, 25, 1, 314},      // bInt_Prpls
    {15, 10, 20, 10, 315},   // bInt_Call
    {17, 16, 30, 1, 316},    // bInt_MinGA
    {45, 30, 45, 1, 317},    // bInt_MaxGA
    {25, 16, 45, 1, 318},    // bInt_DfltGA
    {3, 3, 254, 10, 0},      // bInt_Bfr_Nmb
    {10, 10, 254, 10, 319},  // bInt_Befor_Nmb
    {60, 40, 80, 1, 320},    // bInt_Impulse_Nmb
    {40, 30, 60, 1, 321},    // bInt_Impulse_Pause
    {60, 14, 254, 10, 322},  // bInt_Serii
    {16, 14, 200, 10, 323},  // bInt_RSerii
    {160, 140, 165, 1, 324}, // bInt_MinBusy
    {240, 165, 254, 1, 325}, // bInt_MaxBusy
    {30, 16, 254, 10, 326},  // bInt_Break
    {5, 5, 7, 1, 327},       // bData_Bits
    {3, 2, 4, 1, 328},       // bStop_Bits
};

PARPROT::PARPROT() : PARPROT(nullptr) {}

// The window stays null until InpParProt picks one; the owner may be null, and the editor then
// leaves its line out.
PARPROT::PARPROT(DESLN* owner) : sign(1), w(nullptr), ptb(owner) {
  for (int i = 0; i < Q_PARPROT; ++i) item(i) = PARPROT_ITEMS[i].dflt;
}

// Because the operator is noexcept, a null result makes the new expression yield null without
// running the constructor, so callers must test the pointer.
void* PARPROT::operator new(size_t size) noexcept { return give_mem(uint32_t(size), ID_PARPROT); }
void PARPROT::operator delete(void* p) noexcept { if (p) free_mem(p, ID_PARPROT); }

// Gives the named fields an index, by reference, so that loops can read and write them. An index
// outside 0..15 falls back to item 0, so code that writes must check the range first, as mod_item
// does.
uint8_t& PARPROT::item(int i) {
  uint8_t* const f[Q_PARPROT] = {
      &bInt_Prpls,       &bInt_Call,          &bInt_MinGA,  &bInt_MaxGA,   &bInt_DfltGA,
      &bInt_Bfr_Nmb,     &bInt_Befor_Nmb,     &bInt_Impulse_Nmb,           &bInt_Impulse_Pause,
      &bInt_Serii,       &bInt_RSerii,        &bInt_MinBusy, &bInt_MaxBusy, &bInt_Break,
      &bData_Bits,       &bStop_Bits};
  return *f[i >= 0 && i < Q_PARPROT ? i : 0];
}

// The cast is needed only because item() is not const; the fields are just read. The first
// difference ends the search.
int PARPROT::ChkDfltParProt() const {
  auto* self = const_cast<PARPROT*>(this);
  for (int i = 0; i < Q_PARPROT; ++i)
    if (self->item(i) != PARPROT_ITEMS[i].dflt) return 0;
  return 1;
}

void PARPROT::mod_item(int i) {
  if (i < 0 || i >= Q_PARPROT) return;
  const SPARPROT_ITEM& r = PARPROT_ITEMS[i];
  // The sum is an int, so a step past 0 or 255 is compared before it can wrap in the byte. For
  // item 0, with range 1..25, plus turns 25 into 26 and then 1, while minus turns 1 into 0 and
  // then 25. A sign of 0 steps up.
  int v = item(i) + (sign < 0 ? -1 : 1);
  if (v < r.lo) v = r.hi;
  else if (v > r.hi) v = r.lo;
  item(i) = uint8_t(v);
}

// A byte fits the three-digit columns; the last two items have one digit, as their ranges end at 7
// and 4. Even with three digits there the line is 66 characters, well inside the buffer. A short
// write counts as failure.
int PARPROT::SaveParProt(int fd) const {
  auto* s = const_cast<PARPROT*>(this);
  char buf[96];
  int n = snprintf(buf, sizeof buf,
                   "P%03d %03d %03d %03d %03d %03d %03d %03d %03d %03d %03d %03d %03d %03d %01d %01d\r\n",
                   s->item(0), s->item(1), s->item(2), s->item(3), s->item(4), s->item(5),
                   s->item(6), s->item(7), s->item(8), s->item(9), s->item(10), s->item(11),
                   s->item(12), s->item(13), s->item(14), s->item(15));
  return ZUV_write(fd, buf, uint16_t(n)) == n ? 1 : 0;
}

void parprot_encode(const PARPROT& p, uint8_t* out) {
  memset(out, 0, PARPROT_SIZE);
  auto& s = const_cast<PARPROT&>(p);
  for (int i = 0; i < Q_PARPROT; ++i) out[i] = s.item(i);
  // The sign is narrowed to 16-bit two's complement, low byte first, so -1 becomes FF FF. Bytes 18
  // to 25 keep the zeros from memset.
  uint16_t sg = uint16_t(int16_t(p.sign));
  out[16] = uint8_t(sg);
  out[17] = uint8_t(sg >> 8);
}

// The bytes are taken as they come, without a check against the table; the next mod_item step
// brings an outside value back to a limit.
void parprot_decode(const uint8_t* in, PARPROT& p) {
  for (int i = 0; i < Q_PARPROT; ++i) p.item(i) = in[i];
  // Going through int16_t restores the sign: FF FF is read as 65535 and becomes -1.
  p.sign = int16_t(uint16_t(in[16] | (in[17] << 8)));
}

// Tariff coefficients.

K_TRF_D::K_TRF_D() : k_trf{100, 100, 100} {}

void* K_TRF_D::operator new(size_t size) noexcept { return give_mem(uint32_t(size), ID_KTRF); }
void K_TRF_D::operator delete(void* p) noexcept { if (p) free_mem(p, ID_KTRF); }

int K_TRF_D::get_k_trf(int ctg) const { return ctg >= 0 && ctg < 3 ? k_trf[ctg] : 100; }

int K_TRF_D::set_k_trf(int ctg, int value) {
  if (ctg < 0 || ctg >= 3) return 0;
  // The upper limit keeps a coefficient within the four digits that save_k_trf prints. Both 0 and
  // 10000 are stored as 100, and the result is still 1, since it reports only on the category.
  k_trf[ctg] = value >= 1 && value <= 9999 ? value : 100;
  return 1;
}

int K_TRF_D::dflt_k_trf() const { return k_trf[0] == 100 && k_trf[1] == 100 && k_trf[2] == 100; }

int K_TRF_D::save_k_trf(int fd) const {
  char buf[32];
  int n = snprintf(buf, sizeof buf, "K%04d %04d %04d \r\n", k_trf[0], k_trf[1], k_trf[2]);
  return ZUV_write(fd, buf, uint16_t(n)) == n ? 1 : 0;
}

void k_trf_encode(const K_TRF_D& k, uint8_t* out) {
  for (int i = 0; i < 3; ++i) {
    uint16_t v = uint16_t(k.k_trf[i]);
    out[2 * i] = uint8_t(v);
    out[2 * i + 1] = uint8_t(v >> 8);
  }
}

void k_trf_decode(const uint8_t* in, K_TRF_D& k) {
  // The signed 16-bit step widens negative values correctly; the range rule of set_k_trf is not
  // applied here.
  for (int i = 0; i < 3; ++i) k.k_trf[i] = int16_t(uint16_t(in[2 * i] | (in[2 * i + 1] << 8)));
}

// --- The editor of the timings (console process) ---

#include "console/kb.h"
#include "console/menu.h"
#include "console/syswin.h"
#include "console/window.h"
#include "platform/cp866.h"
#include "tables/desln.h"
#include "tables/directions.h"
#include "tables/names.h"

namespace {
constexpr uint8_t SC_GREY_MINUS = 74, SC_GREY_PLUS = 78;
constexpr int16_t FRM_OWNER = 330;
PARPROT* EditParProt = nullptr;  // the record the list's callbacks paint

// The menu takes plain functions, which carry no object, so these two reach the record through
// EditParProt and do nothing while it is null.
void cb_screen(SDEFMENU* m) { if (EditParProt) EditParProt->param_screen(m); }
void cb_line(SDEFMENU* m, int16_t item) { if (EditParProt) EditParProt->param_line(m, item); }
}  // namespace

void PARPROT::param_line(SDEFMENU* m, int i) {
  if (!m || i < 0 || i >= Q_PARPROT) return;
  // Converts an item index to a window row through the list's scroll position. With NLINE 4 and
  // tek_line 3, item 5 lands on row 6, while items 0 to 2 fall above the list and are skipped.
  int row = m->NLINE + i - m->tek_line;
  if (row < m->NLINE || row > m->KLINE) return;
  const SPARPROT_ITEM& r = PARPROT_ITEMS[i];
  // The product is an int because it can exceed a byte: 254 with scale 10 is shown as 2540.
  int shown = item(i) * r.scale;
  WN_atrlin(m->window, m->NX, row, m->QX, m->COLOR_F * 16 + m->COLOR_S);
  if (r.frm)
    WN_printf(m->window, m->NX, row, r.frm, shown);
  else
    WN_printf(m->window, m->NX, row, 0, "Пауза пеpед распозн набоpа номеpа  (мсек):%04d"_866, shown);
}

void PARPROT::param_screen(SDEFMENU* m) {
  if (!m || !w) return;
  WN_outtext(w, "Паpаметpы пpотокола"_866, 15, 0);
  if (ptb) {
    WN_printf(w, 4, 1, FRM_OWNER, int(ptb->num_line), int(ptb->num_sect));
    WN_outtext(w, yk_typ(ptb->type_line), 20, 1);
    if (ptb->snp) WN_outtext(w, ptb->snp->adr, 25, 1);
    WN_outtext(w, yk_stat(ptb->state_line), 45, 1);
  }
  print_razd(w, 2);
  // Every item is offered; param_line drops those scrolled out of view.
  for (int i = 0; i < Q_PARPROT; ++i) param_line(m, i);
  WN_outtext(w, " +- модиф   Enter/F10-сохpанить   Esc-отменить"_866, 1, w->dy - 1);
}

// Only the changed line is repainted. The cursor call comes last because param_line resets that
// line's attributes.
void PARPROT::param_mod(SDEFMENU* m) {
  if (!m) return;
  int i = menu_item(m);
  mod_item(i);
  param_line(m, i);
  menu_kyrs_y(m);
}

// Keys change the live record at once, so the copy taken here is what Esc puts back. The other
// exits simply keep the current values.
void PARPROT::param_edit(SDEFMENU* m) {
  PARPROT copy = *this;
  menu_kyrs_y(m);
  for (;;) {
    uint16_t scan = 0, cod = 0;
    KB_wait(scan, cod);
    if (prow_c_a()) break;  // a window key: leave, keeping the values
    if (cod == 0 && scan == SC_UP) {
      menu_kyrs_up(m);
    } else if (cod == 0 && scan == SC_DOWN) {
      menu_kyrs_down(m);
    } else if (cod == 0 && scan == SC_PGUP) {
      while (menu_item(m) > 0) menu_kyrs_up(m);
    } else if (cod == 0 && scan == SC_PGDN) {
      while (menu_item(m) < Q_PARPROT - 1) menu_kyrs_down(m);
    } else if (scan == SC_GREY_MINUS || scan == SC_GREY_PLUS) {
      // The direction must be set before param_mod, which passes no direction and relies on
      // mod_item reading sign.
      sign = scan == SC_GREY_MINUS ? -1 : 1;
      param_mod(m);
    } else if (scan == SC_ENTER || (cod == 0 && scan == SC_F10)) {
      break;
    } else if (scan == SC_ESC) {
      // The whole record, sign included, is rolled back, but the window and the owner are carried
      // across the assignment.
      DESLN* owner = ptb;
      WN_ts* win = w;
      *this = copy;
      ptb = owner;
      w = win;
      break;
    }
  }
  menu_kyrs_n(m);
}

void PARPROT::InpParProt() {
  if (!w) w = wn[2];
  if (!w) return;
  WN_clear(w);
  WN_displ(w);
  // The list ends above the key hint on the window's last row; in a
  // window too short for all sixteen items it scrolls.
  SDEFMENU m = menu_in(w, 4, std::min(20, w->dy - 2), w->dx - 2);
  m.fun_screen = cb_screen;
  m.fun_line_screen = cb_line;
  m.total_line = Q_PARPROT;
  menu_start(&m);
  // The previous record is put back at the end, so an editor opened inside another returns the
  // callbacks to the outer one. The pointer is set after menu_start, hence the explicit
  // param_screen call for the first painting.
  PARPROT* prev = EditParProt;
  EditParProt = this;
  param_screen(&m);
  param_edit(&m);
  EditParProt = prev;
}
