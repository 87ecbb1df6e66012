// The 6845 CRT controller's index/data pair, common to the cards before the
// EGA (whose CRTC the program reaches the same way).
#include "platform/ports.h"
#include "platform/video/video_state.h"

uint8_t CrtcPortRead(uint16_t port) {
    if ((port & 1) == 0) return 0xFF;  // the index register is write-only
    // Only the cursor address and the light pen registers read back on a 6845.
    const uint8_t index = video.crtc.index & 0x1F;
    return index >= 0x0E && index <= 0x11 ? video.crtc.value[index] : 0x00;
}

void CrtcPortWrite(uint16_t port, uint8_t value) {
    if ((port & 1) == 0) {
        video.crtc.index = value & 0x1F;
        return;
    }
    video.crtc.value[video.crtc.index] = value;
    NoteVideoRegisterChange();
}

void ProgramCrtc(uint16_t base, const uint8_t* values, int count) {
    for (int i = 0; i < count; ++i) {
        PortOut(base, static_cast<uint8_t>(i));
        PortOut(static_cast<uint16_t>(base + 1), values[i]);
    }
}
