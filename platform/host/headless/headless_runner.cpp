// The key script runner: the stand-in PC's keys from the key script of the
// profile ([headless] keys), for tests and unattended runs. Headless it is
// the only source of keys; with a window, a script (when there is one) types
// into the window through the window's own key handling, as a person would.
// The script is carried out only while the program asks for keys, so a run
// goes the same way however fast the host is; when the script ends the
// runner presses ALT-X, then ESC, and at last ends the program itself, so
// an unattended run always ends.
#include <csignal>
#include <cstdio>
#include <sys/stat.h>

#include "platform/dos.h"
#include "platform/host/display/display.h"
#include "platform/host/files/safe_file.h"
#include "platform/host/headless/headless.h"
#include "platform/host/headless/headless_feed.h"
#include "platform/host/host.h"
#include "platform/host/lines/line_notices.h"
#include "platform/host/pictures/png.h"
#include "platform/host/printer/prn_device.h"
#include "platform/idle.h"
#include "platform/machine.h"
#include "platform/machine_loop.h"
#include "platform/outside_end.h"
#include "platform/speaker.h"
#include "platform/timer.h"

namespace {

// One wait at a time: the caller polls the window (and any key typed there) between them.
constexpr uint64_t kLongestWaitMicros = 5000;
// How often a file that the script waits for is looked for.
constexpr uint64_t kFileLookMicros = 2000;

// A run whose pictures or report could not be written ends with this code
// (that of "cannot create output file"), whatever the program's own.
constexpr int kExitOutputFailed = 73;

struct Runner {
    bool active = false;
    HeadlessFeed feed;
    int shotsFailed   = 0;
    uint64_t nextDue  = kNoDeadline;  // when the script wants to go on, as last asked
    bool awaitingFile = false;        // another program is to make a file: the wait is on the outside
    std::string reportLines;          // the program's own, for the report
};
Runner runner;

// An idle program sleeps in the loop's host wait: it must wake when the script goes on.
void WatchScript(void*, uint64_t, LoopWaitSet* set) {
    if (!runner.active) return;
    WakeAt(set, runner.nextDue);
    if (runner.awaitingFile) set->outside = true;
}

void TakeScreenshot(const std::string& name) {
    const std::string path       = HeadlessScreenshotPath(name);
    const std::string& directory = Profile().screenshotDirectory;
    if (path != name && !directory.empty()) mkdir(directory.c_str(), 0755);  // the first shot makes it
    std::string error;
    if (WriteScreenshotPng(path, &error)) {
        std::fprintf(stderr, "screenshot: %s\n", path.c_str());
    } else {
        std::fprintf(stderr, "screenshot %s not written: %s\n", path.c_str(), error.c_str());
        ++runner.shotsFailed;
    }
}

}  // namespace

std::string HeadlessScreenshotPath(const std::string& name) {
    if (name.empty() || name.front() == '/') return name;
    const std::string& directory = Profile().screenshotDirectory;
    if (directory.empty() || directory == ".") return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

void HeadlessRunnerStart() {
    runner = Runner{};
    // A window is driven by a script only when there is one; headless, an empty
    // script still ends the run in order (ALT-X at once).
    const bool headless = Profile().output == DisplayOutput::kHeadless;
    if (!headless && Profile().keyScript.empty()) return;
    std::string text, error;
    if (!KeyScriptText(Profile().keyScript, &text, &error) ||
        !ParseKeyScript(text, &runner.feed.steps, &error)) {
        std::fprintf(stderr, "headless: the key script is not used: %s\n", error.c_str());
        runner.feed.steps.clear();
    }
    runner.feed.keyDelayMs = Profile().keyDelayMs;
    runner.active          = true;
    LoopClient client;
    client.context = &runner;
    client.watch   = WatchScript;
    AddLoopClient(client);
}

void HeadlessRunnerStop() {
    runner.active = false;
    RemoveLoopClient(&runner);
}

void AddReportLine(const std::string& line) { runner.reportLines += line + "\n"; }

bool HeadlessRunnerActive() { return runner.active; }

void HeadlessKeyWanted(bool wait) {
    for (;;) {
        const uint64_t now    = MachineMicroseconds();
        HeadlessAction action = NextHeadlessAction(runner.feed, now, LastSerialReceiveMicroseconds());
        runner.awaitingFile   = false;
        switch (action.kind) {
        case HeadlessAction::Kind::kKey:
            runner.nextDue = kNoDeadline;
            if (!HostWindowTypeKey(action.key.ascii, action.key.scanCode))
                PushBiosKey(action.key.ascii, action.key.scanCode);
            return;
        case HeadlessAction::Kind::kShot: TakeScreenshot(action.file); break;
        case HeadlessAction::Kind::kClock: AdvanceMachineClock(action.milliseconds); break;
        case HeadlessAction::Kind::kFile:
            if (HostEntryExists(action.file)) {
                HeadlessFileFound(runner.feed);
                break;
            }
            runner.awaitingFile = true;
            runner.nextDue      = now + kFileLookMicros;
            if (wait) LoopHostWait(kFileLookMicros);
            return;
        case HeadlessAction::Kind::kEnd:
            std::fprintf(stderr,
                         "headless: the key script has ended and the program still asks for keys "
                         "after ALT-X and %u ESC; ending it\n",
                         kEscapesAfterScript);
            // As an end from outside: the program's handler keeps what it must (pages in a recovery file).
            if (RequestOutsideEnd(SIGTERM)) ServiceOutsideEnd();
            ExitProgram(0);
        case HeadlessAction::Kind::kWait: {
            runner.nextDue = action.untilMicros;
            if (!wait) return;
            const uint64_t left = action.untilMicros > now ? action.untilMicros - now : 0;
            LoopHostWait(left < kLongestWaitMicros ? left : kLongestWaitMicros);
            return;
        }
        }
    }
}

int HeadlessWriteReport(int exitCode) {
    if (runner.shotsFailed > 0) {
        std::fprintf(stderr, "headless: %d screenshot%s not written; the run ends with exit code %d\n",
                     runner.shotsFailed, runner.shotsFailed == 1 ? "" : "s", kExitOutputFailed);
        exitCode = kExitOutputFailed;
    }
    const std::string& path = Profile().reportFile;
    if (path.empty()) return exitCode;
    std::string report = "beeps=" + std::to_string(SpeakerToneCount()) + "\n";
    report += "printer_failures=" + std::to_string(PrinterFailureCount()) + "\n";
    report += "line_faults=" + std::to_string(LineNoticeCount()) + "\n";
    if (runner.shotsFailed > 0) report += "screenshots_failed=" + std::to_string(runner.shotsFailed) + "\n";
    report += runner.reportLines;
    report += "exit=" + std::to_string(exitCode) + "\n";
    std::string error;
    if (!WriteWholeFile(path, report, &error)) {
        std::fprintf(stderr, "headless: the report is not written: %s\n", error.c_str());
        return exitCode == 0 ? kExitOutputFailed : exitCode;
    }
    return exitCode;
}
