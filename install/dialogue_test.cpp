// The installer's pieces that turn answers and BIOS tables into text: the
// option line, the list of ports, the notice's frame.
#include <gtest/gtest.h>

#include <vector>

#include "install/answers.h"
#include "install/closing_notice.h"
#include "install/serial_ports.h"

namespace {

InstallAnswers Answers(int mode, int port, int speed, int interspeeder, int enter) {
    InstallAnswers a;
    a.displayMode  = mode;
    a.port         = port;
    a.speed        = speed;
    a.interspeeder = interspeeder;
    a.enterKey     = enter;
    return a;
}

TEST(OptionLine, WordsInTheirOrderEachAfterOneSpace) {
    struct Case {
        InstallAnswers answers;
        const char* line;
    };
    const Case cases[] = {
        {Answers(1, 1, 2, 0, 1), " HERC"},
        {Answers(2, 1, 2, 0, 1), " CGA"},
        {Answers(5, 2, 7, 1, 2), " EGA COM2 2400 75 CRLF"},
        {Answers(3, 1, 6, 1, 1), " CGAHR 75"},  // 1200/75: no speed word
        {Answers(2, 1, 9, 3, 1), " CGA 9600 EXT"},
        {Answers(4, 4, 8, 2, 1), " PLAN COM4 4800 CTS"},
        {Answers(2, 3, 1, 0, 2), " CGA COM3 300 CRLF"},
        {Answers(2, 1, 3, 0, 1), " CGA 2400"},
        {Answers(2, 1, 4, 0, 1), " CGA 4800"},
        {Answers(2, 1, 5, 0, 1), " CGA 9600"},
    };
    for (const Case& c : cases) EXPECT_EQ(OptionLine(c.answers), c.line);
}

TEST(PortList, NamesTheSetPortsWithEnBeforeTheLastReported) {
    struct Case {
        uint16_t table[4];
        int reported;
        const char* list;
    };
    const Case cases[] = {
        {{0x3F8, 0, 0, 0}, 1, "COM1:"},
        {{0x3F8, 0, 0x3E8, 0}, 2, "COM1: en COM3:"},
        {{0x3F8, 0x2F8, 0x3E8, 0}, 3, "COM1:, COM2: en COM3:"},
        {{0x3F8, 0x2F8, 0x3E8, 0x2E8}, 4, "COM1:, COM2:, COM3: en COM4:"},
        {{0, 0, 0, 0x2E8}, 1, "COM4:"},
        {{0, 0, 0, 0}, 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PortList(c.table, c.reported), c.list) << c.list;
    EXPECT_EQ(ReportedSerialPorts(0x0E00 | 0x0021), 7);
    EXPECT_EQ(ReportedSerialPorts(0x4221), 1);
}

TEST(BoxLine, CentresTheTextRoundedLeftInAFrame79Wide) {
    for (const std::string& text :
         std::vector<std::string>{"", "a", "ab", "Alvast hartelijk dank!", std::string(77, 'x')}) {
        const std::string line = BoxLine(text);
        ASSERT_EQ(line.size(), 79u) << text;
        EXPECT_EQ(line.front(), '\xB3');
        EXPECT_EQ(line.back(), '\xB3');
        const size_t left = (77 - text.size()) / 2;
        EXPECT_EQ(line.substr(1 + left, text.size()), text);
        EXPECT_EQ(line.find_first_not_of(' ', 1), text.empty() ? 78 : 1 + left);
    }
}

}  // namespace
