// The printer behind the DOS device PRN, as the machine profile's
// [printer] prn names it:
//   picture:DIR   the emulated dot-matrix printer; each printout becomes a
//                 PNG of the paper in DIR (continuous-form paper; with
//                 ",plain" after DIR, cut sheets without the tractor strips)
//   file:PATH     the raw bytes appended to a file (a bare name means the same)
//   command:CMD   the raw bytes piped to a command of the user's, started when
//                 the first byte is printed; its exit status is checked
//   none          no printer: opening PRN fails
// One printout runs from the first open of PRN to its last close. A printout
// that fails anywhere (cannot open, cannot write, the command fails) is
// counted once; the program is told through DOS error numbers and goes on.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/host/host.h"  // PrinterOpen, PrinterWrite, PrinterClose

// Printouts that failed since the machine started (the headless report shows it).
uint32_t PrinterFailureCount();
// Back to no printout open and no failures (at machine start).
void ResetPrinter();

enum class PrinterKind { kDiscard, kPicture, kFile, kCommand, kNone };
struct PrinterTarget {
    PrinterKind kind = PrinterKind::kDiscard;
    std::string_view argument;  // the directory, path or command
    bool plain = false;         // picture: cut sheets, not continuous-form paper
};
// What a [printer] prn value names; an empty value discards everything (tests).
PrinterTarget ParsePrinterSetting(std::string_view setting);
