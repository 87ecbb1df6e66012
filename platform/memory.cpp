#include "platform/memory.h"

#include <algorithm>
#include <cstring>
#include <vector>

MemoryPage memoryPages[kMemoryPageCount];
uint64_t displayWriteCount = 0;

namespace {
std::vector<uint8_t> conventionalRam(0xA0000, 0);
}  // namespace

namespace memory_detail {
uint32_t mapVersion = 1;
SegmentRun segmentRuns[2];

// Plain memory in one run of one buffer, or one device with a fill and single
// writes, at most 64 KB of either.
const SegmentRun& LookUpSegmentRun(uint32_t linear) {
    static unsigned turn    = 0;
    SegmentRun& run         = segmentRuns[turn++ % 2];
    run                     = {};
    run.linear              = linear;
    run.version             = mapVersion;
    const MemoryPage& first = memoryPages[linear >> 12];
    const bool straight     = first.direct != nullptr;
    if (!straight && (first.device.fill == nullptr || first.device.write == nullptr)) return run;
    const auto follows = [&](uint32_t page) {
        const MemoryPage& next = memoryPages[page];
        if (next.video != first.video) return false;
        if (straight)
            return next.direct != nullptr &&
                   reinterpret_cast<uintptr_t>(next.direct) ==
                       reinterpret_cast<uintptr_t>(memoryPages[page - 1].direct) + kMemoryPageSize;
        return next.direct == nullptr && next.device.fill == first.device.fill &&
               next.device.write == first.device.write && next.device.context == first.device.context;
    };
    uint32_t end = (linear >> 12) + 1;
    while (end < kMemoryPageCount && (end << 12) - linear < 0x10000 && follows(end)) ++end;
    const uint32_t size = std::min<uint32_t>((end << 12) - linear, 0x10000);
    run.video           = first.video;
    if (straight) {
        run.bytes     = first.direct + (linear & (kMemoryPageSize - 1));
        run.bytesSize = size;
    } else {
        run.device     = &first.device;
        run.deviceSize = size;
    }
    return run;
}

void PokeWordElsewhere(uint16_t segment, uint16_t offset, uint16_t value) {
    PokeWord(segment, offset, value);
}

uint8_t PeekByteElsewhere(uint16_t segment, uint16_t offset) { return PeekByte(segment, offset); }
}  // namespace memory_detail

uint8_t MemoryReadSlow(uint32_t linear) {
    const MemoryPage& page = memoryPages[linear >> 12];
    return page.device.read ? page.device.read(page.device.context, linear) : 0xFF;
}

void MemoryWriteSlow(uint32_t linear, uint8_t value) {
    const MemoryPage& page = memoryPages[linear >> 12];
    if (page.device.write) {
        page.device.write(page.device.context, linear, value);
        if (page.video) ++displayWriteCount;
    }
}

void CopyBytes(uint16_t toSegment, uint16_t toOffset, uint16_t fromSegment, uint16_t fromOffset,
               size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const uint8_t value = PeekByte(fromSegment, static_cast<uint16_t>(fromOffset + i));
        PokeByte(toSegment, static_cast<uint16_t>(toOffset + i), value);
    }
}

// Run by run: each run stays in one 4 KB page and in the segment (offsets wrap at 64 KB).
void FillBytes(uint16_t segment, uint16_t offset, uint8_t value, size_t count) {
    while (count > 0) {
        const uint32_t linear  = LinearAddress(segment, offset);
        const MemoryPage& page = memoryPages[linear >> 12];
        const uint32_t inPage  = linear & (kMemoryPageSize - 1);
        const size_t run = std::min({count, size_t{kMemoryPageSize - inPage}, size_t{0x10000u - offset}});
        if (page.direct) {
            std::memset(page.direct + inPage, value, run);
            if (page.video) displayWriteCount += run;
        } else if (page.device.fill) {
            page.device.fill(page.device.context, linear, value, static_cast<uint32_t>(run), 0, 1);
            if (page.video) displayWriteCount += run;
        } else {
            for (size_t i = 0; i < run; ++i) MemoryWriteSlow(linear + static_cast<uint32_t>(i), value);
        }
        offset = static_cast<uint16_t>(offset + run);
        count -= run;
    }
}

const MemoryPage* DeviceSpan(uint16_t segment, uint16_t offset, uint32_t size) {
    const uint32_t first   = LinearAddress(segment, offset);
    const MemoryPage& page = memoryPages[first >> 12];
    if (size == 0 || offset + size > 0x10000 || first + size > 0x100000 || page.direct || !page.device.fill ||
        !page.device.write)
        return nullptr;
    for (uint32_t p = (first >> 12) + 1; p <= (first + size - 1) >> 12; ++p) {
        const MemoryPage& next = memoryPages[p];
        if (next.direct || next.device.fill != page.device.fill || next.device.write != page.device.write ||
            next.device.context != page.device.context || next.video != page.video)
            return nullptr;
    }
    return &page;
}

// One call of the device when one device answers every byte (DeviceSpan);
// else run by run.
void FillBytesStrided(uint16_t segment, uint16_t offset, uint8_t value, size_t count, size_t stride,
                      size_t runs) {
    if (count == 0 || runs == 0) return;
    const size_t span = stride * (runs - 1) + count;
    const MemoryPage* page =
        span <= 0x10000 ? DeviceSpan(segment, offset, static_cast<uint32_t>(span)) : nullptr;
    if (page != nullptr) {
        page->device.fill(page->device.context, LinearAddress(segment, offset), value,
                          static_cast<uint32_t>(count), static_cast<uint32_t>(stride),
                          static_cast<uint32_t>(runs));
        if (page->video) displayWriteCount += count * runs;
        return;
    }
    for (size_t i = 0; i < runs; ++i)
        FillBytes(segment, static_cast<uint16_t>(offset + i * stride), value, count);
}

void MapDirectMemory(uint32_t firstLinear, uint32_t windowSize, uint8_t* buffer, uint32_t bufferSize,
                     bool video) {
    ++memory_detail::mapVersion;
    for (uint32_t at = 0; at < windowSize; at += kMemoryPageSize) {
        MemoryPage& page = memoryPages[(firstLinear + at) >> 12];
        page             = MemoryPage{};
        page.direct      = buffer + (at % bufferSize);
        page.video       = video;
    }
}

void MapDeviceMemory(uint32_t firstLinear, uint32_t windowSize, MemoryDevice device, bool video) {
    ++memory_detail::mapVersion;
    for (uint32_t at = 0; at < windowSize; at += kMemoryPageSize) {
        MemoryPage& page = memoryPages[(firstLinear + at) >> 12];
        page             = MemoryPage{};
        page.device      = device;
        page.video       = video;
    }
}

void UnmapMemory(uint32_t firstLinear, uint32_t windowSize) {
    ++memory_detail::mapVersion;
    for (uint32_t at = 0; at < windowSize; at += kMemoryPageSize)
        memoryPages[(firstLinear + at) >> 12] = MemoryPage{};
}

void ResetConventionalMemory() {
    std::fill(conventionalRam.begin(), conventionalRam.end(), 0);
    MapDirectMemory(0, 0xA0000, conventionalRam.data(), 0xA0000, false);
}
