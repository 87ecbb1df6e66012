#include "terminal/pages/page_file.h"

#include "terminal/pages/page_store.h"

namespace {

// The new file is written under this name beside the one it replaces.
constexpr std::string_view kNewFileName = "ZANDLOOP.$$$";
constexpr uint16_t kDeviceBit           = 0x80;

std::string NameBeside(std::string_view dosName) {
    const size_t stop = dosName.find_last_of("\\/:");
    const std::string_view directory = stop == std::string_view::npos ? std::string_view{} : dosName.substr(0, stop + 1);
    return std::string(directory) + std::string(kNewFileName);
}

bool WritePages(DosHandle file, void (*afterPage)(int index)) {
    for (int i = 1; i <= PageStore.count; ++i) {
        if (DosWrite(file, StoredPage(i).cells, kPageBytes) != kDosOk) return false;
        if (afterPage) afterPage(i);
    }
    return true;
}

// A device takes the pages straight away; there is no file to replace.
PageFileWrite WriteToDevice(DosHandle device, void (*afterPage)(int index)) {
    const bool written = WritePages(device, afterPage);
    const bool closed  = DosClose(device) == kDosOk;
    return written && closed ? PageFileWrite::kWritten : PageFileWrite::kWriteFailed;
}

}  // namespace

std::string WithDefaultExtension(std::string_view name) {
    std::string full(name);
    if (full.find('.') == std::string::npos) full += ".ZLP";
    if (full.size() > kFileNameLength) full.resize(kFileNameLength);
    return full;
}

PageFileWrite WriteStoredPageFile(std::string_view dosName, void (*afterPage)(int index)) {
    // An existing file must be one that could be written over: not a directory,
    // not read only, in a directory that exists.
    DosHandle old = -1;
    const int probe = DosOpen(dosName, DosOpenMode::kAppend, &old);
    if (probe == kDosOk) {
        uint16_t information = 0;
        DosDeviceInformation(old, &information);
        // A device of DOS or of the host (NUL, /dev/full, a pipe) is written in place.
        if ((information & kDeviceBit) || !DosFileExists(dosName)) return WriteToDevice(old, afterPage);
        DosClose(old);
    } else if (probe != kDosFileNotFound) {
        return PageFileWrite::kCannotCreate;
    }

    const std::string fresh = NameBeside(dosName);
    DosHandle file          = -1;
    if (DosOpen(fresh, DosOpenMode::kCreate, &file) != kDosOk) return PageFileWrite::kCannotCreate;
    const bool written = WritePages(file, afterPage);
    const bool closed  = DosClose(file) == kDosOk;
    if (written && closed && DosRename(fresh, dosName) == kDosOk) return PageFileWrite::kWritten;
    DosDelete(fresh);
    return PageFileWrite::kWriteFailed;
}

PageFileRead ReadPageRecord(DosHandle file, PageImage* page) {
    size_t got = 0;
    const int error = DosRead(file, page->cells, kPageBytes, &got);
    if (got == kPageBytes) return PageFileRead::kPage;
    if (error != kDosOk) return PageFileRead::kFault;
    return got == 0 ? PageFileRead::kEnd : PageFileRead::kShort;
}
