// The stand-in PC's real-mode address space (1 MB), reached by segment and
// offset. Conventional memory and the BIOS data area are plain RAM; display
// adapters map their memory into 4 KB pages above A0000h, either directly
// (a host buffer, possibly mirrored) or through a handler (EGA planes behind
// the graphics controller).
#pragma once
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr uint32_t kMemoryPageSize  = 0x1000;
constexpr uint32_t kMemoryPageCount = 0x100;  // 256 pages of 4 KB = 1 MB

constexpr uint32_t LinearAddress(uint16_t segment, uint16_t offset) {
    return ((static_cast<uint32_t>(segment) << 4) + offset) & 0xFFFFF;
}

struct MemoryDevice {
    uint8_t (*read)(void* context, uint32_t linear)              = nullptr;
    void (*write)(void* context, uint32_t linear, uint8_t value) = nullptr;
    void* context                                                = nullptr;
    // Optional: `runs` runs of `count` writes of value at linear, linear + 1, ..., each
    // run `stride` bytes after the one before, leaving what that many single writes
    // would. Every byte lies in pages mapped to this device (FillBytes and
    // FillBytesStrided use it for long runs and for columns of scan lines).
    void (*fill)(void* context, uint32_t linear, uint8_t value, uint32_t count, uint32_t stride,
                 uint32_t runs) = nullptr;
};

struct MemoryPage {
    uint8_t* direct = nullptr;  // host bytes of this 4 KB page, or null
    MemoryDevice device;        // used when direct is null; unmapped reads FFh
    bool video = false;         // writes here count as display changes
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

// One segment held open for a drawing loop that stores, loads and fills many
// bytes at offsets of its own tables (ES loaded once). What lies behind the
// segment is looked up once: plain memory, reached at once, or one device
// with a fill (the EGA planes), called at once; each access checks its offset
// against it and goes through the page map byte by byte where neither
// answers. CloseSegment counts what was stored into display memory, as single
// writes count their own.
namespace memory_detail {
// What answers from a segment's first byte on, kept while the page map stays.
struct SegmentRun {
    uint8_t* bytes             = nullptr;  // plain memory from the segment's byte 0 on, or null
    uint32_t bytesSize         = 0;        // how far it reaches (0 without), at most 64 KB
    uint32_t deviceSize        = 0;        // how far the device reaches (0 without), at most 64 KB
    const MemoryDevice* device = nullptr;  // else the one device with a fill that answers there, or null
    uint32_t linear            = 0;        // of the segment's byte 0
    bool video                 = false;    // it is display memory
    uint32_t version           = 0;        // of the page map it was found in
};
}  // namespace memory_detail
struct OpenedSegment {
    memory_detail::SegmentRun run;
    uint16_t segment;
    uint64_t stored;  // bytes stored at once
};
namespace memory_detail {
extern SegmentRun segmentRuns[2];  // the last two segments opened (the two planes of PLAN)
extern uint32_t mapVersion;        // bumped by every change of the page map
const SegmentRun& LookUpSegmentRun(uint32_t linear);
// Out of line, so that the loops around the accesses at once stay small.
void PokeWordElsewhere(uint16_t segment, uint16_t offset, uint16_t value);
uint8_t PeekByteElsewhere(uint16_t segment, uint16_t offset);
}  // namespace memory_detail
inline OpenedSegment OpenSegment(uint16_t segment) {
    using namespace memory_detail;
    const uint32_t linear = LinearAddress(segment, 0);
    for (const SegmentRun& run : segmentRuns)
        if (run.linear == linear && run.version == mapVersion) return {run, segment, 0};
    return {LookUpSegmentRun(linear), segment, 0};
}
inline void CloseSegment(const OpenedSegment& opened) {
    if (opened.run.video) displayWriteCount += opened.stored;
}
// As PokeWord: the low byte at offset, the high byte after it. An offset
// past the segment's end wraps in it, as on the 8086.
inline void PokeWordAt(OpenedSegment& opened, uint32_t offset, uint16_t value) {
    if (size_t{offset} + 2 <= opened.run.bytesSize) [[likely]] {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(opened.run.bytes + offset, &value, 2);  // one store
        } else {
            opened.run.bytes[offset]     = static_cast<uint8_t>(value & 0xFF);
            opened.run.bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
        }
        opened.stored += 2;
    } else {
        memory_detail::PokeWordElsewhere(opened.segment, static_cast<uint16_t>(offset), value);
    }
}
// True when plain memory answers for offsets 0 .. end - 1 of the segment: a
// loop whose every offset lies below `end` may then store with PokeWordWithin,
// which checks nothing but in builds with assertions on.
inline bool SegmentHoldsBytes(const OpenedSegment& opened, uint32_t end) {
    return end <= opened.run.bytesSize;
}
inline void PokeWordWithin(OpenedSegment& opened, uint32_t offset, uint16_t value) {
    assert(size_t{offset} + 2 <= opened.run.bytesSize);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(opened.run.bytes + offset, &value, 2);
    } else {
        opened.run.bytes[offset]     = static_cast<uint8_t>(value & 0xFF);
        opened.run.bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
    }
    opened.stored += 2;
}
// As PeekByte (a device read loads the EGA's latches).
inline uint8_t PeekByteAt(const OpenedSegment& opened, uint32_t offset) {
    const memory_detail::SegmentRun& run = opened.run;
    if (offset < run.bytesSize) return run.bytes[offset];
    if (offset < run.deviceSize && run.device->read != nullptr)
        return run.device->read(run.device->context, run.linear + offset);
    return memory_detail::PeekByteElsewhere(opened.segment, static_cast<uint16_t>(offset));
}
// As FillBytes.
inline void FillBytesAt(OpenedSegment& opened, uint32_t offset, uint8_t value, size_t count) {
    if (count <= opened.run.bytesSize && offset <= opened.run.bytesSize - count) {
        std::memset(opened.run.bytes + offset, value, count);
        opened.stored += count;
    } else {
        FillBytes(opened.segment, static_cast<uint16_t>(offset), value, count);
    }
}
// True when the one device answers for offsets 0 .. end - 1 of the segment:
// fills that all lie below `end` may then go out with FillBytesStridedWithin,
// which checks nothing but in builds with assertions on.
inline bool SegmentHoldsDevice(const OpenedSegment& opened, uint32_t end) {
    return end <= opened.run.deviceSize;
}
inline void FillBytesStridedWithin(OpenedSegment& opened, uint32_t offset, uint8_t value, size_t count,
                                   size_t stride, size_t runs) {
    assert(count > 0 && runs > 0 && offset + stride * (runs - 1) + count <= opened.run.deviceSize);
    const MemoryDevice& device = *opened.run.device;
    const uint32_t linear      = opened.run.linear + offset;
    if (count * runs == 1) device.write(device.context, linear, value);  // costs less than a fill of one
    else
        device.fill(device.context, linear, value, static_cast<uint32_t>(count),
                    static_cast<uint32_t>(stride), static_cast<uint32_t>(runs));
    opened.stored += count * runs;
}

