// The stand-in PC's real-mode address space (1 MB), reached by segment and
// offset. Conventional memory and the BIOS data area are plain RAM; display
// adapters map their memory into 4 KB pages above A0000h, either directly
// (a host buffer, possibly mirrored) or through a handler (EGA planes behind
// the graphics controller).
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint32_t kMemoryPageSize  = 0x1000;
constexpr uint32_t kMemoryPageCount = 0x100;  // 256 pages of 4 KB = 1 MB

constexpr uint32_t LinearAddress(uint16_t segment, uint16_t offset) {
    return ((static_cast<uint32_t>(segment) << 4) + offset) & 0xFFFFF;
}

struct MemoryDevice {
    uint8_t (*read)(void* context, uint32_t linear) = nullptr;
    void (*write)(void* context, uint32_t linear, uint8_t value) = nullptr;
    void* context = nullptr;
    // Optional: `runs` runs of `count` writes of value at linear, linear + 1, ..., each
    // run `stride` bytes after the one before, leaving what that many single writes
    // would. Every byte lies in pages mapped to this device (FillBytes and
    // FillBytesStrided use it for long runs and for columns of scan lines).
    void (*fill)(void* context, uint32_t linear, uint8_t value, uint32_t count, uint32_t stride,
                 uint32_t runs) = nullptr;
};

struct MemoryPage {
    uint8_t* direct = nullptr;   // host bytes of this 4 KB page, or null
    MemoryDevice device;         // used when direct is null; unmapped reads FFh
    bool video = false;          // writes here count as display changes
};

extern MemoryPage memoryPages[kMemoryPageCount];
// Bumped on every write to a video page, so the presenter redraws only after a change.
extern uint64_t displayWriteCount;

uint8_t MemoryReadSlow(uint32_t linear);
void MemoryWriteSlow(uint32_t linear, uint8_t value);

inline uint8_t PeekLinear(uint32_t linear) {
    const MemoryPage& page = memoryPages[linear >> 12];
    return page.direct ? page.direct[linear & 0xFFF] : MemoryReadSlow(linear);
}

inline void PokeLinear(uint32_t linear, uint8_t value) {
    MemoryPage& page = memoryPages[linear >> 12];
    if (page.direct) {
        page.direct[linear & 0xFFF] = value;
        if (page.video) ++displayWriteCount;
    } else {
        MemoryWriteSlow(linear, value);
    }
}

inline uint8_t PeekByte(uint16_t segment, uint16_t offset) {
    return PeekLinear(LinearAddress(segment, offset));
}
inline void PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
    PokeLinear(LinearAddress(segment, offset), value);
}
// Words are little-endian, as on the 8086: the low byte at the lower address.
inline uint16_t PeekWord(uint16_t segment, uint16_t offset) {
    return static_cast<uint16_t>(PeekByte(segment, offset) |
                                 PeekByte(segment, static_cast<uint16_t>(offset + 1)) << 8);
}
inline void PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
    PokeByte(segment, offset, static_cast<uint8_t>(value & 0xFF));
    PokeByte(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}
inline uint32_t PeekDword(uint16_t segment, uint16_t offset) {
    return PeekWord(segment, offset) |
           static_cast<uint32_t>(PeekWord(segment, static_cast<uint16_t>(offset + 2))) << 16;
}
inline void PokeDword(uint16_t segment, uint16_t offset, uint32_t value) {
    PokeWord(segment, offset, static_cast<uint16_t>(value & 0xFFFF));
    PokeWord(segment, static_cast<uint16_t>(offset + 2), static_cast<uint16_t>(value >> 16));
}

// REP MOVSB and REP STOSB: byte by byte in rising order, through the page map.
void CopyBytes(uint16_t toSegment, uint16_t toOffset, uint16_t fromSegment, uint16_t fromOffset,
               size_t count);
void FillBytes(uint16_t segment, uint16_t offset, uint8_t value, size_t count);
// FillBytes of `count` bytes `runs` times, each run `stride` bytes after the one
// before: a column of scan lines in one go, one call of the device when one
// device answers every byte.
void FillBytesStrided(uint16_t segment, uint16_t offset, uint8_t value, size_t count, size_t stride,
                      size_t runs);

// The page whose device answers every byte of segment:offset .. offset + size - 1
// with its fill and its single writes, inside the segment, else null. For
// drawing that writes many short runs into one cell of planar memory: the pages
// are looked up once a cell instead of once a run; the caller calls the device
// with linear addresses and counts its writes with NoteDisplayWrites when the
// page is video. Good until the page map changes.
const MemoryPage* DeviceSpan(uint16_t segment, uint16_t offset, uint32_t size);

// The host bytes behind linear addresses first .. first + size - 1 when they
// are plain memory in one run of one buffer (no device, nothing mirrored
// inside), else null. For drawing that stores many bytes at offsets of its own
// tables: the pages are looked up once a call instead of once a byte, and the
// caller counts what it wrote into display memory with NoteDisplayWrites. Good
// until the page map changes; ask again for every drawing call.
namespace memory_detail {
struct SpanAnswer {
    uint32_t first = 0, size = 0, version = 0;
    uint8_t* bytes = nullptr;
};
extern SpanAnswer spanAnswers[4];  // the last few answers, while the page map stays
extern uint32_t mapVersion;        // bumped by every change of the page map
uint8_t* LookUpDirectSpan(uint32_t firstLinear, uint32_t size);
}  // namespace memory_detail
inline uint8_t* DirectSpan(uint32_t firstLinear, uint32_t size) {
    using namespace memory_detail;
    for (const SpanAnswer& answer : spanAnswers)
        if (answer.first == firstLinear && answer.size == size && answer.version == mapVersion)
            return answer.bytes;
    return LookUpDirectSpan(firstLinear, size);
}
inline void NoteDisplayWrites(uint64_t count) { displayWriteCount += count; }
// Bumped by every change of the page map: what DeviceSpan and DirectSpan
// answered holds while it stays the same.
inline uint32_t MemoryMapVersion() { return memory_detail::mapVersion; }

// Maps host bytes at linear addresses first..first + size - 1 (size a multiple of 4 KB;
// a buffer smaller than the window is mirrored across it).
void MapDirectMemory(uint32_t firstLinear, uint32_t windowSize, uint8_t* buffer,
                     uint32_t bufferSize, bool video);
void MapDeviceMemory(uint32_t firstLinear, uint32_t windowSize, MemoryDevice device, bool video);
void UnmapMemory(uint32_t firstLinear, uint32_t windowSize);

// Conventional RAM (0..9FFFFh) backed by zeroed host memory; called by MachineStart.
void ResetConventionalMemory();

// BIOS data area (segment 0040h) fields used by more than one chip.
constexpr uint16_t kBiosDataSegment      = 0x0040;
constexpr uint16_t kBdaComTable          = 0x0000;  // 4 words: COM1..COM4 base addresses
constexpr uint16_t kBdaEquipment         = 0x0010;  // equipment word (INT 11h)
constexpr uint16_t kBdaCrtcBase          = 0x0063;  // 3B4h monochrome, 3D4h colour
constexpr uint16_t kBdaCrtModeControl    = 0x0065;  // last value written to 3D8h/3B8h
constexpr uint16_t kBdaTickCount         = 0x006C;  // 32-bit, 18.2 ticks a second
