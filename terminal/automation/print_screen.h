// Printing the page on show on a dot-matrix printer through the DOS device
// PRN: text cells as printer characters, mosaics and the viewdata signs that
// a printer lacks as 8-pin bit images, one viewdata row to one printed line.
// The control strings are the configured PrinterCodes.
#pragma once
#include <string>

#include "terminal/display/decoder_state.h"

// The bytes that print page, with the PrinterCodes as they are now.
std::string PrinterBytesForPage(const PageImage& page);
// CTRL-PrtSc: sends the bytes for the decoder's page to PRN; a printer that
// cannot be opened or written gets one beep, and the program goes on.
void PrintScreen();
