// The window's title: what a user needs at a glance. The program's line
// (the port, what is at its far end, connected or not, the speed the
// program set) and, for a few seconds after each, the file that a printout
// or a screenshot went to, by its full path. The seconds are the machine
// clock's, so a test moves past them without waiting.
#pragma once
#include <cstdint>
#include <string>

#include "platform/serial/uart.h"

// How long the title names a file after it was written.
constexpr uint64_t kTitleFileMicros = 5000000;

// The port the title tells of: the first the program has opened (DTR or
// OUT2 raised), else the first there is; -1 when the machine has none.
int TitleComIndex(const UartLine (&lines)[kComPortCount]);
// "Zandloop - COM1: telnet host:23, connected, 1200/75 bit/s"; with a
// notice ("printout: /home/me/p.png") after "Zandloop - ".
std::string WindowTitleText(int comIndex, const UartLine& line, const std::string& notice);

// A file was written: the title names it (made absolute) until the machine
// clock is kTitleFileMicros further.
void NoteFileInWindowTitle(const std::string& what, const std::string& path);
// When the file named now leaves the title (machine time; 0: none is named).
uint64_t WindowTitleFileUntil();
// The title for now, from the ports and the latest file; *until: the machine
// time at which the file leaves it (0: none is named).
std::string WindowTitleNow(uint64_t now, uint64_t* until);
// MachineStart: no file named.
void ResetWindowTitle();
