// Stand-ins of the distortion generator and meter (operator/perexw.h) until
// they are built: neither mode starts, no result is taken, nothing counted.
#include "operator/perexw.h"

int16_t PerCent = 0;
uint32_t NBytesMsr = 0;
int16_t IsStartMsr = 0;

void GenErr() {}
void MsrErr() {}
void Msr_result(uint8_t) {}
void Msr_count() {}
