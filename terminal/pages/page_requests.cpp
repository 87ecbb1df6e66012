#include "terminal/pages/page_requests.h"

#include <string>

#include "terminal/common/beep.h"
#include "terminal/common/control_codes.h"
#include "terminal/common/shell_calls.h"
#include "terminal/display/decoder.h"
#include "terminal/pages/page_menu.h"
#include "terminal/pages/page_store.h"

PageNavigation pageNavigation = {};

namespace {

constexpr uint32_t kNoLinkAbove = 999999;  // link values above this mean "no link"
constexpr int kHashLinkByte     = 7;       // the bytes of "#" in the link row; digit d at 10 + 3d

int Ring(int index) { return ((index % kHistorySize) + kHistorySize) % kHistorySize; }

std::string Cut(std::string_view text) { return std::string(text.substr(0, kRequestLength)); }

// Row 24 blanked, ready for a request to be shown on it.
void BlankRequestRow() { BlankMessageRow(); }

void StepBack() {
    PageNavigation& nav = pageNavigation;
    if (nav.history[Ring(nav.newest - 1)].empty()) {
        PutStatusMessage("Verder terug niet mogelijk");
    } else {
        nav.history[nav.newest].clear();
        nav.newest = Ring(nav.newest - 2);
        FindRequestedPage(nav.history[Ring(nav.newest + 1)]);
    }
    PendingRequest.clear();
}

// The requests kept with "*03" and the last eight made, most recent first.
void ShowNumberLists() {
    PageNavigation& nav = pageNavigation;
    PutTextLine("\x0C\x1BM\033COpgeslagen paginanummers:\n");
    for (int d = 1; d <= kNumberMemories; ++d)
        PutTextLine(" \033C*04" + std::to_string(d) + "\033F" + nav.stored[d]);
    PutTextLine("\n\x1BM\033COpgevraagde paginanummers:\n");
    for (int k = 0; k < kHistorySize; ++k) {
        if (k == 0) PutText("  \033C*00");
        else if (k == 1) PutText("   \033C*_");
        else PutText("      ");
        PutTextLine("\033F" + nav.history[Ring(nav.newest - k)]);
    }
    PendingRequest.clear();
}

// "*0" and a digit: the local functions.
void LocalFunction(char digit) {
    PageNavigation& nav = pageNavigation;
    if (digit == '0') {
        nav.newest = Ring(nav.newest - 1);
        FindRequestedPage(nav.history[Ring(nav.newest + 1)]);
    } else {
        PutStatusMessage("Onbekende *0 funktie");
    }
    PendingRequest.clear();
}

void NumberMemory(bool keep, char digit) {
    const int d = digit - '0';
    if (d == 0) {
        ShowNumberLists();
        return;
    }
    if (keep) {
        pageNavigation.stored[d] = pageNavigation.history[pageNavigation.newest];
        PutStatusMessage("Paginanummer is opgeslagen");
        PendingRequest.clear();
        return;
    }
    // The recalled request stands on row 24 without its "#", to be completed.
    PendingRequest = pageNavigation.stored[d];
    if (!PendingRequest.empty()) PendingRequest.pop_back();
    BlankRequestRow();
    PutText(PendingRequest);
}

}  // namespace

void ResetPageNavigation() { pageNavigation = PageNavigation{}; }

void RequestStarKey() {
    if (PendingRequest == kRequestsRefused) {
        Beep();
        return;
    }
    BlankRequestRow();
    if (PendingRequest.empty()) {
        PutChar('*');
        PendingRequest = "*";
    } else {
        PendingRequest.clear();  // a second "*" abandons the request
    }
}

void RequestHashKey() {
    if (PendingRequest == kRequestsRefused) {
        Beep();
    } else if (PendingRequest.empty()) {
        FollowLink('#');
    } else if (PendingRequest == "*") {
        StepBack();
    } else {
        FindRequestedPage(PendingRequest + static_cast<char>(kViewdataHash));
        PendingRequest.clear();
    }
}

void RequestDigitKey(char digit) {
    if (PendingRequest == kRequestsRefused) {
        Beep();
    } else if (PendingRequest.empty()) {
        FollowLink(digit);
    } else if (PendingRequest == "*03" || PendingRequest == "*04") {
        NumberMemory(PendingRequest == "*03", digit);
    } else if (PendingRequest == "*0" && digit != '3' && digit != '4') {
        LocalFunction(digit);
    } else if (PendingRequest.size() > kRequestLength) {
        Beep();
    } else {
        PendingRequest += digit;
        PutChar(static_cast<uint8_t>(digit));
    }
}

bool FindRequestedPage(std::string_view request) {
    const std::string text = Cut(request);
    for (int i = 1; i <= PageStore.count; ++i) {
        const std::string_view top(reinterpret_cast<const char*>(StoredPage(i).cells), kPageColumns);
        if (top.find(text) == std::string_view::npos) continue;
        PageStore.current = static_cast<int16_t>(i);
        ShowCurrentPage();
        PageNavigation& nav     = pageNavigation;
        nav.newest              = Ring(nav.newest + 1);
        nav.history[nav.newest] = text;
        return true;
    }
    PutStatusMessage("Pagina niet in dit bestand aanwezig");
    Beep();
    return false;
}

void FollowLink(char key) {
    if (!CurrentPageValid()) {
        Beep();  // no page is left whose links could be followed
        return;
    }
    const int first     = key == '#' ? kHashLinkByte : 10 + 3 * (key - '0');
    const uint8_t* link = &StoredPage(PageStore.current).cells[PageIndex(kPageRows, 1) + first];
    const uint32_t value =
        static_cast<uint32_t>(link[0]) << 16 | static_cast<uint32_t>(link[1]) << 8 | link[2];
    if (value > kNoLinkAbove) {
        PutStatusMessage("Verwijzing niet aanwezig");
        Beep();
        return;
    }
    FindRequestedPage("*" + std::to_string(value) + static_cast<char>(kViewdataHash));
}
