// The serial driver on the stand-in PC's own 8250 with the emulated modem
// behind it. In command mode the modem echoes what it is sent, which makes
// it a far end that answers every character: what comes back shows what
// arrived. (The software 75 bit/s transmitter on this line depends on the
// host's scheduling; soft75_bench measures it.)
#include <gtest/gtest.h>

#include <string>

#include "platform/machine.h"
#include "platform/machine_clock.h"
#include "platform/ports.h"
#include "platform/timer.h"
#include "terminal/automation/read_config.h"
#include "terminal/common/settings.h"
#include "terminal/display/decoder_test_support.h"
#include "terminal/line/dialer.h"
#include "terminal/line/serial_driver.h"
#include "terminal/line/uart_registers.h"
#include "terminal/shell/key_dispatch.h"

namespace {

struct SerialLineTest : testing::Test {
    void SetUp() override {
        MachineProfile profile;
        profile.com[0] = "modem";
        for (int i = 1; i < 4; ++i) profile.com[i].clear();
        profile.output = DisplayOutput::kHeadless;
        // The COM address table file of its own, not the user's.
        profile.runtimeDirectory =
            testing::TempDir() + "zl_line_" + testing::UnitTest::GetInstance()->current_test_info()->name();
        MachineStart(profile);
        ResetSettings();
        ResetConfigTables();
        ResetSerialDriver();
        ASSERT_TRUE(OpenPort(1, 1200, 'E', 7, 1));
    }
    void TearDown() override {
        ResetSerialDriver();
        MachineStop();
    }

    void Send(std::string_view text) {
        for (const char c : text) SendChar(static_cast<uint8_t>(c));
    }
    // What arrives until expected has come in whole or a few quiet seconds pass.
    std::string ReceiveUntil(std::string_view expected) {
        std::string received;
        uint64_t lastActivity = MachineMicroseconds();
        while (received.find(expected) == std::string::npos &&
               MachineMicroseconds() - lastActivity < 3'000'000) {
            uint8_t ch = 0;
            if (ReceiveChar(&ch)) {
                received.push_back(static_cast<char>(ch));
                lastActivity = MachineMicroseconds();
            } else {
                WaitMilliseconds(1);
            }
        }
        return received;
    }
};

struct DivisorCase {
    int speed;
    uint16_t divisor;
};

TEST_F(SerialLineTest, OpeningProgramsTheDivisorAndSevenEvenOne) {
    const DivisorCase cases[] = {{300, 384}, {1200, 96}, {2400, 48}, {4800, 24}, {9600, 12}};
    const uint16_t lcr        = serialPort.lineControlAddress;
    for (const DivisorCase& c : cases) {
        ASSERT_TRUE(OpenPort(1, c.speed, 'E', 7, 1));
        const uint8_t frame = PortIn(lcr);
        EXPECT_EQ(frame, 0x1A) << c.speed;  // 7 data bits, even parity, 1 stop bit, DLAB off
        PortOut(lcr, frame | kLcrDivisorLatch);
        const uint16_t divisor = PortInWord(serialPort.baseAddress);
        PortOut(lcr, frame);
        EXPECT_EQ(divisor, c.divisor) << c.speed;
    }
}

TEST_F(SerialLineTest, CharactersGoOutAndTheRepliesComeIn) {
    Send("AT\r");
    const std::string reply = ReceiveUntil("OK\r\n");
    EXPECT_NE(reply.find("AT\r"), std::string::npos) << reply;  // the echo
    EXPECT_NE(reply.find("OK\r\n"), std::string::npos) << reply;
}

TEST_F(SerialLineTest, ReopeningDiscardsWhatWasNotRead) {
    Send("AT\r");
    WaitMilliseconds(500);  // the echo and OK are in the buffer by now
    ASSERT_TRUE(OpenPort(1, 2400, 'E', 7, 1));
    uint8_t ch = 0;
    EXPECT_FALSE(ReceiveChar(&ch));
    Send("AT\r");  // and the line still works at the new speed
    EXPECT_NE(ReceiveUntil("OK\r\n").find("OK\r\n"), std::string::npos);
}

TEST_F(SerialLineTest, DropDtrHangsUpAndTheNextSendRaisesTheLinesAgain) {
    Send("AT\r");
    ReceiveUntil("OK\r\n");
    DropDtr();
    EXPECT_EQ(PortIn(static_cast<uint16_t>(serialPort.baseAddress + kUartModemControl)) & 0x0B, 0);
    Send("AT\r");
    EXPECT_NE(ReceiveUntil("OK\r\n").find("OK\r\n"), std::string::npos);
}

}  // namespace

