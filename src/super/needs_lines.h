// What start and stop call of the line layer and the driver (src/lines/)
// until their headers carry these names. Weak stand-ins:
// src/pending/lines_for_super.cpp.
#pragma once

#include <cstdint>

// Starts the driver with the port configuration file: 1, or 0.
int rs_start();
// The line layer's tables for count slots: 0, or 2 when memory is short.
int RSL_START(int count);
// Clears every commutation of a port (shutdown).
void clear_commut(int port);
// Sends the start-of-work byte to the exchange lines after 500 ms.
void LoadParLine();
// Numbers of ports and devices found by the driver.
extern int16_t Q_CHANEL, Q_DEVICE;
