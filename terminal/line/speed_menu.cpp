// The line speed menu and SetLineSpeed.
#include <string>

#include "platform/console.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "terminal/common/beep.h"
#include "terminal/common/control_codes.h"
#include "terminal/common/settings.h"
#include "terminal/common/shell_calls.h"
#include "terminal/display/decoder.h"
#include "terminal/line/serial_driver.h"
#include "terminal/line/speed_menu.h"

const SpeedMenuEntry SpeedMenuEntries[kSpeedMenuEntryCount + 1] = {
    {"", 0},        {"300", 300},           {"1200", 1200},        {"2400", 2400},        {"4800", 4800},
    {"9600", 9600}, {"1200/75 Soft", 1200}, {"1200/75 Ext", 1200}, {"1200/75 CTS", 1200},
};

namespace {

constexpr int kSoftwareSplitEntry = 6;
constexpr int kExternalSplitEntry = 7;
constexpr int kCtsSplitEntry      = 8;

}  // namespace

void SpeedMenu() {
    SaveScreen();
    DrawMenuTitle("Baudrate veranderen");
    for (int entry = 1; entry <= kSpeedMenuEntryCount; ++entry) {
        std::string line = "\033E";
        line += static_cast<char>('0' + entry);
        line += "\033C";
        line += SpeedMenuEntries[entry].menuText;
        PutTextLine(line);
    }
    PutText("\n\033CTe kiezen Baudrate: ");
    PutChar(kCursorOn);

    const uint16_t key = BiosReadKey();
    const char ascii   = static_cast<char>(key & 0xFF);
    int chosen         = 0;
    if (ascii >= '1' && ascii < '1' + kSpeedMenuEntryCount) chosen = ascii - '0';
    else Beep();  // an extended key, or any other character: no second try

    PutChar(kCursorOff);
    RestoreScreen();
    if (chosen != 0) SetLineSpeed(chosen);
}

void SetLineSpeed(int entry) {
    if (entry < 1 || entry > kSpeedMenuEntryCount) return;
    if (!OpenPort(settings.comPort, SpeedMenuEntries[entry].lineSpeed, 'E', 7, 1)) {
        CloseDownBeforeEnd();
        DropDtr();
        ConsoleWriteLine("COM" + std::to_string(settings.comPort) + ": is defect geraakt!");
        ExitProgram(0);
    }
    settings.waitForCts = entry == kCtsSplitEntry;
    settings.splitSpeed = entry == kSoftwareSplitEntry;
    if (settings.splitSpeed) CalibrateBitDelay();
    settings.extPause = entry == kExternalSplitEntry;
}
