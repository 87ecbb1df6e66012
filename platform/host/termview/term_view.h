// Internal to the platform: the display output that draws the adapter's frame
// in the terminal the program was started in (`[display] output = terminal`),
// on its alternate screen with the cursor hidden, as libchafa can show it
// there. Keys come from the same terminal (the console's key source).
#pragma once

// True when standard input and output are a terminal that can position its
// cursor; says why not on standard error once when it is not.
bool TermViewUsable();
// The first graphics mode: takes the screen and draws the whole frame.
void TermViewOpen();
// Back to text, or the end of the run: the screen as it was found.
void TermViewClose();
bool TermViewOpened();
