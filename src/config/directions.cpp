// The directions file: route_start reads it during the start-up and builds
// the direction records (TB_NAPR), attaches the configured lines to their
// directions, selects the special directions, gives every line its cash
// statistics record and prepares the answer-back and notes files and the
// answer-back cache; save_napr writes the file back from memory when the
// configuration is saved.
//
// Owned by the configuration room (directions). Records, lines and files:
// STB_ROUTE and its sub-records, NAME_NAPR, NAME_A_ANSWER (F_A_ANSWER),
// NAME_NOTES (F_NOTES). Callers: the start-up (route_start), the saving of
// the configuration (save_napr), the direction windows and the line-to-
// direction operations (the predicates and inc_line). route_start stops at
// the first error with 1 (memory), 2 (files) or 3 (format); save_napr
// returns 0 at the first failed write and leaves the old file in place.
//
// The file keeps the fixed columns of its records; where a number can grow
// past its field (line numbers 1000-1023, two-digit service categories) the
// reader takes the number as written, so what save_napr writes always loads.
#include "config/directions.h"
#include "tables/directions.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "config/params.h"
#include "config/parprot.h"
#include "config/services.h"
#include "files/files.h"
#include "kernel/kernel.h"
#include "kernel/reset.h"
#include "messages/messages.h"
#include "platform/cp866.h"
#include "run/run.h"
#include "tables/desln.h"
#include "tables/names.h"
#include "tables/params.h"
#include "tables/parprot.h"
#include "tables/statrec.h"

ConfigHooks CONFHOOK = {};

namespace {

// Pool ids of the directions' memory.
constexpr int16_t ID_NAPR = 60, ID_BLT = 61, ID_RED = 62, ID_LIST = 63, ID_WORK = 64,
                  ID_STS = 65, ID_TAB = 66;

constexpr int REC_MAX = 143;  // characters of a line that the reader keeps
constexpr int WORK_FIRST = 1000;  // entries of each work buffer at first

constexpr char ch866(char32_t c) { return char(cp866::from_unicode(c)); }
constexpr char L_TS = ch866(U'Ц');
constexpr char L_DE = ch866(U'Д');
constexpr char L_PE = ch866(U'П');
constexpr char L_A_CYR = ch866(U'А');

// ---------------------------------------------------------------- helpers

int col_len(const char* s) { return int(std::strlen(s)); }

// The number written in at most `width` characters from column col (1-based);
// blanks before it are allowed, a sign too. False when no digit is there.
bool num_at(const char* s, int col, int width, long* v) {
  if (col < 1 || col - 1 >= col_len(s)) return false;
  char tmp[16];
  int n = 0;
  for (const char* p = s + col - 1; *p && n < width && n < 15; ++p) tmp[n++] = *p;
  tmp[n] = 0;
  char* e = nullptr;
  long x = std::strtol(tmp, &e, 10);
  if (e == tmp) return false;
  bool digit = false;
  for (const char* p = tmp; p < e; ++p) digit |= std::isdigit(uint8_t(*p)) != 0;
  if (!digit) return false;
  *v = x;
  return true;
}

char char_at(const char* s, int col) {
  return (col >= 1 && col - 1 < col_len(s)) ? s[col - 1] : 0;
}

t_net net_of_letter(char c) { return (c == 'A' || c == L_A_CYR) ? net_AT : net_KC; }
char letter_of_net(t_net n) { return n == net_KC ? ' ' : 'A'; }

// "(" five digits ")" into a mask; 7 when absent or all zero.
uint8_t mask_or_7(uint8_t m) { return m ? m : 7; }

void set_no_period(SBLOCK_TIME* b) {
  for (SBL_TIM& d : b->bl_tim) {
    d.obx = -1;
    d.msk_obx = 0xFF;
    d.net = t_net(-1);
    d.st_hour = 31;
    d.st_min = 0;
    d.en_hour = 31;
    d.en_min = 0;
  }
}

// The shared default weekly record, allocated on first use.
SBLOCK_TIME* shared_blt() {
  if (!BLT) {
    void* m = give_mem(sizeof(SBLOCK_TIME), ID_BLT);
    if (!m) return nullptr;
    BLT = new (m) SBLOCK_TIME();
    set_no_period(BLT);
  }
  return BLT;
}

bool own_blt(const STB_ROUTE* np) { return np->blt && np->blt != BLT; }

// ---------------------------------------------------------------- reader

// One growing work buffer of index entries.
template <typename T>
struct Work {
  T* ind = nullptr;
  t_net* net = nullptr;
  int32_t n = 0, cap = 0;

