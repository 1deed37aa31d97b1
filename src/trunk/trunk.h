// Trunks between switching centres (not built yet): what other rooms call of it.
// Stand-ins: src/pending/trunk/trunk.cpp.
#pragma once

// Process body of trunks between centres.
void proc4();

struct t_pascom;
// What the line-processing library hands to the trunk line while it waits
// on one: a command event (2), the end of output (2).
int f0_comm_sys4();
int f0_state_end(int line);
// The state of the transmission directions for a passport's route or
// scheme, a new text the caller frees; null when there is none.
char* f0_diag_canal(const t_pascom* p);
// The journal line of a telegram (out 0 received, otherwise sent), a new
// text the caller frees; null when there is none.
char* form_jour(const t_pascom* p, int out);
