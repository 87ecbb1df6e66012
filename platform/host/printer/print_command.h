// The command:CMD printer: the printout's raw bytes on the standard input of a
// command line that the user wrote in the machine profile, run by /bin/sh.
// Only the bytes go to it, never onto its command line or into its
// environment. Nothing here waits without bound: a command that has not
// taken the whole printout within a few seconds fails it and is ended (with
// what it started), one that has taken it and still runs is left to finish on
// its own, and an end of the program asked from outside cuts every wait short.
#pragma once
#include <cstddef>
#include <string>

struct PrintCommand {
    int pid   = -1;  // running command, -1 none
    int input = -1;  // the write end of its standard input
};

// Starts the command; false with a message when it cannot be started.
bool StartPrintCommand(const std::string& commandLine, PrintCommand* command, std::string* error);
// All of the bytes to its standard input; false with a message when it stopped taking them.
bool WriteToPrintCommand(PrintCommand* command, const void* bytes, size_t count, std::string* error);
// Closes its input and collects its exit status; false with a message when it
// failed (a status other than 0, or ended by a signal).
bool FinishPrintCommand(PrintCommand* command, std::string* error);
// Collects commands that were left running by an earlier printout.
void ReapLeftPrintCommands();
