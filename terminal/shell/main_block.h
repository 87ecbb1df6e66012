// The main block of Zandloop: start-up in its fixed order, the main loop that
// carries characters from the line to the decoder and from the keyboard to
// the line, and the two ways out (ALT-X and CTRL-F1..F10).
#pragma once
#include <cstdint>

struct MainBlockState {
    bool quitRequested   = false;  // set by ALT-X; the loop ends after the pass
    bool graphicsEntered = false;  // between EnterGraphics and LeaveGraphics
    bool portOpened      = false;  // from OpenPort at start-up on
};

extern MainBlockState mainBlock;

// Runs the program: start-up, the main loop, the shutdown. Returns the exit code.
int RunZandloop(int argc, char** argv);

// Start-up up to and including the title page; ends the program itself when a
// check fails.
void StartUp(int argc, char** argv);
// One pass of the main loop: at most one received character, at most one key.
void MainLoopPass();
// Passes until quitRequested.
void RunMainLoop();
// After ALT-X: the RESET string, CloseDown, DTR dropped, the closing line.
void ShutDown();

// The clean-up of both ways out: offer to save changed pages, free them, leave
// graphics, close the port, close an open logfile.
void CloseDown();
// An end asked from outside (the host's SIGTERM, SIGHUP or SIGINT): as ALT-X ends,
// without questions: changed stored pages go to a recovery page file, whose name
// is said on the terminal and in the headless report.
[[noreturn]] void EndOnOutsideRequest();
// CloseDown, then the program ends at once with the exit code; the line stays
// connected (no modem string, DTR untouched) and nothing is printed.
[[noreturn]] void ExitWithCode(int exitCode);
