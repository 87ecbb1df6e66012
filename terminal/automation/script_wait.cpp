// What every waiting pass of a script does: take in what the host sent, and
// watch the keys. The one-second step of WACHT counts on the machine clock
// and lets the machine idle meanwhile, so a waiting script costs next to
// nothing and a test can move the clock on instead of waiting.
#include "platform/idle.h"
#include "platform/keyboard.h"
#include "platform/timer.h"
#include "terminal/automation/script.h"
#include "terminal/common/shell_calls.h"
#include "terminal/line/serial_driver.h"

namespace {

const ScriptLine kRealLine = {ReceiveChar, SendChar, DispatchKey, MachineMicroseconds, WaitForMachineTime};

}  // namespace

ScriptLine scriptLine = kRealLine;

void UseRealScriptLine() { scriptLine = kRealLine; }

namespace {

// A pass as a script waits: through the script's line, what the host sends
// is shown and recorded.
LinePassResult ScriptLinePass(PassTakes takes, PassKeys keys, ReceivedWindow* window) {
    LinePassRules rules;
    rules.takes       = takes;
    rules.keys        = keys;
    rules.window      = window;
    rules.receiveChar = scriptLine.receiveChar;
    rules.sendChar    = scriptLine.sendChar;
    rules.dispatchKey = scriptLine.dispatchKey;
    return LinePass(rules);
}

}  // namespace

// CTRL-C and ESC end the script; any other typed character goes to the host,
// LOCAL mode or not.
bool ScriptPass(ScriptRun& run, PassTakes takes, ReceivedWindow* window) {
    const LinePassResult pass = ScriptLinePass(takes, PassKeys::kToHostUntilStop, window);
    if (pass.stopKey) run.running = false;
    return pass.received;
}

void TakeInAll() { ScriptLinePass(PassTakes::kAll, PassKeys::kNotRead, nullptr); }

void WatchTheKeys(ScriptRun& run) { ScriptPass(run, PassTakes::kNothing); }

void WaitForMachineTime(uint64_t until) {
    while (MachineMicroseconds() < until) {
        // The key poll keeps the window and the key script going (a key stays
        // in the buffer for after the second); with nothing to do, it idles.
        if (BiosKeyWaiting()) IdleAfterEmptyPoll();
    }
}
