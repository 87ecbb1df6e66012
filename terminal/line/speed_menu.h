// The line speed menu ("Baudrate veranderen") and the speed changes that it
// and the dialer make: a line speed plus one of the split-speed sending modes.
#pragma once

constexpr int kSpeedMenuEntryCount = 8;

struct SpeedMenuEntry {
    const char* menuText;  // up to 12 characters
    int lineSpeed;         // bit/s
};
// Entries 1..8 as numbered in the menu (index 0 unused). 6, 7 and 8 receive at
// 1200 bit/s and send at 75: by the software transmitter, through an external
// converter (a pause before each character), or paced by CTS.
extern const SpeedMenuEntry SpeedMenuEntries[kSpeedMenuEntryCount + 1];

// Shows the menu, reads one key, applies the chosen entry.
void SpeedMenu();
// Applies entry 1..8 without any display: reopens the port at the entry's speed and
// sets exactly that entry's split-speed flag. Entry 0 does nothing. A UART that no
// longer answers ends the program after an orderly shutdown.
void SetLineSpeed(int entry);
