#include "terminal/display/colour_tables.h"

const uint16_t kMonochromePatterns[8][2] = {
    {0x0000, 0x0000},  // black
    {0x1111, 0x4444},  // red
    {0xBBBB, 0x6666},  // green
    {0xDFDF, 0xFDFD},  // yellow
    {0x1010, 0x0101},  // blue
    {0x5555, 0xAAAA},  // magenta
    {0xEEEE, 0xBBBB},  // cyan
    {0xFFFF, 0xFFFF},  // white
};

const uint16_t kCgaPatterns[8][2] = {
    {0x0000, 0x0000},  // black
    {0x5555, 0x5555},  // red: light cyan
    {0xAAAA, 0xAAAA},  // green: light magenta
    {0xBBBB, 0xEEEE},  // yellow: magenta and white mixed
    {0x1111, 0x4444},  // blue: sparse cyan
    {0x6666, 0x9999},  // magenta: cyan and magenta mixed
    {0x7777, 0xDDDD},  // cyan: cyan and white mixed
    {0xFFFF, 0xFFFF},  // white
};

const uint16_t kPlantronicsPatterns[8][2] = {
    {0x0000, 0x0000},  // black
    {0xAAAA, 0x0000},  // red
    {0x5555, 0x5555},  // green
    {0xFFFF, 0x5555},  // yellow
    {0x0000, 0xAAAA},  // blue
    {0xAAAA, 0xAAAA},  // magenta
    {0x5555, 0xFFFF},  // cyan
    {0xFFFF, 0xFFFF},  // white
};

const uint8_t kEgaPalette[16] = {0, 4, 2, 6, 1, 5, 3, 7, 0, 4, 2, 6, 1, 5, 3, 7};
