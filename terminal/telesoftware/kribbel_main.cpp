// Kribbel: the terminal with one more command key, ALT-T, which downloads the
// telesoftware file whose header frame is on the screen.
#include "platform/machine.h"
#include "terminal/shell/help_page.h"
#include "terminal/shell/key_dispatch.h"
#include "terminal/shell/main_block.h"
#include "terminal/telesoftware/telesoftware_download.h"

namespace {

constexpr uint8_t kScanAltT = 0x14;

}  // namespace

int ProgramMain(int argc, char** argv) {
    programKey     = {kScanAltT, DownloadTelesoftware};
    helpProgramRow = "\033CALT-T\033BDownload\033Fend_of_line cr/crlf/lf";
    return RunZandloop(argc, argv);
}
