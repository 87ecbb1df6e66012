#include "platform/host/lines/net/stream_endpoint.h"

#include <gtest/gtest.h>

#include "platform/host/lines/demo/demo_service.h"
#include "platform/host/lines/endpoints.h"
#include "platform/host/lines/line_notices.h"
#include "platform/host/lines/net/peer_test_support.h"
#include "platform/host/lines/net/telnet.h"

using namespace test_peer;

namespace {

bool CarrierWithin(const SerialEndpoint& endpoint, bool wanted, int timeoutMs = 5000) {
    for (int waited = 0; waited < timeoutMs; waited += 5) {
        Pump();
        if (endpoint.carrierDetect(endpoint.context) == wanted) return true;
        Pause(5);
    }
    return false;
}

struct StreamFixture : testing::Test {
    Listener listener = Listen();
    Recorder program;
    SerialEndpoint endpoint;

    void Open(bool telnet) {
        StreamTarget target;
        target.host   = "127.0.0.1";
        target.port   = listener.port;
        target.telnet = telnet;
        OpenStreamEndpoint(target, 0, &endpoint);
        program.Listen(&endpoint);
    }
    void TearDown() override {
        program.Listen(nullptr);
        if (endpoint.stop) endpoint.stop(endpoint.context);
        Close(&listener.fd);
    }
};

TEST_F(StreamFixture, ConnectsOnDtrAndCarriesBytesBothWays) {
    Open(false);
    EXPECT_FALSE(endpoint.carrierDetect(endpoint.context));
    endpoint.setControlLines(endpoint.context, true, true);
    int peer = Accept(listener);
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(CarrierWithin(endpoint, true));
    Send(peer, "\x0c\x1b"
               "Bwelkom\xff");
    EXPECT_TRUE(program.WaitFor("\x0c\x1b"
                                "Bwelkom\xff"));  // raw: FFh is data
    Type(endpoint, "*12_\xff");
    EXPECT_EQ(ReadUntil(peer, "\xff"), "*12_\xff");
    Close(&peer);
}

TEST_F(StreamFixture, SettingUpTheLineConnectsWithoutDtr) {
    Open(false);
    endpoint.setLineConfig(endpoint.context, SerialLineConfig{1200, 0x1A});
    int peer = Accept(listener);
    ASSERT_GE(peer, 0);
    Send(peer, "\x0c"
               "welkom");
    EXPECT_TRUE(program.WaitFor("\x0c"
                                "welkom"));
    Close(&peer);
}

TEST_F(StreamFixture, OnlyTheFirstLineSetUpConnects) {
    Open(false);
    endpoint.setLineConfig(endpoint.context, SerialLineConfig{1200, 0x1A});
    int peer = Accept(listener);
    ASSERT_GE(peer, 0);
    endpoint.setControlLines(endpoint.context, true, true);
    endpoint.setControlLines(endpoint.context, false, true);  // hung up
    char byte;
    EXPECT_EQ(recv(peer, &byte, 1, 0), 0);
    Close(&peer);
    endpoint.setLineConfig(endpoint.context, SerialLineConfig{300, 0x1A});  // a new speed is no new call
    EXPECT_LT(Accept(listener, 600), 0);
}

TEST_F(StreamFixture, PeerClosingDropsCarrierAndDtrDialsAgain) {
    Open(false);
    endpoint.setControlLines(endpoint.context, true, true);
    int peer = Accept(listener);
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(CarrierWithin(endpoint, true));
    Close(&peer);
    EXPECT_TRUE(CarrierWithin(endpoint, false));
    Type(endpoint, "nobody listens");  // must not crash or block
    endpoint.setControlLines(endpoint.context, false, true);
    endpoint.setControlLines(endpoint.context, true, true);
    peer = Accept(listener);
    ASSERT_GE(peer, 0);
    Send(peer, "weer");
    EXPECT_TRUE(program.WaitFor("weer"));
    Close(&peer);
}

TEST_F(StreamFixture, DroppingDtrHangsUp) {
    ResetLineNotices();
    Open(false);
    endpoint.setControlLines(endpoint.context, true, true);
    int peer = Accept(listener);
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(CarrierWithin(endpoint, true));
    endpoint.setControlLines(endpoint.context, false, true);
    EXPECT_TRUE(CarrierWithin(endpoint, false));
    char byte;
    EXPECT_EQ(recv(peer, &byte, 1, 0), 0);  // the peer sees the connection end
    Close(&peer);
    Pause(20);
    EXPECT_EQ(LineNoticeCount(), 0u);  // the program's own hang-up is no fault to tell
}

TEST(StreamEndpoint, RefusedConnectionLeavesNoCarrier) {
    StreamTarget target;
    target.host = "127.0.0.1";
    target.port = RefusedPort();
    Recorder program;
    SerialEndpoint endpoint;
    OpenStreamEndpoint(target, 0, &endpoint);
    program.Listen(&endpoint);
    endpoint.setControlLines(endpoint.context, true, true);
    Pause(50);
    EXPECT_FALSE(endpoint.carrierDetect(endpoint.context));
    Type(endpoint, "x");
    EXPECT_EQ(program.Peek(), "");
    program.Listen(nullptr);
    endpoint.stop(endpoint.context);
}

TEST(StreamEndpoint, StopWhileConnectedEndsCleanly) {
    Listener listener = Listen();
    StreamTarget target;
    target.host = "127.0.0.1";
    target.port = listener.port;
    Recorder program;
    SerialEndpoint endpoint;
    OpenStreamEndpoint(target, 0, &endpoint);
    program.Listen(&endpoint);
    endpoint.setControlLines(endpoint.context, true, true);
    int peer = Accept(listener);
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(CarrierWithin(endpoint, true));
    program.Listen(nullptr);
    endpoint.stop(endpoint.context);
    char byte;
    EXPECT_EQ(recv(peer, &byte, 1, 0), 0);
    Close(&peer);
    Close(&listener.fd);
}

TEST_F(StreamFixture, TelnetAnswersNegotiationAndUndoublesFF) {
    using namespace telnet;
    Open(true);
    endpoint.setControlLines(endpoint.context, true, true);
    int peer = Accept(listener);
    ASSERT_GE(peer, 0);
    const std::string opening = {char(kIac), char(kDo), char(kOptionSuppressGoAhead)};
    EXPECT_EQ(ReadUntil(peer, opening), opening);  // asked for at once: hosts pace without it
    Send(peer, std::string{char(kIac), char(kDo), 24, char(kIac), char(kWill), 1, 'A', char(kIac), char(kIac),
                           'B', char(kIac), char(kSb), 24, 1, char(kIac), char(kSe), 'C'});
    const std::string answers = {char(kIac), char(kWont), 24, char(kIac), char(kDo), 1};
    EXPECT_EQ(ReadUntil(peer, answers), answers);
    EXPECT_TRUE(program.WaitFor("A\xff"
                                "BC"));
    Type(endpoint, "\xff\r");
    const std::string escaped = {char(0xFF), char(0xFF), '\r', '\0'};
    EXPECT_EQ(ReadUntil(peer, escaped), escaped);
    Close(&peer);
}

TEST(DemoEndpoint, ShowsTheIndexWhenTheLineOpens) {
    Recorder program;
    SerialEndpoint endpoint;
    StreamTarget target;
    target.demo = true;
    OpenStreamEndpoint(target, 0, &endpoint);
    program.Listen(&endpoint);
    endpoint.setControlLines(endpoint.context, true, true);
    const DemoPage* index = FindDemoPage(kDemoIndexPage);
    const std::string indexBytes(reinterpret_cast<const char*>(index->bytes), index->size);
    EXPECT_TRUE(program.WaitFor(indexBytes));
    const DemoPage* second = FindDemoPage(2);
    Type(endpoint, "*2_");
    EXPECT_TRUE(program.WaitFor(std::string(reinterpret_cast<const char*>(second->bytes), second->size)));
    program.Listen(nullptr);
    endpoint.stop(endpoint.context);
}

// What the stand-in PC tells the program about a direct line: the notice
// that waits (within the time limit), with stderr kept out of the test's output.
struct Notices : StreamFixture {
    void SetUp() override {
        ResetLineNotices();
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        StreamFixture::TearDown();
        said = testing::internal::GetCapturedStderr();
    }
    static bool Within(LineNotice* notice, int timeoutMs = 5000) {
        for (int waited = 0; waited < timeoutMs; waited += 5) {
            if (TakeLineNotice(notice)) return true;
            Pause(5);
        }
        return false;
    }
    std::string said;
};

TEST_F(Notices, AConnectionThatCannotBeMadeIsToldWithItsAddressAndReason) {
    struct Case {
        std::string host;
        uint16_t port;
        LineFault fault;
    };
    const Case cases[] = {
        {"127.0.0.1", RefusedPort(), LineFault::kRefused},
        {"zandloop-test.invalid", 23, LineFault::kNoSuchHost},  // .invalid never resolves
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        StreamTarget target;
        target.host = c.host;
        target.port = c.port;
        Recorder caller;
        SerialEndpoint line;
        OpenStreamEndpoint(target, 1, &line);
        caller.Listen(&line);
        line.setControlLines(line.context, true, true);
        LineNotice notice;
        ASSERT_TRUE(Within(&notice));
        EXPECT_EQ(notice.comPort, 2);
        EXPECT_EQ(notice.fault, c.fault);
        EXPECT_EQ(notice.address, c.host + ":" + std::to_string(c.port));
        EXPECT_FALSE(TakeLineNotice(&notice));  // one attempt, one notice
        caller.Listen(nullptr);
        line.stop(line.context);
    }
    EXPECT_EQ(LineNoticeCount(), 2u);
}

// The end is told once the program has had the host's last bytes, so that a
// message over the page comes after the page, not in the middle of it.
TEST_F(Notices, AHostThatEndsIsToldAfterItsLastBytes) {
    Open(false);
    program.Listen(nullptr);
    // Serviced by hand: the line reads from the host, but nobody takes the bytes.
    const auto serviceUntilCarrierIs = [&](bool wanted) {
        for (int waited = 0; waited < 5000; waited += 5) {
            endpoint.service(endpoint.context, MachineClockNow());
            if (endpoint.carrierDetect(endpoint.context) == wanted) return true;
            Pause(5);
        }
        return false;
    };
    endpoint.setControlLines(endpoint.context, true, true);
    ASSERT_TRUE(serviceUntilCarrierIs(true));
    int peer = Accept(listener);
    ASSERT_GE(peer, 0);
    Send(peer, "laatste");
    Close(&peer);
    ASSERT_TRUE(serviceUntilCarrierIs(false));
    endpoint.service(endpoint.context, MachineClockNow());
    LineNotice notice;
    EXPECT_FALSE(TakeLineNotice(&notice)) << "told before the last bytes were taken";
    program.Listen(&endpoint);
    EXPECT_TRUE(program.WaitFor("laatste"));
    ASSERT_TRUE(Within(&notice));
    EXPECT_EQ(notice.fault, LineFault::kEnded);
}

TEST(TcpEndpoint, RejectsAValueWithoutPort) {
    SerialEndpoint endpoint;
    std::string error;
    EXPECT_FALSE(CreateTcpEndpoint(0, "localhost", false, &endpoint, &error));
    EXPECT_NE(error.find("localhost"), std::string::npos);
}

}  // namespace
