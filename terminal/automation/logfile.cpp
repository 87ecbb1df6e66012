// Recording into the logfile, and what happens when the disk refuses it.
#include "terminal/automation/logfile.h"

#include <cstdlib>

#include "platform/console.h"
#include "platform/machine.h"
#include "terminal/automation/script_message.h"
#include "terminal/common/beep.h"
#include "terminal/common/shell_calls.h"

uint8_t LogState     = 0;
LogfileState logfile = {};

namespace {

// However the program ends (also without CloseDown, as when the headless
// runner gives up on it), what was recorded reaches the file. The terminal
// is given back by then: a write that fails is said on standard error.
void WriteOutAtExit() {
    if (logfile.handle >= 0 && !logfile.pending.empty() &&
        DosWrite(logfile.handle, logfile.pending.data(), logfile.pending.size()) != kDosOk) {
        const std::string line = LogfileEndFailedText(logfile.name) + "\r\n";
        DosWrite(kDosStandardError, line.data(), line.size());
    }
    logfile.pending.clear();
}

void RegisterExitWriteOut() {
    static bool registered = false;
    if (!registered) registered = std::atexit(WriteOutAtExit) == 0;
}

// The file is closed already: no logfile, a beep and the message; the terminal
// goes on. Once graphics are left the program is ending: the text screen
// names the file whose last part is missing.
void ReportRecordingStopped() {
    const std::string name = logfile.name;
    logfile                = LogfileState{};
    LogState               = 0;
    Beep();
    if (GraphicsEntered()) {
        ShowScriptMessage(kLogWriteFailed);
        return;
    }
    ConsoleWriteLine(LogfileEndFailedText(name));
    AddReportLine("logfile_failed=" + name);
}

// Closes the file with what it holds.
void StopRecordingAfterFailure() {
    DosClose(logfile.handle);
    ReportRecordingStopped();
}

// False (and recording stopped) when the file refuses the bytes.
bool WriteOutPending() {
    if (logfile.pending.empty() || logfile.handle < 0) return true;
    const int error = DosWrite(logfile.handle, logfile.pending.data(), logfile.pending.size());
    logfile.pending.clear();
    if (error == kDosOk) return true;
    StopRecordingAfterFailure();
    return false;
}

}  // namespace

bool OpenLogfile(std::string_view name) {
    if (LogState != 0) return false;
    const DosOpenMode mode = DosFileExists(name) ? DosOpenMode::kAppend : DosOpenMode::kCreate;
    DosHandle handle       = -1;
    if (DosOpen(name, mode, &handle) != kDosOk) return false;
    logfile  = LogfileState{handle, {}, std::string(name)};
    LogState = 2;
    RegisterExitWriteOut();
    return true;
}

std::string LogfileEndFailedText(std::string_view name) {
    return "Logfile " + std::string(name) + " niet helemaal geschreven: het laatste deel ontbreekt";
}

void LogReceivedChar(uint8_t c) {
    if (LogState != 2 || c == kLogEndOfFile) return;
    logfile.pending.push_back(static_cast<char>(c));
    if (logfile.pending.size() >= kLogBufferBytes) WriteOutPending();
}

void LogText(std::string_view bytes) {
    for (char c : bytes) LogReceivedChar(static_cast<uint8_t>(c));
}

void LogfileLineQuiet() {
    if (!logfile.pending.empty()) WriteOutPending();
}

void CloseLogfile() {
    if (logfile.handle >= 0) {
        if (!WriteOutPending()) return;  // already closed, and said so
        if (DosClose(logfile.handle) != kDosOk) {
            ReportRecordingStopped();
            return;
        }
    }
    logfile  = LogfileState{};
    LogState = 0;
}

std::string TypedFileName(std::string_view typed, std::string_view extension) {
    std::string name(typed.substr(0, kTypedFileNameLength));
    if (!name.empty() && name.find('.') == std::string::npos) name += extension;
    if (name.size() > kTypedFileNameLength) name.resize(kTypedFileNameLength);
    return name;
}

std::string LogfileName(std::string_view typed) { return TypedFileName(typed, ".ZLL"); }