// As FillBytesStrided.
inline void FillBytesStridedAt(OpenedSegment& opened, uint32_t offset, uint8_t value, size_t count,
                               size_t stride, size_t runs) {
    if (count == 0 || runs == 0) return;
    const size_t span = stride * (runs - 1) + count;
    if (span <= opened.run.deviceSize && offset <= opened.run.deviceSize - span) [[likely]]
        FillBytesStridedWithin(opened, offset, value, count, stride, runs);
    else FillBytesStrided(opened.segment, static_cast<uint16_t>(offset), value, count, stride, runs);
}

// The page whose device answers every byte of segment:offset .. offset + size - 1
// with its fill and its single writes, inside the segment, else null.
const MemoryPage* DeviceSpan(uint16_t segment, uint16_t offset, uint32_t size);

// Maps host bytes at linear addresses first..first + size - 1 (size a multiple of 4 KB;
// a buffer smaller than the window is mirrored across it).
void MapDirectMemory(uint32_t firstLinear, uint32_t windowSize, uint8_t* buffer, uint32_t bufferSize,
                     bool video);
void MapDeviceMemory(uint32_t firstLinear, uint32_t windowSize, MemoryDevice device, bool video);
void UnmapMemory(uint32_t firstLinear, uint32_t windowSize);

// Conventional RAM (0..9FFFFh) backed by zeroed host memory; called by MachineStart.
void ResetConventionalMemory();

// BIOS data area (segment 0040h) fields used by more than one chip.
constexpr uint16_t kBiosDataSegment   = 0x0040;
constexpr uint16_t kBdaComTable       = 0x0000;  // 4 words: COM1..COM4 base addresses
constexpr uint16_t kBdaEquipment      = 0x0010;  // equipment word (INT 11h)
constexpr uint16_t kBdaCrtcBase       = 0x0063;  // 3B4h monochrome, 3D4h colour
constexpr uint16_t kBdaCrtModeControl = 0x0065;  // last value written to 3D8h/3B8h
constexpr uint16_t kBdaTickCount      = 0x006C;  // 32-bit, 18.2 ticks a second
