// The EGA (and the VGA in its EGA-compatible modes): four planes behind the
// graphics controller (3CEh/3CFh), the sequencer's map mask (3C4h/3C5h), the
// attribute controller's palette (3C0h), the CRTC at 3B4h or 3D4h and input
// status 1 at 3BAh or 3DAh, as the monitor chooses.
//
// A read of the planar window loads the four latches and returns the read map
// (read mode 0) or the colour compare (read mode 1). A write combines, per
// plane enabled in the map mask, the rotated processor byte or the set/reset
// colour with the latches by the function (replace, AND, OR, XOR) and keeps
// the latched bits where the bit mask is 0 (write modes 0, 2 and the VGA's 3;
// write mode 1 stores the latches).
//
// The text and CGA-compatible modes, whose window lies at B0000h or B8000h,
// keep their bytes in a plain 32 KB buffer: the program sees the same bytes.
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/video/video_state.h"

namespace {
// 60 Hz frames of 366 lines of 45.8 us (the 350-line monitor).
constexpr uint32_t kFrameMicros   = 16760;
constexpr uint32_t kRetraceMicros = 2 * 46;
constexpr uint32_t kLineMicros    = 46;

uint32_t PlaneOffset(uint32_t linear) { return (linear - video.planarWindowBase) & video.planeOffsetMask; }

// Four bits as four bytes of 00h or FFh, plane p in byte p.
constexpr uint32_t ExpandBits(uint32_t bits) {
    return ((bits & 1) ? 0x000000FFu : 0) | ((bits & 2) ? 0x0000FF00u : 0) | ((bits & 4) ? 0x00FF0000u : 0) |
           ((bits & 8) ? 0xFF000000u : 0);
}
constexpr std::array<uint32_t, 16> kPlaneBytes = [] {
    std::array<uint32_t, 16> table{};
    for (uint32_t bits = 0; bits < 16; ++bits) table[bits] = ExpandBits(bits);
    return table;
}();
uint32_t ExpandPlaneBits(uint32_t bits) { return kPlaneBytes[bits & 0x0F]; }

// Works out the word forms of enable set/reset and the write mode again after
// a register write, at the first access of the planes that needs them: drawing
// sets several registers on every cell and then writes once.
void RefreshWritePath() {
    EgaRegisters& ega       = video.ega;
    ega.enableSetResetBytes = ExpandPlaneBits(ega.graphics[kGcEnableSetReset]);
    ega.plainWrites         = (ega.graphics[kGcMode] & 0x03) == 0 && ega.graphics[kGcRotateFunction] == 0;
    ega.writePathStale      = false;
}

uint8_t PlanarRead(void*, uint32_t linear) {
    EgaRegisters& ega = video.ega;
    ega.latches       = video.planes[PlaneOffset(linear)];
    if ((ega.graphics[kGcMode] & 0x08) == 0)
        return static_cast<uint8_t>(ega.latches >> (8 * (ega.graphics[kGcReadMap] & 3)));
    // Read mode 1: a bit is 1 where every plane that counts equals the compare colour.
    const uint32_t differ = (ega.latches ^ ExpandPlaneBits(ega.graphics[kGcColourCompare])) &
                            ExpandPlaneBits(ega.graphics[kGcColourDontCare]);
    return static_cast<uint8_t>(~(differ | differ >> 8 | differ >> 16 | differ >> 24));
}

// What a write of value does to the four planes of a byte: stored = (stored & keep) | set.
// It depends on the registers, the latches and the value, never on the address.
struct PlaneUpdate {
    uint32_t keep, set;
};

// Write modes 1, 2 and 3, rotation and the AND, OR and XOR functions.
PlaneUpdate FullWritePath(uint8_t value) {
    const EgaRegisters& ega      = video.ega;
    const uint32_t latches       = ega.latches;
    const uint8_t writeMode      = ega.graphics[kGcMode] & 0x03;
    const uint8_t rotateFunction = ega.graphics[kGcRotateFunction];
    if (writeMode == 1) return {~ega.mapMaskBytes, latches & ega.mapMaskBytes};
    const uint8_t rotate  = rotateFunction & 0x07;
    const uint8_t rotated = rotate ? static_cast<uint8_t>(value >> rotate | value << (8 - rotate)) : value;
    uint32_t data;
    uint32_t bitMask = ega.bitMaskBytes;
    if (writeMode == 0) {
        data = (rotated * 0x01010101u & ~ega.enableSetResetBytes) |
               (ega.setResetBytes & ega.enableSetResetBytes);
    } else if (writeMode == 2) {
        data = ExpandPlaneBits(value);
    } else {  // write mode 3: the rotated value masks the bit mask
        data = ega.setResetBytes;
        bitMask &= rotated * 0x01010101u;
    }
    switch (rotateFunction >> 3 & 0x03) {
    case 1: data &= latches; break;
    case 2: data |= latches; break;
    case 3: data ^= latches; break;
    default: break;
    }
    data = (data & bitMask) | (latches & ~bitMask);
    return {~ega.mapMaskBytes, data & ega.mapMaskBytes};
}

// Write mode 0 with the replace function and no rotation, the drawing's own
// setting, takes a few word operations inline.
inline PlaneUpdate WritePath(uint8_t value) {
    const EgaRegisters& ega = video.ega;
    if (ega.writePathStale) RefreshWritePath();
    if (!ega.plainWrites) return FullWritePath(value);
    const uint32_t enabled = ega.enableSetResetBytes;
    const uint32_t data    = (value * 0x01010101u & ~enabled) | (ega.setResetBytes & enabled);
    const uint32_t bitMask = ega.bitMaskBytes;
    return {~ega.mapMaskBytes, ((data & bitMask) | (ega.latches & ~bitMask)) & ega.mapMaskBytes};
}

void PlanarWrite(void*, uint32_t linear, uint8_t value) {
    uint32_t& stored         = video.planes[PlaneOffset(linear)];
    const PlaneUpdate update = WritePath(value);
    stored                   = (stored & update.keep) | update.set;
}

// A fill in the planes that the map mask leaves alone, or that wraps at the plane size.
void FillAnyPlanes(PlaneUpdate update, uint32_t first, uint32_t count, uint32_t stride, uint32_t runs) {
    uint32_t* planes    = video.planes.data();
    const uint32_t mask = video.planeOffsetMask;
    for (uint32_t r = 0; r < runs; ++r)
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t& stored = planes[(first + r * stride + i) & mask];
            stored           = (stored & update.keep) | update.set;
        }
}

