// The host's side of a run of the stand-in PC: what it sets up at the start
// and gives back at the end, the runtime directory, and the checks of the
// profile's values that name host things.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/display.h"
#include "platform/host/headless.h"
#include "platform/host/host.h"
#include "platform/host/key_script.h"
#include "platform/host/line_notices.h"
#include "platform/host/printer/prn_device.h"
#include "platform/host/terminal.h"

void HostRunStart() {
    HostAskForPromptWakeups();
    ResetPrinter();
    ResetLineNotices();
    ResetTerminalInput();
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
    struct stat info{};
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
