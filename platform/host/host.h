// What the stand-in PC asks of the host it runs on. The rest of platform/
// reaches POSIX only through the procedures declared here, so that a reader
// of the PC's chips and services sees a PC, and the host side can be read
// (and replaced) on its own.
#pragma once
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

// ---- Files and directories (the DOS services' disk) ----

// Why a host file call failed, in the few kinds that DOS can tell apart.
enum class HostFileError {
    kNone,
    kNotFound,      // no such entry
    kNotDirectory,  // a part of the path is not a directory
    kAccessDenied,  // permissions, a directory, a read-only file system, a busy program file
    kTooManyOpen,
    kDiskFull,      // no space, over quota, too large
    kOther,
};

enum class HostEntryKind { kMissing, kDirectory, kRegular, kOther };

struct HostEntry {
    HostEntryKind kind      = HostEntryKind::kMissing;
    uint64_t size           = 0;
    int64_t modifiedSeconds = 0;  // since 1970, UTC
};

// The error of the last failed host file call (stdio's included) on this thread.
HostFileError HostLastFileError();
// The entry at path, following links; kind kMissing when there is none.
HostEntry HostStatPath(const std::string& path);
// True when anything is at path, a link that leads nowhere included.
bool HostEntryExists(const std::string& path);
// The names in a directory ("." and ".." among them), in the host's order.
bool HostListDirectory(const std::string& directory, std::vector<std::string>* names);
// True when the directory is the root of the host's file system.
bool HostIsRootDirectory(const std::string& directory);
bool HostWritable(const std::string& path);
// Read-only as its permissions say: no write permission for anyone, or none for
// this user (so a file that only root may write to is read-only for root too).
bool HostReadOnly(const std::string& path);
HostFileError HostDeleteFile(const std::string& path);
// Gives the file at from the name to, in one step replacing a file of that name.
HostFileError HostRenameFile(const std::string& from, const std::string& to);
// True when both paths name one existing file (through links or other spellings).
bool HostSameFile(const std::string& path, const std::string& otherPath);
// The size of an open stdio file, after what is buffered has been written.
bool HostOpenFileSize(std::FILE* file, uint64_t* size);
// True when the stdio stream is a terminal (stdin, stdout, stderr).
bool HostStreamIsTerminal(std::FILE* stream);
std::tm HostLocalTime(int64_t seconds);

// ---- Waiting (the stand-in PC's one host wait) ----

// A descriptor the loop waits on, and what it found.
struct HostWatch {
    int fd         = -1;
    bool read      = false;  // wake when readable
    bool write     = false;  // wake when writable
    bool readable  = false;  // results
    bool writable  = false;
    bool hungUp    = false;  // the far end closed or failed
};

// Sleeps until one of the descriptors is ready or timeoutMicroseconds have
// passed (0: only look; negative: no limit), then fills in the results.
void HostWaitFor(std::vector<HostWatch>* watches, int64_t timeoutMicroseconds);
// The host's monotonic clock.
uint64_t HostMonotonicMicroseconds();
// The descriptor of the starting terminal's input, for the wait on typed keys.
int HostStandardInputFd();
