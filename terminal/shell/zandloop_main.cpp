#include "platform/machine.h"
#include "terminal/shell/main_block.h"

int ProgramMain(int argc, char** argv) { return RunZandloop(argc, argv); }
