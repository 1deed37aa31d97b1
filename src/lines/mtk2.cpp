// Telegraph code conversion (see mtk2.h). The tables are laid out like the
// code tables of the line code: one row per 5-bit code, one column per
// register; the transmit table is derived from them at compile time and then
// completed by the system codes, which go to the board as raw bytes.
#include "lines/mtk2.h"

#include "platform/cp866.h"
#include "platform/emulator/board_emulator.h"
#include "tables/linetrace.h"

namespace {

// Brings a Unicode literal to its CP866 byte at compile time, so the Russian letters in the tables
// stay readable in the source.
constexpr uint8_t C(char32_t c) { return static_cast<uint8_t>(cp866::from_unicode(c)); }
constexpr uint8_t LF = '\n', CR = '\r', WRU = 0xF7;

// code: figures, Latin, Russian.
constexpr uint8_t ROWS[32][3] = {
    {MARK_LAT, MARK_LAT, MARK_LAT},  //  0
    {'(', 'K', C(U'К')},             //  1
    {'1', 'Q', C(U'Я')},             //  2
    {'7', 'U', C(U'У')},             //  3
    {MARK_DIG, MARK_DIG, MARK_DIG},  //  4
    {C(U'Ю'), 'J', C(U'Й')},         //  5
    {'2', 'W', C(U'В')},             //  6
    {'-', 'A', C(U'А')},             //  7
    {'/', 'X', C(U'Ь')},             //  8
    {C(U'Э'), 'F', C(U'Ф')},         //  9
    {'6', 'Y', C(U'Ы')},             // 10
    {'\'', 'S', C(U'С')},            // 11
    {'?', 'B', C(U'Б')},             // 12
    {WRU, 'D', C(U'Д')},             // 13 (figures: who are you)
    {'+', 'Z', C(U'З')},             // 14
    {'3', 'E', C(U'Е')},             // 15
    {'=', 'V', C(U'Ж')},             // 16
    {':', 'C', C(U'Ц')},             // 17
    {'0', 'P', C(U'П')},             // 18
    {'8', 'I', C(U'И')},             // 19
    {C(U'Ш'), 'G', C(U'Г')},         // 20
    {'4', 'R', C(U'Р')},             // 21
    {')', 'L', C(U'Л')},             // 22
    {LF, LF, LF},                    // 23
    {'.', 'M', C(U'М')},             // 24
    {',', 'N', C(U'Н')},             // 25
    {C(U'Щ'), 'H', C(U'Х')},         // 26
    {' ', ' ', ' '},                 // 27
    {'9', 'O', C(U'О')},             // 28
    {CR, CR, CR},                    // 29
    {'5', 'T', C(U'Т')},             // 30
    {MARK_RUS, MARK_RUS, MARK_RUS},  // 31
};

// Raw board byte 0x20 + i -> system code (0: no event).
constexpr uint8_t MASYS[96] = {
    243, 0,   222, 218, 219, 220, 221, 214, 213, 15,  253, 255, 254, 14,  0,   0,    // 0x20
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,    // 0x30
    200, 201, 202, 203, 204, 205, 199, 200, 198, 206, 246, 245, 244, 217, 0,   182,  // 0x40
    180, 181, 183, 179, 176, 177, 206, 223, 196, 197, 210, 0,   184, 185, 186, 187,  // 0x50
    0,   17,  18,  19,  20,  21,  22,  23,  24,  25,  16,  0,   188, 189, 190, 191,  // 0x60
    192, 193, 194, 195, 124, 125, 96,  0,   211, 0,   240, 252, 251, 241, 243, 242,  // 0x70
};

constexpr MTK_TABLES make_tables() {
  MTK_TABLES t{};
  for (int i = 0; i < 96; ++i) t.masys[i] = MASYS[i];
  // ROWS keeps the three meanings of a code side by side; here they are split into one array per
  // register, so that a receiver picks the array once and indexes it by code.
  for (int c = 0; c < 32; ++c) {
    t.madig[c] = ROWS[c][0];
    t.malat[c] = ROWS[c][1];
    t.marus[c] = ROWS[c][2];
  }
  return t;
}

// System codes sent as raw board bytes, valid in every register.
constexpr uint8_t SYS_OUT[][2] = {
    {0x10, 0x6A}, {0x11, 0x61}, {0x12, 0x62}, {0x13, 0x63}, {0x14, 0x64}, {0x15, 0x65},
    {0x16, 0x66}, {0x17, 0x67}, {0x18, 0x68}, {0x19, 0x69}, {0x7C, 0x74}, {0x7D, 0x75},
    {0xB0, 0x54}, {0xB1, 0x55}, {0xB3, 0x53}, {0xB4, 0x50}, {0xB5, 0x51}, {0xB6, 0x4F},
    {0xB7, 0x52}, {0xB8, 0x5C}, {0xB9, 0x5D}, {0xBA, 0x5E}, {0xBB, 0x5F}, {0xBC, 0x6C},
    {0xBD, 0x6D}, {0xBE, 0x6E}, {0xBF, 0x6F}, {0xC0, 0x70}, {0xC1, 0x71}, {0xC2, 0x72},
    {0xC3, 0x73}, {0xC4, 0x58}, {0xC5, 0x59}, {0xC6, 0x48}, {0xC7, 0x46}, {0xC8, 0x40},
    {0xC9, 0x41}, {0xCA, 0x42}, {0xCB, 0x43}, {0xCC, 0x44}, {0xCD, 0x45}, {0xCE, 0x49},
    {0xCF, 0x4C}, {0xD0, 0x4D}, {0xD1, 0x4E}, {0xD2, 0x5A}, {0xD3, 0x78}, {0xD5, 0x28},
    {0xD6, 0x27}, {0xD7, 0x2C}, {0xD8, 0x24}, {0xD9, 0x76}, {0xDA, 0x23}, {0xDB, 0x24},
    {0xDC, 0x25}, {0xDD, 0x26}, {0xDE, 0x22}, {0xF0, 0x29}, {0xF1, 0x2A}, {0xF2, 0x2B},
    {0xF3, 0x20}, {0xF5, 0x4B}, {0xF6, 0x4A}, {0xFC, 0x7B},
};

// The small letter of a capital, or 0 when there is none. CP866 splits the small Russian letters,
// with other characters at 0xB0-0xDF between the halves, hence two offsets: 0x8F gives 0xAF, but
// 0x90 gives 0xE0.
constexpr uint8_t lower_of(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c >= 0x80 && c <= 0x8F) return c + 0x20;  // А..П -> а..п
  if (c >= 0x90 && c <= 0x9F) return c + 0x50;  // Р..Я -> р..я
  return 0;
}

