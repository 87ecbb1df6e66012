// The video side of the display: picking the mode, checking that the adapter
// fits it, switching the adapter into graphics and back, and the tables the
// drawing operations (draw.h) work from.
#pragma once

// Sets settings.videoMode from the adapter in use (called when no video option was given).
void DetectVideoMode();
// Ends the program (exit code 0) with a three-line message when settings.videoMode
// does not fit the adapter.
void CheckVideoCard();
// Switches the adapter into the graphics mode of settings.videoMode (clearing the
// text screen first), and back to 80-column text.
void EnterGraphics();
void LeaveGraphics();
// The adapter part of EnterGraphics alone, for tools that draw pages without a text console.
void SwitchToGraphicsMode();
// Fills the scan-line address table, cellHeight, the active font and colours (or the
// EGA palette) for settings.videoMode, and installs that mode's drawing operations.
void SetUpDisplayTables();
