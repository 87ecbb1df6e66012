// edit.tf reader under libFuzzer: any text is read or refused with a message,
// and a page read is written and read back to the same cells.
#include <cstdlib>
#include <cstring>

#include "tools/zlpages/edittf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<PageImage> pages;
    Notes notes;
    std::string error;
    if (!ReadEditTf({reinterpret_cast<const char*>(data), size}, &pages, &notes, &error)) {
        if (error.empty() || !pages.empty()) std::abort();
        return 0;
    }
    std::vector<PageImage> again;
    if (!ReadEditTf(WriteEditTf(pages, &notes), &again, &notes, &error) || again.size() != pages.size())
        std::abort();
    for (size_t i = 0; i < pages.size(); ++i)
        if (std::memcmp(pages[i].cells, again[i].cells, kPageBytes) != 0) std::abort();
    return 0;
}
