#include "platform/host/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kMostNumberedNames = 1000;

std::string Reason(const std::string& path, int error) { return path + ": " + std::strerror(error); }

bool WriteAll(int fd, std::string_view bytes, int* error) {
    while (!bytes.empty()) {
        const ssize_t done = write(fd, bytes.data(), bytes.size());
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            *error = done < 0 ? errno : EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(done));
    }
    return true;
}

// A device or a pipe is written where it stands: never created, cut or removed.
bool WriteInPlace(const std::string& path, std::string_view bytes, std::string* error) {
    const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *error = Reason(path, errno);
        return false;
    }
    int failure    = 0;
    bool written   = WriteAll(fd, bytes, &failure);
    if (close(fd) != 0 && written) {
        failure = errno;
        written = false;
    }
    if (!written) *error = Reason(path, failure);
    return written;
}

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LastPart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The bytes in a new file of the target's directory, complete and on disk.
bool WriteBeside(const std::string& target, std::string_view bytes, mode_t mode, std::string* temporary,
                 std::string* error) {
    std::string name = DirectoryOf(target) + "/." + LastPart(target) + ".XXXXXX";
    const int fd     = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = Reason(target, errno);
        return false;
    }
    int failure  = 0;
    bool written = fchmod(fd, mode) == 0 || (failure = errno, false);
    written      = written && WriteAll(fd, bytes, &failure);
    written      = written && (fsync(fd) == 0 || (failure = errno, false));
    if (close(fd) != 0 && written) {
        failure = errno;
        written = false;
    }
    if (!written) {
        unlink(name.c_str());
        *error = Reason(target, failure);
        return false;
    }
    *temporary = name;
    return true;
}

}  // namespace

std::string NumberedName(const std::string& path, int number) {
    if (number == 1) return path;
    const size_t slash     = path.rfind('/');
    const size_t lastStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot       = path.rfind('.');
    // A name that begins with its only dot (".profile") has no extension.
    const bool hasExtension = dot != std::string::npos && dot > lastStart;
    const std::string suffix = "-" + std::to_string(number);
    return hasExtension ? path.substr(0, dot) + suffix + path.substr(dot) : path + suffix;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* error) {
    std::string target = path;
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(path.c_str(), resolved) == nullptr) {
            *error = Reason(path, errno);
            return false;
        }
        target = resolved;
    }
    mode_t mode = NewFileMode();
    if (stat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            *error = Reason(path, EISDIR);
            return false;
        }
        if (!S_ISREG(info.st_mode)) return WriteInPlace(target, bytes, error);
        mode = info.st_mode & 07777;
    }
    std::string temporary;
    if (!WriteBeside(target, bytes, mode, &temporary, error)) return false;
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        *error = Reason(path, errno);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool WriteNewFile(const std::string& path, std::string_view bytes, std::string* written,
                  std::string* error) {
    std::string temporary;
    if (!WriteBeside(path, bytes, NewFileMode(), &temporary, error)) return false;
    for (int number = 1; number <= kMostNumberedNames; ++number) {
        const std::string name = NumberedName(path, number);
        // Put in place only under a name nobody has: never over what is there.
        int result = renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE);
        if (result != 0 && errno == EINVAL) {  // a file system without it: a hard link does the same
            result = link(temporary.c_str(), name.c_str());
            if (result == 0) unlink(temporary.c_str());
        }
        if (result == 0) {
            *written = name;
            return true;
        }
        if (errno != EEXIST) {
            *error = Reason(name, errno);
            unlink(temporary.c_str());
            return false;
        }
    }
    *error = Reason(path, EEXIST);
    unlink(temporary.c_str());
    return false;
}
