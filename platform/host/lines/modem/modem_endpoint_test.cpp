#include "platform/host/lines/modem/modem_endpoint.h"

#include <gtest/gtest.h>

#include "platform/host/lines/demo/demo_service.h"
#include "platform/host/lines/modem/hayes_commands.h"
#include "platform/host/lines/net/peer_test_support.h"
#include "platform/host/lines/net/telnet.h"

using namespace test_peer;

namespace {

std::string PageText(int number) {
    const DemoPage* page = FindDemoPage(number);
    return std::string(reinterpret_cast<const char*>(page->bytes), page->size);
}

struct ModemFixture : testing::Test {
    Listener listener = Listen();
    Recorder program;
    SerialEndpoint modem;
    std::vector<ModemDirectoryEntry> directory;

    void Open() {
        OpenModemEndpoint(directory, 0, &modem);
        program.Listen(&modem);
        modem.setLineConfig(modem.context, SerialLineConfig{1200, 0x1A});
        modem.setControlLines(modem.context, true, true);
    }
    void SetUp() override {
        directory = {{"0611-2323", "127.0.0.1:" + std::to_string(listener.port), "1200/75", true}};
    }
    void TearDown() override {
        program.Listen(nullptr);
        if (modem.stop) modem.stop(modem.context);
        Close(&listener.fd);
    }
    std::string Dial() { return "ATDT127.0.0.1:" + std::to_string(listener.port) + "\r"; }
};

TEST_F(ModemFixture, EchoesCommandsAndAnswersOk) {
    Open();
    Type(modem, "AT\r");
    EXPECT_TRUE(program.WaitFor("AT\r\r\nOK\r\n"));
    Type(modem, "ATE0V0\r");
    EXPECT_TRUE(program.WaitFor("ATE0V0\r0\r"));
    Type(modem, "ATX\r");
    EXPECT_TRUE(program.WaitFor("0\r"));
    EXPECT_EQ(program.Peek(), "");  // no echo any more
}

TEST_F(ModemFixture, DemoNumberConnectsAndServesPages) {
    Open();
    Type(modem, std::string("ATDT") + kDemoNumber + "\r\n");  // the LF of CR LF does not abandon the call
    EXPECT_TRUE(program.WaitFor("\r\nCONNECT 1200\r\n"));
    EXPECT_TRUE(program.WaitFor(PageText(kDemoIndexPage)));
    EXPECT_TRUE(modem.carrierDetect(modem.context));
    Type(modem, "*3_");
    EXPECT_TRUE(program.WaitFor(PageText(3)));
}

TEST_F(ModemFixture, RefusedConnectionIsBusy) {
    Open();
    Type(modem, "ATDT127.0.0.1:" + std::to_string(RefusedPort()) + "\r");
    EXPECT_TRUE(program.WaitFor("\r\nBUSY\r\n"));
    EXPECT_FALSE(modem.carrierDetect(modem.context));
    Type(modem, "AT\r");
    EXPECT_TRUE(program.WaitFor("OK"));  // back in command mode
}

TEST_F(ModemFixture, UnknownNumberHasNoDialtone) {
    Open();
    Type(modem, "ATDT 0800-0000\r");
    EXPECT_TRUE(program.WaitFor("\r\nNO DIALTONE\r\n"));
}

TEST_F(ModemFixture, PeerClosingGivesNoCarrier) {
    Open();
    Type(modem, Dial());
    int peer = Accept(listener);
    ASSERT_GE(peer, 0);
    EXPECT_TRUE(program.WaitFor("\r\nCONNECT 1200\r\n"));
    Send(peer, "\x0c"
               "pagina");
    EXPECT_TRUE(program.WaitFor("\x0c"
                                "pagina"));
    Type(modem, "*1_");
    EXPECT_EQ(ReadUntil(peer, "*1_"), "*1_");
    Close(&peer);
    EXPECT_TRUE(program.WaitFor("\r\nNO CARRIER\r\n"));
    EXPECT_FALSE(modem.carrierDetect(modem.context));
    Type(modem, "AT\r");
    EXPECT_TRUE(program.WaitFor("OK"));
}

// A dialer resets its line when it hears CONNECT, so the host's first bytes
// must not be on their way yet.
TEST_F(ModemFixture, HostBytesComeAWhileAfterConnect) {
    Open();
    Type(modem, Dial());
    int peer = Accept(listener);
    ASSERT_GE(peer, 0);
    Send(peer, "\x0c"
               "eerste pagina");
    EXPECT_TRUE(program.WaitFor("\r\nCONNECT 1200\r\n"));
    EXPECT_FALSE(program.WaitFor("eerste", 200));
    EXPECT_TRUE(program.WaitFor("\x0c"
                                "eerste pagina"));
    Close(&peer);
}

TEST_F(ModemFixture, DroppingDtrHangsUp) {
    Open();
    Type(modem, Dial());
    int peer = Accept(listener);
    ASSERT_GE(peer, 0);
    EXPECT_TRUE(program.WaitFor("CONNECT"));
    modem.setControlLines(modem.context, false, true);
    EXPECT_TRUE(program.WaitFor("\r\nNO CARRIER\r\n"));
    char byte;
    EXPECT_EQ(recv(peer, &byte, 1, 0), 0);
    Close(&peer);
}

TEST_F(ModemFixture, EscapeWithGuardTimeAndBackOnline) {
    Open();
    Type(modem, "ATS12=2\r");  // 40 ms guard time
    EXPECT_TRUE(program.WaitFor("OK\r\n"));
    Type(modem, Dial());
    int peer = Accept(listener);
    ASSERT_GE(peer, 0);
    EXPECT_TRUE(program.WaitFor("CONNECT 1200\r\n"));

    Type(modem, "a+++");  // no silence before the first +: plain data
    EXPECT_EQ(ReadUntil(peer, "a+++"), "a+++");
    Pause(150);
    EXPECT_EQ(program.Peek(), "");

    Type(modem, "+++");
    EXPECT_TRUE(program.WaitFor("\r\nOK\r\n"));
    EXPECT_EQ(ReadUntil(peer, "+++"), "+++");  // the escape itself went to the host too
    Send(peer, "dropped in command mode");
    Type(modem, "ATO\r");
    EXPECT_TRUE(program.WaitFor("ATO\r\r\nCONNECT 1200\r\n"));
    Type(modem, "x");
    EXPECT_EQ(ReadUntil(peer, "x"), "x");

    Pause(100);
    Type(modem, "+++");
    EXPECT_TRUE(program.WaitFor("\r\nOK\r\n"));
    Type(modem, "ATH\r");
    EXPECT_TRUE(program.WaitFor("ATH\r\r\nOK\r\n"));
    EXPECT_EQ(ReadUntil(peer, "never"), "+++");
    EXPECT_FALSE(modem.carrierDetect(modem.context));
    Close(&peer);
}

TEST_F(ModemFixture, PhoneBookGivesSpeedAndTelnet) {
    using namespace telnet;
    Open();
    Type(modem, "ATDT0611 2323\r");
    int peer = Accept(listener);
    ASSERT_GE(peer, 0);
    EXPECT_TRUE(program.WaitFor("\r\nCONNECT 1200/75\r\n"));
    const std::string opening = {char(kIac), char(kDo), char(kOptionSuppressGoAhead)};
    EXPECT_EQ(ReadUntil(peer, opening), opening);
    Send(peer, std::string{'a', char(kIac), char(kIac), 'b'});
    EXPECT_TRUE(program.WaitFor("a\xff"
                                "b"));
    Close(&peer);
}

TEST_F(ModemFixture, TelnetSpokenByTheHostIsAnswered) {
    using namespace telnet;
    Open();
    Type(modem, Dial());
    int peer = Accept(listener);
    ASSERT_GE(peer, 0);
    EXPECT_TRUE(program.WaitFor("CONNECT"));
    Send(peer, std::string{char(kIac), char(kWill), char(kOptionEcho), 'h', 'i'});
    EXPECT_TRUE(program.WaitFor("hi"));
    const std::string answers = {char(kIac), char(kDo), char(kOptionSuppressGoAhead),
                                 char(kIac), char(kDo), char(kOptionEcho)};
    EXPECT_EQ(ReadUntil(peer, answers), answers);
    Type(modem, "\xff");
    EXPECT_EQ(ReadUntil(peer, "\xff\xff"), "\xff\xff");
    Close(&peer);
}

TEST_F(ModemFixture, HostThatNeverAnswersGivesNoCarrierAfterS7) {
    SilentHost host = StartSilentHost();
    Open();
    Type(modem, "ATS7=1\r");
    EXPECT_TRUE(program.WaitFor("OK\r\n"));
    Type(modem, "ATDT127.0.0.1:" + std::to_string(host.listener.port) + "\r");
    EXPECT_FALSE(program.WaitFor("NO CARRIER", 300));  // still waiting for the answer
    EXPECT_TRUE(program.WaitFor("\r\nNO CARRIER\r\n", 5000));
    StopSilentHost(&host);
}

TEST_F(ModemFixture, KeyWhileDiallingAbandonsTheCall) {
    SilentHost host = StartSilentHost();
    Open();
    Type(modem, "ATDT127.0.0.1:" + std::to_string(host.listener.port) + "\r");
    Pause(100);
    Type(modem, "x");
    EXPECT_TRUE(program.WaitFor("\r\nNO CARRIER\r\n", 1000));
    Type(modem, "AT\r");
    EXPECT_TRUE(program.WaitFor("AT\r\r\nOK\r\n"));
    StopSilentHost(&host);
}

TEST_F(ModemFixture, StopWhileDiallingEndsCleanly) {
    SilentHost host = StartSilentHost();
    Open();
    Type(modem, "ATDT127.0.0.1:" + std::to_string(host.listener.port) + "\r");
    Pause(100);
    const auto before = std::chrono::steady_clock::now();
    modem.stop(modem.context);
    modem.stop = nullptr;
    EXPECT_LT(std::chrono::steady_clock::now() - before,
              std::chrono::seconds(10));  // not the 50 s the dial may take
    StopSilentHost(&host);
}

TEST_F(ModemFixture, StopWhileOnlineEndsCleanly) {
    Open();
    Type(modem, Dial());
    int peer = Accept(listener);
    ASSERT_GE(peer, 0);
    EXPECT_TRUE(program.WaitFor("CONNECT"));
    modem.stop(modem.context);
    modem.stop = nullptr;
    char byte;
    EXPECT_EQ(recv(peer, &byte, 1, 0), 0);
    Close(&peer);
}

}  // namespace
