// Renaming a file on the stand-in PC's disk (INT 21h function 56h).
#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "platform/dos.h"
#include "platform/dos_path.h"

int DosRename(std::string_view fromDosName, std::string_view toDosName) {
    if (DosDeviceNamed(fromDosName) != DosDevice::kNone || DosDeviceNamed(toDosName) != DosDevice::kNone)
        return kDosAccessDenied;
    const std::string from = DosHostPath(fromDosName);
    const std::string to   = DosHostPath(toDosName);
    struct stat info{};
    if (stat(from.c_str(), &info) != 0) return errno == ENOTDIR ? kDosPathNotFound : kDosFileNotFound;
    if (!S_ISREG(info.st_mode)) return kDosAccessDenied;
    if (stat(to.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return kDosAccessDenied;
    if (std::rename(from.c_str(), to.c_str()) == 0) return kDosOk;
    switch (errno) {
    case ENOENT:
    case ENOTDIR: return kDosPathNotFound;
    case ENOSPC:
    case EDQUOT: return kDosDiskFull;
    default: return kDosAccessDenied;
    }
}
