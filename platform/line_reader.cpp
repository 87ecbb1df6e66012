#include "platform/line_reader.h"

namespace {
constexpr int kCtrlZ = 0x1A;
}

LineRead ReadLimitedLine(NextByte next, void* source, size_t keep, size_t skipLimit, bool stopAtCtrlZ,
                         std::string* line) {
    line->clear();
    LineRead read;
    bool any       = false;
    bool pendingCr = false;  // a CR kept at the end, dropped when LF follows
    size_t dropped = 0;      // bytes of the line beyond keep
    for (;;) {
        const int byte = next(source);
        if (byte == kByteReadError) {
            read.end = LineEnd::kError;
            return read;
        }
        if (byte == kNoMoreBytes || (stopAtCtrlZ && byte == kCtrlZ)) {
            read.textEnded = byte == kCtrlZ;
            read.end       = any ? LineEnd::kLine : LineEnd::kNone;
            return read;
        }
        any = true;
        if (byte == '\n') {
            if (pendingCr && !line->empty() && line->back() == '\r') line->pop_back();
            read.end = LineEnd::kLine;
            return read;
        }
        if (line->size() < keep) {
            line->push_back(static_cast<char>(byte));
            pendingCr = byte == '\r';
            continue;
        }
        // Beyond what is kept: a lone CR before the LF does not make the line longer.
        if (byte != '\r') read.cut = true;
        pendingCr = false;
        if (++dropped > skipLimit) {
            read.end = LineEnd::kEndless;
            return read;
        }
    }
}
