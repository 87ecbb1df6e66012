// Z: page C typed to the host as keystrokes, for editing pages on the host.
// Every character is followed by 20 ms, in which the host's echo is shown and
// a key may stop the sending.
#include "platform/timer.h"
#include "terminal/common/beep.h"
#include "terminal/common/control_codes.h"
#include "terminal/common/settings.h"
#include "terminal/common/shell_calls.h"
#include "terminal/display/decoder.h"
#include "terminal/line/serial_driver.h"
#include "terminal/pages/page_menu.h"
#include "terminal/pages/page_store.h"

namespace {

constexpr uint32_t kPauseMs = 20;

struct Upload {
    bool stopped = false;
};

// The pause after a character: the host's echo goes to the screen (not to a
// logfile), a typed key goes to the host, ESC or CTRL-C stops the sending.
void Pause(Upload& upload) {
    LinePassRules pause;
    pause.takes = PassTakes::kAll;
    pause.logs  = false;
    WaitMilliseconds(kPauseMs);
    if (LinePass(pause).stopKey) upload.stopped = true;
}

void Send(Upload& upload, uint8_t byte) {
    SendChar(byte);
    Pause(upload);
}

// Trailing spaces are not sent; a link row sends nothing.
int SentLength(const PageImage& page, int row) {
    if (page.cells[PageIndex(row, 1)] == 0x01) return 0;
    int length = kPageColumns;
    while (length > 0 && page.cells[PageIndex(row, length)] == ' ') --length;
    return length;
}

// Each row shorter than 40 owes the host an end of line, sent only before the
// next character that is sent; a full row's cursor moves on by itself.
void SendRows(const PageImage& page, Upload& upload) {
    int owed = 0;
    for (int row = 1; row <= kPageRows && !upload.stopped; ++row) {
        const int length = SentLength(page, row);
        for (int column = 1; column <= length && !upload.stopped; ++column) {
            for (; owed > 0 && !upload.stopped; --owed) {
                Send(upload, kLineFeed);
                Send(upload, settings.enterSendsCrLf ? kReturn : kViewdataHash);
            }
            if (upload.stopped) break;
            const uint8_t b = page.cells[PageIndex(row, column)];
            if (b >= 0x80) {
                Send(upload, kEscape);
                Send(upload, static_cast<uint8_t>(b - 0x80));
            } else {
                Send(upload, b);
            }
        }
        if (length < kPageColumns) ++owed;
    }
}

}  // namespace

void SendStoredPage() {
    if (!CurrentPageValid()) {
        Beep();
        return;
    }
    const PageImage page = StoredPage(PageStore.current);
    ShowLatestSavedScreen();  // the host's screen, which the upload changes
    Upload upload;
    SendRows(page, upload);
    // Leaving the menu later shows the host's screen as the upload left it.
    KeepScreenAsLatestSaved();
    PutChar(kCursorOff);
    if (pageMenu.overview) PageOverview();
    else ShowCurrentPage();
}
