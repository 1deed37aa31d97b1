// Immediate acceptance of answer and crypt telegrams typed on an operator
// position (not built yet; stand-in src/pending/telegram/answer.cpp).
#pragma once

// Forms, stores and journals the typed answer or crypt telegram of the
// event's line and puts the acceptance message into its buf; 1 stored, 0
// refused (the refusal in buf).
int owt_process();
