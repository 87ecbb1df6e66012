// The host's files and directories for the DOS services, through POSIX.
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/host/host.h"

HostFileError HostLastFileError() {
    switch (errno) {
    case 0: return HostFileError::kNone;
    case ENOENT: return HostFileError::kNotFound;
    case ENOTDIR: return HostFileError::kNotDirectory;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY: return HostFileError::kAccessDenied;
    case EMFILE:
    case ENFILE: return HostFileError::kTooManyOpen;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return HostFileError::kDiskFull;
    case EEXIST: return HostFileError::kExists;
    default: return HostFileError::kOther;
    }
}

namespace {

HostEntry EntryFrom(const struct stat& info) {
    HostEntry entry;
    entry.kind            = S_ISDIR(info.st_mode)   ? HostEntryKind::kDirectory
                            : S_ISREG(info.st_mode) ? HostEntryKind::kRegular
                                                    : HostEntryKind::kOther;
    entry.size            = info.st_size > 0 ? static_cast<uint64_t>(info.st_size) : 0;
    entry.modifiedSeconds = static_cast<int64_t>(info.st_mtime);
    return entry;
}

}  // namespace

namespace {

// What an open file is when the program must not use it as one; null when it may.
const char* NotAFile(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return nullptr;
    if (S_ISFIFO(info.st_mode)) return "a FIFO";
    if (S_ISSOCK(info.st_mode)) return "a socket";
    if (S_ISDIR(info.st_mode)) return "a directory";
    return nullptr;
}

}  // namespace

std::FILE* HostOpenFile(const std::string& path, std::string_view mode, std::string* kind) {
    const bool both = mode.find('+') != std::string_view::npos;
    int flags       = both ? O_RDWR : O_RDONLY;
    if (!mode.empty() && mode.front() == 'w') flags = (both ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    if (!mode.empty() && mode.front() == 'a') flags = (both ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    // Non-blocking for the open alone: a FIFO's open would wait for its other end.
    const int fd        = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    const char* refused = fd >= 0 ? NotAFile(fd) : errno == ENXIO ? "a FIFO or a socket" : nullptr;
    if (refused) {
        if (fd >= 0) close(fd);
        if (kind) *kind = refused;
        errno = EACCES;
        return nullptr;
    }
    if (fd < 0) return nullptr;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, std::string(mode).c_str());
    if (!file) {
        const int error = errno;
        close(fd);
        errno = error;
    }
    return file;
}

HostEntry HostStatPath(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return HostEntry{};
    return EntryFrom(info);
}

bool HostEntryExists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

bool HostListDirectory(const std::string& directory, std::vector<std::string>* names) {
    DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
    if (!listing) return false;
    while (const dirent* entry = readdir(listing)) names->emplace_back(entry->d_name);
    closedir(listing);
    return true;
}

bool HostIsRootDirectory(const std::string& directory) {
    char* resolved  = realpath(directory.c_str(), nullptr);
    const bool root = resolved && std::string_view(resolved) == "/";
    std::free(resolved);
    return root;
}

bool HostWritable(const std::string& path) { return access(path.c_str(), W_OK) == 0; }

bool HostReadOnly(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return false;
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || !HostWritable(path);
}

HostFileError HostDeleteFile(const std::string& path) {
    return unlink(path.c_str()) == 0 ? HostFileError::kNone : HostLastFileError();
}

HostFileError HostRenameFile(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? HostFileError::kNone : HostLastFileError();
}

bool HostSameFile(const std::string& path, const std::string& otherPath) {
    std::error_code error;
    const bool same = std::filesystem::equivalent(path, otherPath, error);
    return same && !error;
}

bool HostOpenFileSize(std::FILE* file, uint64_t* size) {
    std::fflush(file);
    struct stat info {};
    if (fstat(fileno(file), &info) != 0) return false;
    *size = EntryFrom(info).size;
    return true;
}

bool HostStreamIsTerminal(std::FILE* stream) { return isatty(fileno(stream)) != 0; }

std::tm HostLocalTime(int64_t seconds) {
    const time_t at = static_cast<time_t>(seconds);
    std::tm local{};
    localtime_r(&at, &local);
    return local;
}
