// Telegram processing and tariffing (not built yet): what other rooms call of it.
// Stand-ins: src/pending/.
#pragma once

// Process body of the operator and ordinary telegraph lines.
void proc1();
