// Number input and abbreviated numbers (number.cpp): the category and
// number a caller sends after the centre's answer, the special forms of
// the number (direct call, abbreviated numbers and their commands, scheme
// calls), the centre's own service numbers, and the records of the
// abbreviated-number file.
#pragma once

#include <cstdint>

#include "exchange/line.h"
#include "tables/types.h"

class STB_ROUTE;

int get_number_abat();
// 1 taken, -1 time-out, -2 cleared, -3 a category the direction refuses.
int get_ctg(char* buf, const STB_ROUTE* stb, t_net* net, logical mtk);
// The characters taken, -1 error or time-out, -2 cleared; buf holds 219.
int get_number(char* buf, const STB_ROUTE* stb, logical mtk, t_service* SRV);
// 0 or 3 accepted; 1 a text could not be sent; 2 bad number or empty
// entry; 4 file error.
int anl_number_abat(const char* number, char* enumber);
// 0..4 the test texts, 5 answer-back, 6 echo, 7 system, 8 telegram
// reception, -1 none.
int test_sys_number(const char* nmb);
logical isINTELEX(uint32_t numb);
// Entry n (0-based) of owner `line`: 0 found, 2 empty, 4 file error (an
// owner outside the file's 1,000 included); text holds AT_MAX_DL_NUMBER.
int get_cokr(int line, int n, char* text);
// 0, or 4 file error (an owner outside the file included).
int put_cokr(int line, int n, const char* text);
// "GA" after the category.
void put_GA_N(const STB_ROUTE* stb);
// TRUE on a trunk whose direction's route is one of the exchange's own
// (the conversation's, talk.cpp).
logical isAT_ROUTE_LOC_LINE(int line);
