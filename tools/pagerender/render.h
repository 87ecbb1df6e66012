// Rendering viewdata pages to pictures: a headless stand-in PC with the
// adapter that fits the mode, the terminal's own decoder and drawing, and
// the monitor's pixels read back.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/video.h"
#include "terminal/common/video_mode.h"
#include "terminal/display/decoder_state.h"

// "HERC", "CGAHR", "CGA", "PLAN", "EGA" (ModeName) in any letter case.
bool ParseVideoModeName(std::string_view name, VideoMode* mode);

// Starts the machine with the mode's adapter and brings it into the mode's
// graphics with a cleared page. Stop it with FinishRendering.
void StartRendering(VideoMode mode);
void FinishRendering();

// Feeds a captured byte stream to the decoder from the cleared state, as after FF.
void RenderStream(std::string_view bytes);
// A stored page is drawn with the decoder's own ShowPageImage.
// Takes the cursor off the picture when the stream left it on.
void HideCursor();

// What the monitor shows now, at the mode's own resolution.
VideoFrame RenderedFrame();
// The same picture stretched to 4:3 with square pixels (each source pixel a block).
VideoFrame FourByThree(const VideoFrame& frame);

// The decoder's page as 24 lines of 80 hex digits, row 1 first.
std::string DumpPage(const PageImage& page);

// A page file's pages (960 bytes each); false with a message when its size is not
// a multiple of 960 or it holds none.
bool SplitPageFile(const std::vector<uint8_t>& bytes, std::vector<PageImage>* pages, std::string* error);

// The picture of page n (1 for the first) when every page gets one: "out.png"
// becomes "out-001.png" (a name without ".png" gets "-001.png" added).
std::string NumberedPictureName(const std::string& output, int n);

// A tool's input file ("-" standard input) as a whole; false with a message
// naming it when it cannot be read or is larger than 16 MB (more than any
// capture or page file holds: /dev/zero is refused).
bool ReadToolInput(const std::string& name, std::vector<uint8_t>* bytes, std::string* error);
