// Page requests on the stored pages, as the viewdata service is used online:
// "*", digits and "#" ask for a page, a digit or "#" on a page with a link
// row follows its links, "*" "#" goes one step back, "*00" shows the page of
// the last request again, "*03"/"*04" and a digit keep and recall a request.
// A request never goes to the host: it shows the first stored page whose top
// row holds the request text.
#pragma once
#include <string>
#include <string_view>

constexpr size_t kRequestLength = 10;
constexpr int kHistorySize      = 8;
constexpr int kNumberMemories   = 9;

struct PageNavigation {
    std::string history[kHistorySize];        // RequestHistory: a ring of request texts
    int newest = 0;                           // h: the most recent successful request
    std::string stored[kNumberMemories + 1];  // StoredNumbers 1..9
};
extern PageNavigation pageNavigation;

// Empty history and memories, as each time the menu opens.
void ResetPageNavigation();

// The keys of the page menu that make requests (ENTER counts as "#").
void RequestStarKey();
void RequestHashKey();
void RequestDigitKey(char digit);

// Shows the first stored page whose top row holds text (cut to 10 bytes; an
// empty text matches page 1) and records the request; false, with a message
// and a beep, when no page holds it.
bool FindRequestedPage(std::string_view text);
// A digit '0'..'9' or '#': the link of the page C for that key.
void FollowLink(char key);
