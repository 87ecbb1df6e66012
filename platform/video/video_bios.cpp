// The video BIOS (INT 10h) of the adapter in the machine. Each card answers
// what its own BIOS answers and leaves the registers of the calls it does not
// know unchanged, as a real BIOS does:
//   - every card: mode set (00h), cursor (01h..03h), colour select (0Bh), mode (0Fh);
//   - EGA and VGA: palette registers (10h), EGA information (12h BL=10h);
//   - VGA and MCGA: video addressing and the other 12h calls from BL=31h,
//     the display combination (1Ah);
//   - VGA only: the save-state size (1Ch).
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/video/video_state.h"

namespace {
bool IsEgaFamily() { return video.adapter == VideoAdapter::kEga || video.adapter == VideoAdapter::kVga; }
bool IsVga() { return video.adapter == VideoAdapter::kVga; }
bool IsMcga() { return video.adapter == VideoAdapter::kMcga; }
bool IsMonochromeCard() {
    return video.adapter == VideoAdapter::kMda || video.adapter == VideoAdapter::kHercules;
}

void SetMode(uint8_t mode, bool clear) {
    bool done;
    if (IsMonochromeCard()) done = SetMonochromeMode(mode, clear);
    else if (IsEgaFamily()) done = SetEgaMode(mode, clear);
    else done = SetColourMode(mode, clear);
    if (!done) return;
    video.biosMode = PeekByte(kBiosDataSegment, 0x0049);
    NoteVideoModeChange();
}

uint16_t BdaCrtcBase() { return PeekWord(kBiosDataSegment, kBdaCrtcBase); }

void SetCursorType(uint16_t cx) {
    PokeWord(kBiosDataSegment, 0x0060, cx);
    PortOut(BdaCrtcBase(), 0x0A);
    PortOut(static_cast<uint16_t>(BdaCrtcBase() + 1), HighByte(cx));
    PortOut(BdaCrtcBase(), 0x0B);
    PortOut(static_cast<uint16_t>(BdaCrtcBase() + 1), LowByte(cx));
}

void SetCursorPosition(uint8_t page, uint16_t rowColumn) {
    PokeWord(kBiosDataSegment, static_cast<uint16_t>(0x0050 + 2 * (page & 7)), rowColumn);
    if (page != PeekByte(kBiosDataSegment, 0x0062)) return;
    const uint16_t columns = PeekWord(kBiosDataSegment, 0x004A);
    const uint16_t address = static_cast<uint16_t>(HighByte(rowColumn) * columns + LowByte(rowColumn) +
                                                   PeekWord(kBiosDataSegment, 0x004E) / 2);
    PortOut(BdaCrtcBase(), 0x0E);
    PortOut(static_cast<uint16_t>(BdaCrtcBase() + 1), HighByte(address));
    PortOut(BdaCrtcBase(), 0x0F);
    PortOut(static_cast<uint16_t>(BdaCrtcBase() + 1), LowByte(address));
}

// AH=0Bh: BH=0 sets the background (320x200), border (text) or foreground
// (640x200) colour with the intensity bit 4; BH=1 picks palette 0 or 1.
void SelectColour(uint8_t id, uint8_t value) {
    uint8_t palette = PeekByte(kBiosDataSegment, 0x0066);
    if (id == 0) palette = static_cast<uint8_t>((palette & 0xE0) | (value & 0x1F));
    else if (id == 1) palette = static_cast<uint8_t>((palette & 0xDF) | ((value & 1) ? 0x20 : 0x00));
    else return;
    PokeByte(kBiosDataSegment, 0x0066, palette);
    if (IsEgaFamily()) {
        // The EGA's BIOS works its CGA modes' palette through the attribute
        // controller; the presenter reads the CGA-style value it keeps.
        video.colourSelect = palette;
        NoteVideoRegisterChange();
    } else if (!IsMonochromeCard()) {
        PortOut(0x3D9, palette);
    }
}

void WriteAttributeRegister(uint8_t index, uint8_t value) {
    const uint16_t status = static_cast<uint16_t>(BdaCrtcBase() + 6);
    PortIn(status);  // the flip-flop to the index
    PortOut(0x3C0, index & 0x1F);
    PortOut(0x3C0, value);
    PortIn(status);
    PortOut(0x3C0, 0x20);  // the palette back on screen
}

void PaletteService(Registers& r) {
    if (!IsEgaFamily()) return;
    switch (LowByte(r.ax)) {
    case 0x00:
        if (LowByte(r.bx) <= 0x13) WriteAttributeRegister(LowByte(r.bx), HighByte(r.bx));
        break;
    case 0x01: WriteAttributeRegister(0x11, HighByte(r.bx)); break;
    case 0x02:
        for (uint8_t i = 0; i < 17; ++i)
            WriteAttributeRegister(i == 16 ? 0x11 : i, PeekByte(r.es, static_cast<uint16_t>(r.dx + i)));
        break;
    case 0x03: {
        const uint8_t mode = video.ega.attribute[0x10];
        WriteAttributeRegister(0x10, static_cast<uint8_t>((mode & ~0x08) | ((r.bx & 1) ? 0x08 : 0x00)));
        break;
    }
    case 0x07:
        if (IsVga()) SetHighByte(r.bx, video.ega.attribute[LowByte(r.bx) & 0x1F]);
        break;
    case 0x08:
        if (IsVga()) SetHighByte(r.bx, video.ega.attribute[0x11]);
        break;
    default: break;
    }
}

void AlternateSelect(Registers& r) {
    const uint8_t function = LowByte(r.bx);
    if (function == 0x10 && IsEgaFamily()) {
        SetHighByte(r.bx, video.monochromeMonitor ? 1 : 0);
        SetLowByte(r.bx, static_cast<uint8_t>(video.egaMemoryKb / 64 - 1));
        // CH: feature connector bits; CL: the switches (1001b colour 350 lines, 1011b monochrome).
        r.cx = video.monochromeMonitor ? 0x000B : 0x0009;
        return;
    }
    const bool vgaCall  = IsVga() && function >= 0x30 && function <= 0x36;
    const bool mcgaCall = IsMcga() && function >= 0x31 && function <= 0x33;
    if (vgaCall || mcgaCall) SetLowByte(r.ax, 0x12);
}

void DisplayCombination(Registers& r) {
    if (!IsVga() && !IsMcga()) return;
    if (LowByte(r.ax) == 0x00) {
        // 08h VGA with colour monitor, 07h VGA with monochrome, 0Ch MCGA with colour; none beside.
        const uint8_t code = IsMcga() ? 0x0C : video.monochromeMonitor ? 0x07 : 0x08;
        r.bx               = code;
    }
    if (LowByte(r.ax) <= 0x01) SetLowByte(r.ax, 0x1A);
}

void SaveStateService(Registers& r) {
    if (!IsVga() || LowByte(r.ax) > 0x02) return;
    if (LowByte(r.ax) == 0x00) {
        // 64-byte blocks: a header, then the hardware state, BIOS data and DAC as asked in CX.
        uint32_t bytes = 0x20;
        if (r.cx & 1) bytes += 0x46;
        if (r.cx & 2) bytes += 0x3A;
        if (r.cx & 4) bytes += 0x303;
        r.bx = static_cast<uint16_t>((bytes + 63) / 64);
    }
    SetLowByte(r.ax, 0x1C);
}
}  // namespace

