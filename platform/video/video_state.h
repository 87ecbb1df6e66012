// The state of the stand-in PC's video adapter, shared by the files of the
// adapters, their BIOS and the presenter. One record: the adapter in the
// machine, its registers and its display memory.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/bios.h"
#include "platform/machine.h"

// The 6845 CRT controller (MDA, Hercules, CGA, MCGA; the EGA's own CRTC is
// reached through the same index/data pair).
struct CrtcRegisters {
    uint8_t index = 0;
    std::array<uint8_t, 32> value{};
};

// The EGA/VGA's sequencer, graphics controller and attribute controller.
struct EgaRegisters {
    uint8_t sequencerIndex = 0;
    std::array<uint8_t, 8> sequencer{};  // 2: map mask, 4: memory mode
    uint8_t graphicsIndex = 0;
    std::array<uint8_t, 16> graphics{};   // 0 set/reset, 1 enable set/reset, 2 colour compare,
                                          // 3 rotate/function, 4 read map, 5 mode, 6 misc,
                                          // 7 colour don't care, 8 bit mask
    uint8_t attributeIndex  = 0x20;       // bit 5: palette address source (0 blanks the screen)
    bool attributeWantsData = false;      // the 3C0h flip-flop; reading input status 1 resets it
    std::array<uint8_t, 32> attribute{};  // 0..15 palette, 10h mode, 11h overscan, 12h plane enable
    uint32_t latches   = 0;               // plane p in byte p
    uint8_t miscOutput = 0;
    // The registers of the write path with one byte per plane, so a memory
    // access costs a few word operations. The map mask's, the bit mask's and
    // set/reset's are kept up to date on every register write; the others are
    // worked out again at the first write to the planes after one of their
    // registers changed.
    uint32_t setResetBytes = 0, enableSetResetBytes = 0, bitMaskBytes = 0, mapMaskBytes = 0;
    bool plainWrites    = true;  // write mode 0, replace, no rotation: no latches but the bit mask's
    bool writePathStale = true;
};

constexpr uint8_t kGcSetReset       = 0;
constexpr uint8_t kGcEnableSetReset = 1;
constexpr uint8_t kGcColourCompare  = 2;
constexpr uint8_t kGcRotateFunction = 3;
constexpr uint8_t kGcReadMap        = 4;
constexpr uint8_t kGcMode           = 5;
constexpr uint8_t kGcMisc           = 6;
constexpr uint8_t kGcColourDontCare = 7;
constexpr uint8_t kGcBitMask        = 8;
constexpr uint8_t kSeqMapMask       = 2;
constexpr uint8_t kSeqMemoryMode    = 4;
constexpr uint8_t kAttrPlaneEnable  = 0x12;

struct VideoState {
    VideoAdapter adapter   = VideoAdapter::kVga;
    bool monochromeMonitor = false;  // MDA, Hercules, or an EGA/VGA on a monochrome monitor
    uint32_t egaMemoryKb   = 256;
    bool herculesRetrace   = false;  // bit 7 of 3BAh follows the vertical retrace (low during it)
    uint8_t biosMode       = 3;      // the last mode the BIOS set (0040:0049)

    CrtcRegisters crtc;
    uint8_t modeControl        = 0;  // 3B8h or 3D8h as last written
    uint8_t colourSelect       = 0;  // 3D9h (kept by the EGA's BIOS for its CGA modes too)
    uint8_t herculesConfig     = 0;  // 3BFh: bit 0 allows graphics, bit 1 maps page 1 at B800h
    uint8_t plantronicsControl = 0;  // 3DDh: bit 4 makes BC00h a second plane (320x200x16)

    // MDA, Hercules, CGA, Plantronics and MCGA memory; the EGA keeps its text and
    // CGA-compatible modes here too (the program sees the same bytes either way).
    std::vector<uint8_t> memory;
    std::vector<uint32_t> planes;   // EGA/VGA planes: one word per offset, plane p in byte p
    uint32_t planeOffsetMask  = 0;  // plane size - 1
    uint32_t planarWindowBase = 0xA0000;
    EgaRegisters ega;

