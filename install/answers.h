// The installer's answers, each a small number as the menus give it.
#pragma once
#include <string>

struct InstallAnswers {
    int start        = 1;  // 1 normal start (with detection), 2 skip detection
    int displayMode  = 1;  // 1 HERC, 2 CGA, 3 CGA/HR, 4 PLAN, 5 EGA
    int port         = 1;  // 1..4: COM1..COM4
    int speed        = 2;  // 1..9 in the order of the speed menu
    int interspeeder = 0;  // 0 none, 1 software, 2 hardware with CTS, 3 hardware without CTS
    int enterKey     = 1;  // 1 CR LF, 2 "#"
    int batchFile    = 3;  // 1 start Zandloop, 2 start Kribbel, 3 no batch file
};

// The option words of Zandloop's command line for the answers, each after a
// space: display mode, COM port (2..4), speed, split-speed method, CRLF.
std::string OptionLine(const InstallAnswers& answers);
