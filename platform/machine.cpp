// Building the stand-in PC from the profile, and taking it down in order:
// the lines first (so no handler runs into a machine being dismantled),
// then the window and the adapter, then the terminal's modes. MachineStop is
// idempotent and also runs at exit, however the program ends.
#include <cstdio>
#include <cstdlib>

#include "platform/bios.h"
#include "platform/bios_data_area.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/host/host.h"
#include "platform/idle.h"
#include "platform/interrupts.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/machine_clock.h"
#include "platform/machine_loop.h"
#include "platform/machine_profile_internal.h"
#include "platform/memory.h"
#include "platform/outside_end.h"
#include "platform/serial.h"
#include "platform/speaker.h"
#include "platform/video.h"

namespace {

struct Machine {
    bool running              = false;
    bool stopRegisteredAtExit = false;
    int exitsInProgress       = 0;
    bool ctrlBreakChecking    = true;
    std::string runtimeDirectoryProblem;
};
Machine machine;

// The runtime directory holds state shared by the programs (the COM port table):
// it must be ours alone. Anything else there (another user's directory, a link)
// is refused, and the state is then not kept.
void PrepareRuntimeDirectory() {
    MachineProfile& profile = MutableProfile();
    const std::string& path = profile.runtimeDirectory;
    machine.runtimeDirectoryProblem.clear();
    if (path.empty()) return;
    std::string problem;
    if (HostPrivateDirectory(path, &problem)) return;
    machine.runtimeDirectoryProblem = "runtime directory " + problem;
    std::fprintf(stderr, "%s; shared state is not kept\n", machine.runtimeDirectoryProblem.c_str());
    profile.runtimeDirectory.clear();
}

void StopAtExit() { MachineStop(); }

}  // namespace

void MachineStart(const MachineProfile& profile) {
    if (machine.running) MachineStop();
    SetCurrentProfile(profile);
    PrepareRuntimeDirectory();
    RestartMachineClock();
    ResetConventionalMemory();
    ResetBiosDataArea();
    ResetBiosServices();
    ClearInterruptVectors();
    ResetInterruptController();
    ClearBiosKeyBuffer();
    ResetSpeaker();
    ResetIdleState();
    ResetLoop();
    KeyboardJoinLoop();
    machine.ctrlBreakChecking = true;
    ResetOutsideEnd();
    TerminalInstallSignalHandlers(true);
    if (!machine.stopRegisteredAtExit) {
        machine.stopRegisteredAtExit = true;
        std::atexit(StopAtExit);
    }
    machine.running = true;
    HostRunStart();
    VideoAdapterStart();
    SerialPortsStart();
    EndStartUpOfOutsideEnds();
}

void MachineStop() {
    if (!machine.running) return;
    machine.running = false;
    SerialPortsStop();
    HostRunStop();
    VideoAdapterStop();
    SpeakerOff();
    ResetConsole();
    UseManualMachineClock(false);
}

void ExitProgram(int exitCode) {
    // Called again while exiting (from an atexit handler): end at once.
    if (machine.exitsInProgress++ > 0) {
        MachineStop();
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    exitCode = HostRunReport(exitCode);
    MachineStop();
    std::fflush(nullptr);
    std::exit(exitCode);
}

const std::string& RuntimeDirectoryProblem() { return machine.runtimeDirectoryProblem; }

void SetCtrlBreakChecking(bool on) {
    machine.ctrlBreakChecking = on;
    TerminalInstallSignalHandlers(on);
}
