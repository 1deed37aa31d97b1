// Stand-ins of the operator's console (operator/operator.h): no line is
// watched, no measurement runs.
#include "operator/operator.h"

__attribute__((weak)) int16_t PR_PEREX = -1;
__attribute__((weak)) int16_t PR_SHLEIF = -1;
__attribute__((weak)) int16_t RG_PEREX_R = 0;
__attribute__((weak)) int16_t IsMsr = 0;
__attribute__((weak)) int16_t IsStartOnd = 0;
