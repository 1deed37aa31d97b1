// What many line processes share of the line-processing library: the index
// of a direction in its three forms (the 3-digit trunk index, the 3-digit
// local index, the full 6-digit index) with its network, the positions of
// the priority and category letters, the reasons of line failures that line
// processes hand to the line state setter and the protocol, and the fixed
// framing of line output.
//
// Constant texts and pure lookups: nothing here changes or fails. The index
// functions give 0 (and write no network) for a null direction or network.
#pragma once

#include <cstdint>

#include "tables/types.h"

class STB_ROUTE;

// Reasons of line failures (CP866, byte for byte; most begin with a blank).
extern const char *ERR_VOB, *ERR_LINE_END, *ERR_TIME1, *ERR_MEM, *ERR_MEM_LOK, *ERR_LINE_NO_REQ,
    *ERR_LINE_DISP, *ERR_LINE_AO, *ERR_LINE_PUT_TIMER, *ERR_LINE_PUT_BREAK, *ERR_LINE_REM,
    *ERR_LINE_OWER, *ERR_LINE_NUM, *ERR_LINE_NUM_3K2, *ERR_LINE_NUM_3K3, *ERR_LOG_TIMER, *ERR_OK,
    *ERR_OK_P, *ERR_CREAT, *ERR_TIME, *ERR_NOT_OK, *ERR_LINE_CB, *ERR_3K1, *ERR_3K1_P, *ERR_3K2,
    *ERR_3K5, *ERR_3K5_P, *ERR_PRZGL, *ERR_3K3, *ERR_LINE_TR, *ERR_LINE_OWER1, *ERR_BREAK_MAG,
    *ERR_FORM_UK, *ERR_LINE_BT, *ERR_LINE_WBT, *ERR_LINE_OP, *ERR_LINE_PUT_LOG_TIMER,
    *ERR_LINE_ZCZC, *ERR_NUM_SEK;

// Framing of line output: the start of every text (three Russian shifts, CR
// LF), its end (LF LF LF CR and six figures shifts), the short end of
// processing positions and of the list direction (LF CR), the bypass words
// of the transmission journal, and the clear text of lines without call
// signalling.
extern const char *BUFBEG, *BUFEND, *BUF1END, *buf_route, *buf_break;

// The priority letters "РАСПБ" (0..4) and the category letters "ВКМП-СИ*&" (0..8).
extern const char* s_prt;
extern const char* s_ctg;

// The full 6-digit index of a direction (0 when it has none) and its network.
int32_t getFullIndexNapr(const STB_ROUTE* stb, t_net* net);
// The 3-digit route a trunk names the direction by, and its network.
uint16_t getMagIndexNapr(const STB_ROUTE* stb, t_net* net);
// The last three digits of the full index (0 when none), and its network.
uint16_t getLocIndexNapr(const STB_ROUTE* stb, t_net* net);
// The direction's base index as six characters in t (at least 7 bytes).
void get_base_ind(const STB_ROUTE* stb, char* t);
// Position of a letter in s_prt / s_ctg, -1 when absent.
int test_prt(uint8_t s);
int test_ctg(uint8_t s);
