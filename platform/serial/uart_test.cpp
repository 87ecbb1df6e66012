#include "platform/serial/uart.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/machine_clock.h"
#include "platform/machine_loop.h"
#include "platform/ports.h"
#include "platform/serial/far_end_test_support.h"
#include "platform/serial/soft75_line.h"

namespace {

constexpr uint16_t kBase = 0x3F8;
constexpr uint16_t kRbr = kBase, kIer = kBase + 1, kIir = kBase + 2, kLcr = kBase + 3, kMcr = kBase + 4,
                   kLsr = kBase + 5, kMsr = kBase + 6, kScr = kBase + 7;

uint64_t fakeNow = 0;
uint64_t FakeClock() { return fakeNow; }

// Moves the machine clock on and lets the loop service the UART.
void Elapse(uint64_t micros) {
    SetManualMachineClock(MachineClockNow() + micros);
    ServicePoint(true);
}

class UartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        UseManualMachineClock(true);
        Attach(false);
    }
    void TearDown() override {
        UartDetach(0);
        UartUseClock(nullptr);
        UseManualMachineClock(false);
    }
    void Attach(bool realLine, bool pace = false) {
        UartDetach(0);
        UartAttach(0, pace);
        UartConnect(0, far.Endpoint(realLine));
    }
    void SetDivisor(uint16_t divisor, uint8_t lineControl) {
        PortOut(kLcr, 0x80);
        PortOut(kRbr, static_cast<uint8_t>(divisor & 0xFF));
        PortOut(kIer, static_cast<uint8_t>(divisor >> 8));
        PortOut(kLcr, lineControl);
    }
    // A slow line: an untaken byte waits seconds before the next may overwrite it.
    void SlowLine() { SetDivisor(0xFFFF, 0x1A); }
    FakeFarEnd far;
};

TEST(UartAbsent, PortsWithoutAUartReadFloatingBus) {
    for (const uint16_t base : kComPortBase) {
        for (uint16_t offset = 0; offset < 8; ++offset)
            EXPECT_EQ(PortIn(static_cast<uint16_t>(base + offset)), 0xFF) << std::hex << base + offset;
    }
}

TEST(UartAbsent, InterruptLinesFollowTheBaseAddress) {
    EXPECT_EQ(ComPortIrq(0x3F8), 4);
    EXPECT_EQ(ComPortIrq(0x3E8), 4);
    EXPECT_EQ(ComPortIrq(0x2F8), 3);
    EXPECT_EQ(ComPortIrq(0x2E8), 3);
}

TEST_F(UartTest, PowerOnStateShowsAUartThatAnswers) {
    EXPECT_EQ(PortIn(kIir), 0x01);  // no interrupt pending; bits 3..7 clear
    EXPECT_EQ(PortIn(kIer), 0x00);
    EXPECT_EQ(PortIn(kMcr), 0x00);
    EXPECT_EQ(PortIn(kLsr) & 0x61, 0x60);  // transmitter empty, no data
    UartDetach(0);
    EXPECT_EQ(PortIn(kIir), 0xFF);
}

TEST_F(UartTest, DivisorLatchSitsBehindDlabAndSetsTheLineOnce) {
    PortOut(kIer, 0x01);
    PortOut(kLcr, 0x80);
    PortOut(kRbr, 0x80);  // 384: 300 bit/s
    PortOut(kIer, 0x01);
    EXPECT_EQ(PortIn(kRbr), 0x80);
    EXPECT_EQ(PortIn(kIer), 0x01);
    PortOut(kLcr, 0x1A);
    EXPECT_EQ(PortIn(kIer), 0x01);  // the interrupt enable register was never touched
    EXPECT_EQ(PortIn(kLcr), 0x1A);
    ASSERT_EQ(far.configs.size(), 1u);
    EXPECT_EQ(far.configs[0].bitsPerSecond, 300u);
    EXPECT_EQ(far.configs[0].lineControl, 0x1A);
}

TEST_F(UartTest, TheBreakBitChangesNoLineConfiguration) {
    SetDivisor(96, 0x1A);
    PortOut(kLcr, 0x5A);
    PortOut(kLcr, 0x1A);
    EXPECT_EQ(far.configs.size(), 1u);
    EXPECT_EQ(far.breaks.size(), 2u);
}

