// The dialer and the modem set-up against the scripted UART: what is sent to
// the modem, how its replies (waiting in the receive buffer) end the dial, and
// what the menu shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/timer.h"
#include "terminal/automation/logfile.h"
#include "terminal/line/dialer.h"
#include "terminal/line/line_menu_test_support.h"

namespace {

struct DialerTest : LineMenuTest {
    void SetUp() override {
        LineMenuTest::SetUp();
        ModemStrings[kModemVoor] = "ATDT";
        ModemStrings[kModemNa]   = "\r";
        AddEntry("DEMO", "0900-7575");
    }
    static void AddEntry(const std::string& name, const std::string& number) {
        PhoneBook.entry[static_cast<size_t>(++PhoneBook.count)] = {name, number};
    }
    static void SetBusyReplies() {
        ModemResponses.reply[9]  = "BUSY";
        ModemResponses.reply[10] = "NO CARRIER";
        ModemResponses.reply[11] = "NO DIALTONE";
        ModemResponses.reply[12] = "NO ANSWER";
        ModemResponses.busyCount = 12;
    }
    // The dial ends at once at ESC when nothing answers.
    std::string DialAndAbort(int entry) {
        Press("ESC");
        uart.sent.clear();
        Dial(entry);
        return uart.SentText();
    }
};

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

struct DialStringCase {
    std::string number, streep, voor, na;
    std::string dialled;
};

TEST_F(DialerTest, DialStringIsVoorTheNumberWithStreepForDashesAndNa) {
    const DialStringCase cases[] = {
        {"0-6-1-2", "W", "ATDT", "\r", "ATDT0W6W1W2\r"},  // three dashes, three W
        {"0-6-1-2", "", "ATDT", "\r", "ATDT0612\r"},      // no STREEP: the dashes go
        {"1-2", "ab", "ATDT", "\r", "ATDT1ab2\r"},
        {"--5", ",", "ATDP", "", "ATDP,,5"},
        {"12", "x", "", "", "12"},
        // Dashes that STREEP brings are not replaced again; sent, each one pauses.
        {"1-2", "-", "ATDT", "\r", "ATDT12\r"},
        // The dial string is cut at 40: the end of NA is lost.
        {std::string(30, '7'), "", "ATDT", "W123456789\r", "ATDT" + std::string(30, '7') + "W12345"},
        // STREEP growing the number past 40 cuts it there, and the dial string with it.
        {std::string(25, '-'), "12", "AT", "\r", "AT" + Repeat("12", 19)},
    };
    for (const DialStringCase& c : cases) {
        SCOPED_TRACE(c.number + " / " + c.streep);
        PhoneBook.entry[1].number  = c.number;
        ModemStrings[kModemStreep] = c.streep;
        ModemStrings[kModemVoor]   = c.voor;
        ModemStrings[kModemNa]     = c.na;
        EXPECT_EQ(DialAndAbort(1), c.dialled);
    }
}

TEST_F(DialerTest, EscapeEndsTheWaitWithoutSendingAndTypedKeysGoToTheModem) {
    Press("A");
    Press("T");
    Press("ENTER");  // CR LF in the default mode
    Press("CTRL-C");
    uart.sent.clear();
    Dial(1);
    EXPECT_EQ(uart.SentText(), "ATDT09007575\rat\r\n");
    EXPECT_NE(PageText().find("Einde kiespoging"), std::string::npos);
}

struct ReplyCase {
    const char* name;
    std::string arrives;
    int entry;  // the reply that ends the dial; 0: none, ESC does
};

TEST_F(DialerTest, ConfiguredRepliesEndTheDialWhereverTheyStandInTheWindow) {
    const ReplyCase cases[] = {
        {"busy", "ATDT09007575\r\r\nBUSY\r\n", 9},
        {"no carrier", "\r\nNO CARRIER\r\n", 10},
        {"no dialtone", "\r\nNO DIALTONE\r\n", 11},
        {"no answer", "\r\nNO ANSWER\r\n", 12},
        {"after much noise", std::string(75, '.') + "BUS" + "Y", 9},
        {"connect", "\r\nCONNECT 2400\r\n", 3},
        {"not configured", "\r\nRING\r\n", 0},
        {"cut short", "\r\nBUS", 0},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetConfigTables();
        ModemStrings[kModemVoor] = "ATDT";
        ModemStrings[kModemNa]   = "\r";
        PhoneBook                = {};
        AddEntry("DEMO", "0900-7575");
        SetBusyReplies();
        ModemResponses.reply[3] = "CONNECT 2400";
        PutChar(0x0C);
        uart.divisor = 0;
        Arrives(c.arrives);
        if (c.entry == 0) Press("ESC");
        Dial(1);
        const std::string page = PageText();
        EXPECT_NE(page.find("Verbinding opbouwen met DEMO"), std::string::npos);
        if (c.entry != 0) {
            const std::string reply = ModemResponses.reply[static_cast<size_t>(c.entry)];
            EXPECT_NE(page.find("Ontvangen: " + reply), std::string::npos) << page;
        } else {
            EXPECT_EQ(page.find("Ontvangen: "), std::string::npos) << page;
        }
        EXPECT_EQ(page.find("Telefoonnummer bezet") != std::string::npos, c.entry >= 9) << page;
        EXPECT_EQ(uart.divisor, c.entry == 3 ? 48 : 0);  // a connect reopens at its speed
        EXPECT_NE(page.find("Einde kiespoging"), std::string::npos);
        EXPECT_FALSE(BiosKeyWaiting());
    }
}

// The modem's answers (and a host's bytes that come before the connect reply)
// go into a recording logfile as the main loop records: byte 26 left out.
TEST_F(DialerTest, WhatArrivesWhileDiallingIsRecordedInTheLogfile) {
    const std::string path = testing::TempDir() + "zl_dial_TRACE.ZLL";
    std::remove(path.c_str());
    ModemResponses.reply[3] = "CONNECT 2400";
    ASSERT_TRUE(OpenLogfile(path));
    Arrives(std::string_view("ATDT09007575\r\x1a\r\nhost\x00\r\nCONNECT 2400\r\n", 37));
    Dial(1);
    CloseLogfile();
    std::ifstream in(path, std::ios::binary);
    const std::string recorded{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(recorded, std::string("ATDT09007575\r\r\nhost\x00\r\nCONNECT 2400", 34));
    std::remove(path.c_str());
}

TEST_F(DialerTest, ReplyThatBeginsAnotherMatchesFirst) {
    ModemResponses.reply[2] = "CONNECT 1200";     // a plain 1200 line
    ModemResponses.reply[6] = "CONNECT 1200/75";  // would want the software transmitter
    settings.splitSpeed     = true;
    Arrives("\r\nCONNECT 1200/75\r\n");
    Dial(1);
    EXPECT_FALSE(settings.splitSpeed);
    EXPECT_NE(PageText().find("Ontvangen: CONNECT 1200\n"), std::string::npos);
}

TEST_F(DialerTest, ConnectForSplitSpeedSetsTheSoftwareTransmitter) {
    ModemResponses.reply[2]  = "CONNECT 1200\r";
    ModemResponses.reply[6]  = "CONNECT 1200/75";
    serialPort.BitDelayCount = 0;
    Arrives("\r\nCONNECT 1200/75\r\n");
    Dial(1);
    EXPECT_TRUE(settings.splitSpeed);
    EXPECT_GT(serialPort.BitDelayCount, 0u);
    EXPECT_EQ(uart.divisor, 96);
}

TEST_F(DialerTest, ReplyLongerThanTheWindowNeverMatches) {
    ModemResponses.reply[9] = std::string(41, 'B');
    Arrives(std::string(60, 'B'));
    Press("ESC");
    Dial(1);
    EXPECT_EQ(PageText().find("Ontvangen"), std::string::npos);
}

TEST_F(DialerTest, DialNearTheBottomClearsThePageFirst) {
    PutText("\014old text");
    SetCursor(1, 21);
    Press("ESC");
    Dial(1);
    EXPECT_EQ(PageText().find("old text"), std::string::npos);
    EXPECT_NE(PageText().find("Verbinding opbouwen met DEMO"), std::string::npos);
}

TEST_F(DialerTest, MenuListsTheBookAndDialsTheDigitTyped) {
    AddEntry("TELSTAR", "0900-6502");
    SetBusyReplies();
    Arrives("\r\nBUSY\r\n");
    const uint32_t tones = SpeakerToneCount();
    Press("UP");  // an extended key: ignored without a sound
    Press("3");   // above the count: a beep
    Press("2");
    uart.sent.clear();
    DialMenu();
    EXPECT_EQ(SpeakerToneCount(), tones + 1);
    EXPECT_EQ(uart.SentText(), "ATDT09006502\r");
    // The menu stays on show under the dial's messages.
    EXPECT_EQ(RowText(4), "\033E1\033CDEMO     \033E0900-7575");
    EXPECT_EQ(RowText(5), "\033E2\033CTELSTAR  \033E0900-6502");
    const std::string page = PageText();
    EXPECT_NE(page.find("Nummerkiezer"), std::string::npos);
    EXPECT_NE(page.find("\033CTe kiezen nummer:"), std::string::npos);
    EXPECT_NE(page.find("Verbinding opbouwen met TELSTAR"), std::string::npos);
    EXPECT_NE(page.find("Telefoonnummer bezet"), std::string::npos);
}

TEST_F(DialerTest, MenuLeftWithoutDialingRestoresThePage) {
    for (const char* key : {"ENTER", "ESC", "CTRL-C"}) {
        SCOPED_TRACE(key);
        PutText("\014The host's page");
        const std::string before = PageText();
        uart.sent.clear();
        Press(key);
        DialMenu();
        EXPECT_EQ(PageText(), before);
        EXPECT_EQ(uart.SentText(), "");
    }
}

TEST_F(DialerTest, EmptyBookRefusesEveryDigit) {
    PhoneBook            = {};
    const uint32_t tones = SpeakerToneCount();
    Press("1");
    Press("9");
    Press("ESC");
    DialMenu();
    EXPECT_EQ(SpeakerToneCount(), tones + 2);
    EXPECT_EQ(uart.SentText(), "");
}

TEST_F(DialerTest, ModemInitSendsInitAndDrainsTheRepliesUnseen) {
    ModemStrings[kModemInit] = "ATZ\r";
    Arrives("ATZ\r\r\nOK\r\n");
    uart.sent.clear();
    const uint64_t start = MachineMicroseconds();
    ModemInit();
    EXPECT_GE(MachineMicroseconds() - start, 1'000'000u);  // one quiet second
    EXPECT_EQ(uart.SentText(), "ATZ\r");
    uint8_t ch = 0;
    EXPECT_FALSE(ReceiveChar(&ch));  // drained
    EXPECT_EQ(RowText(1), "Modem initialisatie");
    EXPECT_EQ(PageText().find("OK"), std::string::npos);  // the replies are not shown
}

}  // namespace

namespace {

// Which modem strings would reach a host without a modem as Hayes commands.
TEST(ModemCommands, AnAtCommandLineIsToldFromOtherText) {
    struct Case {
        const char* text;
        bool command;
    };
    const Case cases[] = {
        {"ATZ\r", true},   {"---+++---ATH0\r", true},  // the shipped HANGOP: pauses and the escape first
        {"at&f\r", true},  {"\rATDT0900\r", true},
        {"*0_\rAT", true},  // a second line that is a command
        {"", false},       {"*0_", false},
        {"DATA\r", false},  // "AT" inside a word is no command
        {"+++", false},    {"A", false},
    };
    for (const Case& c : cases) EXPECT_EQ(HoldsModemCommand(c.text), c.command) << c.text;
}

}  // namespace
