// What becomes of stored pages that are in no file yet when the program ends:
// the save offer at ALT-X and CTRL-F1..F10, once more after a save that
// failed, and the recovery page file that keeps them when no save was made
// after a failure or when the end is asked from outside.
#pragma once
#include <string>

enum class PagesAtEnd {
    kSafe,        // saved, nothing changed, or the user declined the offer
    kInRecovery,  // not where the user asked, but in the recovery file
    kLost,        // no recovery file could be written
};

struct EndOfPages {
    PagesAtEnd state = PagesAtEnd::kSafe;
    std::string recovery;     // the recovery file written, or the last one tried
    bool noFreeName = false;  // every recovery name was taken
};

// The exit code of an ALT-X end whose pages came to this.
constexpr int kExitPagesInRecovery = 75;  // the save failed: the pages are in the recovery file
constexpr int kExitPagesNotKept    = 74;  // not even the recovery file could be written

// The offer to save changed pages at the end. A failed save keeps its message
// on the screen until a key is pressed and offers the save again; a second
// failure, or no name after a failure, puts the pages in a recovery file. An
// empty name at the first offer declines it.
EndOfPages OfferSaveAtEnd();
// Changed pages straight into a recovery file, without a question.
EndOfPages KeepPagesForRecovery();
// In text mode at the end: where the pages went, on the terminal and in the report.
void SayWhereThePagesAre(const EndOfPages& pages);

// The recovery file names in the order they are tried, each an 8.3 name:
// HERSTEL.ZLP, HERSTEL1.ZLP .. HERSTEL9.ZLP, HERST10.ZLP .. HERST99.ZLP,
// HERS100.ZLP .. HERS999.ZLP. number runs from 0 to kRecoveryNames - 1.
constexpr int kRecoveryNames = 1000;
std::string RecoveryFileName(int number);
