// The clock process's body (time_diag_start), the per-second and per-minute
// work of the centre; built in clockproc.cpp (see clockproc.h).
#pragma once

void time_diag_start();
