// Weak stand-ins for what the file layer reads and calls of the
// configuration room: an empty drive table (no drive is a network drive
// until the parameter file is read) and a status line that shows nothing.
#include "config/desln.h"
#include "config/params.h"
#include "files/needs_config.h"

__attribute__((weak)) HardDrv Devices[Q_DEVICES];
__attribute__((weak)) void inf_file(int) {}
__attribute__((weak)) uint16_t QLINES = 0;
__attribute__((weak)) DESLN* TABLIN = nullptr;
