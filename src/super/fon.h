// The console process and its hot-key dispatcher: the eight system windows
// drawn at start-up, the key line, and the map from hot keys to windows
// (the windows and the key tests every room uses: console/syswin.h).
#pragma once

#include <cstdint>

#include "console/syswin.h"

void displ_start();
void zuv_fon();