// Writes leave the latches alone, so runs of equal writes share one write path.
// The columns that the drawing fills (one or two bytes on each scan line) and
// the clears (every plane whole) take short loops of their own.
void PlanarFill(void*, uint32_t linear, uint8_t value, uint32_t count, uint32_t stride, uint32_t runs) {
    const PlaneUpdate update = WritePath(value);
    const uint32_t first     = PlaneOffset(linear);
    if (update.keep != 0 || first + stride * (runs - 1) + count > video.planeOffsetMask + 1) {
        FillAnyPlanes(update, first, count, stride, runs);
        return;
    }
    uint32_t* stored   = video.planes.data() + first;
    const uint32_t set = update.set;
    if (count == 1) {
        for (uint32_t r = 0; r < runs; ++r, stored += stride) stored[0] = set;
    } else if (count == 2) {  // a cell's column: both bytes in one store, two lines a step
        const uint64_t pair = set * 0x0000000100000001ull;
        uint32_t at         = 0;
        const uint32_t last = (runs - 1) * stride;
        for (; at < last; at += 2 * stride) {
            std::memcpy(stored + at, &pair, sizeof pair);
            std::memcpy(stored + at + stride, &pair, sizeof pair);
        }
        if (at == last) std::memcpy(stored + at, &pair, sizeof pair);
    } else if (set == (set & 0xFF) * 0x01010101u) {  // black or white: each plane one byte value
        for (uint32_t r = 0; r < runs; ++r, stored += stride)
            std::memset(stored, static_cast<int>(set & 0xFF), count * sizeof *stored);
    } else {  // a colour across a row: four bytes a store
        const uint32_t four[4] = {set, set, set, set};
        for (uint32_t r = 0; r < runs; ++r, stored += stride) {
            uint32_t i = 0;
            for (; i + 4 <= count; i += 4) std::memcpy(stored + i, four, sizeof four);
            for (; i < count; ++i) stored[i] = set;
        }
    }
}

bool IsVga() { return video.adapter == VideoAdapter::kVga; }

uint16_t CrtcBase() { return video.monochromeMonitor ? 0x3B4 : 0x3D4; }

