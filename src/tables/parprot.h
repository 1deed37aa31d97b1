// Two small configuration records with their own construction, editing and
// text form in the directions file: PARPROT, the sixteen protocol timings of
// a circuit-exchange subscriber line (the descriptor's pParProt), and
// K_TRF_D, a direction's tariff coefficients per payer category in
// hundredths (the direction's pk_trf).
//
// Owned by the configuration room; the directions file reader and writer
// (directions.cpp, config/parprot.h) create, restore and save them, the line layer hands the
// timings to the board, the tariffs read the coefficients. Both are taken
// from the kernel's pool by their own operator new (null when the pool is
// short). Writers return 1 when written, 0 otherwise.
#pragma once

#include <cstddef>
#include <cstdint>

struct DESLN;
struct WN_ts;
struct SDEFMENU;

class PARPROT {
 public:
  uint8_t bInt_Prpls, bInt_Call, bInt_MinGA, bInt_MaxGA, bInt_DfltGA, bInt_Bfr_Nmb,
      bInt_Befor_Nmb, bInt_Impulse_Nmb, bInt_Impulse_Pause, bInt_Serii, bInt_RSerii,
      bInt_MinBusy, bInt_MaxBusy, bInt_Break, bData_Bits, bStop_Bits;
  int sign;      // step of the last +/- key, +1 or -1
  WN_ts* w;      // the editor's window (the console's work window)
  DESLN* ptb;    // the owning line descriptor, or null

  PARPROT();
  explicit PARPROT(DESLN* owner);
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

  int ChkDfltParProt() const;  // 1 when all sixteen equal the defaults
  int SaveParProt(int fd) const;
  void InpParProt();
  // The editor's parts (the menu list of the sixteen items).
  void param_screen(SDEFMENU* m);
  void param_line(SDEFMENU* m, int item);
  void param_mod(SDEFMENU* m);
  void param_edit(SDEFMENU* m);

  // Item i (0..15) and its limits.
  uint8_t& item(int i);
  // Changes item i by sign, wrapping inside its editor range.
  void mod_item(int i);
};

// One item of the timing table: default, editor range, display scale.
struct SPARPROT_ITEM {
  uint8_t dflt, lo, hi;
  uint8_t scale;  // the value is shown multiplied by this
  int16_t frm;    // display format of the format file; 0: own text
};
inline constexpr int Q_PARPROT = 16;
extern const SPARPROT_ITEM PARPROT_ITEMS[Q_PARPROT];

// The 16-bit layout of the record as a whole (26 bytes: the sixteen bytes,
// sign, two far pointers written as zeros).
inline constexpr size_t PARPROT_SIZE = 26;
void parprot_encode(const PARPROT& p, uint8_t* out);
void parprot_decode(const uint8_t* in, PARPROT& p);  // keeps w and ptb

class K_TRF_D {
 public:
  int k_trf[3];  // payer categories 0, 1, 2; 100 = 1.00

  K_TRF_D();
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

  int get_k_trf(int ctg) const;       // 100 for a category outside 0..2
  int set_k_trf(int ctg, int value);  // 0 for a bad category; a bad value becomes 100
  int dflt_k_trf() const;             // 1 when all three are 100
  int save_k_trf(int fd) const;
  void input_k_trf();
};

// The journal block of the coefficients (event 47): three 16-bit values.
inline constexpr size_t K_TRF_D_SIZE = 6;
void k_trf_encode(const K_TRF_D& k, uint8_t* out);
void k_trf_decode(const uint8_t* in, K_TRF_D& k);
