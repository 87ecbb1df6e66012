// The "Logfile" menu (ALT-L): start, pause, continue and stop the recording,
// and replay a logfile.
#include <string>

#include "terminal/automation/logfile.h"
#include "terminal/common/beep.h"
#include "terminal/common/control_codes.h"
#include "terminal/common/shell_calls.h"
#include "terminal/display/decoder.h"

namespace {

void PutChoice(char key, std::string_view text) {
    std::string line = "\033E";
    line += key;
    line += "\033C";
    line += text;
    PutTextLine(line);
}

// The choice through the key dispatcher (command keys run meanwhile), upper-cased;
// a key outside 20h..7Eh counts as a space.
char ReadChoice() {
    uint8_t key = 0;
    while (!DispatchKey(&key)) {
    }
    if (key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - 'a' + 'A');
    if (key < 0x20 || key > 0x7E) key = ' ';
    return static_cast<char>(key);
}

std::string AskLogfileName() {
    PutText("\033ENaam logfile:\033C");
    PutChar(kCursorOn);
    const std::string typed = EditLine();
    PutChar(kCursorOff);
    return LogfileName(typed);
}

}  // namespace

void LogfileMenu() {
    SaveScreen();
    DrawMenuTitle("Logfile");
    if (LogState == 0) PutChoice('O', "Schrijf naar een logfile");
    else PutChoice('S', "Stop met schrijven naar het logfile");
    if (LogState == 1) PutChoice('P', "Doorgaan met schrijven naar logfile");
    if (LogState == 2) PutChoice('P', "Pauzeer schrijven naar het logfile");
    PutText("\033EB\033CBekijk een logfile\n\r\n\033EKeuze:\033C");
    PutChar(kCursorOn);

    char choice = ReadChoice();
    PutChar(kCursorOff);
    PutTextLine(std::string(1, choice) + "\n");

    std::string name;
    if (choice == 'B' || choice == 'O') {
        name = AskLogfileName();
        if (name.empty()) choice = ' ';
    }
    switch (choice) {
    case 'S':
        if (LogState != 0) CloseLogfile();
        else Beep();
        break;
    case 'P':
        if (LogState == 0) Beep();
        else LogState = LogState == 2 ? 1 : 2;
        break;
    case 'O':
        if (LogState != 0 || !OpenLogfile(name)) Beep();
        break;
    case 'B': ReplayLogfile(name); break;
    default: Beep(); break;
    }
    RestoreScreen();
}
