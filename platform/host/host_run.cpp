// The host's side of a run of the stand-in PC: what it sets up at the start
// and gives back at the end, the runtime directory, and the checks of the
// profile's values that name host things.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sched.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/console.h"
#include "platform/host/console/terminal.h"
#include "platform/host/display/display.h"
#include "platform/host/display/window_title.h"
#include "platform/host/headless/headless.h"
#include "platform/host/headless/key_script.h"
#include "platform/host/host.h"
#include "platform/host/lines/line_notices.h"
#include "platform/host/printer/prn_device.h"
#include "platform/machine.h"

namespace {

// The kernel's record for sched_getattr and sched_setattr (no wrapper in libc).
struct SchedulingAttributes {
    uint32_t size;
    uint32_t policy;
    uint64_t flags;
    int32_t nice;
    uint32_t priority;
    uint64_t runtime;  // for the normal policy: the time slice asked for (ns)
    uint64_t deadline;
    uint64_t period;
};

// A slice this short gives a woken thread an early virtual deadline under the
// kernel's EEVDF scheduler, so it preempts the running task at its wake-up
// instead of waiting up to a full slice (3 ms) for its turn.
constexpr uint64_t kSliceNanoseconds = 100000;

// Asks the host to end the program's sleeps on time: the timer slack (how
// late the kernel may end a sleep to batch wake-ups) down to a microsecond,
// and a short time slice, so that a wake-up at a deadline mostly runs at once
// also when every core is busy. Both need no privileges; where the host
// refuses, sleeps simply end as before.
void AskForPromptWakeups() {
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    SchedulingAttributes attributes{};
    if (syscall(SYS_sched_getattr, 0, &attributes, sizeof attributes, 0) != 0) return;
    if (attributes.policy != SCHED_OTHER) return;  // a policy the user chose is left alone
    attributes.size    = sizeof attributes;
    attributes.runtime = kSliceNanoseconds;
    syscall(SYS_sched_setattr, 0, &attributes, 0);
}

}  // namespace

void HostRunStart() {
    AskForPromptWakeups();
    ResetPrinter();
    ResetLineNotices();
    ResetWindowTitle();
    ResetTerminalInput();
    // With the picture in the starting terminal, the program's clears around it are held.
    ConsoleSetClears(Profile().output == DisplayOutput::kTerminal ? ConsoleClears::kHeld
                                                                  : ConsoleClears::kAtOnce);
    HeadlessRunnerStart();
}

void HostRunStop() {
    HostDisplayStop();
    HeadlessRunnerStop();
    TerminalRestoreModes();
}

int HostRunReport(int exitCode) { return HeadlessWriteReport(exitCode); }

bool HostPrivateDirectory(const std::string& path, std::string* problem) {
    if (path.empty()) {
        *problem = "no runtime directory";
        return false;
    }
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        *problem = path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        *problem = path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        *problem = path + ": not a directory";
        return false;
    }
    if (info.st_uid != geteuid()) {
        *problem = path + ": belongs to another user";
        return false;
    }
    // What others could write there may have been planted: such a directory is not ours alone.
    if (info.st_mode & (S_IWGRP | S_IWOTH)) {
        *problem = path + ": writable by others";
        return false;
    }
    if ((info.st_mode & 0077) != 0) chmod(path.c_str(), 0700);
    return true;
}

std::string HostDefaultRuntimeDirectory() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::string(runtime) + "/zandloop-pc";
    return "/tmp/zandloop-pc-" + std::to_string(getuid());
}

bool HostCheckPrinterSetting(std::string_view value, std::string* problem) {
    const PrinterTarget target = ParsePrinterSetting(value);
    if (target.kind != PrinterKind::kNone && target.argument.empty()) {
        *problem = "is not one of picture:DIRECTORY, file:PATH, command:COMMAND, none";
        return false;
    }
    return true;
}

bool HostCheckKeyScript(const std::string& value, std::string* problem) {
    std::string text;
    std::vector<KeyScriptStep> steps;
    return KeyScriptText(value, &text, problem) && ParseKeyScript(text, &steps, problem);
}
