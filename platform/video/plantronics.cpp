// The Plantronics ColorPlus: a CGA with 32 KB and an extension register at
// 3DDh. With bit 4 (320x200 in 16 colours) or bit 5 (640x200 in 4 colours)
// set, BC000h reaches a second 16 KB plane instead of mirroring B8000h.
//
// In 320x200x16 each pixel takes two bits from each plane, in CGA layout:
// plane 0 gives red (high bit) and green (low bit), plane 1 blue (high bit)
// and intensity (low bit), so the pixel is the IRGB colour
//   I = plane 1 low, R = plane 0 high, G = plane 0 low, B = plane 1 high.
// Plane 0 word AAAAh over plane 1 0000h is dark red, 5555h/5555h light green,
// FFFFh/5555h yellow, 0000h/AAAAh blue, AAAAh/AAAAh magenta, 5555h/FFFFh light
// cyan and FFFFh/FFFFh bright white.
#include "platform/memory.h"
#include "platform/video/video_state.h"

bool PlantronicsPlanesOn() { return (video.plantronicsControl & 0x30) != 0; }

void WritePlantronicsControl(uint8_t value) {
    video.plantronicsControl = value;
    MapDirectMemory(0xB8000, 0x4000, video.memory.data(), 0x4000, true);
    MapDirectMemory(0xBC000, 0x4000, video.memory.data() + (PlantronicsPlanesOn() ? 0x4000 : 0), 0x4000,
                    true);
    NoteVideoRegisterChange();
}