  bool init(int32_t c) {
    ind = static_cast<T*>(give_mem(uint32_t(c) * sizeof(T), ID_WORK));
    net = static_cast<t_net*>(give_mem(uint32_t(c) * sizeof(t_net), ID_WORK));
    if (!ind || !net) return false;
    cap = c;
    n = 0;
    return true;
  }
  // Grows by doubling; false when the pool cannot give more.
  bool add(T v, t_net nt) {
    if (n == cap) {
      int32_t c = cap * 2;
      T* i2 = static_cast<T*>(give_mem(uint32_t(c) * sizeof(T), ID_WORK));
      t_net* n2 = static_cast<t_net*>(give_mem(uint32_t(c) * sizeof(t_net), ID_WORK));
      if (!i2 || !n2) {
        if (i2) free_mem(i2, ID_WORK);
        if (n2) free_mem(n2, ID_WORK);
        return false;
      }
      std::memcpy(i2, ind, size_t(n) * sizeof(T));
      std::memcpy(n2, net, size_t(n) * sizeof(t_net));
      free_mem(ind, ID_WORK);
      free_mem(net, ID_WORK);
      ind = i2;
      net = n2;
      cap = c;
    }
    ind[n] = v;
    net[n] = nt;
    ++n;
    return true;
  }
  void release() {
    if (ind) free_mem(ind, ID_WORK);
    if (net) free_mem(net, ID_WORK);
    ind = nullptr;
    net = nullptr;
    n = cap = 0;
  }
  // The collected entries as a list ended by a 0 entry; null lists when
  // there are none. False when the pool cannot give the lists.
  bool to_list(T** li, t_net** ln) {
    *li = nullptr;
    *ln = nullptr;
    if (n == 0) return true;
    T* a = static_cast<T*>(give_mem(uint32_t(n + 1) * sizeof(T), ID_LIST));
    t_net* b = static_cast<t_net*>(give_mem(uint32_t(n + 1) * sizeof(t_net), ID_LIST));
    if (!a || !b) {
      if (a) free_mem(a, ID_LIST);
      if (b) free_mem(b, ID_LIST);
      return false;
    }
    std::memcpy(a, ind, size_t(n) * sizeof(T));
    std::memcpy(b, net, size_t(n) * sizeof(t_net));
    a[n] = 0;
    b[n] = t_net(0);
    *li = a;
    *ln = b;
    return true;
  }
};

struct Reader {
  STB_ROUTE* cur = nullptr;  // the open direction
  int16_t last_line = -1;    // line of the open direction's last "L" record
  Work<int16_t> i3;          // its "I" entries
  Work<int32_t> i6;          // its "Z" entries
};

void set_special_by_type(STB_ROUTE* np) {
  switch (np->type) {
    case tln_AKC: STB_AKC = np; break;
    case tln_MT: STB_MT = np; break;
    case tln_OBT: STB_OBT = np; break;
    case tln_IND: STB_IND = np; break;
    case tln_BIT: if (!STB_IND) STB_IND = np; break;
    case tln_KCC: STB_KCC = np; break;
    case tln_DSP: STB_DISP = np; break;
    case tln_SBR: STB_SBR = np; break;
    case tln_PRT: STB_PROT = np; STB_STAT = np; break;
    case tln_PMO: STB_RMOTY = np; break;
    case tln_ASY: STB_ASY = np; break;
    default: break;
  }
}

// "N": opens a direction.
int rd_N(Reader& r, const char* s) {
  r.cur = nullptr;  // an unfinished direction keeps no index lists
  r.last_line = -1;
  r.i3.n = r.i6.n = 0;
  long num = 0;
  if (!num_at(s, 2, 3, &num) || num < 1 || num >= MAX_QNAPR || TB_NAPR[num]) return 3;
  if (K_NAPR >= MAX_QNAPR - 1) return 3;
  if (col_len(s) < 28) return 3;
  t_net net = t_net(find_net(s + 5));
  if (net == net_NO) return 3;
  char hd[7] = {};
  std::memcpy(hd, s + 9, 6);
  t_hard hard = t_hard(find_hard(hd));
  t_tpln type = t_tpln(find_type(s + 16));
  if (type == tln_NULL) return 3;
  char own = s[27];
  if (own != 'M' && own != 'O') return 3;

  void* m = give_mem(sizeof(STB_ROUTE), ID_NAPR);
  if (!m) return 1;
  STB_ROUTE* np = new (m) STB_ROUTE();
  np->num = int16_t(num);
  np->net = net;
  np->hard = hard;
  np->type = type;
  np->owner = own == 'M' ? MAY : OTHER;
  std::memcpy(np->ikspl_num, s + 20, 6);
  np->ikspl_num[6] = 0;
  np->COUNT_QUE[0] = np->COUNT_OBR[0] = 15999;
  np->COUNT_QUE[1] = np->COUNT_OBR[1] = 16000;
  np->status = S_PB;
  np->line1 = -1;
  np->kline = 0;
  np->pc_BVS = 100;
  np->obxod.msk_obx = 7;
  if (is_enable_blt(type)) {
    void* b = give_mem(sizeof(SBLOCK_TIME), ID_BLT);
    if (!b) {
      free_mem(m, ID_NAPR);
      return 1;
    }
    np->blt = new (b) SBLOCK_TIME();
    set_no_period(np->blt);
  } else {
    np->blt = shared_blt();
    if (!np->blt) {
      free_mem(m, ID_NAPR);
      return 1;
    }
  }
  TB_NAPR[num] = np;
  ++K_NAPR;
  r.cur = np;

  // From column 30: the alternates, the mask, the service flag, the title.
  const char* p = col_len(s) > 29 ? s + 29 : s + col_len(s);
  for (int k = 0; k < 2; ++k) {
    while (*p == ' ') ++p;
    int v = 0, used = 0;
    if (std::sscanf(p, "%3d%n", &v, &used) == 1) {
      np->obxod.npr_obx[k] = int16_t(v);
      p += used;
    }
  }
  while (*p == ' ') ++p;
  if (*p == '(') {
    uint8_t msk = 0;
    if (!inp_msk_obx(&msk, p + 1)) return 1;
    np->obxod.msk_obx = mask_or_7(msk);
    p += 6;
    if (*p == ')') ++p;
  }
  while (*p == ' ') ++p;
  if ((p[0] == '0' || p[0] == '1') && p[1] == ' ') {
    np->t_servis = uint8_t(p[0] - '0');
    p += 2;
  }
  int n = 0;
  while (p[n] && p[n] != ';' && n < 14) ++n;
  std::memcpy(np->adr, p, size_t(n));
  np->adr[n] = 0;
  set_special_by_type(np);
  return 0;
}

bool long_wt_type(t_tpln t) {
  switch (t) {
    case tln_RKG: case tln_RKR: case tln_RT: case tln_RM: case tln_MT: case tln_OBT:
    case tln_IND: case tln_KCC: case tln_MAG: case tln_SBR: case tln_PMO: case tln_PT:
      return true;
    default:
      return false;
  }
}

bool net_ctg_ok(int v) { return v == 0 || v == 1 || v == 2 || v == 5 || v == 6 || v == 9; }

// "S": 33 fields; those a short record leaves out keep their defaults.
int rd_S(STB_ROUTE* np, const char* s) {
  int b[33] = {};
  long c_sub = 0, c_add = 0;
  b[9] = 7;                                  // wt_number
  b[10] = b[11] = long_wt_type(np->type) ? 10 : 5;  // wt_call_cnf, wt_break_cnf
  b[12] = 90;                                // wt_cnct
  b[24] = 5;                                 // tmt_mag
  b[25] = 2;                                 // stop_proba
  b[26] = 58;                                // strt_proba
  b[28] = 2000;                              // wPlusCC
  b[29] = 0;                                 // wMinTmDF
  b[30] = 1000;                              // wMinTmGA
  b[31] = 5000;                              // wMaxTmNmb
  std::sscanf(s + 1,
              "%1d %2d %6ld %2d %6ld %1d %1d %1d %1d %2d %2d %2d %3d %1d %1d %1d %1d %1d %1d "
              "%1d %1d %1d %1d %1d %2d %2d %2d %1d %4d %4d %4d %5d %1d",
              &b[0], &b[1], &c_sub, &b[3], &c_add, &b[5], &b[6], &b[7], &b[8], &b[9], &b[10],
              &b[11], &b[12], &b[13], &b[14], &b[15], &b[16], &b[17], &b[18], &b[19], &b[20],
              &b[21], &b[22], &b[23], &b[24], &b[25], &b[26], &b[27], &b[28], &b[29], &b[30],
              &b[31], &b[32]);
  if (!net_ctg_ok(b[5]) || !net_ctg_ok(b[13])) return 3;
  auto bit = [](int v) { return uint8_t(v & 1); };
  np->I_GA = bit(b[0]);
  np->Q_N_OUT = uint8_t(b[1]);
  np->C_SUB = int32_t(c_sub);
  np->Q_N_INP = uint8_t(b[3]);
  np->C_ADD = int32_t(c_add);
  np->net_ctg = int16_t(b[5]);
  np->O_GA = bit(b[6]);
  np->obxBD = bit(b[7]);
  np->srch_cnl = bit(b[8]);
  np->wt_number = uint8_t(b[9]);
  np->wt_call_cnf = uint8_t(b[10]);
  np->wt_break_cnf = uint8_t(b[11]);
  np->wt_cnct = uint8_t(b[12]);
  np->net_ctg_o = int16_t(b[13]);
  np->pr_IGAR = bit(b[14]);
  np->pr_OGAR = bit(b[15]);
  np->pr_ICtgInEnd = bit(b[16]);
  np->pr_OCtgInEnd = bit(b[17]);
  np->pr_Imp_IGA = bit(b[18]);
  np->pr_Imp_OGA = bit(b[19]);
  np->pr_Imp_ICtg = bit(b[20]);
  np->pr_Imp_OCtg = bit(b[21]);
  np->pr_Imp_INmb = bit(b[22]);
  np->pr_Imp_ONmb = bit(b[23]);
  np->tmt_mag = uint8_t(b[24] & 31);
  np->stop_proba = uint8_t(b[25]);
  np->strt_proba = uint8_t(b[26]);
  np->pr_BSY = bit(b[27]);
  np->wPlusCC = uint16_t((b[28] < 100 || b[28] > 3000) ? 2000 : b[28]);
  np->wMinTmDF = uint16_t((b[29] < 0 || b[29] > 3000) ? 0 : b[29]);
  np->wMinTmGA = uint16_t((b[30] < 0 || b[30] > 3000) ? 70 : b[30]);
  np->wMaxTmNmb = uint16_t(b[31]);
  np->pr_NCH = bit(b[32]);
  return 0;
}

// "Ц": busy-alarm threshold, medium, answer-back wait.
int rd_TS(STB_ROUTE* np, const char* s) {
  int pc = -1, media = -1, wt = -1;
  std::sscanf(s + 1, "%3d %1d %2d", &pc, &media, &wt);
  np->pc_BVS = uint8_t((pc < 1 || pc > 100) ? 100 : pc);
  np->media = uint8_t((media < 0 || media > 4) ? 0 : media);
  np->wt_get_ao = uint8_t((wt < 1 || wt > 25) ? 10 : wt);
  return 0;
}

// "ДАДР:": the additional title.
int rd_DADR(STB_ROUTE* np, const char* s) {
  const char* key = "ДАДР:"_866;
  const char* p = std::strstr(s, key);
  if (!p) return 0;
  p += std::strlen(key);
  int n = 0;
  while (p[n] && p[n] != ';' && n < 29) ++n;
  std::memcpy(np->dop_adr, p, size_t(n));
  np->dop_adr[n] = 0;
  return 0;
}

// "T": one day of the weekly record (only for the types that keep one).
int rd_T(STB_ROUTE* np, const char* s) {
  if (!is_enable_blt(np->type) || !own_blt(np)) return 0;
  long day, sh, sm, eh, em;
  if (!num_at(s, 2, 1, &day) || !num_at(s, 4, 2, &sh) || !num_at(s, 7, 2, &sm) ||
      !num_at(s, 10, 2, &eh) || !num_at(s, 13, 2, &em))
    return 3;
  if (day < 1 || day > 7 || sh < 0 || sh > 23 || sm < 0 || sm > 59 || eh < 0 || eh > 23 ||
      em < 0 || em > 59)
    return 3;
  SBL_TIM& d = np->blt->bl_tim[day - 1];
  d.st_hour = uint8_t(sh);
  d.st_min = uint8_t(sm);
  d.en_hour = uint8_t(eh);
  d.en_min = uint8_t(em);
  d.net = net_of_letter(char_at(s, 22));
  long ind = 0;
  bool none = col_len(s) >= 21 && std::strncmp(s + 15, "XXXXXX", 6) == 0;
  if (none || !num_at(s, 16, 6, &ind) || ind < 0 || ind > 999999) {
    d.obx = -1;
    d.msk_obx = 7;
    return 0;
  }
  d.obx = int32_t(ind);
  uint8_t msk = 0;
  if (char_at(s, 24) == '(' && inp_msk_obx(&msk, s + 24))
    d.msk_obx = mask_or_7(msk);
  else
    d.msk_obx = 7;
  return 0;
}

template <typename R>
R* red_record(R*& slot, int* err) {
  if (!slot) {
    void* m = give_mem(sizeof(R), ID_RED);
    if (!m) {
      *err = 1;
      return nullptr;
    }
    slot = new (m) R();
  }
  return slot;
}

// Direction numbers of a "П" or "U" record, 4 columns apart from column 2.
int rd_red_np(int16_t* obx_np, int n, const char* s) {
  for (int i = 0; i < n; ++i) {
    long v;
    if (!num_at(s, 2 + 4 * i, 3, &v)) break;
    if (v < 0 || v >= MAX_QNAPR) return 1;
    obx_np[i] = int16_t(v);
  }
  return 0;
}

// Indexes of a "ПИ:" or "UI:" record: entries of 8 characters after the key.
void rd_red_ind(int32_t* obx, t_net* net, int n, const char* p) {
  for (int i = 0; i < n; ++i) {
    const char* e = p + 8 * i;
    long v;
    if (col_len(p) < 8 * i + 1 || !num_at(e, 1, 6, &v)) break;
    if (v < 0 || v > 999999) {
      obx[i] = 0;
      break;
    }
    obx[i] = int32_t(v);
    net[i] = net_of_letter(char_at(e, 7));
  }
}

int rd_PE(STB_ROUTE* np, const char* s) {
  int err = 0;
  SRED_BY_CTG* r = red_record(np->pbl_red_by_ctg, &err);
  if (!r) return err;
  const char* key = "ПИ:"_866;
  if (const char* p = std::strstr(s, key)) {
    rd_red_ind(r->obx, r->net, 9, p + std::strlen(key));
    return 0;
  }
  return rd_red_np(r->obx_np, 9, s);
}

int rd_U(STB_ROUTE* np, const char* s) {
  int err = 0;
  SRED_BY_PRT* r = red_record(np->pbl_red_by_prt, &err);
  if (!r) return err;
  if (const char* p = std::strstr(s, "UI:")) {
    rd_red_ind(r->obx, r->net, 5, p + 3);
    return 0;
  }
  return rd_red_np(r->obx_np, 5, s);
}

// "O": the two alternate indexes.
int rd_O(STB_ROUTE* np, const char* s) {
  for (int k = 0; k < 2; ++k) {
    long v;
    if (!num_at(s, 2 + 8 * k, 6, &v) || v < 0 || v > 999999) break;
    np->obxod.ind_obx[k] = int32_t(v);
    np->obxod.net_obx[k] = net_of_letter(char_at(s, 8 + 8 * k));
  }
  return 0;
}

int32_t ind_or_0(const char* s, int col) {
  long v;
  if (!num_at(s, col, 6, &v) || v < 0 || v > 999999) return 0;
  return int32_t(v);
}

// "J": service copies of a telephone-taking office.
int rd_J(STB_ROUTE* np, const char* s) {
  if (np->type != tln_PT) return 0;
  loc_ptODP& o = np->ptODP;
  o.indRI = ind_or_0(s, 2);
  o.netRI = net_of_letter(char_at(s, 8));
  o.indKW = ind_or_0(s, 10);
  o.netKW = net_of_letter(char_at(s, 16));
  long f = 0;
  o.frmKW = int16_t(num_at(s, 18, 1, &f) ? f : 0);
  o.indYW = ind_or_0(s, 20);
  o.netYW = net_of_letter(char_at(s, 26));
  o.indCPY = ind_or_0(s, 28);
  o.netCPY = net_of_letter(char_at(s, 34));
  return 0;
}

// "G": the short form in net_KC, three fields elsewhere. Exchange trunks
// (kk_MAG, kk_KMG) are always written in the long form and so are read in
// it whatever their network, or their two numbers would be lost.
int rd_G(STB_ROUTE* np, const char* s) {
  if (np->net == net_KC && np->type != kk_MAG && np->type != kk_KMG) {
    np->ptODP.indRI = ind_or_0(s, 2);
    np->ptODP.netRI = net_of_letter(char_at(s, 8));
  } else {
    np->ptMAG.ind = ind_or_0(s, 2);
    np->ptMAG.net = net_of_letter(char_at(s, 8));
    np->ptMAG.nmb1 = ind_or_0(s, 10);
    np->ptMAG.nmb2 = ind_or_0(s, 18);
  }
  return 0;
}

bool bod_ok(long b) { return b == 0 || b == 50 || b == 100 || b == 200 || b == 400 || b == 800; }

// Reads a decimal number at p; false when there is no digit.
bool take_num(const char*& p, long* v) {
  if (!std::isdigit(uint8_t(*p))) return false;
  char* e = nullptr;
  *v = std::strtol(p, &e, 10);
  p = e;
  return true;
}

// "L": a line of the direction, attached at the end of its chain. The
// numbers are taken as written (a line 1000-1023 has four digits).
int rd_L(Reader& r, const char* s) {
  STB_ROUTE* np = r.cur;
  const char* p = s + 1;
  long line, bod, sect, cat = 0;
  if (!take_num(p, &line) || *p != '/') return 3;
  ++p;
  if (!take_num(p, &bod) || *p != ' ') return 3;
  while (*p == ' ') ++p;
  if (!take_num(p, &sect)) return 3;
  while (*p == ' ') ++p;
  if (std::isdigit(uint8_t(*p))) {
    take_num(p, &cat);
    while (*p == ' ') ++p;
  }
  if (line < 0 || line >= QLINES || !bod_ok(bod)) return 3;
  DESLN& d = TABLIN[line];
  if (d.ndr != -1 || d.snp) return 3;
  d.bod = uint16_t(bod);
  d.num_sect = uint16_t(sect);
  d.cat_serv_line = uint8_t(cat & 15);
  if (!inp_sign_line(int(line), p)) return 3;
  inc_line(np, int(line));
  if (isRESERV && d.type_line == tln_ARX) d.t_sound = 1;
  d.pParProt = nullptr;
  r.last_line = int16_t(line);
  return 0;
}

// "P": the protocol timings of the preceding line. The values come back
// when all sixteen are there; a value outside its editor range keeps the
// default.
int rd_P(Reader& r, const char* s) {
  if (r.last_line < 0) return 3;
  DESLN& d = TABLIN[r.last_line];
  if (!d.pParProt) {
    d.pParProt = new PARPROT(&d);
    if (!d.pParProt) return 1;
  }
  int v[16];
  int n = std::sscanf(s + 1, "%3d %3d %3d %3d %3d %3d %3d %3d %3d %3d %3d %3d %3d %3d %1d %1d",
                      &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9],
                      &v[10], &v[11], &v[12], &v[13], &v[14], &v[15]);
  if (n == 16) parprot_restore(d.pParProt, v);
  return 0;
}

