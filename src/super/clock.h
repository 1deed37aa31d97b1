// The clock process (body time_diag_start): the per-second and per-minute
// work of the centre. Not built yet: src/pending/super_clock.cpp holds its
// stand-in.
#pragma once

void time_diag_start();
