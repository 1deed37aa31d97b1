// Protocol timings and tariff coefficients (see parprot.h): construction
// with defaults, the file records "P" and "K", the journal forms, and the
// two editors.
#include "config/parprot.h"

#include <cstdio>
#include <cstring>

#include "files/files.h"
#include "kernel/kernel.h"

namespace {
constexpr int16_t ID_PARPROT = 189, ID_KTRF = 190;
}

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

PARPROT::PARPROT(DESLN* owner) : sign(1), w(nullptr), ptb(owner) {
  for (int i = 0; i < Q_PARPROT; ++i) item(i) = PARPROT_ITEMS[i].dflt;
}

void* PARPROT::operator new(size_t size) noexcept { return give_mem(uint32_t(size), ID_PARPROT); }
void PARPROT::operator delete(void* p) noexcept { if (p) free_mem(p, ID_PARPROT); }

uint8_t& PARPROT::item(int i) {
  uint8_t* const f[Q_PARPROT] = {
      &bInt_Prpls,       &bInt_Call,          &bInt_MinGA,  &bInt_MaxGA,   &bInt_DfltGA,
      &bInt_Bfr_Nmb,     &bInt_Befor_Nmb,     &bInt_Impulse_Nmb,           &bInt_Impulse_Pause,
      &bInt_Serii,       &bInt_RSerii,        &bInt_MinBusy, &bInt_MaxBusy, &bInt_Break,
      &bData_Bits,       &bStop_Bits};
  return *f[i >= 0 && i < Q_PARPROT ? i : 0];
}

int PARPROT::ChkDfltParProt() const {
  auto* self = const_cast<PARPROT*>(this);
  for (int i = 0; i < Q_PARPROT; ++i)
    if (self->item(i) != PARPROT_ITEMS[i].dflt) return 0;
  return 1;
}

void PARPROT::mod_item(int i) {
  if (i < 0 || i >= Q_PARPROT) return;
  const SPARPROT_ITEM& r = PARPROT_ITEMS[i];
  int v = item(i) + (sign < 0 ? -1 : 1);
  if (v < r.lo) v = r.hi;
  else if (v > r.hi) v = r.lo;
  item(i) = uint8_t(v);
}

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

void parprot_restore(PARPROT* p, const int v[Q_PARPROT]) {
  if (!p || !v) return;
  for (int i = 0; i < Q_PARPROT; ++i)
    if (v[i] >= PARPROT_ITEMS[i].lo && v[i] <= PARPROT_ITEMS[i].hi) p->item(i) = uint8_t(v[i]);
}

void parprot_encode(const PARPROT& p, uint8_t* out) {
  memset(out, 0, PARPROT_SIZE);
  auto& s = const_cast<PARPROT&>(p);
  for (int i = 0; i < Q_PARPROT; ++i) out[i] = s.item(i);
  uint16_t sg = uint16_t(int16_t(p.sign));
  out[16] = uint8_t(sg);
  out[17] = uint8_t(sg >> 8);
}

void parprot_decode(const uint8_t* in, PARPROT& p) {
  for (int i = 0; i < Q_PARPROT; ++i) p.item(i) = in[i];
  p.sign = int16_t(uint16_t(in[16] | (in[17] << 8)));
}

// Tariff coefficients.

K_TRF_D::K_TRF_D() : k_trf{100, 100, 100} {}

void* K_TRF_D::operator new(size_t size) noexcept { return give_mem(uint32_t(size), ID_KTRF); }
void K_TRF_D::operator delete(void* p) noexcept { if (p) free_mem(p, ID_KTRF); }

int K_TRF_D::get_k_trf(int ctg) const { return ctg >= 0 && ctg < 3 ? k_trf[ctg] : 100; }

int K_TRF_D::set_k_trf(int ctg, int value) {
  if (ctg < 0 || ctg >= 3) return 0;
  k_trf[ctg] = value >= 1 && value <= 9999 ? value : 100;
  return 1;
}

int K_TRF_D::dflt_k_trf() const { return k_trf[0] == 100 && k_trf[1] == 100 && k_trf[2] == 100; }

int K_TRF_D::save_k_trf(int fd) const {
  char buf[32];
  int n = snprintf(buf, sizeof buf, "K%04d %04d %04d \r\n", k_trf[0], k_trf[1], k_trf[2]);
  return ZUV_write(fd, buf, uint16_t(n)) == n ? 1 : 0;
}

K_TRF_D* restore_K_TRF_D(const char* text) {
  int v[3] = {100, 100, 100};
  if (text) {
    size_t len = strlen(text);
    for (int i = 0; i < 3; ++i) {
      size_t pos = size_t(5 * i);
      int x;
      if (pos >= len || sscanf(text + pos, "%4d", &x) != 1) break;  // this one and the rest: 100
      v[i] = x >= 1 && x <= 9999 ? x : 100;
    }
  }
  if (v[0] == 100 && v[1] == 100 && v[2] == 100) return nullptr;
  K_TRF_D* k = new K_TRF_D;
  if (!k) return nullptr;
  for (int i = 0; i < 3; ++i) k->k_trf[i] = v[i];
  return k;
}

void k_trf_encode(const K_TRF_D& k, uint8_t* out) {
  for (int i = 0; i < 3; ++i) {
    uint16_t v = uint16_t(k.k_trf[i]);
    out[2 * i] = uint8_t(v);
    out[2 * i + 1] = uint8_t(v >> 8);
  }
}

void k_trf_decode(const uint8_t* in, K_TRF_D& k) {
  for (int i = 0; i < 3; ++i) k.k_trf[i] = int16_t(uint16_t(in[2 * i] | (in[2 * i + 1] << 8)));
}
