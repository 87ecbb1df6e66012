// The one line pass behind every loop that waits on the line.
#include "terminal/automation/logfile.h"
#include "terminal/common/control_codes.h"
#include "terminal/common/settings.h"
#include "terminal/common/shell_calls.h"
#include "terminal/display/decoder.h"
#include "terminal/line/line_notices.h"
#include "terminal/line/serial_driver.h"

namespace {

constexpr uint8_t kCtrlC = 0x03;

// What the host sent: shown, and as the rules say put in the window, looked
// at and recorded; a line found quiet writes the logfile out.
void TakeIn(const LinePassRules& rules, LinePassResult& result) {
    bool (*receiveChar)(uint8_t*) = rules.receiveChar ? rules.receiveChar : ReceiveChar;
    uint8_t c                     = 0;
    for (;;) {
        if (!receiveChar(&c)) {
            if (rules.logs) LogfileLineQuiet();  // what was recorded reaches the file while nothing comes
            if (rules.lineNotices) ShowLineNotices();  // after what the line brought before its end
            return;
        }
        result.received = true;
        if (rules.window) TakeIntoWindow(*rules.window, c);
        PutChar(c);
        if (rules.logs) LogReceivedChar(c);
        if (rules.window && rules.onReceived && rules.onReceived(*rules.window)) result.done = true;
        if (rules.takes == PassTakes::kOne) return;
    }
}

// One key from the dispatcher, where the rules read the keys.
void WatchKeys(const LinePassRules& rules, LinePassResult& result) {
    void (*sendChar)(uint8_t)     = rules.sendChar ? rules.sendChar : SendChar;
    bool (*dispatchKey)(uint8_t*) = rules.dispatchKey ? rules.dispatchKey : DispatchKey;
    uint8_t key                   = 0;
    if (rules.keys == PassKeys::kNotRead || !dispatchKey(&key)) return;
    if (rules.keys == PassKeys::kTyped) {
        if (settings.localMode) PutChar(key);
        else sendChar(key);
        return;
    }
    if (key == kCtrlC || key == kEscape) result.stopKey = true;  // nothing is sent
    else sendChar(key);
}

}  // namespace

LinePassResult LinePass(const LinePassRules& rules) {
    LinePassResult result;
    if (rules.takes != PassTakes::kNothing) TakeIn(rules, result);
    WatchKeys(rules, result);
    return result;
}