// The line code has no case, so a small letter gets the same entry as its capital: 'r' is sent as
// 'R' and is received back as 'R'.
constexpr void put(AM_ENTRY* t, uint8_t ch, uint16_t code, uint16_t reg) {
  t[ch] = {code, reg};
  if (uint8_t l = lower_of(ch)) t[l] = {code, reg};
}

struct AmTable {
  AM_ENTRY e[256];
};

// Inverts ROWS into one entry per character. The order matters: a later assignment replaces an
// earlier one, and the loop leaves characters found in all three columns (LF, CR, space, markers)
// with the Russian register, which the lines below it correct.
constexpr AmTable make_am() {
  AmTable a{};
  for (auto& e : a.e) e = {0, REG_UNKNOWN};
  constexpr uint16_t regs[3] = {REG_DIG, REG_LAT, REG_RUS};
  for (int c = 0; c < 32; ++c)
    for (int r = 0; r < 3; ++r) put(a.e, ROWS[c][r], c, regs[r]);
  // Characters the figures register carries for Russian letters it lacks.
  put(a.e, C(U'Ч'), 21, REG_DIG);
  // This code also stands for the apostrophe, so the conversion is one-way: 'Ъ' goes out as
  // figures 11 and mtk2_ascii reads it back as an apostrophe.
  put(a.e, C(U'Ъ'), 11, REG_DIG);
  put(a.e, '_', 7, REG_DIG);
  // Valid in every register.
  for (uint8_t ch : {LF, CR, uint8_t(' ')}) a.e[ch].reg = 2;
  // A marker's code is the register value itself, because REG_LAT, REG_DIG and REG_RUS equal the
  // line codes that shift into those registers. ascii_mtk2 relies on this to take both from one
  // field.
  a.e[MARK_DIG] = {REG_DIG, 2};
  a.e[MARK_LAT] = {REG_LAT, 2};
  a.e[MARK_RUS] = {REG_RUS, 2};
  a.e[WRU] = {13, REG_DIG};
  for (auto& s : SYS_OUT) a.e[s[0]] = {s[1], 2};
  a.e[0xD4] = {11, REG_DIG};
  return a;
}

constexpr AmTable AM = make_am();

// Gives 0 for entries valid in every register (2) and for unsendable ones (1), as neither calls
// for a shift.
constexpr uint8_t marker_of(uint16_t reg) {
  return reg == REG_LAT ? MARK_LAT : reg == REG_DIG ? MARK_DIG : reg == REG_RUS ? MARK_RUS : 0;
}

}  // namespace

const MTK_TABLES MTK_TAB = make_tables();
// The tables above as the plain arrays the line layer indexes.
#define R16(E, b) E(b), E(b + 1), E(b + 2), E(b + 3), E(b + 4), E(b + 5), E(b + 6), E(b + 7), \
    E(b + 8), E(b + 9), E(b + 10), E(b + 11), E(b + 12), E(b + 13), E(b + 14), E(b + 15)