// "I": a 3-digit index.
int rd_I(Reader& r, const char* s) {
  long v;
  if (!num_at(s, 2, 3, &v) || v < 1 || v > 999) return 3;
  t_net net = (char_at(s, 5) == ' ' && net_of_letter(char_at(s, 6)) == net_AT) ? net_AT : net_KC;
  if (!r.i3.add(int16_t(v), net)) return 1;
  return 0;
}

// "Z": a 6-digit index.
int rd_Z(Reader& r, const char* s) {
  long v;
  if (!num_at(s, 2, 6, &v) || v <= 0 || v > 999999) return 3;
  t_net net = (char_at(s, 8) == ' ' && net_of_letter(char_at(s, 9)) == net_AT) ? net_AT : net_KC;
  if (!r.i6.add(int32_t(v), net)) return 1;
  if (v == ROUTE_PGR && net == net_KC) STB_PGR = r.cur;
  return 0;
}

// "E;": closes the direction.
int rd_E(Reader& r) {
  STB_ROUTE* np = r.cur;
  if (!r.i3.to_list(&np->sp_ind, &np->inet)) return 3;
  if (!r.i6.to_list(&np->sp_ind6, &np->inet6)) return 3;
  if (own_blt(np) && is_not_bl_bt(np->blt)) {
    SBLOCK_TIME* shared = shared_blt();
    if (!shared) return 1;
    free_mem(np->blt, ID_BLT);
    np->blt = shared;
  }
  r.cur = nullptr;
  r.last_line = -1;
  r.i3.n = r.i6.n = 0;
  return 0;
}

