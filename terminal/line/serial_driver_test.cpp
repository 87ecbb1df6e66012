// The serial driver against a scripted 8250 (fake_uart_test_support.h), so that each
// register the driver touches, every byte it sends and every change of the
// break bit can be seen. The machine around it (memory, BIOS data area, 8259,
// interrupt delivery, clock) is the real stand-in PC.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/interrupts.h"
#include "platform/machine.h"
#include "platform/machine_clock.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/serial/soft75_line.h"
#include "platform/timer.h"
#include "terminal/common/config.h"
#include "terminal/common/settings.h"
#include "terminal/line/fake_uart_test_support.h"
#include "terminal/line/serial_driver.h"
#include "terminal/line/uart_registers.h"

namespace {

struct SerialDriverTest : testing::Test {
    FakeUart uart;

    void SetUp() override {
        MachineProfile profile;
        for (std::string& com : profile.com) com.clear();  // the test's own UART only
        profile.output = DisplayOutput::kHeadless;
        profile.runtimeDirectory =
            testing::TempDir() + "zl_driver_" + testing::UnitTest::GetInstance()->current_test_info()->name();
        MachineStart(profile);
        UseManualMachineClock(true);  // pauses and bit cells take no real time
        ResetSettings();
        ResetConfigTables();
        ResetSerialDriver();
        for (int port = 1; port <= 4; ++port) SetBiosComAddress(port, 0);
    }
    void TearDown() override {
        ResetSerialDriver();
        MachineStop();
    }

    void UseUart(int port, uint16_t base) {
        uart.base = base;
        uart.irq  = PortIrq(base);
        uart.Attach();
        SetBiosComAddress(port, base);
    }
    void OpenCom1() {
        UseUart(1, 0x3F8);
        ASSERT_TRUE(OpenPort(1, 1200, 'E', 7, 1));
    }
    std::string ReadAll() {
        std::string text;
        uint8_t ch = 0;
        while (ReceiveChar(&ch)) text.push_back(static_cast<char>(ch));
        return text;
    }
};

// INT 14h as the test sees it: the last call's registers.
Registers lastSerialCall;
int serialCalls = 0;
void RecordSerialCall(Registers& registers) {
    lastSerialCall = registers;
    ++serialCalls;
}

struct ParameterCase {
    int port, speed;
    char parity;
    int dataBits, stopBits;
    uint8_t parameterByte;
};

TEST_F(SerialDriverTest, InitialisesThePortThroughTheBiosWithTheParameterByte) {
    const ParameterCase cases[] = {
        {1, 1200, 'E', 7, 1, 0x9A},  {1, 9600, 'E', 7, 1, 0xFA},
        {1, 300, 'E', 7, 1, 0x5A},   {2, 2400, 'O', 8, 2, 0xAF},
        {3, 110, 'N', 8, 1, 0x03},   {4, 150, 'o', 7, 1, 0x2A},
        {1, 4800, 'e', 7, 2, 0xDE},  {1, 600, 'x', 5, 1, 0x63},
        {1, 19200, 'E', 7, 1, 0xFA},  // not in the table: 9600
        {1, 75, 'E', 7, 1, 0xFA},
    };
    const uint16_t bases[] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
    for (const ParameterCase& c : cases) {
        UseUart(c.port, bases[c.port - 1]);
        InstallBiosService(kBiosSerial, RecordSerialCall);
        serialCalls = 0;
        ASSERT_TRUE(OpenPort(c.port, c.speed, c.parity, c.dataBits, c.stopBits)) << c.speed;
        EXPECT_EQ(serialCalls, 1);
        EXPECT_EQ(lastSerialCall.ax, c.parameterByte)
            << "speed " << c.speed << " parity " << c.parity;  // AH 0: initialise
        EXPECT_EQ(lastSerialCall.dx, c.port - 1);
        ClosePort();
    }
}

struct IrqCase {
    int port;
    uint16_t base;
    int irq;
    uint8_t vector;
};

TEST_F(SerialDriverTest, InstallsTheHandlerOnTheVectorOfThePortsLineAndUnmasksIt) {
    const IrqCase cases[] = {
        {1, 0x3F8, 4, 0x0C}, {3, 0x3E8, 4, 0x0C}, {2, 0x2F8, 3, 0x0B},
        {4, 0x2E8, 3, 0x0B}, {1, 0x2F8, 3, 0x0B},  // the address decides, not the port number
    };
    for (const IrqCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "base " << std::hex << c.base);
        UseUart(c.port, c.base);
        const uint8_t maskBefore = PortIn(kPicMask);
        ASSERT_NE(maskBefore & (1 << c.irq), 0);  // the BIOS leaves the line masked
        ASSERT_TRUE(OpenPort(c.port, 1200, 'E', 7, 1));
        EXPECT_EQ(serialPort.irqNumber, c.irq);
        EXPECT_EQ(GetInterruptVector(c.vector), &SerialInterruptHandler);
        EXPECT_EQ(PortIn(kPicMask), maskBefore & ~(1 << c.irq));  // only its own line opened
        EXPECT_EQ(uart.ier, kIerReceivedData);
        EXPECT_EQ(serialPort.lineControlAddress, c.base + 3);

        ClosePort();
        EXPECT_FALSE(serialPort.open);
        EXPECT_EQ(PortIn(kPicMask), maskBefore);
        EXPECT_EQ(uart.ier, 0);
        EXPECT_EQ(GetInterruptVector(c.vector), nullptr);  // what was there before
        DetachPorts(c.base, static_cast<uint16_t>(c.base + 7));
        SetBiosComAddress(c.port, 0);
    }
}

