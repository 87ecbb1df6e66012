// The entry of every program on the stand-in PC: read the machine profile,
// build the machine, run the program, shut the host down in order.
#include <cstdio>

#include "platform/dos.h"
#include "platform/machine.h"

int main(int argc, char** argv) {
    MachineProfile profile;
    if (!LoadProfile("", &profile)) return 1;
    ResolveAutoVideo(&profile, argc, argv);
    MachineStart(profile);
    const int exitCode = ProgramMain(argc, argv);
    ExitProgram(exitCode);
}
