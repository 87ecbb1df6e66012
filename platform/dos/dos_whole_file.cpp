// Whole files written as a save must be: through the host's safe writer, so
// that what stood at the name survives any failure or end of the program; a
// device is written in place through its DOS handle.
#include <string>

#include "platform/dos.h"
#include "platform/dos/dos_path.h"
#include "platform/host/host.h"

namespace {

int DosErrorOfWrite(HostFileError error) {
    switch (error) {
    case HostFileError::kNotFound: return kDosFileNotFound;  // a link that leads nowhere
    case HostFileError::kNotDirectory: return kDosPathNotFound;
    case HostFileError::kAccessDenied: return kDosAccessDenied;
    case HostFileError::kTooManyOpen: return kDosTooManyOpenFiles;
    case HostFileError::kDiskFull: return kDosDiskFull;
    case HostFileError::kExists: return kDosFileExists;
    default: return kDosWriteFault;
    }
}

// A device takes the bytes where it stands: nothing is made, cut or replaced.
int WriteToDevice(std::string_view dosName, std::string_view bytes) {
    DosHandle device = -1;
    if (const int error = DosOpen(dosName, DosOpenMode::kAppend, &device); error != kDosOk) return error;
    const int written = DosWrite(device, bytes.data(), bytes.size());
    const int closed  = DosClose(device);
    return written != kDosOk ? written : closed;
}

// The host path a new file of this name gets, or the DOS error that stops it.
int PathOfNewFile(std::string_view dosName, std::string* path) {
    if (const int error = DosResolveName(dosName, path); error != kDosOk) return error;
    const std::string_view name(*path);
    const size_t slash = name.rfind('/');
    if (slash == std::string_view::npos || slash == 0) return kDosOk;
    return HostStatPath(path->substr(0, slash)).kind == HostEntryKind::kDirectory ? kDosOk : kDosPathNotFound;
}

}  // namespace

int DosWriteWholeFile(std::string_view dosName, std::string_view bytes) {
    if (DosDeviceNamed(dosName) != DosDevice::kNone) return WriteToDevice(dosName, bytes);
    std::string path;
    if (const int error = PathOfNewFile(dosName, &path); error != kDosOk) return error;
    switch (HostStatPath(path).kind) {
    case HostEntryKind::kDirectory: return kDosAccessDenied;
    case HostEntryKind::kOther: return WriteToDevice(dosName, bytes);
    case HostEntryKind::kRegular:
        if (HostReadOnly(path)) return kDosAccessDenied;
        break;
    case HostEntryKind::kMissing: break;
    }
    std::string problem;
    return WriteWholeFile(path, bytes, &problem) ? kDosOk : DosErrorOfWrite(HostLastFileError());
}

int DosWriteNewFile(std::string_view dosName, std::string_view bytes) {
    if (DosDeviceNamed(dosName) != DosDevice::kNone) return kDosFileExists;
    std::string path;
    if (const int error = PathOfNewFile(dosName, &path); error != kDosOk) return error;
    if (HostEntryExists(path)) return kDosFileExists;  // also a file of this name in another letter case
    std::string problem;
    return WriteWholeNewFile(path, bytes, &problem) ? kDosOk : DosErrorOfWrite(HostLastFileError());
}
