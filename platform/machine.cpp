// Building the stand-in PC from the profile, and taking it down in order:
// device threads first (so no handler runs into a machine being dismantled),
// then the window and the adapter, then the terminal's modes. MachineStop is
// idempotent and also runs at exit, however the program ends.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include <sys/stat.h>

#include "platform/bios.h"
#include "platform/bios_data_area.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/host/display.h"
#include "platform/host/headless.h"
#include "platform/host/line_notices.h"
#include "platform/host/printer/prn_device.h"
#include "platform/host/terminal.h"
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
    bool running = false;
    bool stopRegisteredAtExit = false;
    int exitsInProgress = 0;
    bool ctrlBreakChecking = true;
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
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        machine.runtimeDirectoryProblem = "runtime directory " + path + " cannot be made";
    } else {
        struct stat info{};
        if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) {
            machine.runtimeDirectoryProblem = "runtime directory " + path + " is not a directory of this user";
        } else {
            if ((info.st_mode & 0077) != 0) chmod(path.c_str(), 0700);
            return;
        }
    }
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
    ResetPrinter();
    ResetIdleState();
    ResetLoop();
    ResetLineNotices();
    KeyboardJoinLoop();
    ResetTerminalInput();
    machine.ctrlBreakChecking = true;
    ResetOutsideEnd();
    TerminalInstallSignalHandlers(true);
    if (!machine.stopRegisteredAtExit) {
        machine.stopRegisteredAtExit = true;
        std::atexit(StopAtExit);
    }
    machine.running = true;
    HeadlessRunnerStart();
    VideoAdapterStart();
    SerialPortsStart();
}

void MachineStop() {
    if (!machine.running) return;
    machine.running = false;
    SerialPortsStop();
    HostDisplayStop();
    VideoAdapterStop();
    HeadlessRunnerStop();
    SpeakerOff();
    ResetConsole();
    TerminalRestoreModes();
    UseManualMachineClock(false);
}

void ExitProgram(int exitCode) {
    // Called again while exiting (from an atexit handler): end at once.
    if (machine.exitsInProgress++ > 0) {
        MachineStop();
        std::fflush(nullptr);
        _exit(exitCode);
    }
    exitCode = HeadlessWriteReport(exitCode);
    MachineStop();
    std::fflush(nullptr);
    std::exit(exitCode);
}

const std::string& RuntimeDirectoryProblem() { return machine.runtimeDirectoryProblem; }

void SetCtrlBreakChecking(bool on) {
    machine.ctrlBreakChecking = on;
    TerminalInstallSignalHandlers(on);
}
