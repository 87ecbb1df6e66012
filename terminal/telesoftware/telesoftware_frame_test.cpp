#include "terminal/telesoftware/telesoftware_frame.h"

#include <gtest/gtest.h>

namespace {

// A page's text with a block somewhere in it, as the rows read one after another.
std::string OnPage(const std::string& block) { return "TELSTAR      101c   0p " + block + "    Select item"; }

std::string Decoded(std::string_view body, EndOfLine endOfLine = EndOfLine::kCr) {
    DataDecoder decoder;
    decoder.endOfLine = endOfLine;
    std::string out;
    DecodeDataBody(body, &decoder, &out);
    return out;
}

TEST(TelesoftwareBlock, TheChecksumAndTheFrameLetterDecideWhetherABlockIsGood) {
    const std::string good   = EncodeBlock('d', "abc|L");
    std::string oneWrong     = good;
    oneWrong[good.find('b')] = 'x';
    struct Case {
        const char* what;
        std::string page;
        BlockCheck check;
    };
    const Case cases[] = {
        {"a good block", OnPage(good), BlockCheck::kGood},
        {"the header frame as a service sends it", OnPage("|A|Gc|I4INAROW|L009|Z092"), BlockCheck::kGood},
        {"no block", OnPage("no telesoftware here"), BlockCheck::kNoBlock},
        {"a block that never ends", OnPage("|A|Gd|Iabc"), BlockCheck::kUnended},
        {"|Z without three digits", OnPage("|A|Gd|Iabc|Z1"), BlockCheck::kUnended},
        {"|Z with a letter among its digits", OnPage("|A|Gd|Iabc|Z1x3"), BlockCheck::kUnended},
        {"one character changed", OnPage(oneWrong), BlockCheck::kBadChecksum},
        {"a wrong checksum", OnPage("|A|Gc|I4INAROW|L009|Z093"), BlockCheck::kBadChecksum},
        {"no frame letter", OnPage(EncodeBlock('d', "").replace(2, 5, "|I")), BlockCheck::kBadChecksum},
    };
    for (const Case& c : cases) {
        TelesoftwareBlock block;
        EXPECT_EQ(FindBlock(c.page, &block), c.check) << c.what;
    }
    // A block whose letter is not a..z, with a right checksum, is a bad letter.
    std::string content = "|GQ|Iabc";
    char digits[4];
    std::snprintf(digits, sizeof digits, "%03d", BlockChecksum(content));
    TelesoftwareBlock block;
    EXPECT_EQ(FindBlock("|A" + content + "|Z" + digits, &block), BlockCheck::kBadLetter);
    EXPECT_EQ(FindBlock(OnPage(good), &block), BlockCheck::kGood);
    EXPECT_EQ(block.letter, 'd');
    EXPECT_EQ(block.body, "abc|L");
}

TEST(TelesoftwareBlock, TheHeaderGivesTheNameAndTheCountOfFrames) {
    std::string name;
    int count = 0;
    ASSERT_TRUE(ReadHeaderBody("4INAROW|L009", &name, &count));
    EXPECT_EQ(name, "4INAROW");
    EXPECT_EQ(count, 9);
    ASSERT_TRUE(ReadHeaderBody("|L999", &name, &count));
    EXPECT_EQ(name, "");
    EXPECT_EQ(count, 999);
    EXPECT_FALSE(ReadHeaderBody("4INAROW", &name, &count));
    EXPECT_FALSE(ReadHeaderBody("4INAROW|L09", &name, &count));
    EXPECT_FALSE(ReadHeaderBody("4INAROW|L0x9", &name, &count));
}

TEST(TelesoftwareData, EachSequenceGivesItsBytes) {
    struct Case {
        const char* body;
        std::string bytes;
    };
    const Case cases[] = {
        {"AB}C", "AB C"},
        {"|Lx", "\rx"},
        {"|E|}", "|}"},
        {"a|Fb", "a"},
        {"|1@J", std::string("\x00\x0A", 2)},
        {"|2?", "\x7F"},
        {"|3_", "\xBF"},
        {"|4~", "\xFE"},
        {"|5T", "\xF4"},
        {"|5T|0#", "\xF4#"},
        {"|1@}", std::string("\x00\xE0", 2)},  // the space of } is shifted too
        {"a|Tskipped|Ib", "ab"},
        {"a|Dskipped|Ib", "ab"},
        {"a|Qunknown|Ib", "ab"},
        {"a|Tnever", "a"},
        {"a|", "a"},
    };
    for (const Case& c : cases) EXPECT_EQ(Decoded(c.body), c.bytes) << c.body;
    EXPECT_EQ(Decoded("a|Lb", EndOfLine::kCrLf), "a\r\nb");
    EXPECT_EQ(Decoded("a|Lb", EndOfLine::kLf), "a\nb");
}

TEST(TelesoftwareData, TheShiftAndTheEndCarryFromFrameToFrame) {
    DataDecoder decoder;
    std::string out;
    DecodeDataBody("|5T", &decoder, &out);
    DecodeDataBody("T|F", &decoder, &out);
    EXPECT_TRUE(decoder.ended);
    DecodeDataBody("more", &decoder, &out);
    EXPECT_EQ(out, "\xF4\xF4");
}

// Every byte value, coded and decoded again, comes back; the coding uses all
// six shifts, |E and |}, and never a character a page would not carry.
TEST(TelesoftwareData, EveryByteValueComesBackThroughTheCoding) {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
    bytes += bytes;
    std::string body;
    for (const std::string& piece : EncodeDataPieces(bytes)) body += piece;
    for (char shift : std::string("012345"))
        EXPECT_NE(body.find(std::string("|") + shift), std::string::npos) << shift;
    EXPECT_NE(body.find("|E"), std::string::npos);
    EXPECT_NE(body.find("|}"), std::string::npos);
    for (char c : body) {
        EXPECT_GE(static_cast<uint8_t>(c), 0x21);
        EXPECT_LE(static_cast<uint8_t>(c), 0x7E);
    }
    EXPECT_EQ(Decoded(body), bytes);
}

}  // namespace
