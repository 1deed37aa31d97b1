// The subscribers of the circuit exchange (not built yet): the start-up
// loader of the subscriber file. Stand-in: src/pending/config/subscribers.cpp.
#pragma once

// Start-up loader of the subscriber file (not checked).
int abon_st();
