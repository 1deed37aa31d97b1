// The line parameter editor (not built yet): what other rooms call of it.
// Stand-in: src/pending/config/lineparam.cpp.
#pragma once

// Writes one protocol line with the time "hh:mm " in front.
void toProtocol(const char* text);
