// The main block of Zandloop: start-up in its fixed order, the main loop that
// carries characters from the line to the decoder and from the keyboard to
// the line, and the two ways out (ALT-X and CTRL-F1..F10).
#pragma once
#include <cstdint>

#include "terminal/common/shell_calls.h"
#include "terminal/shell/pages_at_end.h"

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
// Returns the exit code: 0, or kExitPagesInRecovery / kExitPagesNotKept when
// changed pages did not reach the file the user named.
int ShutDown();

// The clean-up of both ways out: offer to save changed pages (again after a
// failure, then a recovery file), free them, leave graphics, close the port,
// close an open logfile, and say where pages went that were not saved.
EndOfPages CloseDown();
// An end asked from outside (the host's SIGTERM, SIGHUP or SIGINT): as ALT-X ends,
// without questions: changed stored pages go to a recovery page file, whose name
// is said on the terminal and in the headless report (exit code 0, or
// kExitPagesNotKept when it could not be written).
[[noreturn]] void EndOnOutsideRequest();
// CloseDown, then the program ends at once with the exit code, which a batch
// file acts on, also when pages went to a recovery file; the line stays
// connected (no modem string, DTR untouched) and no closing line is printed.
[[noreturn]] void ExitWithCode(int exitCode);
