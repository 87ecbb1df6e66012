// PRN on the host: one printout at a time, sent where the profile says.
// Every failure is told on standard error once and counted once per
// printout; after the first, the rest of that printout is dropped.
#include "platform/host/printer/prn_device.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/dos.h"
#include "platform/host/printer/print_command.h"
#include "platform/host/printer/printout_pictures.h"
#include "platform/machine.h"

namespace {

struct Printout {
    int opens   = 0;      // PRN handles open on this printout
    bool failed = false;  // told and counted; the rest is dropped
    PrinterTarget target;
    std::string setting;  // what target points into
    std::FILE* file = nullptr;
    PrintCommand command;
    bool picture = false;  // a picture printout is under way
};
Printout printout;
uint32_t failures = 0;

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

int ErrorFromErrno(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG ? kDosDiskFull : kDosWriteFault;
}

int Fail(const std::string& message, int dosError) {
    if (!printout.failed) {
        std::fprintf(stderr, "printer: %s\n", message.c_str());
        ++failures;
    }
    printout.failed = true;
    return dosError;
}

// The printer's file, appended to. The open does not wait: a FIFO that no
// program reads fails at once (ENXIO) instead of holding the program up.
std::FILE* OpenPrinterFile(const std::string& path) {
    const int fd =
        open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) return nullptr;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "ab");
    if (!file) close(fd);
    return file;
}

int OpenPrintout() {
    printout.setting = Profile().printer;
    printout.target  = ParsePrinterSetting(printout.setting);
    const std::string argument(printout.target.argument);
    switch (printout.target.kind) {
    case PrinterKind::kNone: return Fail("there is no printer ([printer] prn = none)", kDosWriteFault);
    case PrinterKind::kFile:
        printout.file = OpenPrinterFile(argument);
        if (!printout.file) return Fail(argument + ": " + std::strerror(errno), ErrorFromErrno(errno));
        return kDosOk;
    case PrinterKind::kPicture: {
        std::string error;
        if (!StartPicturePrintout(argument, printout.target.plain, &error))
            return Fail(error, kDosWriteFault);
        printout.picture = true;
        return kDosOk;
    }
    default: return kDosOk;  // a command starts at the first byte printed
    }
}

int WritePrintout(const void* bytes, size_t count) {
    std::string error;
    switch (printout.target.kind) {
    case PrinterKind::kFile:
        if (std::fwrite(bytes, 1, count, printout.file) != count || std::fflush(printout.file) != 0) {
            const int cause = errno;
            return Fail(std::string(printout.target.argument) + ": " + std::strerror(cause),
                        ErrorFromErrno(cause));
        }
        return kDosOk;
    case PrinterKind::kCommand:
        if (printout.command.pid < 0 &&
            !StartPrintCommand(std::string(printout.target.argument), &printout.command, &error))
            return Fail(error, kDosWriteFault);
        if (!WriteToPrintCommand(&printout.command, bytes, count, &error)) return Fail(error, kDosWriteFault);
        return kDosOk;
    case PrinterKind::kPicture:
        if (!PrintToPicture(bytes, count, &error)) return Fail(error, kDosWriteFault);
        return kDosOk;
    default: return kDosOk;
    }
}

int ClosePrintout() {
    std::string error;
    int result = printout.failed ? kDosWriteFault : kDosOk;
    if (printout.file && std::fclose(printout.file) != 0 && result == kDosOk)
        result =
            Fail(std::string(printout.target.argument) + ": " + std::strerror(errno), ErrorFromErrno(errno));
    printout.file = nullptr;
    if (!FinishPrintCommand(&printout.command, &error) && result == kDosOk)
        result = Fail(error, kDosWriteFault);
    if (printout.picture && !printout.failed && !FinishPicturePrintout(&error))
        result = Fail(error, kDosWriteFault);
    printout.picture = false;
    return result;
}

}  // namespace

PrinterTarget ParsePrinterSetting(std::string_view setting) {
    struct Prefix {
        std::string_view word;
        PrinterKind kind;
    };
    static constexpr Prefix kPrefixes[] = {
        {"picture:", PrinterKind::kPicture},
        {"file:", PrinterKind::kFile},
        {"command:", PrinterKind::kCommand},
    };
    if (setting.empty()) return {PrinterKind::kDiscard, {}};
    if (setting == "none") return {PrinterKind::kNone, {}};
    static constexpr std::string_view kPlain = ",plain";
    for (const Prefix& prefix : kPrefixes) {
        if (!StartsWith(setting, prefix.word)) continue;
        PrinterTarget target{prefix.kind, setting.substr(prefix.word.size())};
        if (target.kind == PrinterKind::kPicture && target.argument.size() >= kPlain.size() &&
            target.argument.substr(target.argument.size() - kPlain.size()) == kPlain) {
            target.argument.remove_suffix(kPlain.size());
            target.plain = true;
        }
        return target;
    }
    return {PrinterKind::kFile, setting};  // a bare file name, as profiles have always said
}

int PrinterOpen() {
    if (printout.opens > 0) {
        ++printout.opens;
        return printout.failed ? kDosWriteFault : kDosOk;
    }
    printout         = Printout{};
    const int result = OpenPrintout();
    if (result != kDosOk) {
        ClosePrintout();
        return result;
    }
    printout.opens = 1;
    return kDosOk;
}

int PrinterWrite(const void* bytes, size_t count) {
    if (printout.opens == 0) return kDosInvalidHandle;
    if (printout.failed) return kDosWriteFault;
    if (count == 0) return kDosOk;
    return WritePrintout(bytes, count);
}

int PrinterClose() {
    if (printout.opens == 0) return kDosInvalidHandle;
    if (--printout.opens > 0) return kDosOk;
    return ClosePrintout();
}

uint32_t PrinterFailureCount() { return failures; }

void ResetPrinter() {
    if (printout.opens > 0) ClosePrintout();
    printout = Printout{};
    failures = 0;
}
