// DOS file handles on the stand-in PC: host files through stdio, the
// standard handles, and the devices CON (the console), NUL and PRN (the
// printer the profile names). Host errors become DOS error numbers.
#include <array>
#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/dos.h"
#include "platform/dos/dos_path.h"
#include "platform/host/host.h"
#include "platform/line_reader.h"
#include "platform/machine.h"

namespace {

constexpr size_t kHandles = 32;

enum class HandleKind { kUnused, kFile, kStandardInput, kStandardOutput, kStandardError, kCon, kNul, kPrn };

struct OpenFile {
    HandleKind kind = HandleKind::kUnused;
    std::FILE* file = nullptr;
    bool canRead    = false;
    bool canWrite   = false;
    bool lastWrote  = false;  // stdio needs a seek between writing and reading
    bool endOfText  = false;  // a Ctrl-Z was read by DosReadLine
};

std::array<OpenFile, kHandles> handles = [] {
    std::array<OpenFile, kHandles> table{};
    table[kDosStandardInput]  = OpenFile{HandleKind::kStandardInput, nullptr, true, false, false, false};
    table[kDosStandardOutput] = OpenFile{HandleKind::kStandardOutput, nullptr, false, true, false, false};
    table[kDosStandardError]  = OpenFile{HandleKind::kStandardError, nullptr, false, true, false, false};
    return table;
}();

int DosErrorFrom(HostFileError error, int otherwise) {
    switch (error) {
    case HostFileError::kNotFound: return kDosFileNotFound;
    case HostFileError::kNotDirectory: return kDosPathNotFound;
    case HostFileError::kAccessDenied: return kDosAccessDenied;
    case HostFileError::kTooManyOpen: return kDosTooManyOpenFiles;
    case HostFileError::kDiskFull: return kDosDiskFull;
    default: return otherwise;
    }
}

OpenFile* Lookup(DosHandle handle) {
    if (handle < 0 || static_cast<size_t>(handle) >= kHandles) return nullptr;
    OpenFile* open = &handles[static_cast<size_t>(handle)];
    return open->kind == HandleKind::kUnused ? nullptr : open;
}

int FreeHandle(DosHandle* handle) {
    for (size_t i = 0; i < kHandles; ++i) {
        if (handles[i].kind == HandleKind::kUnused) {
            *handle = static_cast<DosHandle>(i);
            return kDosOk;
        }
    }
    return kDosTooManyOpenFiles;
}

// A missing file in a missing directory is "path not found", as DOS says.
int MissingFileError(const std::string& hostPath) {
    const size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos || slash == 0) return kDosFileNotFound;
    const std::string directory = hostPath.substr(0, slash);
    return HostStatPath(directory).kind == HostEntryKind::kDirectory ? kDosFileNotFound : kDosPathNotFound;
}

// Writes to the host's stdout or stderr: code page 437 shown as UTF-8 on a
// terminal, the bytes unchanged into a file or a pipe.
int WriteStandardStream(std::FILE* stream, const void* buffer, size_t count) {
    const std::string_view bytes(static_cast<const char*>(buffer), count);
    std::string utf8;
    if (HostStreamIsTerminal(stream)) {
        AppendCp437AsUtf8(bytes, false, utf8);
    } else {
        utf8.assign(bytes);
    }
    if (std::fwrite(utf8.data(), 1, utf8.size(), stream) != utf8.size() || std::fflush(stream) != 0)
        return DosErrorFrom(HostLastFileError(), kDosWriteFault);
    return kDosOk;
}

// Console input: stdin, as the line the user types when it is a terminal.
int ReadConsole(void* buffer, size_t count, size_t* bytesRead) {
    const bool terminal = HostStreamIsTerminal(stdin);
    if (terminal) TerminalCookedForLineRead(true);
    size_t got  = 0;
    auto* bytes = static_cast<uint8_t*>(buffer);
    while (got < count) {
        const int c = std::fgetc(stdin);
        if (c == EOF) break;
        bytes[got++] = static_cast<uint8_t>(c);
        if (terminal && c == '\n') break;
    }
    if (terminal) TerminalCookedForLineRead(false);
    *bytesRead = got;
    return kDosOk;
}

