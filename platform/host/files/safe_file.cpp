#include "platform/host/files/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

constexpr int kMostNumberedNames  = 1000;
constexpr int kMostTemporaryNames = 100;

std::string RandomTemporaryTail(int attempt);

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
// The open does not wait: a FIFO that nobody reads fails at once (ENXIO).
bool WriteInPlace(const std::string& path, std::string_view bytes, std::string* error) {
    const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *error = Reason(path, errno);
        return false;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    int failure  = 0;
    bool written = WriteAll(fd, bytes, &failure);
    if (close(fd) != 0 && written) {
        failure = errno;
        written = false;
    }
    if (!written) {
        *error = Reason(path, failure);
        errno  = failure;
    }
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

// The end of the name of the try-th new file beside a target: six letters and
// digits drawn at random, so that nobody can plant something at the name.
std::string RandomTemporaryTail(int) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{
        std::random_device{}()};  // screenshots are written from the runner too
    std::string tail(6, ' ');
    for (char& c : tail) c = kLetters[random() % (sizeof kLetters - 1)];
    return tail;
}

// Makes the new file under a name of its own, exclusively: whatever already
// stands at a name (a file, a link planted there) is never opened, followed or
// cut; the next name is tried instead.
int CreateBeside(const std::string& target, mode_t mode, std::string* name) {
    const std::string stem = DirectoryOf(target) + "/." + LastPart(target) + ".";
    for (int attempt = 0; attempt < kMostTemporaryNames; ++attempt) {
        *name        = stem + safeFileTemporaryTail(attempt);
        const int fd = open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// The directory's entry of a renamed file reaches the disk too.
void SyncDirectoryOf(const std::string& path) {
    const int fd = open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// The bytes in a new file of the target's directory, complete and on disk.
// On failure errno tells why.
bool WriteBeside(const std::string& target, std::string_view bytes, mode_t mode, std::string* temporary,
                 std::string* error) {
    std::string name;
    const int fd = CreateBeside(target, mode, &name);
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
        errno  = failure;
        return false;
    }
    *temporary = name;
    return true;
}

// Gives the complete new file the name, never over anything at that name.
int PlaceUnderNewName(const std::string& temporary, const std::string& name) {
    int result = renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE);
    if (result != 0 && errno == EINVAL) {  // a file system without it: a hard link does the same
        result = link(temporary.c_str(), name.c_str());
        if (result == 0) unlink(temporary.c_str());
    }
    return result;
}

// Removes the new file after a failure, keeping the failure's errno.
bool Abandon(const std::string& temporary, const std::string& path, std::string* error) {
    const int failure = errno;
    *error            = Reason(path, failure);
    unlink(temporary.c_str());
    errno = failure;
    return false;
}

}  // namespace

std::string (*safeFileTemporaryTail)(int attempt) = RandomTemporaryTail;

std::string NumberedName(const std::string& path, int number) {
    if (number == 1) return path;
    const size_t slash     = path.rfind('/');
    const size_t lastStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot       = path.rfind('.');
    // A name that begins with its only dot (".profile") has no extension.
    const bool hasExtension  = dot != std::string::npos && dot > lastStart;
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
            errno  = EISDIR;
            return false;
        }
        if (!S_ISREG(info.st_mode)) return WriteInPlace(target, bytes, error);
        mode = info.st_mode & 07777;
    }
    std::string temporary;
    if (!WriteBeside(target, bytes, mode, &temporary, error)) return false;
    if (rename(temporary.c_str(), target.c_str()) != 0) return Abandon(temporary, path, error);
    SyncDirectoryOf(target);
    return true;
}

bool WriteWholeNewFile(const std::string& path, std::string_view bytes, std::string* error) {
    std::string temporary;
    if (!WriteBeside(path, bytes, NewFileMode(), &temporary, error)) return false;
    if (PlaceUnderNewName(temporary, path) != 0) return Abandon(temporary, path, error);
    SyncDirectoryOf(path);
    return true;
}

bool WriteNewFile(const std::string& path, std::string_view bytes, std::string* written, std::string* error) {
    std::string temporary;
    if (!WriteBeside(path, bytes, NewFileMode(), &temporary, error)) return false;
    for (int number = 1; number <= kMostNumberedNames; ++number) {
        const std::string name = NumberedName(path, number);
        // Put in place only under a name nobody has: never over what is there.
        if (PlaceUnderNewName(temporary, name) == 0) {
            SyncDirectoryOf(name);
            *written = name;
            return true;
        }
        if (errno != EEXIST) return Abandon(temporary, name, error);
    }
    errno = EEXIST;
    return Abandon(temporary, path, error);
}
