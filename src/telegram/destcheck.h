// The destination number and the sender data of a telegram typed on an
// operator position: whether the sender data the payment needs are there
// (advance accounts and their series, telephone numbers on telephone
// acceptance), whether the destination number has its form and leads
// somewhere, the sender data kept for the passport and the text, and the
// advance series opened and closed between telegrams.
//
// Results are the operator's message codes: 0 passed; 3 sender data
// required; 10 an advance series is still open; 18 sender data of a
// telegram that is not advance; 4 destination number required; 12 no such
// destination; 17 an index of the enquiry service. Nothing here waits.
#pragma once

#include <cstdint>

class STB_ROUTE;

int analiz_series();
// Checks the number section and may shorten it to its first word or drop it.
int analiz_nabor();
// The sender data of the input (at most 139 bytes) into the line's
// data_give; without sender data the series' data stay.
void form_data_give();
// Opens or closes the advance series after a telegram was stored.
void put_series();
// A destination number form: empty, six digits, or six digits and "-".
int number_nabor(const char* s, int dlina);
// The number section of a telephone-acceptance line: a number, optionally
// followed by a second one (kept in tel_number); *dl gets the first's length.
int tel_number_nabor(int* dl);
// The number section names one of the 6-digit indexes of direction stb.
int number_serv_ndr(const STB_ROUTE* stb);
// The first word of the sender data: digits and "-" with a digit (a
// telephone number); digits only (an account).
int number_tel();
int number_avans();
// 1 for the cash-desk kind of an advance account (3).
int is_advance(int kassa);
// The first six bytes of the number section read as a number (its
// destination index); 0 without a number section.
int32_t nabor_index();