int dispatch(Reader& r, const char* s) {
  char c = s[0];
  if (c == 'N') return rd_N(r, s);
  if (c == 'Q' || c == ';') return 0;
  bool known = c == 'S' || c == L_TS || c == 'T' || c == L_PE || c == 'U' || c == 'O' ||
               c == 'J' || c == 'G' || c == 'L' || c == 'P' || c == 'I' || c == 'Z' ||
               c == 'K' || c == L_DE || c == 'E';
  if (!known) return 3;
  if (!r.cur) return 3;
  STB_ROUTE* np = r.cur;
  switch (c) {
    case 'S': return rd_S(np, s);
    case 'T': return rd_T(np, s);
    case 'U': return rd_U(np, s);
    case 'O': return rd_O(np, s);
    case 'J': return rd_J(np, s);
    case 'G': return rd_G(np, s);
    case 'L': return rd_L(r, s);
    case 'P': return rd_P(r, s);
    case 'I': return rd_I(r, s);
    case 'Z': return rd_Z(r, s);
    case 'K': np->pk_trf = restore_K_TRF_D(s + 1); return 0;
    case 'E': return rd_E(r);
    default: break;
  }
  if (c == L_TS) return rd_TS(np, s);
  if (c == L_PE) return rd_PE(np, s);
  return rd_DADR(np, s);
}

// The directions file is read in blocks: one line is what lies up to LF,
// CR dropped, at most REC_MAX characters kept and the rest of a longer line
// skipped.
struct InBuf {
  int fd = -1;
  int pos = 0, len = 0;
  char b[4096];
};
InBuf g_in;

