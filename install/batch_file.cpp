#include "install/batch_file.h"

#include <string>

#include "platform/dos.h"

namespace {
constexpr char kBatchFile[]   = "VIDITEL.BAT";
constexpr char kScratchFile[] = "VIDITEL.$$$";
}  // namespace

int WriteBatchFile(std::string_view program, std::string_view optionLine) {
    const std::string line = std::string(program) + std::string(optionLine) + "\r\n";
    DosHandle handle       = -1;
    int error              = DosOpen(kScratchFile, DosOpenMode::kCreate, &handle);
    if (error != kDosOk) return error;
    error            = DosWrite(handle, line.data(), line.size());
    const int closed = DosClose(handle);
    if (error == kDosOk) error = closed;
    if (error == kDosOk) error = DosRename(kScratchFile, kBatchFile);
    if (error != kDosOk) DosDelete(kScratchFile);
    return error;
}
