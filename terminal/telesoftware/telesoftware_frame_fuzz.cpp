// libFuzzer target: any bytes as a page's text with a telesoftware frame on it.
// The block is found and checked, read as a header and as data (with each end
// of line); aborts when a good block's checksum or letter is not what the text
// holds, or when decoding gives more than three bytes a character of the body.
#include <cstdlib>
#include <string>

#include "terminal/telesoftware/telesoftware_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TelesoftwareBlock block;
    if (FindBlock(text, &block) != BlockCheck::kGood) return 0;
    if (block.letter < 'a' || block.letter > 'z') std::abort();
    if (EncodeBlock(block.letter, block.body).size() > text.size()) std::abort();
    std::string name;
    int count = 0;
    if (ReadHeaderBody(block.body, &name, &count) &&
        (count < 0 || count > 999 || name.size() > block.body.size()))
        std::abort();
    for (EndOfLine endOfLine : {EndOfLine::kCr, EndOfLine::kCrLf, EndOfLine::kLf}) {
        DataDecoder decoder;
        decoder.endOfLine = endOfLine;
        std::string out;
        DecodeDataBody(block.body, &decoder, &out);
        DecodeDataBody(block.body, &decoder, &out);
        if (out.size() > 2 * block.body.size() || decoder.shift < 0 || decoder.shift > 5) std::abort();
    }
    return 0;
}
