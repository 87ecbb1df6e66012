// The name lookup on the side: a resolver that takes its time (here one that
// waits until the test lets it go) holds up neither the dial nor the program,
// and the dial's deadline bounds the lookup too.
#include "platform/host/lines/net/name_lookup.h"

#include <gtest/gtest.h>
#include <netdb.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

#include "platform/host/lines/net/peer_test_support.h"
#include "platform/host/lines/net/tcp_connection.h"

namespace {

using namespace test_peer;
using Clock = std::chrono::steady_clock;

// The resolver waits for a byte on this pipe, then answers for 127.0.0.1 (or
// not at all, for the name the tests call unknown). One pipe for all tests,
// and each test lets go as many resolvers as it started, so a helper that is
// still on its way when its test ends takes a byte of its own.
int release[2] = {-1, -1};

int SlowResolver(const char* host, const char* service, const addrinfo* hints, addrinfo** result) {
    char byte = 0;
    if (read(release[0], &byte, 1) != 1 || std::string(host) == "unknown.test") return EAI_NONAME;
    return getaddrinfo("127.0.0.1", service, hints, result);
}

class SlowNameServer : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_EQ(pipe(release), 0); }
    void SetUp() override { UseNameResolverForTests(SlowResolver); }
    void TearDown() override { UseNameResolverForTests(nullptr); }
    // Lets waiting resolvers answer.
    static void LetGo(int resolvers = 1) {
        for (int i = 0; i < resolvers; ++i) {
            const char byte = 1;
            ASSERT_EQ(write(release[1], &byte, 1), 1);
        }
    }
    static bool Readable(int fd, int timeoutMs) {
        pollfd watched = {fd, POLLIN, 0};
        return poll(&watched, 1, timeoutMs) == 1;
    }
    static constexpr uint64_t kDeadline = 10'000'000;
};

TEST_F(SlowNameServer, TheDialWaitsWithoutBlockingAndConnectsOnceTheNameIsKnown) {
    Listener listener = Listen();
    DialAttempt dial;
    const auto started = Clock::now();
    DialStart(&dial, "slow.test", listener.port, kDeadline);
    int fd = -1;
    EXPECT_EQ(DialPoll(&dial, 1000, &fd), DialOutcome::kDialling);
    EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(200));

    LoopWaitSet set;
    DialWatch(dial, &set);
    ASSERT_FALSE(set.watches.empty()) << "the host wait does not wake for the answer";
    const int wake = set.watches.front().fd;
    EXPECT_FALSE(Readable(wake, 0));
    LetGo();
    ASSERT_TRUE(Readable(wake, 5000));
    DialOutcome outcome = DialOutcome::kDialling;
    for (int i = 0; i < 500 && outcome == DialOutcome::kDialling; ++i) {
        outcome = DialPoll(&dial, 2000, &fd);
        if (outcome == DialOutcome::kDialling) PumpAndWait(dial.fd, POLLOUT);
    }
    ASSERT_EQ(outcome, DialOutcome::kConnected);
    close(fd);
    Close(&listener.fd);
}

TEST_F(SlowNameServer, ALookupPastTheDeadlineFailsAsAHostThatDoesNotAnswer) {
    DialAttempt dial;
    DialStart(&dial, "slow.test", 23, kDeadline);
    int fd = -1;
    EXPECT_EQ(DialPoll(&dial, kDeadline - 1, &fd), DialOutcome::kDialling);
    EXPECT_EQ(DialPoll(&dial, kDeadline, &fd), DialOutcome::kUnreachable);
    std::string detail;
    EXPECT_EQ(DialFailure(dial, &detail), LineFault::kNoAnswer);
    EXPECT_EQ(detail, "nothing answered in time");
    EXPECT_FALSE(dial.active);
    LetGo();  // the helper still waits on its resolver: let go, it finishes on its own
}

TEST_F(SlowNameServer, AnUnknownNameIsToldAsSuch) {
    DialAttempt dial;
    DialStart(&dial, "unknown.test", 23, kDeadline);
    LetGo();
    int fd              = -1;
    DialOutcome outcome = DialOutcome::kDialling;
    for (int i = 0; i < 5000 && outcome == DialOutcome::kDialling; ++i) {
        outcome = DialPoll(&dial, 1000, &fd);
        if (outcome == DialOutcome::kDialling) PumpAndWait();
    }
    EXPECT_EQ(outcome, DialOutcome::kUnreachable);
    std::string detail;
    EXPECT_EQ(DialFailure(dial, &detail), LineFault::kNoSuchHost);
}

// A hang-up (or the program's end) while the name server says nothing.
TEST_F(SlowNameServer, ACancelDuringTheLookupReturnsAtOnce) {
    DialAttempt dials[3];
    for (DialAttempt& dial : dials) DialStart(&dial, "slow.test", 23, kDeadline);
    const auto started = Clock::now();
    for (DialAttempt& dial : dials) DialCancel(&dial);
    EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(100));
    for (const DialAttempt& dial : dials) EXPECT_FALSE(dial.active);
    LetGo(3);
}

TEST(NameLookup, ANumericAddressIsTakenAtOnceWithoutAHelper) {
    for (const char* host : {"127.0.0.1", "::1"}) {
        SCOPED_TRACE(host);
        NameLookup* lookup = NameLookupStart(host, 23);
        EXPECT_EQ(NameLookupWakeFd(*lookup), -1);
        addrinfo* addresses = nullptr;
        int error           = -1;
        ASSERT_TRUE(NameLookupDone(lookup, &addresses, &error));
        EXPECT_EQ(error, 0);
        ASSERT_NE(addresses, nullptr);
        freeaddrinfo(addresses);
        NameLookupEnd(lookup);
    }
}

}  // namespace
