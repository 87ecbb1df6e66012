// The stand-in PC's notices about its lines: written on standard error at
// once, counted for the headless report, and kept (the last few) until the
// program takes them.
#include <deque>

#include "platform/host/lines/line_end.h"
#include "platform/host/lines/line_notices.h"

namespace {

constexpr size_t kKeptNotices = 8;  // a line that fails over and over keeps only the last ones

struct Notices {
    std::deque<LineNotice> waiting;
    uint32_t count = 0;
} notices;

const char* FaultWords(LineFault fault) {
    switch (fault) {
    case LineFault::kRefused: return "connection refused";
    case LineFault::kNoSuchHost: return "no such host";
    case LineFault::kNoRoute: return "no route to the host";
    case LineFault::kNoAnswer: return "no answer";
    case LineFault::kEnded: return "connection ended";
    case LineFault::kGone: return "the device went away";
    }
    return "fault";
}

}  // namespace

void PostLineNotice(int comIndex, LineFault fault, const std::string& address, const std::string& detail) {
    std::string why = FaultWords(fault);
    if (!detail.empty()) why += " (" + detail + ")";
    LineReport(comIndex, address, why);
    ++notices.count;
    LineNotice notice;
    notice.comPort = comIndex + 1;
    notice.fault   = fault;
    notice.address = address;
    if (notices.waiting.size() == kKeptNotices) notices.waiting.pop_front();
    notices.waiting.push_back(notice);
}

uint32_t LineNoticeCount() { return notices.count; }

void ResetLineNotices() { notices = Notices{}; }

bool TakeLineNotice(LineNotice* notice) {
    if (notices.waiting.empty()) return false;
    *notice = notices.waiting.front();
    notices.waiting.pop_front();
    return true;
}