void in_start(int fd) {
  g_in.fd = fd;
  g_in.pos = g_in.len = 0;
}

int in_getc() {
  if (g_in.pos == g_in.len) {
    int r = ZUV_read(g_in.fd, g_in.b, uint16_t(sizeof g_in.b));
    if (r <= 0) return -1;
    g_in.len = r;
    g_in.pos = 0;
  }
  return uint8_t(g_in.b[g_in.pos++]);
}

// The characters kept, or -1 at the end of the file before any byte.
int read_line(char* s, int max) {
  int n = 0;
  bool any = false;
  for (int c; (c = in_getc()) >= 0;) {
    any = true;
    if (c == '\n') break;
    if (c == '\r') continue;
    if (n < max) s[n++] = char(c);
  }
  s[n] = 0;
  return any ? n : -1;
}

// The next line that holds a record; false at the end of the file.
bool next_rec(int, char* s) {
  for (;;) {
    if (read_line(s, REC_MAX) < 0) return false;
    if (conf_is_comment(s)) continue;
    file_win_write(s);
    return true;
  }
}

// Opens a per-line file of the given size, asking before resizing an
// existing one and filling a new one with "."; its handle or -1.
int open_line_file(const char* name, int32_t size, const char* question) {
  if (!reserve_copy(name)) return -1;
  if (isFileExist(name)) {
    int fd = ZUV_open(name, F_RDWR);
    if (fd < 0) return -1;
    if (get_file_size(name) != size && t_ask(0, question) == 1) {
      if (ZUV_chsize(fd, size) != 0) {
        ZUV_close(fd);
        return -1;
      }
    }
    return fd;
  }
  int fd = ZUV_creat(name, 0);
  if (fd < 0) return -1;
  char dots[512];
  std::memset(dots, '.', sizeof dots);
  for (int32_t left = size; left > 0;) {
    int n = left > int32_t(sizeof dots) ? int(sizeof dots) : int(left);
    if (ZUV_write(fd, dots, uint16_t(n)) != n) {
      ZUV_close(fd);
      return -1;
    }
    left -= n;
  }
  ZUV_close(fd);
  return ZUV_open(name, F_RDWR);
}

STB_ROUTE* service_dir(int n) { return findSTB_PM(int32_t(ROUTE_LOC) * 1000 + n); }

void fill_specials() {
  if (!STB_IND || STB_IND->type == tln_BIT) {
    STB_ROUTE* s = service_dir(911);
    STB_IND = s ? s : STB_PROT;
  }
  if (!STB_OBT) {
    STB_ROUTE* s = service_dir(900);
    STB_OBT = s ? s : STB_PROT;
  }
  if (!STB_KCC) {
    STB_ROUTE* s = service_dir(987);
    STB_KCC = s ? s : STB_OBT;
  }
  if (!STB_MT) {
    STB_ROUTE* s = service_dir(986);
    STB_MT = s ? s : STB_OBT;
  }
  if (!STB_SBR) {
    STB_ROUTE* s = service_dir(912);
    STB_SBR = s ? s : STB_KCC;
  }
  if (!STB_SD) {
    STB_ROUTE* s = service_dir(913);
    STB_SD = s ? s : STB_OBT;
  }
  if (!STB_RMOTY) STB_RMOTY = STB_SBR;
  if (!STB_STAT) STB_STAT = STB_PROT;
  if (!STB_DISP) STB_DISP = STB_PROT;
}

void reset_globals() {
  K_NAPR = 0;
  STB_PROT = STB_IND = STB_OBT = STB_KCC = STB_MT = STB_STAT = STB_DISP = STB_SBR = STB_AKC =
      STB_RMOTY = STB_ASY = STB_PGR = STB_SD = nullptr;
}

int read_file(Reader& r) {
  if (!reserve_copy(NAME_NAPR)) return 2;
  int fd = ZUV_open(NAME_NAPR, F_RDONLY);
  if (fd < 0) return 2;
  in_start(fd);
  char s[REC_MAX + 1];
  long a = 0, b = 0;
  int rc = 0;
  // Header: identity and the service indexes.
  if (!next_rec(fd, s)) rc = 3;
  if (!rc) {
    if (!num_at(s, 1, 3, &a) || a < 1 || a > 999) rc = 3;
    ROUTE_LOC = int16_t(a);
    INDEX_LOC = int16_t(num_at(s, 5, 3, &b) ? b : 0);
    int n = 0;
    for (const char* p = col_len(s) > 8 ? s + 8 : ""; p[n] && n < int(sizeof ZUV_NAME) - 1; ++n)
      ZUV_NAME[n] = p[n];
    ZUV_NAME[n] = 0;
  }
  if (!rc && next_rec(fd, s)) {
    a = b = 0;
    std::sscanf(s, "%6ld %6ld", &a, &b);
    ROUTE_OPIS = int32_t(a);
    ROUTE_RI_SXM_ABA = int32_t(b);
  } else {
    rc = 3;
  }
  int32_t* single[3] = {&ROUTE_YB, &ROUTE_TLG_AT, &ROUTE_PGR};
  for (int32_t* g : single) {
    if (rc) break;
    if (!next_rec(fd, s)) {
      rc = 3;
      break;
    }
    a = 0;
    std::sscanf(s, "%6ld", &a);
    *g = int32_t(a);
  }
  if (!rc) {
    void* t = give_mem(uint32_t(MAX_QNAPR) * sizeof(STB_ROUTE*), ID_TAB);
    if (!t || !r.i3.init(WORK_FIRST) || !r.i6.init(WORK_FIRST)) rc = 1;
    TB_NAPR = static_cast<STB_ROUTE**>(t);
  }
  while (!rc && next_rec(fd, s)) rc = dispatch(r, s);
  if (!rc && (!STB_ASY || !STB_PROT || !STB_AKC)) rc = 3;
  ZUV_close(fd);
  return rc;
}

// Own cash statistics for the lines that keep them, the shared SIT for the rest.
int give_sit() {
  for (int n = 0; n < QLINES_TOTAL; ++n) {
    DESLN& d = TABLIN[n];
    if (is_enable_sts(d.type_line)) {
      d.sit = static_cast<t_stat_st*>(give_mem(sizeof(t_stat_st), ID_STS));
    } else {
      if (!SIT) SIT = static_cast<t_stat_st*>(give_mem(sizeof(t_stat_st), ID_STS));
      d.sit = SIT;
    }
    if (!d.sit) return 3;
  }
  return 0;
}

