// The Hercules graphics card: an MDA with 64 KB in two 32 KB pages and a
// 720x348 graphics mode. The configuration switch 3BFh guards both: bit 0
// allows graphics (bit 1 of 3B8h), bit 1 maps page 1 at B8000h and allows
// displaying it (bit 7 of 3B8h). Without bit 1 that range stays free for a
// colour card, as on the real card.
#include "platform/memory.h"
#include "platform/video/video_state.h"

namespace {
// 50 Hz frames of 370 lines of 54 us; the 6845's vertical sync lasts 16 lines.
constexpr uint32_t kFrameMicros   = 20000;
constexpr uint32_t kRetraceMicros = 16 * 54;
constexpr uint32_t kLineMicros    = 54;
}  // namespace

// The switch guards the bits as they are written: graphics and page 1 written
// while the switch forbids them are dropped.
void WriteHerculesModeControl(uint8_t value) {
    if ((video.herculesConfig & 0x01) == 0) value &= static_cast<uint8_t>(~0x02);
    if ((video.herculesConfig & 0x02) == 0) value &= static_cast<uint8_t>(~0x80);
    video.modeControl = value;
    NoteVideoModeChange();
}

// Bit 7 is low while the beam is in vertical retrace, so it changes as time
// passes; bit 0 is the horizontal drive, bit 3 the video dot.
uint8_t HerculesStatus() {
    ++video.statusReads;
    const bool retrace = BeamInVerticalRetrace(kFrameMicros, kRetraceMicros);
    const bool blank   = BeamInBlanking(kFrameMicros, kRetraceMicros, kLineMicros);
    return static_cast<uint8_t>(0x70 | HerculesRetraceBit(retrace, 0x80) | (blank ? 0x01 : 0x00));
}

uint8_t HerculesRetraceBit(bool inRetrace, uint8_t stuckValue) {
    if (!video.herculesRetrace) return stuckValue;
    return inRetrace ? 0x00 : 0x80;
}

void WriteHerculesConfig(uint8_t value) {
    video.herculesConfig = value & 0x03;
    MapHerculesMemory();
}

void MapHerculesMemory() {
    MapDirectMemory(0xB0000, 0x8000, video.memory.data(), 0x8000, true);
    if (video.herculesConfig & 0x02)
        MapDirectMemory(0xB8000, 0x8000, video.memory.data() + 0x8000, 0x8000, true);
    else UnmapMemory(0xB8000, 0x8000);
}
