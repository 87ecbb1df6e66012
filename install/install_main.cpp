// INSTALL: asks for the display mode, serial port, line speed and ENTER key,
// with the video card and the ports detected, and writes VIDITEL.BAT, which
// starts Zandloop with the matching options.
#include "install/answers.h"
#include "install/screens.h"
#include "platform/machine.h"

int ProgramMain(int, char**) {
    InstallAnswers answers;
    OpeningScreen(answers);
    DisplayModeScreen(answers);
    SerialPortScreen(answers);
    LineSpeedScreen(answers);
    EnterKeyScreen(answers);
    BatchFileScreen(answers);
    return 0;
}