int fill_cash_ao() {
  uint32_t now = zuv_now();
  for (CASH_AO& c : CashAO) {
    c.nl = -1;
    c.tm = now;
    c.AO[0] = 0;
  }
  int k = 0;
  for (int n = 0; n < QLINES && k < Q_CASH_AO; ++n) {
    if (!TABLIN[n].t_chk_ao) continue;
    CASH_AO& c = CashAO[k++];
    if (ZUV_lseek(F_A_ANSWER, int32_t(n) * A_ANSWER_REC, SEEK_SET) < 0) return 2;
    if (ZUV_read(F_A_ANSWER, c.AO, uint16_t(A_ANSWER_REC)) != A_ANSWER_REC) return 2;
    c.AO[20] = 0;
    c.nl = int16_t(n);
    c.tm = now;
  }
  return 0;
}

// ---------------------------------------------------------------- writer

// The file is written in blocks; flush_out before another writer writes to
// the same handle and before it is closed.
struct OutBuf {
  int fd = -1;
  int n = 0;
  char b[8192];
};
OutBuf g_out;

bool flush_out() {
  int n = g_out.n;
  g_out.n = 0;
  return n == 0 || ZUV_write(g_out.fd, g_out.b, uint16_t(n)) == n;
}

bool put(int fd, const char* text) {
  if (g_out.fd != fd) {
    if (!flush_out()) return false;
    g_out.fd = fd;
  }
  const int len = int(std::strlen(text));
  if (g_out.n + len > int(sizeof g_out.b) && !flush_out()) return false;
  if (len > int(sizeof g_out.b)) return ZUV_write(fd, text, uint16_t(len)) == len;
  std::memcpy(g_out.b + g_out.n, text, size_t(len));
  g_out.n += len;
  return true;
}

// A six-digit index followed by its network letter.
void ind_letter(char* out, int32_t ind, t_net net) {
  std::sprintf(out, "%06ld%c", long(ind), letter_of_net(net));
}

bool write_N(int fd, const STB_ROUTE* np) {
  char abr[8] = "XXX";
  get_abr_name_net(np->net, abr);
  const char* hd = np->hard >= 0 && np->hard < Q_HARD ? TYP_HD[np->hard] : TYP_HD[h_null];
  const char* ty = np->type >= 0 && np->type < Q_TPLN ? TYP_ABR[np->type] : TYP_ABR[tln_NULL];
  uint8_t m = np->obxod.msk_obx;
  char s[200];
  std::snprintf(s, sizeof s, "N%03d %s %s %s %s %c %03d %03d (%01d%01d%01d%01d%01d) %01d %s\r\n",
                np->num, abr, hd, ty, np->ikspl_num, np->owner == MAY ? 'M' : 'O',
                np->obxod.npr_obx[0], np->obxod.npr_obx[1], m & 1, (m >> 1) & 1, (m >> 2) & 1,
                (m >> 3) & 1, (m >> 4) & 1, np->t_servis & 1, np->adr);
  return put(fd, s);
}

bool write_S(int fd, const STB_ROUTE* np) {
  char s[200];
  std::snprintf(s, sizeof s,
                "S%01d %02d %06ld %02d %06ld %01d %01d %01d %01d %02d %02d %02d %03d %01d %01d "
                "%01d %01d %01d %01d %01d %01d %01d %01d %01d %02d %02d %02d %01d %04d %04d %04d "
                "%05d %01d\r\n",
                np->I_GA, np->Q_N_OUT, long(np->C_SUB), np->Q_N_INP, long(np->C_ADD),
                np->net_ctg, np->O_GA, np->obxBD, np->srch_cnl, np->wt_number, np->wt_call_cnf,
                np->wt_break_cnf, np->wt_cnct, np->net_ctg_o, np->pr_IGAR, np->pr_OGAR,
                np->pr_ICtgInEnd, np->pr_OCtgInEnd, np->pr_Imp_IGA, np->pr_Imp_OGA,
                np->pr_Imp_ICtg, np->pr_Imp_OCtg, np->pr_Imp_INmb, np->pr_Imp_ONmb, np->tmt_mag,
                np->stop_proba, np->strt_proba, np->pr_BSY, np->wPlusCC, np->wMinTmDF,
                np->wMinTmGA, np->wMaxTmNmb, np->pr_NCH);
  return put(fd, s);
}

bool write_T(int fd, const STB_ROUTE* np) {
  for (int d = 0; d < 7; ++d) {
    const SBL_TIM& t = np->blt->bl_tim[d];
    if (t.st_hour == 31) continue;
    char ind[16];
    if (t.obx == -1)
      std::snprintf(ind, sizeof ind, "XXXXXX%c", letter_of_net(t.net));
    else
      ind_letter(ind, t.obx, t.net);
    uint8_t m = t.msk_obx;
    char s[120];
    std::snprintf(s, sizeof s, "T%01d %02d.%02d %02d.%02d %s (%01d%01d%01d%01d%01d)\r\n", d + 1,
                  t.st_hour, t.st_min, t.en_hour, t.en_min, ind, m & 1, (m >> 1) & 1,
                  (m >> 2) & 1, (m >> 3) & 1, (m >> 4) & 1);
    if (!put(fd, s)) return false;
  }
  return true;
}

// Redirections: the direction numbers and, apart, the indexes.
bool write_red(int fd, char letter, const char* ikey, const int16_t* np_, const int32_t* obx,
               const t_net* net, int n) {
  bool any_np = false, any_ind = false;
  for (int i = 0; i < n; ++i) {
    any_np |= np_[i] != 0;
    any_ind |= obx[i] != 0;
  }
  char s[200];
  int k;
  if (any_np) {
    k = std::snprintf(s, sizeof s, "%c", letter);
    for (int i = 0; i < n; ++i) k += std::snprintf(s + k, sizeof s - size_t(k), "%03d ", np_[i]);
    std::snprintf(s + k, sizeof s - size_t(k), "\r\n");
    if (!put(fd, s)) return false;
  }
  if (any_ind) {
    k = std::snprintf(s, sizeof s, "%s", ikey);
    for (int i = 0; i < n; ++i) {
      char e[16];
      ind_letter(e, obx[i], net[i]);
      k += std::snprintf(s + k, sizeof s - size_t(k), "%s ", e);
    }
    std::snprintf(s + k, sizeof s - size_t(k), "\r\n");
    if (!put(fd, s)) return false;
  }
  return true;
}

bool write_L(int fd, int line) {
  const DESLN& d = TABLIN[line];
  char opt[100];
  out_sign_line(line, opt);
  char s[200];
  std::snprintf(s, sizeof s, "L%03d/%03d %03d %01d %s\r\n", line, d.bod, d.num_sect,
                d.cat_serv_line, opt);
  if (!put(fd, s)) return false;
  if (d.pParProt && (!flush_out() || !d.pParProt->SaveParProt(fd))) return false;
  return true;
}