    uint64_t registerChanges = 0;      // bumped by every register or palette change
    uint64_t statusReads     = 0;      // status port reads, each a bus cycle of time
    bool graphicsShown       = false;  // what the host display was last told
    bool hostAttached        = false;  // the machine's adapter (not a test's): tell the host display
};

extern VideoState video;

inline uint8_t PlaneByte(int plane, uint32_t offset) {
    return static_cast<uint8_t>(video.planes[offset] >> (8 * plane));
}
inline void SetPlaneByte(int plane, uint32_t offset, uint8_t value) {
    const uint32_t shift = 8u * static_cast<uint32_t>(plane);
    video.planes[offset] = (video.planes[offset] & ~(0xFFu << shift)) | uint32_t{value} << shift;
}

// A register that changes the picture was written.
inline void NoteVideoRegisterChange() { ++video.registerChanges; }
// Tells the host display when the adapter enters or leaves graphics.
void NoteVideoModeChange();
// Time as a status port sees it: the machine's clock plus one bus cycle per
// status read, so a tight polling loop sees the beam move as on a real PC.
uint64_t VideoBeamMicroseconds();
// True while the beam is in vertical retrace / horizontal or vertical blanking,
// for a monitor of the given frame and line times.
bool BeamInVerticalRetrace(uint32_t frameMicros, uint32_t retraceMicros);
bool BeamInBlanking(uint32_t frameMicros, uint32_t retraceMicros, uint32_t lineMicros);

// The cards, each in its own file: attach memory and ports; detach.
void AttachMonochromeCard(bool hercules);  // MDA or Hercules
void AttachColourCard();                   // CGA, Plantronics (3DDh), MCGA or the other card
// Where a colour card's BIOS records its CRT controller: 3D4h, or 3D0h for the other card.
uint16_t ColourCrtcBase();
void AttachEgaCard();  // EGA or VGA
void DetachVideoCard();
void WritePlantronicsControl(uint8_t value);  // 3DDh: maps the second plane
bool PlantronicsPlanesOn();
void MapHerculesMemory();  // after a 3BFh write
uint8_t HerculesStatus();
// Bit 7 of a monochrome status read: where the card drives it (video.herculesRetrace),
// low during the vertical retrace; otherwise stuck at stuckValue.
uint8_t HerculesRetraceBit(bool inRetrace, uint8_t stuckValue);
void WriteHerculesModeControl(uint8_t value);
void WriteHerculesConfig(uint8_t value);
void MapEgaMemory();  // after a graphics controller misc write

// The BIOS mode set of each family (programs registers, clears memory).
bool SetMonochromeMode(uint8_t mode, bool clear);
bool SetColourMode(uint8_t mode, bool clear);
bool SetEgaMode(uint8_t mode, bool clear);

// The 6845 index/data pair: even ports take the index, odd ports the data
// (the MDA and CGA decode 3B0h..3B7h and 3D0h..3D7h this way).
uint8_t CrtcPortRead(uint16_t port);
void CrtcPortWrite(uint16_t port, uint8_t value);
// Writes CRTC registers 0..count-1 through the index/data ports at base.
void ProgramCrtc(uint16_t base, const uint8_t* values, int count);
// The BIOS data area fields that a mode set leaves.
void RecordModeInBiosData(uint8_t mode, uint16_t columns, uint16_t pageBytes, uint16_t crtcBase,
                          uint8_t modeControl, uint8_t palette);

// The INT 10h service (installed by VideoAdapterStart; tests call it directly).
void VideoBiosService(Registers& registers);
// Builds the adapter of a profile: what VideoAdapterStart does for Profile().
void StartVideoAdapterFor(const MachineProfile& profile);

// What PresentVideoFrame draws, without counting as presented (for screenshots,
// which must not take a pending redraw from the window).
struct VideoFrame;
void DrawVideoFrame(VideoFrame* frame);

// Colour tables of the monitors.
extern const uint32_t kRgbiColours[16];  // CGA/MDA-era 16 colours, IRGB index
uint32_t EgaColour(uint8_t rgbRGB);      // 6-bit EGA palette value as 0x00RRGGBB
