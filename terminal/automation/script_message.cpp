#include "terminal/automation/script_message.h"

#include <string>

#include "terminal/automation/logfile.h"
#include "terminal/display/decoder.h"
#include "terminal/shell/key_dispatch.h"

namespace {

// DC4, RS, VT (from row 1 up wraps to row 24), a cell the decoder passes over, ESC A.
constexpr std::string_view kToRow24InRed = "\x14\x1E\x0B\x19\x1B" "A";

}  // namespace

void ShowScriptMessage(std::string_view message) {
    const int column   = decoder.cursorColumn;
    const int row      = decoder.cursorRow;
    const bool visible = decoder.cursorVisible;
    PutText(kToRow24InRed);
    PutText(message);
    SetCursor(column, row);
    if (visible) PutChar(kCursorOn);
    if (LogState == 2) {
        LogText(kToRow24InRed);
        LogText(message);
        LogText("\r\n");
    }
}