bool write_direction(int fd, const STB_ROUTE* np) {
  char s[200], a[16], b[16], c[16], e[16];
  if (!write_N(fd, np) || !write_S(fd, np)) return false;
  std::snprintf(s, sizeof s, "%s%03d %01d %02d\r\n", "Ц"_866, np->pc_BVS, np->media,
                np->wt_get_ao);
  if (!put(fd, s)) return false;
  if (np->dop_adr[0]) {
    std::snprintf(s, sizeof s, "%s%s\r\n", "ДАДР:"_866, np->dop_adr);
    if (!put(fd, s)) return false;
  }
  if (own_blt(np) && !write_T(fd, np)) return false;
  if (const SRED_BY_CTG* r = np->pbl_red_by_ctg)
    if (!write_red(fd, L_PE, "ПИ:"_866, r->obx_np, r->obx, r->net, 9)) return false;
  if (const SRED_BY_PRT* r = np->pbl_red_by_prt)
    if (!write_red(fd, 'U', "UI:", r->obx_np, r->obx, r->net, 5)) return false;
  if (np->obxod.ind_obx[0] > 0 || np->obxod.ind_obx[1] > 0) {
    ind_letter(a, np->obxod.ind_obx[0], np->obxod.net_obx[0]);
    ind_letter(b, np->obxod.ind_obx[1], np->obxod.net_obx[1]);
    std::snprintf(s, sizeof s, "O%s %s\r\n", a, b);
    if (!put(fd, s)) return false;
  }
  if (np->type == tln_PT) {
    const loc_ptODP& o = np->ptODP;
    ind_letter(a, o.indRI, o.netRI);
    ind_letter(b, o.indKW, o.netKW);
    ind_letter(c, o.indYW, o.netYW);
    ind_letter(e, o.indCPY, o.netCPY);
    std::snprintf(s, sizeof s, "J%s %s %01d %s %s\r\n", a, b, o.frmKW, c, e);
    if (!put(fd, s)) return false;
  }
  if (np->type == tln_BIT) {
    ind_letter(a, np->ptODP.indRI, np->ptODP.netRI);
    std::snprintf(s, sizeof s, "G%s\r\n", a);
    if (!put(fd, s)) return false;
  } else if (np->type == kk_MAG || np->type == kk_KMG) {
    ind_letter(a, np->ptMAG.ind, np->ptMAG.net);
    std::snprintf(s, sizeof s, "G%s %06ld  %06ld  \r\n", a, long(np->ptMAG.nmb1),
                  long(np->ptMAG.nmb2));
    if (!put(fd, s)) return false;
  }
  int guard = 0;
  for (int ln = np->line1; ln >= 0 && ln < QLINES && guard < QLINES; ln = TABLIN[ln].next_ln_pr, ++guard)
    if (!write_L(fd, ln)) return false;
  if (np->sp_ind)
    for (int i = 0; np->sp_ind[i]; ++i) {
      std::snprintf(s, sizeof s, np->inet[i] == net_KC ? "I%03d\r\n" : "I%03d A\r\n",
                    np->sp_ind[i]);
      if (!put(fd, s)) return false;
    }
  if (np->sp_ind6)
    for (int i = 0; np->sp_ind6[i]; ++i) {
      std::snprintf(s, sizeof s, np->inet6[i] == net_KC ? "Z%06ld\r\n" : "Z%06ld A\r\n",
                    long(np->sp_ind6[i]));
      if (!put(fd, s)) return false;
    }
  if (np->pk_trf && !np->pk_trf->dflt_k_trf() && (!flush_out() || !np->pk_trf->save_k_trf(fd)))
    return false;
  return put(fd, "E;\r\n");
}

}  // namespace

// ---------------------------------------------------------------- interfaces

int is_enable_sts(int t) {
  switch (t) {
    case tln_RKG: case tln_RKR: case tln_RT: case tln_RM: case tln_MT: case tln_OBT:
    case tln_KCC: case tln_SBR: case tln_PMO: case tln_PT:
      return 1;
    default:
      return 0;
  }
}

int is_enable_blt(int t) {
  switch (t) {
    case tln_RKG: case tln_RKR: case tln_ODP: case kk_AB: case tln_BIT: case tln_ARX:
      return 1;
    default:
      return 0;
  }
}

int is_enable_red_prt(int t) { return t == tln_RKG || t == tln_RKR || t == tln_ODP; }
int is_enable_red_ctg(int t) { return t == tln_RKG || t == tln_RKR || t == tln_ODP; }

int is_not_bl_bt(const SBLOCK_TIME* b) {
  if (!b) return 1;
  for (const SBL_TIM& d : b->bl_tim)
    if (d.st_hour != 31) return 0;
  return 1;
}

void inc_line_napr(STB_ROUTE* np, int line) {
  if (!np || line < 0 || line >= QLINES_TOTAL) return;
  TABLIN[line].next_ln_pr = -1;
  if (np->line1 < 0) {
    np->line1 = int16_t(line);
    return;
  }
  int ln = np->line1;
  for (int guard = 0; TABLIN[ln].next_ln_pr >= 0 && guard < QLINES_TOTAL; ++guard)
    ln = TABLIN[ln].next_ln_pr;
  TABLIN[ln].next_ln_pr = int16_t(line);
}

void inc_line(STB_ROUTE* np, int line) {
  if (!np || line < 0 || line >= QLINES_TOTAL) return;
  inc_line_napr(np, line);
  DESLN& d = TABLIN[line];
  d.ndr = np->num;
  d.snp = np;
  d.type_line = np->type;
  ++np->kline;
  d.num_exp_line = uint16_t(np->kline);
}

int inp_msk_obx(uint8_t* mask, const char* text) {
  uint8_t m = 0;
  for (int k = 0; k < 5; ++k) {
    if (text[k] != '0' && text[k] != '1') return 0;
    if (text[k] == '1') m |= uint8_t(1u << k);
  }
  *mask = m;
  return 1;
}

// The options of an "L" record: the transfer kind, seventeen flags, the
// protocol file, the answer-back check, and optionally sign_idf,
// sign_dop_inf, sz_sign_tltp and t_req_break.
int inp_sign_line(int line, const char* p) {
  if (line < 0 || line >= QLINES_TOTAL || !p) return 0;
  DESLN& d = TABLIN[line];
  switch (*p) {
    case 'B': d.type_trans = t_inp_out; break;
    case 'O': d.type_trans = t_out; break;
    case 'I': d.type_trans = t_inp; break;
    default: return 0;
  }
  ++p;
  uint8_t* flags[17] = {&d.t_higher, &d.t_rocket, &d.t_cript,   &d.t_inter,    &d.t_schem,
                        &d.sign_note, &d.sign_list, &d.sign_kwit, &d.sign_nabor, &d.sign_edit,
                        &d.sign_r,    &d.sign_pp,   &d.t_auto,    &d.t_odp,      &d.t_cnt,
                        &d.t_note_razd, &d.t_sound};
  while (*p == ' ') ++p;
  for (int i = 0; i < 17; ++i) {
    if (!std::isdigit(uint8_t(*p))) return 0;
    int v = *p++ - '0';
    // The receipt format keeps its value 0..3; the other flags are one bit.
    *flags[i] = uint8_t(flags[i] == &d.t_note_razd ? (v & 3) : (v & 1));
  }
  while (*p == ' ') ++p;
  if (!std::isdigit(uint8_t(*p))) return 0;
  d.t_prot = uint8_t((*p++ - '0') % 4);
  while (*p == ' ') ++p;
  if (!std::isdigit(uint8_t(*p))) return 0;
  d.t_chk_ao = uint8_t((*p++ - '0') & 1);
  d.sign_serii = 0;
  d.sign_idf = d.sign_dop_inf = d.sz_sign_tltp = d.t_req_break = 0;
  while (*p == ' ') ++p;
  if (!std::isdigit(uint8_t(*p))) return 1;
  d.sign_idf = uint8_t((*p++ - '0') & 1);
  while (*p == ' ') ++p;
  if (!std::isdigit(uint8_t(*p))) return 1;
  d.sign_dop_inf = uint8_t((*p++ - '0') & 1);
  while (*p == ' ') ++p;
  if (!std::isdigit(uint8_t(p[0])) || !std::isdigit(uint8_t(p[1]))) return 1;
  int sz = (p[0] - '0') * 10 + (p[1] - '0');
  d.sz_sign_tltp = uint8_t(sz > 69 ? 0 : (sz & 63));
  p += 2;
  if (*p != ' ' || !std::isdigit(uint8_t(p[1]))) return 1;
  d.t_req_break = uint8_t((p[1] - '0') & 1);
  return 1;
}

