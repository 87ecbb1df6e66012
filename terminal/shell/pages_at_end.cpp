#include "terminal/shell/pages_at_end.h"

#include "platform/console.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "terminal/pages/page_dialogues.h"
#include "terminal/pages/page_store.h"
#include "terminal/shell/menu_window.h"

namespace {

constexpr std::string_view kRecoveryStem = "HERSTEL";

// The failure's message stays until the user has seen it.
void WaitForKeyAfterFailure() {
    PutStatusMessage("Niet bewaard, druk op een toets");
    BiosReadKey();
}

}  // namespace

std::string RecoveryFileName(int number) {
    if (number == 0) return std::string(kRecoveryStem) + ".ZLP";
    // One digit fits beside the stem; a longer number takes the place of as many of its letters.
    const std::string digits = std::to_string(number);
    const size_t letters     = number < 10 ? kRecoveryStem.size() : kRecoveryStem.size() - digits.size();
    return std::string(kRecoveryStem.substr(0, letters)) + digits + ".ZLP";
}

// The recovery has one place, the directory the program runs in; in it the
// first name nobody has is taken, never one that holds an earlier recovery.
EndOfPages KeepPagesForRecovery() {
    EndOfPages pages;
    if (StoredPageCount() == 0 || !StoredPagesChanged()) return pages;
    pages.state = PagesAtEnd::kLost;
    for (int number = 0; number < kRecoveryNames; ++number) {
        pages.recovery  = RecoveryFileName(number);
        const int error = WriteStoredPagesToNewFile(pages.recovery.c_str());
        if (error == kDosOk) {
            pages.state = PagesAtEnd::kInRecovery;
            return pages;
        }
        if (error != kDosFileExists) return pages;  // the place cannot take the file
    }
    pages.noFreeName = true;
    return pages;
}

EndOfPages OfferSaveAtEnd() {
    if (StoredPageCount() == 0 || !StoredPagesChanged()) return {};
    if (SavePages() != PageSave::kFailed) return {};  // saved, or declined as ever
    WaitForKeyAfterFailure();
    const PageSave again = SavePages();
    if (again == PageSave::kWritten) return {};
    if (again == PageSave::kFailed) WaitForKeyAfterFailure();
    return KeepPagesForRecovery();
}

void SayWhereThePagesAre(const EndOfPages& pages) {
    switch (pages.state) {
    case PagesAtEnd::kSafe: return;
    case PagesAtEnd::kInRecovery:
        ConsoleWriteLine("Niet bewaarde pagina's staan in " + pages.recovery);
        AddReportLine("recovery=" + pages.recovery);
        return;
    case PagesAtEnd::kLost:
        if (pages.noFreeName) {
            ConsoleWriteLine("Geen vrije naam voor niet bewaarde pagina's: " + RecoveryFileName(0) + " .. " +
                             pages.recovery + " bestaan al");
        } else {
            ConsoleWriteLine("Niet bewaarde pagina's konden niet in " + pages.recovery +
                             " geschreven worden");
        }
        AddReportLine("recovery_failed=" + pages.recovery);
        return;
    }
}