int NextStdinByte(void*) {
    const int c = std::fgetc(stdin);
    return c != EOF ? c : std::ferror(stdin) ? kByteReadError : kNoMoreBytes;
}

// A line from console input: on a terminal the user types it with the
// terminal's own editing (cooked mode for the whole line).
LineRead ReadConsoleLine(size_t keep, std::string* line) {
    const bool terminal = HostStreamIsTerminal(stdin);
    if (terminal) TerminalCookedForLineRead(true);
    const LineRead read = ReadLimitedLine(NextStdinByte, nullptr, keep, kLineSkipLimit, true, line);
    if (terminal) TerminalCookedForLineRead(false);
    return read;
}

int ReadByte(OpenFile& open, int* byte);

int NextFileByte(void* source) {
    int byte = EOF;
    if (ReadByte(*static_cast<OpenFile*>(source), &byte) != kDosOk) return kByteReadError;
    return byte == EOF ? kNoMoreBytes : byte;
}

int ReadByte(OpenFile& open, int* byte) {
    if (open.kind == HandleKind::kFile) {
        if (open.lastWrote) {
            std::fseek(open.file, 0, SEEK_CUR);
            open.lastWrote = false;
        }
        *byte = std::fgetc(open.file);
        return *byte == EOF && std::ferror(open.file) ? kDosReadFault : kDosOk;
    }
    uint8_t one     = 0;
    size_t got      = 0;
    const int error = DosRead(static_cast<DosHandle>(&open - handles.data()), &one, 1, &got);
    *byte           = got == 1 ? one : EOF;
    return error;
}

}  // namespace

int DosOpen(std::string_view dosName, DosOpenMode mode, DosHandle* handle) {
    *handle        = -1;
    DosHandle free = -1;
    if (const int error = FreeHandle(&free); error != kDosOk) return error;
    OpenFile open;
    open.canRead =
        mode == DosOpenMode::kRead || mode == DosOpenMode::kReadWrite || mode == DosOpenMode::kCreate;
    open.canWrite = mode != DosOpenMode::kRead;
    switch (DosDeviceNamed(dosName)) {
    case DosDevice::kCon: open.kind = HandleKind::kCon; break;
    case DosDevice::kNul: open.kind = HandleKind::kNul; break;
    case DosDevice::kPrn:
        open.kind    = HandleKind::kPrn;
        open.canRead = false;
        if (const int error = PrinterOpen(); error != kDosOk) return error;
        break;
    case DosDevice::kAbsent: return kDosAccessDenied;  // AUX, COMn: this PC's DOS has no such device
    case DosDevice::kNone: {
        std::string path;
        if (const int error = DosResolveName(dosName, &path); error != kDosOk) return error;
        const HostEntry entry = HostStatPath(path);
        const bool exists     = entry.kind != HostEntryKind::kMissing;
        if (entry.kind == HostEntryKind::kDirectory) return kDosAccessDenied;
        if (!exists && mode != DosOpenMode::kCreate) return MissingFileError(path);
        static constexpr const char* kModes[] = {"rb", "r+b", "w+b", "ab"};
        open.kind                             = HandleKind::kFile;
        open.file = HostOpenFile(path, kModes[static_cast<int>(mode)]);  // a FIFO: access denied
        if (!open.file) {
            const HostFileError error = HostLastFileError();
            return error == HostFileError::kNotFound ? MissingFileError(path)
                                                     : DosErrorFrom(error, kDosAccessDenied);
        }
        break;
    }
    }
    handles[static_cast<size_t>(free)] = open;
    *handle                            = free;
    return kDosOk;
}

int DosClose(DosHandle handle) {
    OpenFile* open = Lookup(handle);
    if (!open) return kDosInvalidHandle;
    int result = kDosOk;
    if (open->kind == HandleKind::kPrn) result = PrinterClose();
    if (open->file && std::fclose(open->file) != 0)
        result = DosErrorFrom(HostLastFileError(), kDosWriteFault);
    *open = OpenFile{};
    return result;
}

