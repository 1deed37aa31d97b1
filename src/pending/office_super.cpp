// Stand-in of the office lines for the start-up: no templates to load yet.
#include "office/office.h"

__attribute__((weak)) int InitTemplateKwitRItlnPT() { return 0; }