void RecordModeInBiosData(uint8_t mode, uint16_t columns, uint16_t pageBytes, uint16_t crtcBase,
                          uint8_t modeControl, uint8_t palette) {
    PokeByte(kBiosDataSegment, 0x0049, mode);
    PokeWord(kBiosDataSegment, 0x004A, columns);
    PokeWord(kBiosDataSegment, 0x004C, pageBytes);
    PokeWord(kBiosDataSegment, 0x004E, 0);
    for (uint16_t page = 0; page < 8; ++page)
        PokeWord(kBiosDataSegment, static_cast<uint16_t>(0x50 + 2 * page), 0);
    PokeWord(kBiosDataSegment, 0x0060, mode == 7 ? 0x0B0C : 0x0607);
    PokeByte(kBiosDataSegment, 0x0062, 0);
    PokeWord(kBiosDataSegment, kBdaCrtcBase, crtcBase);
    PokeByte(kBiosDataSegment, kBdaCrtModeControl, modeControl);
    PokeByte(kBiosDataSegment, 0x0066, palette);
}

void VideoBiosService(Registers& r) {
    switch (HighByte(r.ax)) {
    case 0x00: SetMode(LowByte(r.ax) & 0x7F, (LowByte(r.ax) & 0x80) == 0); break;
    case 0x01: SetCursorType(r.cx); break;
    case 0x02: SetCursorPosition(HighByte(r.bx), r.dx); break;
    case 0x03:
        r.dx = PeekWord(kBiosDataSegment, static_cast<uint16_t>(0x0050 + 2 * (HighByte(r.bx) & 7)));
        r.cx = PeekWord(kBiosDataSegment, 0x0060);
        break;
    case 0x0B: SelectColour(HighByte(r.bx), LowByte(r.bx)); break;
    case 0x0F:
        r.ax = MakeWord(static_cast<uint8_t>(PeekWord(kBiosDataSegment, 0x004A)),
                        PeekByte(kBiosDataSegment, 0x0049));
        SetHighByte(r.bx, PeekByte(kBiosDataSegment, 0x0062));
        break;
    case 0x10: PaletteService(r); break;
    case 0x12: AlternateSelect(r); break;
    case 0x1A: DisplayCombination(r); break;
    case 0x1C: SaveStateService(r); break;
    default: break;
    }
}
