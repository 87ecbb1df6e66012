// The installation dialogue: six screens, each starting on a cleared screen.
#pragma once
#include "install/answers.h"

void OpeningScreen(InstallAnswers& answers);
void DisplayModeScreen(InstallAnswers& answers);
void SerialPortScreen(InstallAnswers& answers);
void LineSpeedScreen(InstallAnswers& answers);  // with the interspeeder for the xxxx/75 speeds
void EnterKeyScreen(InstallAnswers& answers);
// The command line, the batch file (a failure to write it ends the program with
// the run-time error report) and the closing notice.
void BatchFileScreen(InstallAnswers& answers);
