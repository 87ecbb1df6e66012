// The entry of every program on the stand-in PC: read the machine profile,
// build the machine, run the program, shut the host down in order.
#include <cstdio>

#include "platform/dos.h"
#include "platform/host/host.h"
#include "platform/machine.h"
#include "platform/outside_end.h"

int main(int argc, char** argv) {
    // An end asked while the machine starts comes once it is up, with its report.
    KeepOutsideEndsDuringStartUp();
    TerminalInstallSignalHandlers(true);
    MachineProfile profile;
    if (!LoadProfile("", &profile)) return 1;
    ResolveAutoVideo(&profile, argc, argv);
    MachineStart(profile);
    const int exitCode = ProgramMain(argc, argv);
    ExitProgram(exitCode);
}
