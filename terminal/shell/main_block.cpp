#include "terminal/shell/main_block.h"

#include <string>

#include "platform/console.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/video.h"
#include "terminal/automation/logfile.h"
#include "terminal/automation/read_config.h"
#include "terminal/common/settings.h"
#include "terminal/display/decoder.h"
#include "terminal/display/graphics.h"
#include "terminal/line/dialer.h"
#include "terminal/line/line_notices.h"
#include "terminal/line/serial_driver.h"
#include "terminal/pages/page_store.h"
#include "terminal/shell/clock.h"
#include "terminal/shell/key_dispatch.h"
#include "terminal/shell/options.h"
#include "terminal/shell/pages_at_end.h"
#include "terminal/shell/title_page.h"

MainBlockState mainBlock = {};

namespace {

// The headless runner is the way to run without a display; say how to ask for it.
constexpr std::string_view kNoDisplay =
    "Geen beeldscherm voor de grafische mode: zet \"[display] output = headless\" in machine.ini "
    "of start met PC_SET=display.output=headless";

[[noreturn]] void EndBeforeGraphics() {
    ClosePort();
    ExitProgram(0);
}

// CloseDown after its page-save dialogue.
void ReleaseAtEnd() {
    FreeStoredPages();
    if (mainBlock.graphicsEntered) {
        LeaveGraphics();
        mainBlock.graphicsEntered = false;
    }
    ClosePort();
    if (LogState != 0) CloseLogfile();
}

}  // namespace

void StartUp(int argc, char** argv) {
    SetCtrlBreakChecking(false);
    SetOutsideEndHandler(EndOnOutsideRequest);

    ResetSettings();
    ResetClock();
    LogState = 0;

    ReadOptions(argc, argv);
    if (settings.autoDetectVideo) DetectVideoMode();
    ReadConfig(StartFileName("Zandloop.CFG"));
    CheckVideoCard();
    WarnOfModemCommandsOnDirectLine();

    ResetDecoder();  // concealment on, cursor hidden, no ESC pending, F5 mark at 1,1
    ResetKeyDispatch();
    ResetPageStore();

    ResetSerialDriver();
    if (!OpenPort(settings.comPort, settings.lineSpeed, 'E', 7, 1)) {
        ConsoleWriteLine("COM" + std::to_string(settings.comPort) + ": is niet ge\x8Bnstalleerd!");
        ExitProgram(0);
    }
    mainBlock.portOpened = true;

    if (!VideoDisplayUsable()) {
        ConsoleWriteLine(kNoDisplay);
        EndBeforeGraphics();
    }
    EnterGraphics();
    mainBlock.graphicsEntered = true;
    SetUpDisplayTables();

    if (settings.splitSpeed) CalibrateBitDelay();
    if (!ModemStrings[kModemInit].empty()) ModemInit();
    ShowTitlePage();
}

void MainLoopPass() {
    // Everything the line brings is recorded, its notices are shown when it is
    // quiet, and typed characters go to the host (or the decoder in LOCAL mode).
    LinePassRules mainLoop;
    mainLoop.lineNotices = true;
    mainLoop.keys        = PassKeys::kTyped;
    LinePass(mainLoop);
}

void RunMainLoop() {
    mainBlock.quitRequested = false;
    do {
        MainLoopPass();
    } while (!mainBlock.quitRequested);
}

EndOfPages CloseDown() {
    const EndOfPages pages = OfferSaveAtEnd();
    ReleaseAtEnd();
    SayWhereThePagesAre(pages);
    return pages;
}

void CloseDownBeforeEnd() { CloseDown(); }

bool GraphicsEntered() { return mainBlock.graphicsEntered; }

void EndOnOutsideRequest() {
    if (!mainBlock.portOpened) EndBeforeGraphics();  // still starting: nothing sent, nothing stored
    SendModemString(kModemReset);
    const EndOfPages pages = KeepPagesForRecovery();
    ReleaseAtEnd();
    DropDtr();
    SayWhereThePagesAre(pages);
    ConsoleWriteLine("Zandloop correct afgesloten.");
    ExitProgram(pages.state == PagesAtEnd::kLost ? kExitPagesNotKept : 0);
}

void ExitWithCode(int exitCode) {
    CloseDown();
    ExitProgram(exitCode);
}

int ShutDown() {
    SendModemString(kModemReset);
    const EndOfPages pages = CloseDown();
    DropDtr();
    ConsoleWriteLine("Zandloop correct afgesloten.");
    switch (pages.state) {
    case PagesAtEnd::kSafe: break;
    case PagesAtEnd::kInRecovery: return kExitPagesInRecovery;
    case PagesAtEnd::kLost: return kExitPagesNotKept;
    }
    return 0;
}

int RunZandloop(int argc, char** argv) {
    StartUp(argc, argv);
    RunMainLoop();
    return ShutDown();
}