TEST_F(UartTest, ModemControlReachesTheFarEndAndCtsFollowsRts) {
    PortOut(kMcr, 0x0B);
    EXPECT_EQ(PortIn(kMcr), 0x0B);
    uint8_t msr = PortIn(kMsr);
    EXPECT_EQ(msr & 0xF0, 0x10 | 0x20 | 0x80);  // CTS (from RTS), DSR, DCD
    EXPECT_EQ(msr & 0x01, 0x01);                // CTS changed since the last read
    msr = PortIn(kMsr);
    EXPECT_EQ(msr & 0x0F, 0x00);  // deltas clear once read
    PortOut(kMcr, 0x08);          // RTS and DTR off
    msr = PortIn(kMsr);
    EXPECT_EQ(msr & 0x11, 0x01);  // CTS off, and that is a change
    { far.dcd = false; }
    EXPECT_EQ(PortIn(kMsr) & 0x88, 0x08);  // carrier lost
    ASSERT_EQ(far.controlLines.size(), 2u);
    EXPECT_EQ(far.controlLines[0], std::make_pair(true, true));
    EXPECT_EQ(far.controlLines[1], std::make_pair(false, false));
}

TEST_F(UartTest, AFarEndThatKnowsCtsOverridesRts) {
    far.answersCts = true;
    Attach(false);
    PortOut(kMcr, 0x0B);
    EXPECT_EQ(PortIn(kMsr) & 0x10, 0x00);
    far.cts = true;
    EXPECT_EQ(PortIn(kMsr) & 0x10, 0x10);
}

TEST_F(UartTest, AReceivedByteWaitsInTheBufferRegisterUntilTaken) {
    SlowLine();
    PortOut(kIer, 0x01);
    far.toProgram = "\301B";
    EXPECT_EQ(PortIn(kLsr) & 0x01, 0x01);
    EXPECT_EQ(PortIn(kIir), 0x04);  // received data available
    Elapse(50000);
    EXPECT_EQ(far.toProgram, "B");  // the next byte stays with the far end
    EXPECT_EQ(PortIn(kRbr), 0xC1);
    EXPECT_EQ(PortIn(kLsr) & 0x01, 0x01);  // the register is free: the next byte comes in
    EXPECT_EQ(PortIn(kRbr), 'B');
    EXPECT_EQ(PortIn(kLsr) & 0x01, 0x00);
    EXPECT_EQ(PortIn(kIir), 0x01);
}

TEST_F(UartTest, AnUntakenByteIsOverwrittenAfterACharacterTime) {
    SetDivisor(1, 0x1A);  // 115200 bit/s: a character time is under 0.1 ms
    PortOut(kIer, 0x05);  // received data and line status interrupts
    far.toProgram = "ab";
    ServicePoint(true);
    Elapse(1000);
    EXPECT_EQ(far.toProgram, "");
    EXPECT_EQ(PortIn(kIir), 0x06);  // the overrun ranks above the data
    const uint8_t lsr = PortIn(kLsr);
    EXPECT_EQ(lsr & 0x03, 0x03);           // data ready and overrun
    EXPECT_EQ(PortIn(kLsr) & 0x02, 0x00);  // reading the status clears the overrun
    EXPECT_EQ(PortIn(kIir), 0x04);
    EXPECT_EQ(PortIn(kRbr), 'b');
}

TEST_F(UartTest, AStoppingUartTakesNothingMore) {
    SlowLine();
    far.toProgram = "xy";
    ServicePoint(true);
    UartBeginStop(0);
    Elapse(10000000);
    EXPECT_EQ(far.toProgram, "y");
}

TEST_F(UartTest, TheTransmitterIsBusyForOneCharacterAndSendsTheDataBitsAlone) {
    SetDivisor(96, 0x1A);  // 1200 bit/s, 7 data bits, even parity: 10 bits a character
    const uint64_t start = MachineClockNow();
    int polls            = 0;
    for (const char c : std::string("\310i")) {
        while (!(PortIn(kLsr) & 0x20)) ++polls;  // each poll of a busy transmitter takes a moment
        PortOut(kRbr, static_cast<uint8_t>(c));
    }
    while (!(PortIn(kLsr) & 0x20)) ++polls;
    EXPECT_LT(polls, 30);
    EXPECT_GE(MachineClockNow() - start, 2 * 8333u);
    EXPECT_EQ(far.transmitted, "Hi");  // bit 7 cut off: 7 data bits
}

TEST_F(UartTest, TransmittedBytesGoToTheFarEnd) {
    SetDivisor(12, 0x03);  // 9600 bit/s, 8 data bits
    for (const char c : std::string("*0#")) {
        int polls = 0;
        while (!(PortIn(kLsr) & 0x20)) ASSERT_LT(++polls, 3);
        PortOut(kRbr, static_cast<uint8_t>(c));
    }
    EXPECT_EQ(far.WaitTransmitted(3), "*0#");
}

