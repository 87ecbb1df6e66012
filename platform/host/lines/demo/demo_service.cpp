#include "platform/host/lines/demo/demo_service.h"

#include <cerrno>
#include <sys/socket.h>

namespace {

constexpr size_t kMaxRequestDigits = 9;

// Cursor to row 24 (home, then up from row 1 wraps to 24), and clear that row.
const std::string kToRequestRow = "\x1e\x0b\x18";

std::string PageBytes(const DemoPage& page) {
    std::string bytes(reinterpret_cast<const char*>(page.bytes), page.size);
    if (bytes.empty() || bytes[0] != '\f') bytes.insert(bytes.begin(), '\f');
    return bytes;
}

const DemoPage& Current(const DemoSession& s) {
    const DemoPage* page = FindDemoPage(s.page);
    return page ? *page : DemoNotFoundPage();
}

std::string Show(DemoSession* s, int number, bool remember) {
    if (remember) {
        s->history.push_back(s->page);
        if (s->history.size() > 32) s->history.erase(s->history.begin());
    }
    const DemoPage* page = FindDemoPage(number);
    s->page              = page ? number : -1;
    return PageBytes(page ? *page : DemoNotFoundPage());
}

std::string Back(DemoSession* s) {
    if (s->history.empty()) return Show(s, s->page, false);
    const int previous = s->history.back();
    s->history.pop_back();
    return Show(s, previous, false);
}

std::string FinishRequest(DemoSession* s) {
    s->typing = false;
    if (s->digits.empty()) return Back(s);  // "*#"
    int number = 0;
    for (char d : s->digits) number = number * 10 + (d - '0');
    s->digits.clear();
    return Show(s, number, true);
}

// Writes all of data to the blocking socket of demohost's connection.
bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t written = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

const DemoPage* FindDemoPage(int number) {
    for (const DemoPage& page : DemoPages())
        if (page.number == number) return &page;
    return nullptr;
}

std::string DemoSessionStart(DemoSession* session) {
    *session = DemoSession{};
    return PageBytes(Current(*session));
}

std::string DemoSessionReceive(DemoSession* s, uint8_t byte) {
    const char c     = static_cast<char>(byte & 0x7F);  // the line carries 7-bit characters
    const bool enter = c == '_' || c == '#' || c == '\r';
    if (c == '*') {
        s->typing = true;  // a second "*" starts the request again
        s->digits.clear();
        return kToRequestRow + "*";
    }
    if (s->typing) {
        if (enter) return FinishRequest(s);
        if (c >= '0' && c <= '9' && s->digits.size() < kMaxRequestDigits) {
            s->digits.push_back(c);
            return std::string(1, c);
        }
        if (c == '\b' && !s->digits.empty()) {
            s->digits.pop_back();
            return "\b \b";
        }
        return "";
    }
    if (enter) return Show(s, Current(*s).next, true);
    if (c >= '0' && c <= '9') {
        const int target = Current(*s).links[c - '0'];
        if (target >= 0) return Show(s, target, true);
    }
    return "";  // LF after CR, and keys that mean nothing here
}

void DemoServeConnection(int fd) {
    DemoSession session;
    std::string out = DemoSessionStart(&session);
    if (!WriteAll(fd, out)) return;
    uint8_t buffer[256];
    for (;;) {
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        out.clear();
        for (ssize_t i = 0; i < got; ++i) out += DemoSessionReceive(&session, buffer[i]);
        if (!out.empty() && !WriteAll(fd, out)) return;
    }
}
