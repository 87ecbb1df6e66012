// The stand-in PC's video adapter: display memory, registers and the video
// BIOS (INT 10h) of the adapter that the machine profile names.
#pragma once
#include <cstdint>
#include <vector>

void VideoAdapterStart();  // attaches memory, ports and INT 10h for Profile().video
void VideoAdapterStop();

// What the monitor shows now, as RGB pixels at the mode's own resolution
// (720x350, 640x350, 640x200, 320x200, or 80x25 text rendered at 720x400).
struct VideoFrame {
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, row-major
};
void PresentVideoFrame(VideoFrame* frame);
// The same for a caller that keeps one frame and passes it back every time (the
// window): where the mode allows, only the scan lines whose display memory
// changed since the last call are drawn again. *first and *last name the lines
// that may differ from what the frame held before (first > last: none).
void PresentVideoFrameChanges(VideoFrame* frame, int* first, int* last);
// True when display memory, registers or the palette changed since the last present.
bool VideoFrameChanged();
bool VideoInGraphicsMode();
// True when a graphics mode can be shown: a window can open (a display is
// there), or the machine runs headless.
bool VideoDisplayUsable();
