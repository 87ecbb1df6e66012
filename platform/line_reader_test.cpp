#include "platform/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Bytes from a string, then either the end or a read error; counts what was taken.
struct StringSource {
    std::string bytes;
    bool failAtEnd = false;
    size_t at      = 0;
};
int NextFromString(void* source) {
    auto* s = static_cast<StringSource*>(source);
    if (s->at < s->bytes.size()) return static_cast<unsigned char>(s->bytes[s->at++]);
    return s->failAtEnd ? kByteReadError : kNoMoreBytes;
}

// An endless run of one byte, as /dev/zero gives.
struct EndlessSource {
    size_t taken = 0;
};
int NextEndless(void* source) {
    ++static_cast<EndlessSource*>(source)->taken;
    return 0;
}

struct Expected {
    std::string line;
    LineEnd end;
    bool cut;
};

struct Case {
    const char* name;
    std::string bytes;
    size_t keep, skip;
    bool ctrlZ;
    bool failAtEnd;
    std::vector<Expected> lines;  // then kNone (or kError with failAtEnd)
};

TEST(LineReader, LinesAreCutAndEndedAsText) {
    const Case cases[] = {
        {"plain lines",
         "abc\ndef",
         10,
         10,
         false,
         false,
         {{"abc", LineEnd::kLine, false}, {"def", LineEnd::kLine, false}}},
        {"CR LF",
         "abc\r\n\r\n",
         10,
         10,
         false,
         false,
         {{"abc", LineEnd::kLine, false}, {"", LineEnd::kLine, false}}},
        {"a CR inside stays", "a\rb\n", 10, 10, false, false, {{"a\rb", LineEnd::kLine, false}}},
        {"longer line cut",
         "abcdef\ngh\n",
         3,
         10,
         false,
         false,
         {{"abc", LineEnd::kLine, true}, {"gh", LineEnd::kLine, false}}},
        {"CR beyond keep is no cut", "abc\r\n", 3, 10, false, false, {{"abc", LineEnd::kLine, false}}},
        {"rest up to the skip limit",
         "abcdefgh\nz",
         3,
         5,
         false,
         false,
         {{"abc", LineEnd::kLine, true}, {"z", LineEnd::kLine, false}}},
        {"rest beyond the skip limit",
         "abcdefghi\nz",
         3,
         5,
         false,
         false,
         {{"abc", LineEnd::kEndless, true}}},
        {"Ctrl-Z ends the text", "ab\032cd\n", 10, 10, true, false, {{"ab", LineEnd::kLine, false}}},
        {"Ctrl-Z is a byte without stopAtCtrlZ",
         "ab\x1A\n",
         10,
         10,
         false,
         false,
         {{"ab\x1A", LineEnd::kLine, false}}},
        {"a failing source",
         "ab\ncd",
         10,
         10,
         false,
         true,
         {{"ab", LineEnd::kLine, false}, {"cd", LineEnd::kError, false}}},
    };
    for (const Case& c : cases) {
        StringSource source{c.bytes, c.failAtEnd};
        std::string line;
        for (const Expected& expected : c.lines) {
            const LineRead read = ReadLimitedLine(NextFromString, &source, c.keep, c.skip, c.ctrlZ, &line);
            EXPECT_EQ(line, expected.line) << c.name;
            EXPECT_EQ(read.end, expected.end) << c.name;
            EXPECT_EQ(read.cut, expected.cut) << c.name;
            if (read.end != LineEnd::kLine) break;
            if (read.textEnded) {
                EXPECT_TRUE(c.ctrlZ) << c.name;
                source.at = source.bytes.size();  // the reader stops at the end of the text
            }
        }
        if (c.lines.back().end == LineEnd::kLine && !c.failAtEnd) {
            EXPECT_EQ(ReadLimitedLine(NextFromString, &source, c.keep, c.skip, c.ctrlZ, &line).end,
                      LineEnd::kNone)
                << c.name;
        }
    }
}

TEST(LineReader, AnEndlessSourceCostsOnlyTheKeptPartAndTheSkipLimit) {
    EndlessSource source;
    std::string line;
    const LineRead read = ReadLimitedLine(NextEndless, &source, 80, kLineSkipLimit, true, &line);
    EXPECT_EQ(read.end, LineEnd::kEndless);
    EXPECT_EQ(line, std::string(80, '\0'));
    EXPECT_EQ(source.taken, 80 + kLineSkipLimit + 1);
}

}  // namespace