// Input status 1: bit 0 display disabled, bit 3 vertical retrace; bit 7 as a
// Hercules card's on a card that copies it. Reading it sets the attribute
// controller's flip-flop back to the index.
uint8_t InputStatus1() {
    ++video.statusReads;
    video.ega.attributeWantsData = false;
    const bool retrace           = BeamInVerticalRetrace(kFrameMicros, kRetraceMicros);
    const bool blank             = BeamInBlanking(kFrameMicros, kRetraceMicros, kLineMicros);
    const uint8_t bit7           = video.monochromeMonitor ? HerculesRetraceBit(retrace, 0x00) : 0x00;
    return static_cast<uint8_t>(bit7 | (retrace ? 0x08 : 0x00) | (blank ? 0x01 : 0x00));
}

uint8_t EgaRead(void*, uint16_t port) {
    EgaRegisters& ega = video.ega;
    if (port == CrtcBase() || port == CrtcBase() + 1) return CrtcPortRead(port);
    if (port == CrtcBase() + 6) return InputStatus1();
    if (port == 0x3C2) return 0x10;  // input status 0: the switch sense line
    if (!IsVga()) return 0xFF;       // the EGA's other registers are write-only
    switch (port) {
    case 0x3C0: return ega.attributeIndex;
    case 0x3C1: return ega.attribute[ega.attributeIndex & 0x1F];
    case 0x3C4: return ega.sequencerIndex;
    case 0x3C5: return ega.sequencer[ega.sequencerIndex & 0x07];
    case 0x3CC: return ega.miscOutput;
    case 0x3CE: return ega.graphicsIndex;
    case 0x3CF: return ega.graphics[ega.graphicsIndex & 0x0F];
    default: return 0xFF;
    }
}

// The graphics controller's pair has handlers of its own, and takes a 16-bit
// OUT (index, then data) in one go: drawing writes it for every cell.
// The bit mask and set/reset change between the writes of a glyph, so their
// word forms are worked out at once; the other registers' when the planes are
// next written.
void GraphicsRegisterWrite(uint8_t index, uint8_t value) {
    EgaRegisters& ega   = video.ega;
    ega.graphics[index] = value;
    if (index == kGcBitMask) {
        ega.bitMaskBytes = value * 0x01010101u;
        return;
    }
    if (index == kGcSetReset) {
        ega.setResetBytes = ExpandPlaneBits(value);
        return;
    }
    if (index == kGcMisc) {
        MapEgaMemory();
        NoteVideoModeChange();
    }
    ega.writePathStale = true;
}

void GraphicsIndexWrite(void*, uint16_t, uint8_t value) { video.ega.graphicsIndex = value & 0x0F; }

void GraphicsDataWrite(void*, uint16_t, uint8_t value) {
    GraphicsRegisterWrite(video.ega.graphicsIndex, value);
}

void GraphicsPairWrite(void*, uint16_t, uint16_t value) {
    video.ega.graphicsIndex = value & 0x0F;
    GraphicsRegisterWrite(video.ega.graphicsIndex, static_cast<uint8_t>(value >> 8));
}

void EgaWrite(void*, uint16_t port, uint8_t value) {
    EgaRegisters& ega = video.ega;
    if (port == CrtcBase() || port == CrtcBase() + 1) {
        CrtcPortWrite(port, value);
        return;
    }
    switch (port) {
    case 0x3C0:
        if (!ega.attributeWantsData) {
            ega.attributeIndex = value & 0x3F;
        } else {
            ega.attribute[ega.attributeIndex & 0x1F] = value & 0x3F;
        }
        ega.attributeWantsData = !ega.attributeWantsData;
        NoteVideoRegisterChange();
        break;
    case 0x3C2: ega.miscOutput = value; break;
    case 0x3C4: ega.sequencerIndex = value & 0x07; break;
    case 0x3C5:
        ega.sequencer[ega.sequencerIndex] = value;
        if (ega.sequencerIndex == kSeqMapMask) ega.mapMaskBytes = ExpandPlaneBits(value);
        NoteVideoRegisterChange();
        break;
    default: break;
    }
}

