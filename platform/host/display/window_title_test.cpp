// The window's title: how it words a line and a file just written, which
// port it tells of, and, on a started machine, that it follows the port the
// program opens, the speed it sets (1200/75 while it sends through the break
// bit) and names a file for five seconds of the machine clock.
#include "platform/host/display/window_title.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/machine_clock.h"
#include "platform/machine_loop.h"
#include "platform/machine_test_support.h"
#include "platform/ports.h"

namespace {

UartLine Line(const char* farEnd, LineLink link, uint32_t bitsPerSecond, bool sends75 = false) {
    UartLine line;
    line.attached      = true;
    line.opened        = true;
    line.bitsPerSecond = bitsPerSecond;
    line.sends75       = sends75;
    line.line          = LineState{farEnd, link};
    return line;
}

TEST(WindowTitle, WordsTheLineAndAFileJustWritten) {
    const struct {
        int comIndex;
        UartLine line;
        const char* notice;
        const char* title;
    } cases[] = {
        {0, Line("telnet glasstty.com:6502", LineLink::kUp, 1200, true), "",
         "Zandloop - COM1: telnet glasstty.com:6502, connected, 1200/75 bit/s"},
        {1, Line("modem", LineLink::kDown, 9600), "", "Zandloop - COM2: modem, not connected, 9600 bit/s"},
        {0, Line("modem to host:23", LineLink::kConnecting, 1200), "",
         "Zandloop - COM1: modem to host:23, connecting, 1200 bit/s"},
        {3, Line("", LineLink::kUp, 2400), "", "Zandloop - COM4: connected, 2400 bit/s"},
        {0, Line("/dev/ttyUSB0", LineLink::kUp, 1200), "printout: /home/me/printouts/p.png",
         "Zandloop - printout: /home/me/printouts/p.png - COM1: /dev/ttyUSB0, connected, 1200 bit/s"},
        {-1, UartLine{}, "", "Zandloop - no serial port"},
        {-1, UartLine{}, "screenshot: /tmp/z.png", "Zandloop - screenshot: /tmp/z.png - no serial port"},
    };
    for (const auto& c : cases) EXPECT_EQ(WindowTitleText(c.comIndex, c.line, c.notice), c.title);
}

TEST(WindowTitle, TellsOfThePortTheProgramOpenedElseTheFirstThereIs) {
    UartLine none, there, opened;
    there.attached = opened.attached = true;
    opened.opened                    = true;
    const struct {
        UartLine lines[kComPortCount];
        int comIndex;
    } cases[] = {
        {{none, none, none, none}, -1},
        {{none, there, there, none}, 1},
        {{there, there, opened, none}, 2},
        {{opened, opened, none, none}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(TitleComIndex(c.lines), c.comIndex);
}

class WindowTitleMachine : public StartedMachine {
  protected:
    void SetUp() override {
        UseManualMachineClock(true);
        StartedMachine::SetUp();
    }
    void TearDown() override {
        StartedMachine::TearDown();
        UseManualMachineClock(false);
    }
    void Adjust(MachineProfile& profile) override {
        profile.com[0] = "modem";
        profile.com[1] = "demo";
    }
    static std::string Title() {
        uint64_t until = 0;
        return WindowTitleNow(MachineClockNow(), &until);
    }
    static void Elapse(uint64_t micros) {
        SetManualMachineClock(MachineClockNow() + micros);
        ServicePoint(true);
    }
};

TEST_F(WindowTitleMachine, FollowsTheProgramsPortAndSpeedAndNamesAFileForFiveSeconds) {
    EXPECT_EQ(Title(), "Zandloop - COM1: modem, not connected, 9600 bit/s")
        << "before the program opens a port";
    // The program opens COM2 at 1200 bit/s, 7E1: DTR, RTS and OUT2.
    constexpr uint16_t kCom2 = 0x2F8;
    PortOut(kCom2 + 3, 0x80);
    PortOut(kCom2, 0x60);
    PortOut(kCom2 + 1, 0x00);
    PortOut(kCom2 + 3, 0x1A);
    PortOut(kCom2 + 4, 0x0B);
    Elapse(500000);
    EXPECT_EQ(Title(), "Zandloop - COM2: demo service, connected, 1200 bit/s");
    // One character through the break bit (a cell a write: start, 7 data bits, even parity, stop).
    const bool cells[10] = {false, true, false, false, false, false, false, true, false, true};  // 'A'
    for (const bool mark : cells) PortOut(kCom2 + 3, mark ? 0x1A : 0x5A);
    EXPECT_EQ(Title(), "Zandloop - COM2: demo service, connected, 1200/75 bit/s");
    PortOut(kCom2, 'B');  // the UART sends again
    EXPECT_EQ(Title(), "Zandloop - COM2: demo service, connected, 1200 bit/s");

    const uint64_t noted = MachineClockNow();
    NoteFileInWindowTitle("printout", "printouts/../printouts/printout-1.png");
    const std::string file  = (std::filesystem::current_path() / "printouts/printout-1.png").string();
    const std::string named = "Zandloop - printout: " + file + " - COM2: demo service, connected, 1200 bit/s";
    EXPECT_EQ(Title(), named);
    const uint64_t until = WindowTitleFileUntil();
    EXPECT_GE(until, noted + kTitleFileMicros) << "five seconds from when it was noted";
    EXPECT_LE(until, noted + kTitleFileMicros + 100);
    SetManualMachineClock(until - 1000);
    EXPECT_EQ(Title(), named);
    SetManualMachineClock(until);
    EXPECT_EQ(Title(), "Zandloop - COM2: demo service, connected, 1200 bit/s");
    EXPECT_EQ(WindowTitleFileUntil(), 0u);
}

}  // namespace
