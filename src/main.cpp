// The centre's program: everything happens in zuv_main.
#include "run/run.h"
#include "super/start.h"

int main(int argc, char** argv) { return zuv_main(argc, argv); }