int DosRead(DosHandle handle, void* buffer, size_t count, size_t* bytesRead) {
    *bytesRead     = 0;
    OpenFile* open = Lookup(handle);
    if (!open) return kDosInvalidHandle;
    if (!open->canRead) return kDosAccessDenied;
    switch (open->kind) {
    case HandleKind::kStandardInput:
    case HandleKind::kCon: return ReadConsole(buffer, count, bytesRead);
    case HandleKind::kNul: return kDosOk;
    case HandleKind::kFile:
        if (open->lastWrote) {
            std::fseek(open->file, 0, SEEK_CUR);
            open->lastWrote = false;
        }
        *bytesRead = std::fread(buffer, 1, count, open->file);
        return *bytesRead < count && std::ferror(open->file) ? kDosReadFault : kDosOk;
    default: return kDosAccessDenied;
    }
}

int DosWrite(DosHandle handle, const void* buffer, size_t count) {
    OpenFile* open = Lookup(handle);
    if (!open) return kDosInvalidHandle;
    if (!open->canWrite) return kDosAccessDenied;
    switch (open->kind) {
    case HandleKind::kStandardOutput: return WriteStandardStream(stdout, buffer, count);
    case HandleKind::kStandardError: return WriteStandardStream(stderr, buffer, count);
    case HandleKind::kCon:
        return ConsoleWrite(std::string_view(static_cast<const char*>(buffer), count)) ? kDosOk
                                                                                       : kDosWriteFault;
    case HandleKind::kNul: return kDosOk;
    case HandleKind::kPrn: return PrinterWrite(buffer, count);
    case HandleKind::kFile:
        if (!open->lastWrote) std::fseek(open->file, 0, SEEK_CUR);
        open->lastWrote = true;
        if (std::fwrite(buffer, 1, count, open->file) != count || std::fflush(open->file) != 0) {
            const HostFileError error = HostLastFileError();
            std::clearerr(open->file);
            return DosErrorFrom(error, kDosWriteFault);
        }
        return kDosOk;
    default: return kDosAccessDenied;
    }
}

int DosSeek(DosHandle handle, uint32_t position) {
    OpenFile* open = Lookup(handle);
    if (!open) return kDosInvalidHandle;
    if (open->kind != HandleKind::kFile) return kDosOk;
    open->lastWrote = false;
    open->endOfText = false;
    return std::fseek(open->file, static_cast<long>(position), SEEK_SET) == 0 ? kDosOk : kDosReadFault;
}

int DosTell(DosHandle handle, uint32_t* position) {
    *position      = 0;
    OpenFile* open = Lookup(handle);
    if (!open) return kDosInvalidHandle;
    if (open->kind != HandleKind::kFile) return kDosOk;
    const long at = std::ftell(open->file);
    if (at < 0) return kDosReadFault;
    *position = static_cast<uint32_t>(at);
    return kDosOk;
}

int DosFileSize(DosHandle handle, uint32_t* size) {
    *size          = 0;
    OpenFile* open = Lookup(handle);
    if (!open) return kDosInvalidHandle;
    if (open->kind != HandleKind::kFile) return kDosOk;
    uint64_t bytes = 0;
    if (!HostOpenFileSize(open->file, &bytes)) return kDosReadFault;
    *size = bytes > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
    return kDosOk;
}

bool DosEof(DosHandle handle) {
    OpenFile* open = Lookup(handle);
    if (!open) return true;
    if (open->endOfText) return true;
    switch (open->kind) {
    case HandleKind::kFile: {
        if (!open->canRead) return true;
        int byte = EOF;
        ReadByte(*open, &byte);
        if (byte == EOF) return true;
        std::ungetc(byte, open->file);
        return false;
    }
    case HandleKind::kStandardInput:
    case HandleKind::kCon: {
        const int byte = std::fgetc(stdin);
        if (byte == EOF) return true;
        std::ungetc(byte, stdin);
        return false;
    }
    default: return true;
    }
}

