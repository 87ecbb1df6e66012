#include "terminal/automation/script_message.h"

#include <string>

#include "terminal/automation/logfile.h"
#include "terminal/common/control_codes.h"
#include "terminal/common/shell_calls.h"
#include "terminal/display/decoder.h"

namespace {

// DC4, RS, VT (from row 1 up wraps to row 24); then row 24 blanked, so that
// nothing of an older message is left beside this one; then a cell the decoder
// passes over and ESC A.
constexpr std::string_view kToRow24  = "\x14\x1E\x0B";
constexpr std::string_view kBlankRow = "\x1B\n";
constexpr std::string_view kInRed    = "\x19\033A";

}  // namespace

void ShowScriptMessage(std::string_view message) {
    const int column   = decoder.cursorColumn;
    const int row      = decoder.cursorRow;
    const bool visible = decoder.cursorVisible;
    PutText(kToRow24);
    BlankMessageRow();
    PutText(kInRed);
    PutText(message);
    SetCursor(column, row);
    if (visible) PutChar(kCursorOn);
    if (LogState == 2) {
        // The replay blanks the row too.
        LogText(kToRow24);
        LogText(kBlankRow);
        LogText(kInRed);
        LogText(message);
        LogText("\r\n");
    }
}