TEST_F(SerialDriverTest, OpenSetsOut2KeepsDtrAndRtsAndLeavesTheDivisorLatch) {
    struct {
        uint8_t mcrBefore, lcrBefore, mcrAfter, lcrAfter;
    } const cases[] = {
        {0x00, 0x9A, 0x08, 0x1A},  // modem lines stay down: nothing raises DTR but a send
        {0x03, 0x1A, 0x0B, 0x1A},  // a connection stays up across a reopen
    };
    UseUart(1, 0x3F8);
    for (const auto& c : cases) {
        uart.mcr = c.mcrBefore;
        uart.lcr = c.lcrBefore;
        ASSERT_TRUE(OpenPort(1, 1200, 'E', 7, 1));
        EXPECT_EQ(uart.mcr, c.mcrAfter);
        EXPECT_EQ(uart.lcr, c.lcrAfter);
    }
}

TEST_F(SerialDriverTest, PortWithoutBiosAddressEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct {
        int port;
        const char* message;
    } const cases[] = {
        {2, "^COM2: niet ondersteund door uw DOS\r?\n$"},
        {0, "^COM0: niet ondersteund door uw DOS\r?\n$"},
        {5, "^COM5: niet ondersteund door uw DOS\r?\n$"},
    };
    UseUart(1, 0x3F8);  // COM1 exists; the others do not
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                ConsoleUseStandardError(true);
                OpenPort(c.port, 1200, 'E', 7, 1);
            },
            testing::ExitedWithCode(0), c.message);
    }
}

TEST_F(SerialDriverTest, UartThatDoesNotAnswerLeavesThePortClosed) {
    SetBiosComAddress(2, 0x2F8);  // an address, but nothing at it: the bus reads FFh
    InstallBiosService(kBiosSerial, RecordSerialCall);
    serialCalls = 0;
    EXPECT_FALSE(OpenPort(2, 1200, 'E', 7, 1));
    EXPECT_FALSE(serialPort.open);
    EXPECT_EQ(serialPort.lineControlAddress, 0x2FB);
    EXPECT_EQ(serialCalls, 0);
    EXPECT_EQ(GetInterruptVector(0x0B), nullptr);
    EXPECT_NE(PortIn(kPicMask) & 0x08, 0);
}

TEST_F(SerialDriverTest, ReceivedCharactersArriveInOrderWithBit7Cleared) {
    OpenCom1();
    uint8_t ch = 0x55;
    EXPECT_FALSE(ReceiveChar(&ch));
    EXPECT_EQ(ch, 0x55);  // untouched when nothing waits
    for (const int byte : {0xC1, 0x42, 0xFF, 0x00}) ASSERT_TRUE(uart.Receive(static_cast<uint8_t>(byte)));
    EXPECT_EQ(ReadAll(), std::string("\x41\x42\x7F\x00", 4));
}

