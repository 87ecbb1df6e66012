// Placeholders until the video adapters land; their owner removes this file.
#include "platform/host/display.h"
#include "platform/video.h"

void VideoAdapterStart() {}
void VideoAdapterStop() {}
void PresentVideoFrame(VideoFrame*) {}
bool VideoFrameChanged() { return false; }
bool VideoInGraphicsMode() { return false; }
bool HostDisplayUsable() { return false; }
void HostDisplayGraphicsEntered() {}
void HostDisplayGraphicsLeft() {}
void HostDisplayPoll() {}
bool WriteScreenshotPng(const std::string&, std::string* error) {
    *error = "no display";
    return false;
}
void HostDisplayStop() {}
