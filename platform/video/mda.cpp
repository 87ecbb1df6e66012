// The monochrome cards: the MDA (4 KB of text memory, mirrored over
// B0000h..B7FFFh) and, built on it, the Hercules graphics card (hercules.cpp).
// Ports 3B0h..3B7h reach the 6845, 3B8h is the mode control, 3BAh the status.
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/video/video_state.h"

namespace {
struct MonochromeCard {
    bool hercules = false;
    std::vector<uint8_t> mdaMemory;
} card = {};

// An MDA status read: bit 0 horizontal drive, bit 3 the video dot; bit 7 is
// not driven, so it never changes (which tells a plain MDA from a Hercules),
// unless the profile makes it a clone that drives it.
uint8_t MdaStatus() {
    ++video.statusReads;
    const bool blank   = BeamInBlanking(20000, 864, 54);
    const bool retrace = BeamInVerticalRetrace(20000, 864);
    return static_cast<uint8_t>(0x70 | HerculesRetraceBit(retrace, 0x80) | (blank ? 0x01 : 0x00));
}

uint8_t MonochromeRead(void*, uint16_t port) {
    if (port <= 0x3B7) return CrtcPortRead(port);
    if (port == 0x3BA) return card.hercules ? HerculesStatus() : MdaStatus();
    return 0xFF;
}

void MonochromeWrite(void*, uint16_t port, uint8_t value) {
    if (port <= 0x3B7) {
        CrtcPortWrite(port, value);
    } else if (port == 0x3B8) {
        if (card.hercules) {
            WriteHerculesModeControl(value);
        } else {
            video.modeControl = value & 0x29;  // high resolution, video enable, blink
            NoteVideoModeChange();
        }
    } else if (port == 0x3BF && card.hercules) {
        WriteHerculesConfig(value);
    }
}

// The BIOS's 80x25 monochrome CRTC values.
constexpr uint8_t kMonochromeTextCrtc[16] = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19,
                                             0x02, 0x0D, 0x0B, 0x0C, 0x00, 0x00, 0x00, 0x00};
}  // namespace

void AttachMonochromeCard(bool hercules) {
    card.hercules = hercules;
    if (hercules) {
        video.memory.assign(0x10000, 0);
        WriteHerculesModeControl(0);
        WriteHerculesConfig(0);  // switch at "half": no graphics, no page 1, as at power-on
    } else {
        video.memory.assign(0x1000, 0);
        MapDirectMemory(0xB0000, 0x8000, video.memory.data(), 0x1000, true);
    }
    PortDevice device;
    device.read  = MonochromeRead;
    device.write = MonochromeWrite;
    AttachPorts(0x3B0, 0x3BA, device);  // 3BCh..3BEh belong to the card's printer port
    AttachPorts(0x3BF, 0x3BF, device);
}

// Any mode on a monochrome card is mode 7, as the board BIOS forces it when
// the equipment switches say monochrome.
bool SetMonochromeMode(uint8_t, bool clear) {
    PortOut(0x3B8, 0x01);  // high resolution, video off while the CRTC is loaded
    ProgramCrtc(0x3B4, kMonochromeTextCrtc, 16);
    if (clear)
        for (uint16_t offset = 0; offset < 0x1000; offset += 2) PokeWord(0xB000, offset, 0x0720);
    PortOut(0x3B8, 0x29);
    RecordModeInBiosData(0x07, 80, 0x1000, 0x3B4, 0x29, 0x30);
    return true;
}