TEST_F(SerialDriverTest, At4095UnreadCharactersFurtherOnesAreLost) {
    OpenCom1();
    for (int i = 0; i < 4095 + 20; ++i) uart.Receive(static_cast<uint8_t>('A' + i % 26));
    uint8_t ch = 0;
    ASSERT_TRUE(ReceiveChar(&ch));
    EXPECT_EQ(ch, 'A');
    uart.Receive('!');  // room for exactly this one
    uart.Receive('?');
    const std::string rest = ReadAll();
    ASSERT_EQ(rest.size(), 4095u);
    EXPECT_EQ(rest[0], 'B');
    EXPECT_EQ(rest[4093], 'A' + 4094 % 26);
    EXPECT_EQ(rest.back(), '!');
}

TEST_F(SerialDriverTest, ReopeningDiscardsUnreadCharacters) {
    OpenCom1();
    uart.Receive('X');
    uart.Receive('Y');
    ASSERT_TRUE(OpenPort(1, 2400, 'E', 7, 1));
    uint8_t ch = 0;
    EXPECT_FALSE(ReceiveChar(&ch));
    uart.Receive('Z');  // and the handler is in place again
    EXPECT_EQ(ReadAll(), "Z");
}

TEST_F(SerialDriverTest, ClosedPortReceivesNothing) {
    OpenCom1();
    ClosePort();
    EXPECT_FALSE(uart.Receive('X'));
    uint8_t ch = 0;
    EXPECT_FALSE(ReceiveChar(&ch));
    ClosePort();  // closing twice is harmless
}

TEST_F(SerialDriverTest, SendRaisesDtrAndRtsAndDropDtrLowersEverything) {
    OpenCom1();
    EXPECT_EQ(uart.mcr & (kMcrDtr | kMcrRts), 0);
    SendChar('a');
    EXPECT_EQ(uart.mcr, kMcrDtr | kMcrRts | kMcrOut2);
    EXPECT_EQ(uart.SentText(), "a");
    DropDtr();
    EXPECT_EQ(uart.mcr, 0);
    EXPECT_FALSE(uart.Receive('X'));  // OUT2 off: no interrupt
    SendChar('b');
    EXPECT_EQ(uart.mcr, kMcrDtr | kMcrRts | kMcrOut2);
    EXPECT_TRUE(uart.Receive('Y'));
    EXPECT_EQ(ReadAll(), "Y");
}

struct SendCase {
    const char* name;
    bool waitForCts;
    int ctsAfterPolls, emptyAfterPolls;
    bool sent;
};

TEST_F(SerialDriverTest, SendWaitsWithinItsPollBudgets) {
    const SendCase cases[] = {
        {"ready at once", false, 0, 0, true},
        {"CTS ignored when not asked", false, -1, 0, true},
        {"CTS never on", true, -1, 0, false},
        {"transmitter never empty", false, 0, -1, false},
        {"CTS late, within the budget", true, 30000, 0, true},
        {"CTS on the last poll", true, 32766, 0, true},
        {"CTS too late", true, 32767, 0, false},
        // CTS in time gives the transmitter wait a fresh budget of its own.
        {"both waits long", true, 30000, 30000, true},
        {"transmitter too late", false, 0, 32767, false},
    };
    OpenCom1();
    for (const SendCase& c : cases) {
        SCOPED_TRACE(c.name);
        settings.waitForCts  = c.waitForCts;
        uart.ctsAfterPolls   = c.ctsAfterPolls;
        uart.emptyAfterPolls = c.emptyAfterPolls;
        uart.msrPolls = uart.lsrPolls = 0;
        uart.sent.clear();
        testing::internal::CaptureStdout();
        SendChar('Q');
        const std::string console = testing::internal::GetCapturedStdout();
        EXPECT_EQ(uart.SentText(), c.sent ? "Q" : "");
        EXPECT_EQ(console, c.sent ? "" : "<<TIMEOUT>> ");
    }
}

TEST_F(SerialDriverTest, ExternalConverterPauseComesBeforeEachCharacter) {
    OpenCom1();
    settings.extPause    = true;
    const uint64_t start = MachineMicroseconds();
    SendChar('1');
    SendChar('2');
    ASSERT_EQ(uart.sent.size(), 2u);
    EXPECT_GE(uart.sent[0].atMicroseconds - start, 150000u);
    EXPECT_GE(uart.sent[1].atMicroseconds - uart.sent[0].atMicroseconds, 150000u);
}

