// The colour tables of the five modes. Viewdata colours: 0 black, 1 red,
// 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white.
#pragma once
#include <cstdint>

// Two 16-bit words per colour. HERC, CGAHR and CGA: word 0 on even scan lines,
// word 1 on odd ones, so colours become dither patterns. PLAN: word 0 into
// plane 0 and word 1 into plane 1 on every line.
extern const uint16_t kMonochromePatterns[8][2];  // HERC, CGAHR (1 bit per pixel)
extern const uint16_t kCgaPatterns[8][2];         // 2 bits per pixel: 0 black, 1 light cyan,
                                                  // 2 light magenta, 3 white
extern const uint16_t kPlantronicsPatterns[8][2];
// EGA palette registers 0..15: register i maps colour i to the EGA's own colour
// (bit 0 blue, bit 1 green, bit 2 red), 8..15 repeating 0..7.
extern const uint8_t kEgaPalette[16];
