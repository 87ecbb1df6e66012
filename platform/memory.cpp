#include "platform/memory.h"

#include <algorithm>
#include <cstring>
#include <vector>

MemoryPage memoryPages[kMemoryPageCount];
uint64_t displayWriteCount = 0;

namespace {
std::vector<uint8_t> conventionalRam(0xA0000, 0);
unsigned nextSpanAnswer = 0;

uint8_t* DirectBytes(uint32_t first, uint32_t size) {
    if (size == 0 || first + size > kMemoryPageCount * kMemoryPageSize) return nullptr;
    const uint32_t firstPage = first >> 12;
    uint8_t* const base      = memoryPages[firstPage].direct;
    if (base == nullptr) return nullptr;
    const auto at = [](uint32_t page) { return reinterpret_cast<uintptr_t>(memoryPages[page].direct); };
    for (uint32_t p = firstPage + 1; p <= (first + size - 1) >> 12; ++p)
        if (memoryPages[p].direct == nullptr || at(p) != at(p - 1) + kMemoryPageSize) return nullptr;
    return base + (first & (kMemoryPageSize - 1));
}
}  // namespace

namespace memory_detail {
SpanAnswer spanAnswers[4];
uint32_t mapVersion = 1;

uint8_t* LookUpDirectSpan(uint32_t firstLinear, uint32_t size) {
    SpanAnswer& answer = spanAnswers[nextSpanAnswer++ % 4];
    answer             = {firstLinear, size, mapVersion, DirectBytes(firstLinear, size)};
    return answer.bytes;
}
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
        const uint8_t value =
            PeekByte(fromSegment, static_cast<uint16_t>(fromOffset + i));
        PokeByte(toSegment, static_cast<uint16_t>(toOffset + i), value);
    }
}

// Run by run: each run stays in one 4 KB page and in the segment (offsets wrap at 64 KB).
void FillBytes(uint16_t segment, uint16_t offset, uint8_t value, size_t count) {
    while (count > 0) {
        const uint32_t linear = LinearAddress(segment, offset);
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
    const MemoryPage* page = span <= 0x10000 ? DeviceSpan(segment, offset, static_cast<uint32_t>(span)) : nullptr;
    if (page != nullptr) {
        page->device.fill(page->device.context, LinearAddress(segment, offset), value, static_cast<uint32_t>(count),
                          static_cast<uint32_t>(stride), static_cast<uint32_t>(runs));
        if (page->video) displayWriteCount += count * runs;
        return;
    }
    for (size_t i = 0; i < runs; ++i)
        FillBytes(segment, static_cast<uint16_t>(offset + i * stride), value, count);
}

void MapDirectMemory(uint32_t firstLinear, uint32_t windowSize, uint8_t* buffer,
                     uint32_t bufferSize, bool video) {
    ++memory_detail::mapVersion;
    for (uint32_t at = 0; at < windowSize; at += kMemoryPageSize) {
        MemoryPage& page = memoryPages[(firstLinear + at) >> 12];
        page        = MemoryPage{};
        page.direct = buffer + (at % bufferSize);
        page.video  = video;
    }
}

void MapDeviceMemory(uint32_t firstLinear, uint32_t windowSize, MemoryDevice device, bool video) {
    ++memory_detail::mapVersion;
    for (uint32_t at = 0; at < windowSize; at += kMemoryPageSize) {
        MemoryPage& page = memoryPages[(firstLinear + at) >> 12];
        page        = MemoryPage{};
        page.device = device;
        page.video  = video;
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
