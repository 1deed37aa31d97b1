// PAR_PROC: the process body and stack request of every line type, read by
// the start-up when it creates the line processes and by the line-to-
// direction operations when a line's process is restarted. The kernel gives
// every process the same stack whatever stksize says.
#pragma once

#include "kernel/kernel.h"
#include "tables/types.h"

struct SPAR_PROC {
  proc_body fun;  // body without arguments that never returns; null for tln_NULL
  int stksize;    // stack request
};

extern const SPAR_PROC PAR_PROC[Q_TPLN];
