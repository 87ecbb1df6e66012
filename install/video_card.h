// Which video card the PC has, and what the installer advises for it.
#pragma once
#include <cstdint>

// The card classes, in the order the names table lists them.
enum CardClass : int {
    kCardMda         = 0,  // monochrome adapter that failed the Hercules test
    kCardHercules    = 1,
    kCardVga         = 2,  // the video BIOS answers the state-size call
    kCardEga         = 3,  // the video BIOS answers the EGA information call
    kCardMcga        = 4,  // the video BIOS answers the video-addressing call
    kCardPlantronics = 5,  // colour adapter with a second 16 KB plane at BC00h
    kCardCga         = 6,
    kCardUnknown     = 7,  // CRT controller base neither 3B4h nor 3D4h
};

// The name shown for each class (at most 20 characters).
extern const char kCardNames[8][21];

CardClass DetectVideoCard();
// Bits 4-5 of the equipment word say monochrome 80x25, and the card has a
// changing retrace bit and 64 KB at B000h (allowing graphics at 3BFh if needed).
bool HerculesTest();
// A second plane at BC00h in the 16-colour mode; the first display words are
// left as they were found when there is none.
bool PlantronicsTest();
// The detected card's name and the advice lines, on the console.
void ShowVideoVerdict();
