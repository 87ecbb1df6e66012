// The video adapter of the machine: builds the card the profile names, keeps
// the host display told when graphics starts and ends, and times the beam
// for the status ports.
#include "platform/host/host.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/timer.h"
#include "platform/video.h"
#include "platform/video/video_state.h"

VideoState video = {};

namespace {
// One status port read on the ISA bus, with the loop around it, takes about
// this long on a PC of the time; a polling loop thereby sees time pass.
constexpr uint64_t kMicrosecondsPerStatusRead = 3;

bool IsEgaFamily(VideoAdapter adapter) {
    return adapter == VideoAdapter::kEga || adapter == VideoAdapter::kVga;
}
}  // namespace

uint64_t VideoBeamMicroseconds() {
    return MachineMicroseconds() + video.statusReads * kMicrosecondsPerStatusRead;
}

bool BeamInVerticalRetrace(uint32_t frameMicros, uint32_t retraceMicros) {
    return VideoBeamMicroseconds() % frameMicros >= frameMicros - retraceMicros;
}

bool BeamInBlanking(uint32_t frameMicros, uint32_t retraceMicros, uint32_t lineMicros) {
    const uint64_t now = VideoBeamMicroseconds();
    if (now % frameMicros >= frameMicros - retraceMicros) return true;
    return now % lineMicros >= lineMicros - lineMicros / 4;  // the horizontal blank
}

bool VideoInGraphicsMode() {
    switch (video.adapter) {
    case VideoAdapter::kMda: return false;
    case VideoAdapter::kEga:
    case VideoAdapter::kVga: return (video.ega.graphics[kGcMisc] & 0x01) != 0;
    default: return (video.modeControl & 0x02) != 0;
    }
}

void NoteVideoModeChange() {
    NoteVideoRegisterChange();
    const bool graphics = VideoInGraphicsMode();
    if (graphics == video.graphicsShown) return;
    video.graphicsShown = graphics;
    if (!video.hostAttached) return;
    if (graphics) HostDisplayGraphicsEntered();
    else HostDisplayGraphicsLeft();
}

void DetachVideoCard() {
    DetachPorts(0x3B0, 0x3BA);
    DetachPorts(0x3BF, 0x3BF);
    DetachPorts(0x3C0, 0x3CF);
    DetachPorts(0x3D0, 0x3DF);
    UnmapMemory(0xA0000, 0x20000);
}

void StartVideoAdapterFor(const MachineProfile& profile) {
    DetachVideoCard();
    video                   = VideoState{};
    video.adapter           = profile.video;
    video.egaMemoryKb       = profile.egaMemoryKb;
    const bool monochrome   = profile.video == VideoAdapter::kMda || profile.video == VideoAdapter::kHercules;
    video.monochromeMonitor = monochrome || (IsEgaFamily(profile.video) && profile.egaMonochromeMonitor);
    video.herculesRetrace   = profile.herculesRetrace.value_or(profile.video == VideoAdapter::kHercules);

    // The equipment word's video bits as the board's switches (or the video
    // BIOS of an EGA/VGA/MCGA) leave them: 11 monochrome 80x25, 10 colour 80x25.
    uint16_t equipment = PeekWord(kBiosDataSegment, kBdaEquipment);
    equipment          = static_cast<uint16_t>((equipment & ~0x30) | (video.monochromeMonitor ? 0x30 : 0x20));
    PokeWord(kBiosDataSegment, kBdaEquipment, equipment);

    switch (profile.video) {
    case VideoAdapter::kMda: AttachMonochromeCard(false); break;
    case VideoAdapter::kHercules: AttachMonochromeCard(true); break;
    case VideoAdapter::kCga:
    case VideoAdapter::kPlantronics:
    case VideoAdapter::kMcga:
    case VideoAdapter::kOther: AttachColourCard(); break;
    case VideoAdapter::kEga:
    case VideoAdapter::kVga: AttachEgaCard(); break;
    }
    // The power-on mode set: text, as DOS starts.
    Registers registers;
    registers.ax = video.monochromeMonitor ? 0x0007 : 0x0003;
    VideoBiosService(registers);
    InstallBiosService(kBiosVideo, VideoBiosService);
    // Display switches set against the card: the equipment word says so, the card does not care.
    if (profile.switchesMonochrome) {
        equipment = static_cast<uint16_t>((PeekWord(kBiosDataSegment, kBdaEquipment) & ~0x30) |
                                          (*profile.switchesMonochrome ? 0x30 : 0x20));
        PokeWord(kBiosDataSegment, kBdaEquipment, equipment);
    }
}

void VideoAdapterStart() {
    StartVideoAdapterFor(Profile());
    video.hostAttached = true;
}

void VideoAdapterStop() {
    if (video.hostAttached && video.graphicsShown) HostDisplayGraphicsLeft();
    video.hostAttached  = false;
    video.graphicsShown = false;
    DetachVideoCard();
}

bool VideoDisplayUsable() { return HostDisplayUsable(); }
