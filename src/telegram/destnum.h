// Destination number and sender data of telegrams: the cash-desk kinds.
#pragma once

// 1 for the cash-desk kind of an advance account (3).
int is_advance(int kassa);
