// The demo viewdata service: a handful of pages of our own, served the way a
// viewdata host serves them. The terminal asks for a page with "*", digits
// and "#" (sent as 5Fh, or as CR LF when its ENTER key sends that), goes to
// the next page with "#" alone, back with "*#", and follows a page's links
// with single digits. The service echoes a request on row 24 while it is typed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DemoPage {
    int number;
    const unsigned char* bytes;  // the page as sent, starting with FF
    size_t size;
    int next;       // the page that "#" brings
    int links[10];  // the page each digit key brings, -1 for none
};

constexpr int kDemoIndexPage = 0;
const std::vector<DemoPage>& DemoPages();
const DemoPage* FindDemoPage(int number);
// The page shown for a request that names no page.
const DemoPage& DemoNotFoundPage();

struct DemoSession {
    int page    = kDemoIndexPage;  // the page on show; -1: the not-found page
    bool typing = false;           // a request has begun with "*"
    std::string digits;            // of the request being typed
    std::vector<int> history;      // pages shown before, for "*#"
};

// What the service sends when the line opens: the index page.
std::string DemoSessionStart(DemoSession* session);
// One byte from the terminal; returns what the service sends back.
std::string DemoSessionReceive(DemoSession* session, uint8_t byte);

// Serves one connection on a blocking socket until the terminal hangs up.
void DemoServeConnection(int fd);
