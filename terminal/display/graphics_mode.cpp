// Switching the adapter into the graphics mode of settings.videoMode and back,
// and the display tables of the mode.
#include <algorithm>
#include <cstring>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/timer.h"
#include "terminal/common/settings.h"
#include "terminal/display/colour_tables.h"
#include "terminal/display/display_tables.h"
#include "terminal/display/draw.h"
#include "terminal/display/draw_modes.h"
#include "terminal/display/fonts.h"
#include "terminal/display/graphics.h"

namespace {

void NoGlyph(uint8_t) {}
void NoCell() {}
void NoPaint(int16_t, int16_t) {}
void NoMove(int16_t) {}

// Drawing before SetUpDisplayTables has chosen a mode draws nothing.
constexpr DrawOps kNoDrawing = {NoGlyph, NoCell, NoCell, NoPaint, NoCell, NoCell, NoMove, NoMove};

// One row per VideoMode, in the order HERC, CGAHR, CGA, PLAN, EGA.
constexpr DrawOps kModeDrawOps[5] = {
    {PatternDrawGlyph, PatternDrawHeldMosaic, PatternFillRowBackground, PatternPaintLowerCell,
     PatternToggleCursor, HerculesClearGraphicsScreen, PatternMoveRowsUp, PatternMoveRowsDown},
    {PatternDrawGlyph, PatternDrawHeldMosaic, PatternFillRowBackground, PatternPaintLowerCell,
     PatternToggleCursor, CgaClearGraphicsScreen, PatternMoveRowsUp, PatternMoveRowsDown},
    {PatternDrawGlyph, PatternDrawHeldMosaic, PatternFillRowBackground, PatternPaintLowerCell,
     PatternToggleCursor, CgaClearGraphicsScreen, PatternMoveRowsUp, PatternMoveRowsDown},
    {PlantronicsDrawGlyph, PlantronicsDrawHeldMosaic, PlantronicsFillRowBackground, PlantronicsPaintLowerCell,
     PlantronicsToggleCursor, PlantronicsClearGraphicsScreen, PlantronicsMoveRowsUp, PlantronicsMoveRowsDown},
    {EgaDrawGlyph, EgaDrawHeldMosaic, EgaFillRowBackground, EgaPaintLowerCell, EgaToggleCursor,
     EgaClearGraphicsScreen, EgaMoveRowsUp, EgaMoveRowsDown},
};

const DrawOps& ModeDrawOps() { return kModeDrawOps[settings.videoMode <= EGA ? settings.videoMode : HERC]; }

// Hercules: a mode-control value (port 3B8h) and CRTC registers 0..11.
constexpr int kHerculesText            = 0;
constexpr int kHerculesGraphics        = 1;
constexpr uint8_t kHerculesCrtc[2][13] = {
    {0x20, 0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C},
    {0x02, 0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02, 0x58, 0x58, 0x02, 0x03, 0x00, 0x00},
};

void ProgramHercules(int row) {
    WaitMilliseconds(100);
    PortOut(0x3BF, 1);                      // configuration switch: graphics allowed
    PortOut(0x3B8, kHerculesCrtc[row][0]);  // display off while the CRTC changes
    for (uint8_t reg = 0; reg < 12; ++reg) {
        PortOut(0x3B4, reg);
        PortOut(0x3B5, kHerculesCrtc[row][reg + 1]);
    }
    PortOut(0x3B8, static_cast<uint8_t>(kHerculesCrtc[row][0] | 0x08));  // display on
}

void SetBiosMode(uint8_t mode) {
    Registers r;
    r.ax = mode;
    CallBios(kBiosVideo, r);
}

// INT 10h AH=0Bh: BH=0 background/intensity (or foreground in mode 6), BH=1 palette.
void SelectColour(uint8_t id, uint8_t value) {
    Registers r;
    r.ax = 0x0B00;
    r.bx = MakeWord(id, value);
    CallBios(kBiosVideo, r);
}

// CGA 320 x 200 with the bright palette 1 (cyan, magenta, white).
void EnterCga() {
    const uint16_t equipment = PeekWord(kBiosDataSegment, kBdaEquipment);
    PokeWord(kBiosDataSegment, kBdaEquipment, static_cast<uint16_t>((equipment & ~0x30) | 0x20));
    SetBiosMode(0x04);
    SelectColour(1, 0);
    SelectColour(0, 0);
    SelectColour(1, 1);
    SelectColour(0, 0x10);
}

}  // namespace

DrawOps drawOps    = kNoDrawing;
int16_t cellHeight = 14;

void EnterGraphics() {
    ConsoleClearScreen();
    SwitchToGraphicsMode();
}

void SwitchToGraphicsMode() {
    switch (settings.videoMode) {
    case PLAN:
        EnterCga();
        PortOut(0x3DD, 0x10);  // ColorPlus: 16 colours from the two planes
        break;
    case CGA: EnterCga(); break;
    case CGAHR:
        SelectColour(0, 15);  // foreground white
        SetBiosMode(0x06);
        break;
    case EGA: SetBiosMode(0x10); break;
    default: ProgramHercules(kHerculesGraphics); break;
    }
    ModeDrawOps().clearGraphicsScreen();
}

void LeaveGraphics() {
    ModeDrawOps().clearGraphicsScreen();
    switch (settings.videoMode) {
    case PLAN:
        PortOut(0x3DD, 0);
        SetBiosMode(0x03);
        break;
    case CGA:
    case CGAHR:
    case EGA: SetBiosMode(0x03); break;
    default: ProgramHercules(kHerculesText); break;
    }
    ConsoleClearScreen();
}

void SetUpDisplayTables() {
    const VideoMode mode     = settings.videoMode <= EGA ? settings.videoMode : HERC;
    displayTables.segment    = mode == HERC ? 0xB000 : mode == EGA ? 0xA000 : 0xB800;
    displayTables.scanLines  = static_cast<int16_t>(ScanLineCount(mode));
    displayTables.planeBytes = 0;
    for (int y = 0; y < displayTables.scanLines; ++y) {
        displayTables.lineOffset[y] = ScanLineOffset(mode, y);
        displayTables.planeBytes    = std::max(
               displayTables.planeBytes, static_cast<uint16_t>(displayTables.lineOffset[y] + kPageRowBytes));
    }
    cellHeight = static_cast<int16_t>(CellHeightOf(mode));
    std::memcpy(displayTables.font, mode == HERC || mode == EGA ? Font14() : Font8(), kFontBytes);
    if (mode == EGA) PrepareEgaGlyphs();
    switch (mode) {
    case CGA: std::memcpy(displayTables.colours, kCgaPatterns, sizeof displayTables.colours); break;
    case PLAN: std::memcpy(displayTables.colours, kPlantronicsPatterns, sizeof displayTables.colours); break;
    case EGA:
        for (uint8_t reg = 0; reg < 16; ++reg) {
            Registers r;
            r.ax = 0x1000;  // set one palette register
            r.bx = MakeWord(kEgaPalette[reg], reg);
            CallBios(kBiosVideo, r);
        }
        break;
    default: std::memcpy(displayTables.colours, kMonochromePatterns, sizeof displayTables.colours); break;
    }
    for (int colour = 0; colour < 8; ++colour)
        for (int word = 0; word < 2; ++word) {
            const uint16_t pattern                      = displayTables.colours[colour][word];
            displayTables.coloursInMemory[colour][word] = static_cast<uint16_t>(pattern << 8 | pattern >> 8);
        }
    drawOps = kModeDrawOps[mode];
}