void out_sign_line(int line, char* out) {
  if (!out) return;
  out[0] = 0;
  if (line < 0 || line >= QLINES_TOTAL) return;
  const DESLN& d = TABLIN[line];
  const char kind = d.type_trans == t_out ? 'O' : d.type_trans == t_inp ? 'I' : 'B';
  const uint8_t flags[17] = {d.t_higher, d.t_rocket, d.t_cript,   d.t_inter,    d.t_schem,
                             d.sign_note, d.sign_list, d.sign_kwit, d.sign_nabor, d.sign_edit,
                             d.sign_r,    d.sign_pp,   d.t_auto,    d.t_odp,      d.t_cnt,
                             uint8_t(d.t_note_razd & 3), d.t_sound};
  int k = std::sprintf(out, "%c ", kind);
  for (int i = 0; i < 17; ++i) out[k++] = char('0' + (i == 15 ? flags[i] : (flags[i] & 1)));
  std::sprintf(out + k, " %01d %01d %01d%01d %02d %01d ", d.t_prot & 3, d.t_chk_ao & 1,
               d.sign_idf & 1, d.sign_dop_inf & 1, d.sz_sign_tltp & 63, d.t_req_break & 1);
}

STB_ROUTE* findSTB_PM(int32_t index6) {
  int n = test_6index(index6, net_KC);
  if (n < 1 || n >= MAX_QNAPR || !TB_NAPR || !TB_NAPR[n]) return nullptr;
  STB_ROUTE* np = TB_NAPR[n];
  int t = np->type;
  if (t == tln_AKC || t == tln_MAG || (t >= tln_RS && t <= kk_MTX) ||
      (t >= tln_IBM && t <= tln_FIL) || (t >= tln_ARX && t <= tln_RSV))
    return nullptr;
  return np;
}

int route_start() {
  reset_globals();
  Reader r;
  int rc = read_file(r);
  r.i3.release();
  r.i6.release();
  if (rc) return rc;
  if ((rc = give_sit()) != 0) return rc;
  F_A_ANSWER = open_line_file(NAME_A_ANSWER, A_ANSWER_SIZE,
                              "Размер файла А/О не соотв конф-меняем его размер?"_866);
  if (F_A_ANSWER < 0) return 2;
  if ((rc = fill_cash_ao()) != 0) return rc;
  F_NOTES = open_line_file(NAME_NOTES, NOTES_SIZE,
                           "Размер ф Служ Инф по линиям не соотв конф-меняем его размер?"_866);
  if (F_NOTES < 0) return 2;
  fill_specials();
  return 0;
}

int save_napr() {
  // Written beside the old file, which it replaces only once it is whole: a
  // failed save keeps the old file as it was.
  int fd = ZUV_creat_new(NAME_NAPR);
  if (fd < 0) return 0;
  g_out.fd = fd;
  g_out.n = 0;
  char s[200];
  bool ok = true;
  std::snprintf(s, sizeof s, "%03d %03d %s\r\n", ROUTE_LOC, INDEX_LOC, ZUV_NAME);
  ok = ok && put(fd, s);
  std::snprintf(s, sizeof s, "%06ld %06ld; Индексы выдачи РИ для ПТ/схем АБА\r\n"_866, long(ROUTE_OPIS), long(ROUTE_RI_SXM_ABA));
  ok = ok && put(fd, s);
  std::snprintf(s, sizeof s, "%06ld  ; Индекс выдачи УВ и копий для ПТ\r\n"_866, long(ROUTE_YB));
  ok = ok && put(fd, s);
  std::snprintf(s, sizeof s, "%06ld  ; Индекс PМ обpаботки АТ-тлг\r\n"_866, long(ROUTE_TLG_AT));
  ok = ok && put(fd, s);
  std::snprintf(s, sizeof s, "%06ld  ; Индекс PМ обpаботки пэйдж связи \r\n"_866, long(ROUTE_PGR));
  ok = ok && put(fd, s);
  for (int n = 1; ok && TB_NAPR && n < MAX_QNAPR; ++n)
    if (TB_NAPR[n]) ok = write_direction(fd, TB_NAPR[n]);
  if (!flush_out()) ok = false;
  g_out.fd = -1;
  if (!ZUV_close_new(fd, NAME_NAPR, ok)) return 0;
  if (!isRESERV && isUnderLAN && CONFHOOK.save_for_reserve) CONFHOOK.save_for_reserve(26);
  return 1;
}

// The reset: no directions (their records and lists were pool blocks, which
// the kernel releases), no answer-back or notes file, an empty cache.
namespace {
void directions_reset() {
  TB_NAPR = nullptr;
  K_NAPR = 0;
  ROUTE_LOC = INDEX_LOC = 0;
  ZUV_NAME[0] = 0;
  ROUTE_OPIS = ROUTE_RI_SXM_ABA = ROUTE_YB = ROUTE_TLG_AT = ROUTE_PGR = 0;
  BLT = nullptr;
  SIT = nullptr;
  for (STB_ROUTE** s : {&STB_PROT, &STB_IND, &STB_OBT, &STB_KCC, &STB_MT, &STB_STAT, &STB_DISP,
                        &STB_SBR, &STB_AKC, &STB_RMOTY, &STB_ASY, &STB_PGR, &STB_SD, &STB_AT})
    *s = nullptr;
  for (CASH_AO& c : CashAO) c = CASH_AO{};
  F_A_ANSWER = F_NOTES = -1;
  g_in = InBuf{};
  g_out.fd = -1;
  g_out.n = 0;
}
}  // namespace
RESET_ON(RESET_CONFIG, directions_reset);
