// The skeleton that every kind of line shares: each carries bytes both ways,
// and each gives back every descriptor it opened, whether the far end hung up
// first or the program ended the line.
#include "platform/host/lines/line_end.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "platform/host/host.h"
#include "platform/host/lines/line_notices.h"
#include "platform/host/lines/net/peer_test_support.h"
#include "platform/host/lines/pty/pty_endpoint.h"

using namespace test_peer;

namespace {

size_t OpenDescriptors() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

// A pseudo-terminal pair of the test's own: the line opens the slave as a device.
struct FarTerminal {
    int master = -1;
    std::string slave;
    FarTerminal() {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) slave = ptsname(master);
    }
    ~FarTerminal() { Close(&master); }
};

// What a far program reads from a terminal's side of the line, until wanted comes.
std::string ReadTerminal(int fd, const std::string& wanted) {
    std::string got;
    for (int i = 0; i < 1000 && got.find(wanted) == std::string::npos; ++i) {
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) got.append(buffer, static_cast<size_t>(n));
        else PumpAndWait(fd);
    }
    return got;
}

enum class Ending { kProgram, kFarEnd };

struct LineCase {
    const char* name;
    const char* backing;  // "@" stands for the test's listener on 127.0.0.1
    Ending ending;
};

class EveryKindOfLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(EveryKindOfLine, CarriesBytesAndGivesBackItsDescriptors) {
    const LineCase& c = GetParam();
    Listener listener = Listen();
    FarTerminal far;
    ASSERT_FALSE(far.slave.empty());
    std::string backing = c.backing;
    if (backing.back() == '@')
        backing.replace(backing.size() - 1, 1, "127.0.0.1:" + std::to_string(listener.port));
    if (backing == "serial:") backing += far.slave;
    const size_t before = OpenDescriptors();
    {
        SerialEndpoint line;
        std::string error;
        testing::internal::CaptureStderr();  // a pseudo-terminal line names its path
        ASSERT_TRUE(HostOpenLine(1, backing, &line, &error)) << error;
        Recorder program;
        program.Listen(&line);
        if (line.setControlLines) line.setControlLines(line.context, true, true);
        if (backing == "modem") Type(line, "ATDT127.0.0.1:" + std::to_string(listener.port) + "\r");
        const bool host = backing.find("127.0.0.1") != std::string::npos || backing == "modem";
        int peer        = -1;
        if (host) {
            peer = Accept(listener);
            ASSERT_GE(peer, 0);
            Send(peer, "welkom");
            EXPECT_TRUE(program.WaitFor("welkom"));
            Type(line, "*1_");
            EXPECT_NE(ReadUntil(peer, "*1_").find("*1_"), std::string::npos);
        } else if (backing == "demo") {
            EXPECT_TRUE(program.WaitFor("\x0c"));  // the index page comes
        } else {
            // The far program: on the test's own terminal, or on the line's pseudo-terminal.
            int terminal = far.master;
            if (backing == "pty")
                terminal = open(PtyEndpointPath(line).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            ASSERT_GE(terminal, 0);
            Type(line, "*1_");
            EXPECT_EQ(ReadTerminal(terminal, "*1_"), "*1_");
            ASSERT_EQ(write(terminal, "welkom", 6), 6);
            EXPECT_TRUE(program.WaitFor("welkom"));
            if (terminal != far.master) Close(&terminal);
        }
        if (c.ending == Ending::kFarEnd) {
            Close(&peer);
            Close(&far.master);
            Pause(50);  // the line hears of it and hangs up
        }
        program.Listen(nullptr);
        line.stop(line.context);
        Close(&peer);
        testing::internal::GetCapturedStderr();
        ResetLineNotices();  // a far end that went is told; no other test is to hear of it
    }
    Close(&far.master);
    Close(&listener.fd);
    EXPECT_EQ(OpenDescriptors(), before - 2);  // less the listener and the test's own terminal
}

INSTANTIATE_TEST_SUITE_P(Lines, EveryKindOfLine,
                         ::testing::Values(LineCase{"tcp", "tcp:@", Ending::kProgram},
                                           LineCase{"tcp_far_end_closes", "tcp:@", Ending::kFarEnd},
                                           LineCase{"telnet", "telnet:@", Ending::kProgram},
                                           LineCase{"telnet_far_end_closes", "telnet:@", Ending::kFarEnd},
                                           LineCase{"modem", "modem", Ending::kProgram},
                                           LineCase{"modem_far_end_closes", "modem", Ending::kFarEnd},
                                           LineCase{"demo", "demo", Ending::kProgram},
                                           LineCase{"pty", "pty", Ending::kProgram},
                                           LineCase{"device", "serial:", Ending::kProgram},
                                           LineCase{"device_goes_away", "serial:", Ending::kFarEnd}),
                         [](const auto& lineCase) { return std::string(lineCase.param.name); });

}  // namespace