TEST_F(UartTest, TransmitInterruptIsIdentifiedAndAcknowledged) {
    PortOut(kIer, 0x02);
    EXPECT_EQ(PortIn(kIir), 0x02);
    EXPECT_EQ(PortIn(kIir), 0x01);  // reading the IIR acknowledged it
    PortOut(kRbr, 'q');
    EXPECT_EQ(PortIn(kIir), 0x02);  // empty again after the write
}

TEST_F(UartTest, ScratchRegisterAndNoFifo) {
    PortOut(kScr, 0x5A);
    EXPECT_EQ(PortIn(kScr), 0x5A);
    PortOut(kIir, 0xC7);  // a 16550's FIFO control: an 8250 has none
    EXPECT_EQ(PortIn(kIir), 0x01);
}

void ClockOut(uint8_t character, bool flipParity, uint64_t start) {
    int ones = 0;
    bool cells[10];
    cells[0] = false;
    for (int bit = 0; bit < 7; ++bit) {
        cells[1 + bit] = (character >> bit) & 1;
        ones += cells[1 + bit];
    }
    cells[8]    = ((ones % 2) == 1) != flipParity;
    cells[9]    = true;
    uint8_t lcr = PortIn(kLcr);
    for (int n = 0; n < 10; ++n) {
        fakeNow = start + static_cast<uint64_t>(n * kSoft75CellMicroseconds);
        lcr     = static_cast<uint8_t>(cells[n] ? lcr & ~0x40 : lcr | 0x40);
        PortOut(kLcr, lcr);
    }
}

TEST_F(UartTest, TheBreakBitIsReadBackIntoCharactersWhereTheLineIsNotReal) {
    UartUseClock(FakeClock);
    SetDivisor(96, 0x1A);
    const uint64_t badBefore = Soft75BadCharacters(0);
    ClockOut('C', false, 1000000);
    ClockOut('X', true, 1200000);  // bad parity: counted and dropped
    ClockOut('A', false, 1400000);
    fakeNow = 1600000;  // the last stop bit is due
    EXPECT_EQ(far.WaitTransmitted(2), "CA");
    EXPECT_EQ(Soft75BadCharacters(0) - badBefore, 1u);
    EXPECT_EQ(Soft75Timing(0).characters, 2u);
}

TEST_F(UartTest, ALateWriteShiftsItsCellButNeverChangesTheCharacter) {
    UartUseClock(FakeClock);
    SetDivisor(96, 0x1A);
    const uint64_t badBefore = Soft75BadCharacters(0);
    // 'C' with its third and sixth cells written most of a cell late (a host busy elsewhere).
    const bool cells[10] = {false, true, true, false, false, false, false, true, true, true};
    uint8_t lcr          = PortIn(kLcr);
    for (int n = 0; n < 10; ++n) {
        const double late = (n == 3 || n == 6) ? 0.9 : 0.0;
        fakeNow           = 3000000 + static_cast<uint64_t>((n + late) * kSoft75CellMicroseconds);
        lcr               = static_cast<uint8_t>(cells[n] ? lcr & ~0x40 : lcr | 0x40);
        PortOut(kLcr, lcr);
    }
    fakeNow = 3200000;
    EXPECT_EQ(far.WaitTransmitted(1), "C");
    EXPECT_EQ(Soft75BadCharacters(0), badBefore);
}

TEST_F(UartTest, ARealLineCarriesTheBreakItself) {
    UartUseClock(FakeClock);
    Attach(true);
    ClockOut('C', false, 2000000);
    fakeNow = 2200000;
    ServicePoint(true);
    EXPECT_EQ(far.transmitted, "");
    ASSERT_FALSE(far.breaks.empty());
    EXPECT_EQ(far.breaks.front(), std::make_pair(true, uint64_t{2000000}));
}

TEST_F(UartTest, PacedBytesComeNoFasterThanTheLine) {
    Attach(false, true);
    SetDivisor(96, 0x1A);  // 1200 bit/s 7E1: 120 characters a second
    PortOut(kIer, 0x01);
    far.toProgram = "0123456";
    std::string got;
    std::vector<uint64_t> at;
    const uint64_t start = MachineClockNow();
    while (got.size() < 7 && MachineClockNow() - start < 1000000) {
        if (PortIn(kLsr) & 0x01) {
            got += static_cast<char>(PortIn(kRbr));
            at.push_back(MachineClockNow());
        }
        Elapse(500);
    }
    ASSERT_EQ(got, "0123456");
    EXPECT_GE(at.back() - at.front(), 6u * 1000000 / 120);
    EXPECT_LT(at.back() - at.front(), 7u * 1000000 / 120);  // and at the line's rate, not slower
}

}  // namespace
