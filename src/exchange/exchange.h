// Circuit exchange and subscriber-telegraph trunks (not built yet): what other rooms call of it.
// Stand-ins: src/pending/.
#pragma once

// Process bodies: subscriber-telegraph trunks, exchange subscriber lines
// and trunks, exchange delivery lines.
void at_zuv();
void dial_ckk();
void proc_ckk();
