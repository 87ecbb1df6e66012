#include "terminal/line/line_notices.h"

#include "terminal/common/control_codes.h"
#include "terminal/common/settings.h"
#include "terminal/common/shell_calls.h"
#include "terminal/display/decoder.h"

std::string LineNoticeText(const LineNotice& notice) {
    const char* words = "";
    switch (notice.fault) {
    case LineFault::kRefused: words = "Verbinding geweigerd: "; break;
    case LineFault::kNoSuchHost: words = "Onbekende host: "; break;
    case LineFault::kNoRoute: words = "Geen route naar "; break;
    case LineFault::kNoAnswer: words = "Geen antwoord van "; break;
    case LineFault::kEnded: words = "Verbinding verbroken: "; break;
    case LineFault::kGone: words = "Lijn weg: "; break;
    }
    return (words + notice.address).substr(0, kPageColumns);
}

void ShowLineNotices() {
    LineNotice notice;
    while (TakeLineNotice(&notice)) {
        if (notice.comPort != settings.comPort) continue;
        const int column   = decoder.cursorColumn;
        const int row      = decoder.cursorRow;
        const bool visible = decoder.cursorVisible;
        PutChar(kCursorOff);
        PutStatusMessage(LineNoticeText(notice));
        SetCursor(column, row);
        if (visible) PutChar(kCursorOn);
    }
}
