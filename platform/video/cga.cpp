// The colour cards of the CGA kind: the CGA itself (16 KB at B8000h, mirrored
// at BC000h), the Plantronics ColorPlus (plantronics.cpp adds its port 3DDh
// and second plane), the MCGA's CGA-compatible side (32 KB at B8000h) and the
// other card (a CGA whose BIOS records its 6845 at 3D0h, one of the four
// addresses where the CGA's 6845 answers).
// Ports 3D0h..3D7h reach the 6845, 3D8h is the mode control, 3D9h the colour
// select, 3DAh the status.
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/video/video_state.h"

namespace {
// 60 Hz frames of 262 lines of 63.7 us.
constexpr uint32_t kFrameMicros   = 16683;
constexpr uint32_t kRetraceMicros = 16 * 64;
constexpr uint32_t kLineMicros    = 64;

// Bit 0: the beam is blanked (the program may touch memory without snow);
// bit 3: vertical retrace.
uint8_t ColourStatus() {
    ++video.statusReads;
    const bool retrace = BeamInVerticalRetrace(kFrameMicros, kRetraceMicros);
    const bool blank   = BeamInBlanking(kFrameMicros, kRetraceMicros, kLineMicros);
    return static_cast<uint8_t>(0xF0 | (retrace ? 0x08 : 0x00) | (blank ? 0x01 : 0x00));
}

uint8_t ColourRead(void*, uint16_t port) {
    if (port <= 0x3D7) return CrtcPortRead(port);
    if (port == 0x3DA) return ColourStatus();
    return 0xFF;
}

void ColourWrite(void*, uint16_t port, uint8_t value) {
    if (port <= 0x3D7) {
        CrtcPortWrite(port, value);
    } else if (port == 0x3D8) {
        video.modeControl = value & 0x3F;
        NoteVideoModeChange();
    } else if (port == 0x3D9) {
        video.colourSelect = value & 0x3F;
        NoteVideoRegisterChange();
    } else if (port == 0x3DD && video.adapter == VideoAdapter::kPlantronics) {
        WritePlantronicsControl(value);
    }
}

// The BIOS's CRTC values for 40x25 text, 80x25 text and the graphics modes.
constexpr uint8_t kText40Crtc[16]   = {0x38, 0x28, 0x2D, 0x0A, 0x1F, 0x06, 0x19, 0x1C,
                                       0x02, 0x07, 0x06, 0x07, 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t kText80Crtc[16]   = {0x71, 0x50, 0x5A, 0x0A, 0x1F, 0x06, 0x19, 0x1C,
                                       0x02, 0x07, 0x06, 0x07, 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t kGraphicsCrtc[16] = {0x38, 0x28, 0x2D, 0x0A, 0x7F, 0x06, 0x64, 0x70,
                                       0x02, 0x01, 0x06, 0x07, 0x00, 0x00, 0x00, 0x00};
// Mode control per BIOS mode 0..6.
constexpr uint8_t kModeControl[7] = {0x2C, 0x28, 0x2D, 0x29, 0x2A, 0x2E, 0x1E};
}  // namespace

void AttachColourCard() {
    const bool mcga        = video.adapter == VideoAdapter::kMcga;
    const bool plantronics = video.adapter == VideoAdapter::kPlantronics;
    video.memory.assign(plantronics || mcga ? 0x8000 : 0x4000, 0);
    if (plantronics) {
        WritePlantronicsControl(0);
    } else {
        MapDirectMemory(0xB8000, 0x8000, video.memory.data(), static_cast<uint32_t>(video.memory.size()),
                        true);
    }
    PortDevice device;
    device.read  = ColourRead;
    device.write = ColourWrite;
    AttachPorts(0x3D0, 0x3DF, device);
}

uint16_t ColourCrtcBase() { return video.adapter == VideoAdapter::kOther ? 0x3D0 : 0x3D4; }

bool SetColourMode(uint8_t mode, bool clear) {
    if (mode > 6) return false;  // no monochrome or EGA modes on these cards
    const bool text       = mode < 4;
    const uint8_t control = kModeControl[mode];
    PortOut(0x3D8, control & 0x37);  // video off while the CRTC is loaded
    ProgramCrtc(ColourCrtcBase(), text ? (mode < 2 ? kText40Crtc : kText80Crtc) : kGraphicsCrtc, 16);
    if (clear)
        for (uint16_t offset = 0; offset < 0x4000; offset += 2)
            PokeWord(0xB800, offset, text ? 0x0720 : 0x0000);
    PortOut(0x3D8, control);
    const uint8_t palette = mode == 6 ? 0x3F : 0x30;
    PortOut(0x3D9, palette);
    const uint16_t columns   = mode < 2 || mode == 4 || mode == 5 ? 40 : 80;
    const uint16_t pageBytes = text ? (mode < 2 ? 0x0800 : 0x1000) : 0x4000;
    RecordModeInBiosData(mode, columns, pageBytes, ColourCrtcBase(), control, palette);
    return true;
}
