// DOS services of the stand-in PC: files and devices with DOS error numbers,
// directory search, program exit. A DOS path may use "\" or "/" and any
// letter case: opening an existing file finds it whatever the case of its
// name, as on a FAT disk. Drive letters name the directories that the machine
// profile mounts ([drives]; C: is the directory the program starts in unless
// the profile says otherwise): "C:\X" and "C:X" are X in C:'s root, ".." never
// leaves a drive, and an unmounted drive is kDosDriveNotReady. A name without
// a drive letter is the host's own, from the current directory. The devices CON, PRN
// and LPT1, NUL, AUX and COM1..COM4 are opened by name, as DOS does, in any
// directory and with any extension (AUX and COMn are refused: no such device).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/line_reader.h"

enum DosError : int {
    kDosOk               = 0,
    kDosFileNotFound     = 2,
    kDosPathNotFound     = 3,
    kDosTooManyOpenFiles = 4,
    kDosAccessDenied     = 5,
    kDosInvalidHandle    = 6,
    kDosNoMoreFiles      = 18,
    kDosDriveNotReady    = 21,  // a drive letter that the machine profile does not mount
    kDosWriteFault       = 29,
    kDosReadFault        = 30,
    kDosFileExists       = 80,
    kDosDiskFull         = 101,  // the run-time library's "disk write error"
};

enum class DosOpenMode {
    kRead,       // existing file, read only
    kReadWrite,  // existing file
    kCreate,     // create or truncate, write
    kAppend,     // existing file, writes go to its end
};

using DosHandle = int;  // 0 and up; -1 never refers to a file

// The standard handles, open at start as DOS opens them. Writing to a handle that
// is the console (the CON device, or a standard handle whose host stream is a
// terminal) shows code page 437 as UTF-8 there; elsewhere bytes go out unchanged.
constexpr DosHandle kDosStandardInput  = 0;
constexpr DosHandle kDosStandardOutput = 1;
constexpr DosHandle kDosStandardError  = 2;
// IOCTL "get device information" (INT 21h AX=4400h): bit 7 set for a device,
// bit 0 console input, bit 1 console output, bit 2 NUL.
int DosDeviceInformation(DosHandle handle, uint16_t* information);

int DosOpen(std::string_view dosName, DosOpenMode mode, DosHandle* handle);
int DosClose(DosHandle handle);
int DosRead(DosHandle handle, void* buffer, size_t count, size_t* bytesRead);
int DosWrite(DosHandle handle, const void* buffer, size_t count);
int DosSeek(DosHandle handle, uint32_t position);
int DosTell(DosHandle handle, uint32_t* position);
int DosFileSize(DosHandle handle, uint32_t* size);
bool DosEof(DosHandle handle);
// Reads a text line (ends at LF; a CR before it and a Ctrl-Z end of file are dropped),
// keeping at most keep bytes of it, as a Pascal string does: the rest of a longer line
// is skipped. A line with no end within kLineSkipLimit more bytes (line_reader.h) is
// given with its kept part and *endless set, and the text ends there (later reads
// give kDosReadFault), so no file costs more than that. Returns kDosReadFault at end
// of file with nothing read, and when the read itself fails.
int DosReadLine(DosHandle handle, std::string* line, size_t keep = kDosLineKeep, bool* endless = nullptr);
int DosDelete(std::string_view dosName);
// Gives a file another name (INT 21h function 56h). Unlike DOS, an existing file
// of the new name is replaced in the same step, so that a file written afresh
// beside an old one can take its place without a moment in which neither exists.
int DosRename(std::string_view fromDosName, std::string_view toDosName);
bool DosFileExists(std::string_view dosName);
// Writes bytes as the whole content of a file, the way a save must: the file
// that stood at the name keeps what it holds until the new content is complete
// and on the disk, then the new file takes its place in one step, with the old
// one's permission bits. The new content is made under a name of its own that
// nothing else can have (never a fixed one), so two programs saving in one
// directory, or a link planted beside the file, cannot mix what is written.
// A name that is a link is written through to the file it names; a device
// (CON, NUL, PRN, or one of the host such as /dev/full) is written in place.
// A read-only file and a directory are refused (kDosAccessDenied); a failure
// while writing is kDosDiskFull or kDosWriteFault.
int DosWriteWholeFile(std::string_view dosName, std::string_view bytes);
// The same under a name nobody has yet: kDosFileExists (nothing written) when
// anything has the name, in any letter case, a device name included.
int DosWriteNewFile(std::string_view dosName, std::string_view bytes);
// True when both names resolve to one existing file (a link or another spelling counts).
bool DosSameFile(std::string_view dosName, std::string_view otherDosName);
// The host path a DOS name resolves to (existing entries matched case-insensitively);
// kDosDriveNotReady (and no path) for a drive that is not mounted.
int DosResolveName(std::string_view dosName, std::string* hostPath);
// The same, empty for a drive that is not mounted.
std::string DosHostPath(std::string_view dosName);

// Directory search (FindFirst / FindNext): the mask's "*" and "?" match as DOS
// matches 8.3 names, case-insensitively; names are reported upper-cased.
constexpr uint8_t kDosAttrReadOnly  = 0x01;
constexpr uint8_t kDosAttrHidden    = 0x02;
constexpr uint8_t kDosAttrSystem    = 0x04;
constexpr uint8_t kDosAttrVolume    = 0x08;
constexpr uint8_t kDosAttrDirectory = 0x10;
constexpr uint8_t kDosAttrArchive   = 0x20;
struct DosFindState {
    std::string directory;
    std::string mask;
    uint8_t attributes = 0;
    size_t next        = 0;
    // Found entry:
    std::string name;
    uint8_t attribute = 0;
    uint32_t size     = 0;
    uint16_t time = 0, date = 0;  // DOS packed
};
// Only names that DOS could hold (up to 8 characters, a full stop, up to 3) are
// found; "." and ".." come with directories in a subdirectory, as on DOS. No entry
// at all: kDosNoMoreFiles; a directory that does not exist: kDosPathNotFound.
int DosFindFirst(std::string_view mask, uint8_t attributes, DosFindState* state);
int DosFindNext(DosFindState* state);
// The 8.3 match on its own: "*" fills the rest of its part, "?" matches any one
// character or the blank after the part's end, letter case does not count;
// a mask without "." matches only names without an extension.
bool DosNameMatchesMask(std::string_view name, std::string_view mask);

// Ends the program at once with the exit code, after the host has been shut
// down in order (window closed, line threads stopped, terminal restored).
[[noreturn]] void ExitProgram(int exitCode);
// Ctrl-Break checking (off: an interrupt from the starting terminal neither
// stops the program nor reaches it).
void SetCtrlBreakChecking(bool on);
// The program's handler for an end asked from outside it (the host's SIGTERM or
// SIGHUP, or a SIGINT that no key gave), as a DOS program hooks the Ctrl-Break
// vector: it runs on the program's thread at the next key poll or wait and ends
// the program (ExitProgram; exit code 0 if it returns). A second request while
// it runs ends the program at once. Without a handler a request ends the program
// at once, the terminal's modes given back. Called on the program's thread.
void SetOutsideEndHandler(void (*handler)());