// What the BIOS programs for each mode.
struct EgaModeSetting {
    uint8_t mode;
    uint8_t mapMask, memoryMode, graphicsMode, graphicsMisc, attributeMode;
    uint16_t columns, pageBytes;
    uint8_t modeControl;  // the CGA-compatible value the BIOS keeps at 0040:0065
    uint8_t charHeight;
};
constexpr EgaModeSetting kEgaModes[] = {
    {0x00, 0x03, 0x02, 0x10, 0x0E, 0x08, 40, 0x0800, 0x2C, 14},
    {0x01, 0x03, 0x02, 0x10, 0x0E, 0x08, 40, 0x0800, 0x28, 14},
    {0x02, 0x03, 0x02, 0x10, 0x0E, 0x08, 80, 0x1000, 0x2D, 14},
    {0x03, 0x03, 0x02, 0x10, 0x0E, 0x08, 80, 0x1000, 0x29, 14},
    {0x04, 0x03, 0x02, 0x30, 0x0F, 0x01, 40, 0x4000, 0x2A, 8},
    {0x05, 0x03, 0x02, 0x30, 0x0F, 0x01, 40, 0x4000, 0x2E, 8},
    {0x06, 0x01, 0x06, 0x00, 0x0D, 0x01, 80, 0x4000, 0x1E, 8},
    {0x07, 0x03, 0x02, 0x10, 0x0A, 0x0E, 80, 0x1000, 0x29, 14},
    {0x0D, 0x0F, 0x06, 0x00, 0x05, 0x01, 40, 0x2000, 0x29, 8},
    {0x0E, 0x0F, 0x06, 0x00, 0x05, 0x01, 80, 0x4000, 0x29, 8},
    {0x0F, 0x0F, 0x06, 0x00, 0x05, 0x0B, 80, 0x8000, 0x29, 14},
    {0x10, 0x0F, 0x06, 0x00, 0x05, 0x01, 80, 0x8000, 0x29, 14},
};

// The CRTC of the 350-line modes (640x350 graphics and 80x25 text).
constexpr uint8_t kCrtc350Graphics[25]   = {0x5B, 0x4F, 0x53, 0x37, 0x52, 0x00, 0x6C, 0x1F, 0x00,
                                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5E, 0x2B,
                                            0x5D, 0x28, 0x0F, 0x5F, 0x0A, 0xE3, 0xFF};
constexpr uint8_t kCrtc350Text[25]       = {0x5B, 0x4F, 0x53, 0x37, 0x51, 0x5B, 0x6C, 0x1F, 0x00,
                                            0x0D, 0x0B, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x5E, 0x2B,
                                            0x5D, 0x28, 0x0F, 0x5E, 0x0A, 0xA3, 0xFF};
constexpr uint8_t kCrtc200[25]           = {0x38, 0x27, 0x2D, 0x37, 0x31, 0x15, 0x04, 0x11, 0x00,
                                            0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE1, 0x24,
                                            0xC7, 0x14, 0x08, 0xE0, 0xF0, 0xA3, 0xFF};
constexpr uint8_t kDefaultPalette[16]    = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                            0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
constexpr uint8_t kMonochromePalette[16] = {0x00, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08,
                                            0x10, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18};

void WriteAttribute(uint8_t index, uint8_t value) {
    PortIn(static_cast<uint16_t>(CrtcBase() + 6));
    PortOut(0x3C0, index);
    PortOut(0x3C0, value);
}
}  // namespace

void MapEgaMemory() {
    UnmapMemory(0xA0000, 0x20000);
    const uint8_t misc                       = video.ega.graphics[kGcMisc];
    static constexpr uint32_t kWindowBase[4] = {0xA0000, 0xA0000, 0xB0000, 0xB8000};
    static constexpr uint32_t kWindowSize[4] = {0x20000, 0x10000, 0x8000, 0x8000};
    const int map                            = misc >> 2 & 3;
    if (map >= 2) {
        MapDirectMemory(kWindowBase[map], kWindowSize[map], video.memory.data(),
                        static_cast<uint32_t>(video.memory.size()), true);
        return;
    }
    video.planarWindowBase = kWindowBase[map];
    MemoryDevice device;
    device.read  = PlanarRead;
    device.write = PlanarWrite;
    device.fill  = PlanarFill;
    MapDeviceMemory(kWindowBase[map], kWindowSize[map], device, true);
}

