// TTI reader under libFuzzer: any text is read or refused with a message, and
// the pages read are written and read back to the same number of pages with
// the same links.
#include <cstdlib>

#include "tools/zlpages/tti.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<PageImage> pages;
    Notes notes;
    std::string error;
    if (!ReadTti({reinterpret_cast<const char*>(data), size}, &pages, &notes, &error)) {
        if (error.empty() || !pages.empty()) std::abort();
        return 0;
    }
    std::vector<PageImage> again;
    if (!ReadTti(WriteTti(pages, &notes), &again, &notes, &error) || again.size() != pages.size())
        std::abort();
    for (size_t i = 0; i < pages.size(); ++i) {
        Links before, after;
        const bool had = PageLinks(pages[i], &before);
        if (had != PageLinks(again[i], &after)) std::abort();
        for (int k = 0; had && k <= DigitKey(4); ++k)
            if (before.key[k] != after.key[k]) std::abort();
    }
    return 0;
}
