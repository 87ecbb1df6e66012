// Raw screen reader under libFuzzer: only 960 or 1,000 bytes are a screen,
// and a screen read is written and read back to the same cells.
#include <cstdlib>
#include <cstring>

#include "tools/zlpages/raw_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PageImage page;
    Notes notes;
    std::string error;
    const bool read = ReadRawScreen({reinterpret_cast<const char*>(data), size}, &page, &notes, &error);
    if (read != (size == 960 || size == 1000)) std::abort();
    if (!read) return 0;
    for (bool eightBit : {false, true}) {
        PageImage again;
        if (!ReadRawScreen(WriteRawScreen(page, 24, eightBit, &notes), &again, &notes, &error)) std::abort();
        if (std::memcmp(page.cells, again.cells, kPageBytes) != 0) std::abort();
    }
    return 0;
}