namespace {

// The demo service on COM1, paced at 300 bit/s: a page takes far longer than
// the drain's bound, so the line never falls quiet while ModemInit listens.
TEST(ModemInitDrainTest, LineThatNeverFallsQuietDoesNotHoldStartUp) {
    MachineProfile profile;
    profile.com[0] = "demo";
    for (int i = 1; i < 4; ++i) profile.com[i].clear();
    profile.paceReceive      = true;
    profile.output           = DisplayOutput::kHeadless;
    profile.runtimeDirectory = testing::TempDir() + "zl_line_drain";
    MachineStart(profile);
    UseManualMachineClock(true);  // ten seconds of the program's time, none of the host's
    ResetSettings();
    ResetConfigTables();
    ResetSerialDriver();
    ASSERT_TRUE(OpenPort(1, 300, 'E', 7, 1));
    SendChar('\r');  // DTR and RTS up, as a first key would raise them
    WaitMilliseconds(200);
    uint8_t ch = 0;
    ASSERT_TRUE(ReceiveChar(&ch)) << "the demo service sends nothing";

    ModemStrings[kModemInit] = "\r";
    const uint64_t start     = MachineMicroseconds();
    ModemInit();
    const uint64_t elapsed = MachineMicroseconds() - start;
    EXPECT_GE(elapsed, 10'000'000u);
    EXPECT_LT(elapsed, 20'000'000u);  // the page alone would hold it for some 25 s
    ResetSerialDriver();
    MachineStop();
}

}  // namespace

namespace {

// The shipped configuration with the emulated modem: a dial as the user makes it.
struct SampleConfigDialTest : testing::Test {
    void SetUp() override {
        MachineProfile profile;
        profile.com[0] = "modem";
        for (int i = 1; i < 4; ++i) profile.com[i].clear();
        // A number whose host refuses the connection: the modem answers BUSY.
        profile.modemDirectory.push_back({"0900-0001", "127.0.0.1:1", "", false});
        // A window that is never opened: no keys at all (a headless runner would
        // answer the dial's key polls with ALT-X and ESC).
        profile.output = DisplayOutput::kWindow;
        // As the shipped machine.ini has it: the host's bytes come at the line's
        // speed, so the page is not yet there when the connect reply reopens the port.
        profile.paceReceive = true;
        profile.runtimeDirectory =
            testing::TempDir() + "zl_line_" + testing::UnitTest::GetInstance()->current_test_info()->name();
        MachineStart(profile);
        ResetSettings();
        ASSERT_FALSE(ReadConfigFile(ZL_SOURCE_DIR "/data/Zandloop.CFG"));
        StartDecoder();
        ResetKeyDispatch();
        ResetSerialDriver();
        ASSERT_TRUE(OpenPort(1, 1200, 'E', 7, 1));
    }
    void TearDown() override {
        ResetSerialDriver();
        MachineStop();
    }
    static std::string PageText() {
        std::string text;
        for (int row = 1; row <= kPageRows; ++row) text += RowText(row) + "\n";
        return text;
    }
};

TEST_F(SampleConfigDialTest, DemoServiceConnectsAndItsIndexArrives) {
    ASSERT_EQ(PhoneBook.entry[1].name, "DEMO");
    Dial(1);
    const std::string page = PageText();
    EXPECT_NE(page.find("Verbinding opbouwen met DEMO"), std::string::npos) << page;
    EXPECT_NE(page.find("CONNECT 1200"), std::string::npos) << page;  // the modem's own reply
    EXPECT_NE(page.find("Ontvangen: CONNECT 1200"), std::string::npos) << page;
    EXPECT_NE(page.find("Einde kiespoging"), std::string::npos) << page;
    EXPECT_FALSE(settings.splitSpeed || settings.extPause || settings.waitForCts);
    // The service's index page comes in after the reopen.
    int received       = 0;
    const uint64_t end = MachineMicroseconds() + 5'000'000;
    while (received < 100 && MachineMicroseconds() < end) {
        uint8_t ch = 0;
        if (ReceiveChar(&ch)) ++received;
        else WaitMilliseconds(1);
    }
    EXPECT_GE(received, 100);
}

TEST_F(SampleConfigDialTest, RefusedConnectionIsABusyNumber) {
    PhoneBook.entry[1].number = "0900-0001";
    Dial(1);
    const std::string page = PageText();
    EXPECT_NE(page.find("Ontvangen: BUSY"), std::string::npos) << page;
    EXPECT_NE(page.find("Telefoonnummer bezet"), std::string::npos) << page;
    EXPECT_NE(page.find("Einde kiespoging"), std::string::npos) << page;
}

}  // namespace
