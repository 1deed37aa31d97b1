// Telegram processing and tariffing (not built yet): what other rooms call of it.
// Stand-ins: src/pending/telegram.cpp.
#pragma once

// Process body of the operator and ordinary telegraph lines.
void proc1();

// Start-up loaders of the country and index table and of the tariff codes
// file (results not checked).
int count_st();
int proc1_st_cod();