#define R256(E) R16(E, 0x00), R16(E, 0x10), R16(E, 0x20), R16(E, 0x30), R16(E, 0x40), \
    R16(E, 0x50), R16(E, 0x60), R16(E, 0x70), R16(E, 0x80), R16(E, 0x90), R16(E, 0xA0), \
    R16(E, 0xB0), R16(E, 0xC0), R16(E, 0xD0), R16(E, 0xE0), R16(E, 0xF0)
#define AM_E(i) AM.e[i]
// An array cannot be initialised from another array, so the macros spell out all 256 elements.
// They are constants, so the table is ready before any start-up code runs.
const AM_ENTRY am[256] = {R256(AM_E)};
#undef AM_E
#undef R256
#undef R16

// Bytes from 0x20 up are system bytes and leave reg alone. A shift code changes reg and returns
// its marker, so later codes read differently: 21 is 'R' in Latin, but '4' once code 4 has come.
uint8_t mtk2_ascii(uint8_t code, uint8_t& reg) {
  if (code >= 0x20) return code < 0x80 ? MTK_TAB.masys[code - 0x20] : 0;
  switch (code) {
    case REG_LAT: reg = REG_LAT; return MARK_LAT;
    case REG_DIG: reg = REG_DIG; return MARK_DIG;
    case REG_RUS: reg = REG_RUS; return MARK_RUS;
  }
  switch (reg) {
    case REG_LAT: return MTK_TAB.malat[code];
    case REG_DIG: return MTK_TAB.madig[code];
    case REG_RUS: return MTK_TAB.marus[code];
    // Before the first shift the register is taken to be figures, and reg keeps that choice for
    // the codes that follow.
    case REG_UNKNOWN: reg = REG_DIG; return MTK_TAB.madig[code];
  }
  return 0;
}

// Returns how many codes to send: 0 (codes and reg untouched), 1 or 2. The caller must pass reg on
// from call to call, or shifts are lost or repeated.
int ascii_mtk2(uint8_t ch, uint8_t codes[2], uint8_t& reg) {
  // Goes out as a bare 13, without a shift and without touching reg, although its table entry
  // names the figures register.
  if (ch == WRU) {
    codes[0] = 13;
    return 1;
  }
  const AM_ENTRY& e = am[ch];
  if (e.reg == REG_UNKNOWN) return 0;
  if (ch == MARK_DIG || ch == MARK_LAT || ch == MARK_RUS) {
    reg = static_cast<uint8_t>(e.code);
    codes[0] = static_cast<uint8_t>(e.code);
    return 1;
  }
  if (e.reg == 2 || e.reg == reg) {
    codes[0] = static_cast<uint8_t>(e.code);
    return 1;
  }
  // The character stands in another register, so its shift goes first. With reg at figures, 'R'
  // gives 0, 21 and reg becomes Latin; a following 'K' then needs only code 1. An unknown register
  // matches no entry here, so the first letter is preceded by a shift.
  codes[0] = static_cast<uint8_t>(e.reg);
  codes[1] = static_cast<uint8_t>(e.code);
  reg = static_cast<uint8_t>(e.reg);
  return 2;
}

// Returns the marker to put before ch, or 0 when the register already fits or does not matter. In
// Latin, 'Я' gives MARK_RUS.
uint8_t get_new_REG(int line, uint8_t ch, uint8_t& reg) {
  const AM_ENTRY& e = am[ch];
  uint8_t m = marker_of(e.reg);
  if (m == 0 || ch == WRU || e.reg == reg) return 0;
  // Only an emulated line has its register moved here. On other lines reg stays, so asking again
  // gives the same marker until something else, such as ascii_mtk2 given that marker, changes it.
  if (test_line_emul(line)) reg = static_cast<uint8_t>(e.reg);
  return m;
}

// The limit of 32 keeps out the system codes, which have entries but go out as raw bytes from 0x20
// up.
int valid_ascii_p(uint8_t ch) { return am[ch].reg != REG_UNKNOWN && am[ch].code < 32; }

int valid_ascii(uint8_t ch) {
  if (ch == LF || ch == CR || ch == MARK_DIG || ch == MARK_LAT || ch == MARK_RUS) return 0;
  return valid_ascii_p(ch);
}

// The teleprinter far ends of the board emulator print and type this code.
namespace {
// Shifts still update reg through mtk2_ascii but put nothing on paper, and neither does the
// who-are-you code.
uint8_t printed(uint8_t code, uint8_t& reg) {
  uint8_t a = mtk2_ascii(code, reg);
  return a == MARK_LAT || a == MARK_DIG || a == MARK_RUS || a == WRU ? 0 : a;
}
// The comma expression makes the registration run as this variable's initialiser, during static
// initialisation; the value itself is not used.
[[maybe_unused]] const bool lent = (plat::emu::set_teleprinter_code({ascii_mtk2, printed}), true);
}  // namespace
