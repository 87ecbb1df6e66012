// libFuzzer target: any bytes sent to the emulated printer give sheets of
// the one fixed size (or shorter, torn off), and the printer never holds
// more than its one sheet. Seeds: platform/host/printer/fuzz_seeds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/host/printer/escp_printer.h"

namespace {

void CheckSheet(void*, const PaperSheet& sheet) {
    if (sheet.width != kPaperWidth || sheet.height <= 0 || sheet.height > kSheetHeight ||
        sheet.strikes.size() != size_t{kPaperWidth} * kSheetHeight)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static EscpPrinter printer;
    EscpStart(&printer);
    // Fed in two pieces, so that a sequence split over two writes is read as one.
    const size_t half = size / 2;
    EscpFeed(&printer, data, half, CheckSheet, nullptr);
    EscpFeed(&printer, data + half, size - half, CheckSheet, nullptr);
    EscpFinish(&printer, CheckSheet, nullptr);
    if (printer.sheet.strikes.size() != size_t{kPaperWidth} * kSheetHeight) std::abort();
    return 0;
}
