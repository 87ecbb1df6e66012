// What the stand-in PC asks of the host it runs on. The rest of platform/
// reaches POSIX only through the procedures declared here, so that a reader
// of the PC's chips and services sees a PC, and the host side can be read
// (and replaced) on its own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

struct SerialEndpoint;
enum class DisplayOutput;

// ---- The run ----

// MachineStart: the host's side of a new run (no printout open, no line
// notices, the terminal's input looked at afresh, the key script runner
// started when the profile asks for one, sleeps that end on time).
void HostRunStart();
// MachineStop: the window closed, the runner stopped, the terminal's modes
// given back.
void HostRunStop();
// ExitProgram: writes the headless report when the profile asks for one and
// returns the code the run ends with (73 when the report or a screenshot failed).
int HostRunReport(int exitCode);
// A directory for state that the programs share, made (mode 0700) when
// missing. False with a reason when it is not ours alone: not a directory (a
// link included), another user's, or writable by others. Read and search
// rights for others are taken away.
bool HostPrivateDirectory(const std::string& path, std::string* problem);
// The user's runtime directory for the stand-in PC's shared state.
std::string HostDefaultRuntimeDirectory();
// Writes bytes as the whole content of path: the old content stays until the
// new one is complete and on the disk, and the new file keeps the old one's
// permission bits; a link at path is followed to its file (and stays a link),
// a device is written in place. False with a message naming path, and
// HostLastFileError then says what kind of failure it was.
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* error);
// The same, only under a name nobody has: never over anything at path
// (HostFileError::kExists when something is there).
bool WriteWholeNewFile(const std::string& path, std::string_view bytes, std::string* error);

// ---- The installed program ----

// The directory of the samples installed with the program (its configuration,
// machine profile and script: share/zandloop beside the bin/ that holds it),
// found from where the running program file is, so that a prefix anywhere
// works; empty for a program in a build tree, or installed without them.
std::string HostInstalledDataDirectory();
// The same for the program file at programPath (links resolved).
std::string InstalledDataDirectoryFor(const std::string& programPath);

// ---- The display and the keys ----

// What `[display] output = auto` gives: the window when a display server is
// named, else the starting terminal when input and output are one, else the
// window (which then says how to run headless).
DisplayOutput HostAutoDisplayOutput();
// True when a window can be opened (a display is there), the starting terminal
// can show the picture, or the profile asks for headless.
bool HostDisplayUsable();
// Called by the video BIOS when the program enters and leaves a graphics mode.
void HostDisplayGraphicsEntered();
void HostDisplayGraphicsLeft();
// Pumps window events into the BIOS keyboard buffer and redraws when display memory
// changed; called from the keyboard poll, so an idle program costs next to nothing.
void HostDisplayPoll();
// True when the key script runner has been started: always headless, and with a
// window when the profile holds a key script.
bool HeadlessRunnerActive();
// The program asks for a key and the buffer is empty: the runner carries out the
// script up to its next key and pushes that key (through the window when one is
// open) once it is due. With wait, it waits for it, one short slice at a time
// (a scripted key always comes: at the end ALT-X, then ESC).
void HeadlessKeyWanted(bool wait);
// True when keys are read from the starting terminal (stdin is one, not headless).
bool TerminalGivesKeys();
// Pushes the keys typed at the terminal; waits up to timeoutMs for the first one.
void TerminalPollKeys(int timeoutMs);

// ---- The starting terminal ----

// SIGTERM, SIGHUP and a SIGINT sent from outside ask the program's handler for an
// orderly end (outside_end.h); without one, or on a second request, they restore the
// terminal before the program dies. A SIGINT or SIGQUIT typed at the terminal ends
// the program likewise while Ctrl-Break checking is on, and is ignored with it off.
void TerminalInstallSignalHandlers(bool ctrlBreakChecking);
// Readable once such a request has come (after the first install), so that the
// loop's host wait wakes for it; the drain takes the bytes out again.
int TerminalSignalWakeFd();
void TerminalDrainSignalWake();
// Cooked mode for a line read from CON, then raw again if it was.
void TerminalCookedForLineRead(bool cooked);

// ---- Lines, the printer, the profile's host values ----

// Opens the endpoint that a profile value names ("modem", "tcp:HOST:PORT",
// "telnet:HOST:PORT", "serial:/dev/...", "pty", "demo"); false with a message
// on a bad value or a device that cannot be opened.
bool HostOpenLine(int comIndex, const std::string& backing, SerialEndpoint* endpoint, std::string* error);
// The printer behind PRN (the profile's [printer] prn); DOS error numbers.
int PrinterOpen();
int PrinterWrite(const void* bytes, size_t count);
int PrinterClose();
// Whether a [printer] prn value and a [headless] keys value (a script, or
// "@file") can be used; false with the reason.
bool HostCheckPrinterSetting(std::string_view value, std::string* problem);
bool HostCheckKeyScript(const std::string& value, std::string* problem);

// ---- Files and directories (the DOS services' disk) ----

// Why a host file call failed, in the few kinds that DOS can tell apart.
enum class HostFileError {
    kNone,
    kNotFound,      // no such entry
    kNotDirectory,  // a part of the path is not a directory
    kAccessDenied,  // permissions, a directory, a read-only file system, a busy program file
    kTooManyOpen,
    kDiskFull,  // no space, over quota, too large
    kExists,    // something already has the name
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
// Opens a file as stdio's fopen does with mode ("rb", "r+b", "w+b", "ab"), but never
// waits in the open: a FIFO or a socket (which would wait for another program) and a
// directory are refused, with kAccessDenied as the last error and, when kind is given,
// what it is in a few words ("a FIFO", "a socket", "a directory"). Devices open.
std::FILE* HostOpenFile(const std::string& path, std::string_view mode, std::string* kind = nullptr);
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
    int fd        = -1;
    bool read     = false;  // wake when readable
    bool write    = false;  // wake when writable
    bool readable = false;  // results
    bool writable = false;
    bool hungUp   = false;  // the far end closed or failed
};

// Sleeps until one of the descriptors is ready or timeoutMicroseconds have
// passed (0: only look; negative: no limit), then fills in the results.
void HostWaitFor(std::vector<HostWatch>* watches, int64_t timeoutMicroseconds);
// The host's monotonic clock.
uint64_t HostMonotonicMicroseconds();
// The descriptor of the starting terminal's input, for the wait on typed keys.
int HostStandardInputFd();
