// Stand-in of the window not built yet (config/windows.h): the attention
// list draws nothing.
#include "config/windows.h"

// The attention-list window draws nothing.
void pbk_screen() {}
