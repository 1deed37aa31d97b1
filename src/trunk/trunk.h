// Trunks between switching centres (not built yet): what other rooms call of it.
// Stand-ins: src/pending/trunk/trunk.cpp.
#pragma once

// Process body of trunks between centres.
void proc4();
