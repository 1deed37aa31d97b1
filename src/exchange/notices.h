// The delivery notices (notices.cpp) beyond what other rooms call of them
// (exchange/exchange.h): the readers of a notice's address and the notice
// itself.
#pragma once

#include <cstdint>

#include "tables/types.h"

struct t_pascom;

// The number after the first blank of the first `size` characters of t
// (six characters read as a number), 0 when there is none.
int32_t findroin(const char* t, int size);
// The subscriber number behind an answer-back mark: within 20 characters,
// the first run of digits when it has six of them, else the next run
// (at most six digits); 0 when the text ends first.
int32_t find_nmb_ao(const char* a);
// Builds and stores the notice of delivery of the telegram pass whose
// delivered text is t (cut at its reference's ')'), addressed to roindex on
// network net_op, or to the number in the reference when roindex is 0.
void form_serv_YB(t_pascom* pass, char* t, t_net net_op, int32_t roindex);
