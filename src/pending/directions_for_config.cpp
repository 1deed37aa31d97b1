// Stand-ins of the supervisor services for the line-state setter: an empty
// tone (nothing sounds) and no lines window to redraw.
#include "config/needs_directions.h"

__attribute__((weak)) extern const SSOUND SOUND_REQUEST[] = {{0, 0}};
__attribute__((weak)) void line_displ() {}
