// ALT-S: "Scriptfile", the name asked for, then the script run.
#include <string>

#include "terminal/automation/logfile.h"
#include "terminal/automation/script.h"
#include "terminal/common/beep.h"
#include "terminal/common/control_codes.h"
#include "terminal/common/shell_calls.h"
#include "terminal/display/decoder.h"

std::string ScriptFileName(std::string_view typed) { return TypedFileName(typed, ".ZLS"); }

void ScriptPrompt() {
    SaveScreen();
    DrawMenuTitle("Scriptfile");
    PutText("\033ENaam scriptfile:\033C");
    PutChar(kCursorOn);
    const std::string name = ScriptFileName(EditLine());
    PutChar(kCursorOff);
    if (name.empty()) {
        Beep();
        RestoreScreen();
        return;
    }
    RestoreScreen();
    RunScript(name);
}