int DosReadLine(DosHandle handle, std::string* line, size_t keep, bool* endless) {
    line->clear();
    if (endless) *endless = false;
    OpenFile* open = Lookup(handle);
    if (!open) return kDosInvalidHandle;
    if (!open->canRead) return kDosAccessDenied;
    if (open->endOfText) return kDosReadFault;
    const bool console  = open->kind == HandleKind::kStandardInput || open->kind == HandleKind::kCon;
    const LineRead read = console ? ReadConsoleLine(keep, line)
                                  : ReadLimitedLine(NextFileByte, open, keep, kLineSkipLimit, true, line);
    if (read.textEnded) open->endOfText = true;
    switch (read.end) {
    case LineEnd::kLine: return kDosOk;
    case LineEnd::kNone: return kDosReadFault;
    case LineEnd::kEndless:
        // What follows is no text: the file ends here for its reader.
        open->endOfText = true;
        if (endless) *endless = true;
        return kDosOk;
    case LineEnd::kError: break;
    }
    return kDosReadFault;
}

int DosDelete(std::string_view dosName) {
    if (DosDeviceNamed(dosName) != DosDevice::kNone) return kDosAccessDenied;
    std::string path;
    if (const int error = DosResolveName(dosName, &path); error != kDosOk) return error;
    const HostEntryKind kind = HostStatPath(path).kind;
    if (kind == HostEntryKind::kMissing) return MissingFileError(path);
    if (kind == HostEntryKind::kDirectory) return kDosAccessDenied;
    const HostFileError error = HostDeleteFile(path);
    return error == HostFileError::kNone ? kDosOk : DosErrorFrom(error, kDosAccessDenied);
}

int DosRename(std::string_view fromDosName, std::string_view toDosName) {
    if (DosDeviceNamed(fromDosName) != DosDevice::kNone || DosDeviceNamed(toDosName) != DosDevice::kNone)
        return kDosAccessDenied;
    std::string from, to;
    if (const int error = DosResolveName(fromDosName, &from); error != kDosOk) return error;
    if (const int error = DosResolveName(toDosName, &to); error != kDosOk) return error;
    const HostEntryKind kind = HostStatPath(from).kind;
    if (kind == HostEntryKind::kMissing) return MissingFileError(from);
    if (kind != HostEntryKind::kRegular) return kDosAccessDenied;
    const HostEntryKind target = HostStatPath(to).kind;
    if (target != HostEntryKind::kMissing && target != HostEntryKind::kRegular) return kDosAccessDenied;
    const HostFileError error = HostRenameFile(from, to);
    if (error == HostFileError::kNotFound) return MissingFileError(to);
    return error == HostFileError::kNone ? kDosOk : DosErrorFrom(error, kDosAccessDenied);
}

bool DosFileExists(std::string_view dosName) {
    std::string path;
    if (DosDeviceNamed(dosName) != DosDevice::kNone || DosResolveName(dosName, &path) != kDosOk) return false;
    return HostStatPath(path).kind == HostEntryKind::kRegular;
}

int DosDeviceInformation(DosHandle handle, uint16_t* information) {
    *information   = 0;
    OpenFile* open = Lookup(handle);
    if (!open) return kDosInvalidHandle;
    constexpr uint16_t kDevice = 0x80, kConsoleIn = 0x01, kConsoleOut = 0x02, kNulDevice = 0x04;
    switch (open->kind) {
    case HandleKind::kStandardInput:
        *information = HostStreamIsTerminal(stdin) ? kDevice | kConsoleIn : 0;
        break;
    case HandleKind::kStandardOutput:
        *information = HostStreamIsTerminal(stdout) ? kDevice | kConsoleOut : 0;
        break;
    case HandleKind::kStandardError:
        *information = HostStreamIsTerminal(stderr) ? kDevice | kConsoleOut : 0;
        break;
    case HandleKind::kCon: *information = kDevice | kConsoleIn | kConsoleOut; break;
    case HandleKind::kNul: *information = kDevice | kNulDevice; break;
    case HandleKind::kPrn: *information = kDevice; break;
    default: break;
    }
    return kDosOk;
}
