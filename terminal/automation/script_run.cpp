// RunScript: the file read line by line, a pending jump taken when the next
// line has been read, every line carried out, and the closing message.
#include <string>

#include "terminal/automation/script.h"
#include "terminal/automation/script_message.h"

namespace {

constexpr std::string_view kReadFailed = "Script niet te lezen";

enum class JumpResult { kJumped, kAtLabelLine, kNotFound };

// A label passed before: reading goes on after its line. Else the label is
// looked for further down, from the line just read on.
JumpResult TakeJump(ScriptRun& run, std::string& line) {
    for (int i = run.labels.count - 1; i >= 0; --i) {
        const ScriptLabel& label = run.labels.slot[static_cast<size_t>(i)];
        if (label.name != run.jumpTarget) continue;
        run.jumpPending = false;
        SeekScript(&run.file, label.position);
        run.lineNumber = label.lineNumber;
        // A loop of jumps may wait for nothing at all: the keys are watched
        // here too, so CTRL-C and ESC still end it (and the machine may idle).
        WatchTheKeys(run);
        return JumpResult::kJumped;
    }
    const int64_t remembered = run.lineNumber;
    while (line != run.jumpTarget) {
        const bool read = ReadScriptLine(&run.file, &line);
        if (read) ++run.lineNumber;
        if (run.file.readFailed) {
            run.message = kReadFailed;  // on the line that could not be read
            return JumpResult::kNotFound;
        }
        if (!read) {
            run.message    = "Sprong niet gevonden";
            run.lineNumber = remembered;
            return JumpResult::kNotFound;
        }
    }
    run.jumpPending = false;
    return JumpResult::kAtLabelLine;
}

}  // namespace

void RunScript(std::string_view name) {
    ScriptRun run;
    const bool opened = OpenScriptFile(name, &run.file);
    if (!opened) {
        run.message = "Script " + std::string(name) + " niet gevonden";
    } else {
        std::string line;
        while (!ScriptAtEnd(&run.file) && run.running && run.message.empty()) {
            if (!ReadScriptLine(&run.file, &line)) break;
            ++run.lineNumber;
            if (run.file.readFailed) break;  // a line not read whole is not run
            if (run.jumpPending) {
                const JumpResult jump = TakeJump(run, line);
                if (jump != JumpResult::kAtLabelLine) continue;
            }
            ExecuteScriptLine(run, line);
        }
        if (run.file.readFailed && run.message.empty()) run.message = kReadFailed;
        CloseScriptFile(&run.file);
    }
    if (run.message.empty() && !run.running) run.message = "Script afgebroken";
    if (!run.message.empty() && opened) run.message += " op regel " + std::to_string(run.lineNumber);
    if (run.message.size() > kScriptMessageLength) run.message.resize(kScriptMessageLength);
    if (!run.message.empty()) ShowScriptMessage(run.message);
    if (run.audit >= 0) DosClose(run.audit);
}