void AttachEgaCard() {
    const uint32_t planeBytes = video.egaMemoryKb * 1024 / 4;
    video.planes.assign(planeBytes, 0);
    video.planeOffsetMask = planeBytes - 1;
    video.memory.assign(0x8000, 0);
    PortDevice device;
    device.read  = EgaRead;
    device.write = EgaWrite;
    AttachPorts(0x3C0, 0x3CF, device);
    device.write     = GraphicsIndexWrite;
    device.writeWord = GraphicsPairWrite;
    AttachPorts(0x3CE, 0x3CE, device);
    device.writeWord = nullptr;
    device.write     = GraphicsDataWrite;
    AttachPorts(0x3CF, 0x3CF, device);
    device.write = EgaWrite;
    AttachPorts(CrtcBase(), static_cast<uint16_t>(CrtcBase() + 1), device);
    AttachPorts(static_cast<uint16_t>(CrtcBase() + 6), static_cast<uint16_t>(CrtcBase() + 6), device);
}

bool SetEgaMode(uint8_t mode, bool clear) {
    if (video.monochromeMonitor && mode <= 3) mode = 0x07;  // text on a monochrome monitor
    if (!video.monochromeMonitor && (mode == 0x07 || mode == 0x0F)) return false;
    const EgaModeSetting* setting = nullptr;
    for (const EgaModeSetting& entry : kEgaModes)
        if (entry.mode == mode) setting = &entry;
    if (setting == nullptr) return false;

    const bool planar         = mode >= 0x0D;
    const bool text           = mode <= 3 || mode == 7;
    const uint16_t crtc       = CrtcBase();
    video.ega.miscOutput      = video.monochromeMonitor ? 0xA6 : 0xA7;
    const uint8_t sequencer[] = {0x03, 0x01, setting->mapMask, 0x00, setting->memoryMode};
    for (uint8_t i = 0; i < 5; ++i) {
        PortOut(0x3C4, i);
        PortOut(0x3C5, sequencer[i]);
    }
    const uint8_t graphics[] = {0x00,
                                0x00,
                                0x00,
                                0x00,
                                0x00,
                                setting->graphicsMode,
                                setting->graphicsMisc,
                                static_cast<uint8_t>(text ? 0x00 : 0x0F),
                                0xFF};
    for (uint8_t i = 0; i < 9; ++i) {
        PortOut(0x3CE, i);
        PortOut(0x3CF, graphics[i]);
    }
    const bool lines350 = mode == 0x0F || mode == 0x10 || (text && setting->charHeight == 14);
    ProgramCrtc(crtc,
                mode == 0x0F || mode == 0x10 ? kCrtc350Graphics
                : lines350                   ? kCrtc350Text
                                             : kCrtc200,
                25);
    const uint8_t* palette = video.monochromeMonitor ? kMonochromePalette : kDefaultPalette;
    for (uint8_t i = 0; i < 16; ++i) WriteAttribute(i, palette[i]);
    WriteAttribute(0x10, setting->attributeMode);
    WriteAttribute(0x11, 0x00);
    WriteAttribute(kAttrPlaneEnable, 0x0F);
    WriteAttribute(0x13, 0x00);
    PortIn(static_cast<uint16_t>(crtc + 6));
    PortOut(0x3C0, 0x20);  // the palette back on screen

    if (clear) {
        if (planar) {
            std::fill(video.planes.begin(), video.planes.end(), 0);
        } else {
            for (size_t at = 0; at + 1 < video.memory.size(); at += 2) {
                video.memory[at]     = text ? 0x20 : 0x00;
                video.memory[at + 1] = text ? 0x07 : 0x00;
            }
        }
        ++displayWriteCount;
    }
    uint16_t equipment = PeekWord(kBiosDataSegment, kBdaEquipment);
    equipment = static_cast<uint16_t>((equipment & ~0x30) | (mode == 7 || mode == 0x0F ? 0x30 : 0x20));
    PokeWord(kBiosDataSegment, kBdaEquipment, equipment);
    RecordModeInBiosData(mode, setting->columns, setting->pageBytes, crtc, setting->modeControl,
                         mode == 6 ? 0x3F : 0x30);
    PokeByte(kBiosDataSegment, 0x0084, 24);  // rows - 1
    PokeWord(kBiosDataSegment, 0x0085, setting->charHeight);
    const uint8_t memoryCode = static_cast<uint8_t>(video.egaMemoryKb / 64 - 1);
    PokeByte(kBiosDataSegment, 0x0087,
             static_cast<uint8_t>(memoryCode << 5 | (video.monochromeMonitor ? 0x02 : 0x00)));
    PokeByte(kBiosDataSegment, 0x0088, video.monochromeMonitor ? 0x0B : 0x09);
    video.colourSelect = mode == 6 ? 0x3F : 0x30;
    return true;
}
