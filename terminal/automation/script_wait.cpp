// What every waiting pass of a script does: take in what the host sent, and
// watch the keys. The one-second step of WACHT counts on the machine clock
// and lets the machine idle meanwhile, so a waiting script costs next to
// nothing and a test can move the clock on instead of waiting.
#include "platform/idle.h"
#include "platform/keyboard.h"
#include "platform/timer.h"
#include "terminal/automation/logfile.h"
#include "terminal/automation/script.h"
#include "terminal/common/control_codes.h"
#include "terminal/common/shell_calls.h"
#include "terminal/display/decoder.h"
#include "terminal/line/serial_driver.h"

namespace {

constexpr uint8_t kCtrlC = 0x03;

}  // namespace

namespace {

const ScriptLine kRealLine = {ReceiveChar, SendChar, DispatchKey, MachineMicroseconds, WaitForMachineTime};

}  // namespace

ScriptLine scriptLine = kRealLine;

void UseRealScriptLine() { scriptLine = kRealLine; }

bool TakeInOne(uint8_t* ch) {
    if (!scriptLine.receiveChar(ch)) {
        LogfileLineQuiet();
        return false;
    }
    PutChar(*ch);
    if (LogState == 2 && *ch != kLogEndOfFile) LogReceivedChar(*ch);
    return true;
}

void TakeInAll() {
    uint8_t ch = 0;
    while (TakeInOne(&ch)) {
    }
}

void WatchTheKeys(ScriptRun& run) {
    uint8_t key = 0;
    if (!scriptLine.dispatchKey(&key)) return;
    if (key == kCtrlC || key == kEscape) run.running = false;
    else scriptLine.sendChar(key);  // LOCAL mode or not
}

void WaitForMachineTime(uint64_t until) {
    while (MachineMicroseconds() < until) {
        // The key poll keeps the window and the key script going (a key stays
        // in the buffer for after the second); with nothing to do, it idles.
        if (BiosKeyWaiting()) IdleAfterEmptyPoll();
    }
}