TEST_F(SerialDriverTest, ModemStringDashesArePauses) {
    OpenCom1();
    struct {
        std::string text, sent;
        uint64_t atLeastMicroseconds;
    } const cases[] = {
        {"ABC-", "ABC", 500000},  // the pause comes after the letters
        {"--", "", 1000000},
        {"", "", 0},
        {"A-B", "AB", 500000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        uart.sent.clear();
        ModemStrings[kModemInit] = c.text;
        const uint64_t start     = MachineMicroseconds();
        SendModemString(kModemInit);
        const uint64_t end = MachineMicroseconds();
        EXPECT_EQ(uart.SentText(), c.sent);
        const uint64_t firstByte = uart.sent.empty() ? start : uart.sent.front().atMicroseconds;
        const uint64_t lastByte  = uart.sent.empty() ? start : uart.sent.back().atMicroseconds;
        if (c.text == "ABC-") EXPECT_GE(end - lastByte, c.atLeastMicroseconds);
        else if (c.text == "A-B") EXPECT_GE(lastByte - firstByte, c.atLeastMicroseconds);
        else EXPECT_GE(end - start, c.atLeastMicroseconds);
    }
}

TEST_F(SerialDriverTest, SoftwareTransmitterClocksStartDataParityStopThroughTheBreakBit) {
    OpenCom1();
    settings.splitSpeed = true;
    uart.lcr            = 0x1A;  // 7 data bits, even parity, as the BIOS set them
    struct {
        uint8_t ch;
        const char* cells;  // start, bits 0..6, parity, stop
    } const cases[] = {
        {'A', "0100000101"},   // two 1 bits: parity 0
        {'C', "0110000111"},   // three 1 bits: parity 1
        {0xC3, "0110000111"},  // bit 7 is replaced by the parity
        {0x7F, "0111111111"}, {0x00, "0000000001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "character " << std::hex << int{c.ch});
        uart.breakWrites.clear();
        const uint64_t start = MachineMicroseconds();
        SendChar(c.ch);
        const uint64_t end = MachineMicroseconds();
        // One LCR write per cell, in order.
        EXPECT_EQ(uart.breakWrites, c.cells);
        EXPECT_TRUE(uart.sent.empty());   // nothing through the THR
        EXPECT_EQ(uart.lcr, 0x1A);        // back at mark, the frame bits kept
        EXPECT_GE(end - start, 133333u);  // returns only after the stop bit
    }
}

// The line's own read-back of a software transmitter decodes what the driver
// clocks out. Each LCR write is placed on its cell boundary, so this checks the
// frame the two sides agree on (start, 7 data bits, even parity, stop); how
// closely the host keeps the cells is measured by soft75_bench.
TEST_F(SerialDriverTest, LineReadBackDecodesTheTransmittersFrames) {
    OpenCom1();
    settings.splitSpeed    = true;
    const std::string text = "AC*0_#Zz\x7F ";
    Soft75Decoder line;
    std::string decoded;
    uint64_t t = 1'000'000;
    for (const char c : text) {
        uart.breakWrites.clear();
        SendChar(static_cast<uint8_t>(c));
        ASSERT_EQ(uart.breakWrites.size(), 10u);
        bool mark = true;
        for (size_t cell = 0; cell < uart.breakWrites.size(); ++cell) {
            const bool level = uart.breakWrites[cell] == '1';
            if (level == mark) continue;
            mark              = level;
            const uint64_t at = t + (cell * 1'000'000 + 37) / 75;
            if (const int ch = Soft75LevelChanged(line, mark, at); ch >= 0)
                decoded.push_back(static_cast<char>(ch));
        }
        t += 10 * 1'000'000 / 75 + 20'000;  // a little idle line between characters
        if (const int ch = Soft75TimePassed(line, t); ch >= 0) decoded.push_back(static_cast<char>(ch));
    }
    EXPECT_EQ(decoded, text);
    EXPECT_EQ(line.badCharacters, 0u);
}

TEST_F(SerialDriverTest, CalibrationSetsAMultipleOfThreeRuns) {
    OpenCom1();
    serialPort.BitDelayCount = 0;
    CalibrateBitDelay();
    EXPECT_GT(serialPort.BitDelayCount, 0u);
    EXPECT_EQ(serialPort.BitDelayCount % 3, 0u);
}

}  // namespace
