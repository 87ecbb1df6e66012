#include "terminal/pages/page_file.h"

#include "terminal/pages/page_store.h"

std::string WithDefaultExtension(std::string_view name) {
    std::string full(name);
    if (full.find('.') == std::string::npos) full += ".ZLP";
    if (full.size() > kFileNameLength) full.resize(kFileNameLength);
    return full;
}

std::string StoredPagesAsFile() {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(PageStore.count) * kPageBytes);
    for (int i = 1; i <= PageStore.count; ++i)
        bytes.append(reinterpret_cast<const char*>(StoredPage(i).cells), kPageBytes);
    return bytes;
}

namespace {

PageFileWrite PageFileWriteFrom(int dosError) {
    switch (dosError) {
    case kDosOk: return PageFileWrite::kWritten;
    case kDosDiskFull:
    case kDosWriteFault: return PageFileWrite::kWriteFailed;
    default: return PageFileWrite::kCannotCreate;
    }
}

}  // namespace

PageFileWrite WriteStoredPageFile(std::string_view dosName, void (*afterPage)(int index)) {
    const PageFileWrite result = PageFileWriteFrom(DosWriteWholeFile(dosName, StoredPagesAsFile()));
    if (afterPage && result != PageFileWrite::kCannotCreate)
        for (int i = 1; i <= PageStore.count; ++i) afterPage(i);
    return result;
}

PageFileRead ReadPageRecord(DosHandle file, PageImage* page) {
    size_t got      = 0;
    const int error = DosRead(file, page->cells, kPageBytes, &got);
    if (got == kPageBytes) return PageFileRead::kPage;
    if (error != kDosOk) return PageFileRead::kFault;
    return got == 0 ? PageFileRead::kEnd : PageFileRead::kShort;
}
