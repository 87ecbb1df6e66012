// Text lines read in bounded memory, for every reader of files that come
// from outside (the configuration file, the machine profile, scripts, page
// lists): a line keeps at most `keep` bytes; the rest of a longer line is read
// and dropped, but never more than `skipLimit` bytes of it, so a file with no
// line end at all (/dev/zero, a line of a gigabyte) costs neither memory nor
// time: such a line is "endless" and the reader should stop there.
#pragma once
#include <cstddef>
#include <string>

// The next byte of a source (0..255), or one of these.
constexpr int kNoMoreBytes   = -1;
constexpr int kByteReadError = -2;
using NextByte               = int (*)(void* source);

// What DOS's text reads keep of a line (a Pascal string), and how much of the
// rest of a longer line is skipped before the line counts as endless.
constexpr size_t kDosLineKeep   = 255;
constexpr size_t kLineSkipLimit = 64 * 1024;

enum class LineEnd {
    kLine,     // a line (ended by LF, by the end of the source or by Ctrl-Z)
    kNone,     // nothing before the end of the source (or a Ctrl-Z)
    kEndless,  // no line end within keep + skipLimit bytes: *line holds the kept part
    kError,    // the source failed; *line holds what was kept before
};

struct LineRead {
    LineEnd end    = LineEnd::kNone;
    bool cut       = false;  // the line was longer than keep (its rest was dropped)
    bool textEnded = false;  // a Ctrl-Z ended the text (when stopAtCtrlZ)
};

// Reads one line: LF ends it, a CR just before the LF is dropped, and with
// stopAtCtrlZ a Ctrl-Z (1Ah) ends the text as in DOS text files.
LineRead ReadLimitedLine(NextByte next, void* source, size_t keep, size_t skipLimit, bool stopAtCtrlZ,
                         std::string* line);
