#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"

namespace {

std::string Utf8(std::string_view cp437, bool symbols = false) {
    std::string out;
    AppendCp437AsUtf8(cp437, symbols, out);
    return out;
}

TEST(Cp437, BytesBecomeTheirUtf8Characters) {
    struct Case {
        const char* cp437;
        bool symbols;
        const char* utf8;
    };
    const Case cases[] = {
        {"Zandloop", false, "Zandloop"},
        {"\x80\x81\x89\x9C", false, "Çüë£"},
        {"\xB0\xB3\xC4\xC9\xDB\xDC\xDF", false, "░│─╔█▄▀"},
        {"\xE1\xE3\xF8\xFD\xFE\xFF", false, "ßπ°²■\u00A0"},
        {"\x7F", false, "⌂"},
        {"\r\n\x07\x1b", false, "\r\n\x07\x1b"},  // controls stay controls
        {"\x01\x02\x03\x10\x11\x18\x19\x1A\x1B", true, "☺☻♥►◄↑↓→←"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8(c.cp437, c.symbols), c.utf8) << c.utf8;
    EXPECT_EQ(Utf8(std::string_view("\0", 1), true), " ");
    EXPECT_EQ(Utf8(std::string_view("\0", 1), false), std::string(1, '\0'));
}

TEST(Cp437, EveryHighByteComesBackFromItsCharacter) {
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const std::string utf8 = Utf8(std::string(1, static_cast<char>(byte)));
        // Decode the one UTF-8 character again.
        uint32_t code = static_cast<uint8_t>(utf8[0]) & (utf8.size() == 2 ? 0x1F : 0x0F);
        for (size_t i = 1; i < utf8.size(); ++i) code = code << 6 | (static_cast<uint8_t>(utf8[i]) & 0x3F);
        uint8_t back = 0;
        ASSERT_TRUE(Cp437FromUnicode(code, &back)) << byte;
        EXPECT_EQ(back, byte);
    }
    uint8_t none = 0;
    EXPECT_FALSE(Cp437FromUnicode(0x20AC, &none));  // the euro sign came after code page 437
}

}  // namespace
