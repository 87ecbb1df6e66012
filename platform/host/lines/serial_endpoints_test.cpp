// The pseudo-terminal and serial-device endpoints, each behind a UART, with a
// pseudo-terminal of the test's own as the far end.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/host/lines/device/device_frame.h"
#include "platform/host/lines/endpoints.h"
#include "platform/host/lines/pty/pty_endpoint.h"
#include "platform/machine_loop.h"
#include "platform/ports.h"
#include "platform/serial/uart.h"

namespace {

constexpr uint16_t kBase = 0x3F8;

// Polls the UART for count bytes (bounded), as a polling driver would.
std::string ReceiveFromUart(size_t count) {
    std::string text;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (text.size() < count && std::chrono::steady_clock::now() < giveUp)
        if (PortIn(kBase + 5) & 0x01) text += static_cast<char>(PortIn(kBase));
    return text;
}

// Reads what the far end got, servicing the line meanwhile as the program's loop would.
std::string ReadFar(int fd, size_t count) {
    std::string text;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (text.size() < count && std::chrono::steady_clock::now() < giveUp) {
        ServicePoint(true);
        pollfd in = {fd, POLLIN, 0};
        if (poll(&in, 1, 1) <= 0) continue;
        char buffer[64];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

void Transmit(const std::string& text) {
    for (const char c : text) PortOut(kBase, static_cast<uint8_t>(c));
}

void SlowLine() {
    // An untaken byte waits seconds in the register: the polling test never misses one.
    PortOut(kBase + 3, 0x80);
    PortOut(kBase, 0xFF);
    PortOut(kBase + 1, 0xFF);
    PortOut(kBase + 3, 0x1A);
}

void MakeRaw(int fd) {
    termios raw{};
    ASSERT_EQ(tcgetattr(fd, &raw), 0);
    cfmakeraw(&raw);
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &raw), 0);
}

class SerialEndpointTest : public ::testing::Test {
  protected:
    void Connect(const SerialEndpoint& e) {
        endpoint = e;
        UartConnect(0, endpoint);
        SlowLine();
    }
    void SetUp() override { UartAttach(0, false); }
    void TearDown() override {
        UartBeginStop(0);
        if (endpoint.stop) endpoint.stop(endpoint.context);
        UartDetach(0);
    }
    SerialEndpoint endpoint;
};

TEST_F(SerialEndpointTest, APseudoTerminalCarriesBytesBothWaysAndMayBeReopened) {
    SerialEndpoint e;
    std::string error;
    ASSERT_TRUE(CreatePtyEndpoint(0, &e, &error)) << error;
    Connect(e);
    const std::string path = PtyEndpointPath(endpoint);
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;

    for (int session = 0; session < 2; ++session) {
        SCOPED_TRACE(session);
        const int far = open(path.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(far, 0);
        const std::string fromHost = "\x0c\x1b"
                                     "AWelkom\r\n\x7f\xff";
        ASSERT_EQ(write(far, fromHost.data(), fromHost.size()), static_cast<ssize_t>(fromHost.size()));
        EXPECT_EQ(ReceiveFromUart(fromHost.size()), fromHost);
        Transmit("*0#\r");
        EXPECT_EQ(ReadFar(far, 4), "*0#\r");  // raw: no echo, no line ending changes
        close(far);                           // the far program goes away; the line stays
    }
}

// The last bytes before the end (a reset string) reach a far program that reads
// them a moment later: closing the pseudo-terminal would throw them away.
TEST_F(SerialEndpointTest, APseudoTerminalEndsOnlyOnceTheFarProgramHasReadItsLastBytes) {
    SerialEndpoint e;
    std::string error;
    ASSERT_TRUE(CreatePtyEndpoint(0, &e, &error)) << error;
    Connect(e);
    const int far = open(PtyEndpointPath(endpoint).c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(far, 0);
    std::string read;
    // The far program is a peer of the test's own: it runs on a thread of its
    // own, as another process would, while the endpoint stops on this one.
    std::thread farProgram([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        read = ReadFar(far, 4);
    });
    Transmit("ATZ\r");
    UartBeginStop(0);
    endpoint.stop(endpoint.context);
    endpoint = SerialEndpoint{};
    farProgram.join();
    close(far);
    EXPECT_EQ(read, "ATZ\r");
}

TEST_F(SerialEndpointTest, ASerialDeviceFollowsTheUartAndSurvivesItsDisappearance) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string path = ptsname(master);
    const int observer     = open(path.c_str(), O_RDWR | O_NOCTTY);  // to read the device's settings
    ASSERT_GE(observer, 0);
    MakeRaw(master);

    SerialEndpoint e;
    std::string error;
    ASSERT_TRUE(CreateDeviceEndpoint(0, path, &e, &error)) << error;
    EXPECT_FALSE(e.realLine);  // a pseudo-terminal carries no break: the UART reads 75 bit/s back
    Connect(e);

    PortOut(kBase + 3, 0x80);  // 2400 bit/s, 8 data bits, odd parity, 2 stop bits
    PortOut(kBase, 48);
    PortOut(kBase + 1, 0);
    PortOut(kBase + 3, 0x0F);
    // (A pseudo-terminal keeps 8 data bits without parity whatever it is told;
    // the frame mapping is checked on its own below.)
    termios tio{};
    ASSERT_EQ(tcgetattr(observer, &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), B2400);
    EXPECT_TRUE(tio.c_cflag & CSTOPB);
    PortOut(kBase + 3, 0x80);
    PortOut(kBase, 96);
    PortOut(kBase + 3, 0x1A);
    ASSERT_EQ(tcgetattr(observer, &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), B1200);
    EXPECT_FALSE(tio.c_cflag & CSTOPB);
    SlowLine();

    const std::string fromModem = "CONNECT 1200/75\r\n";
    ASSERT_EQ(write(master, fromModem.data(), fromModem.size()), static_cast<ssize_t>(fromModem.size()));
    EXPECT_EQ(ReceiveFromUart(fromModem.size()), fromModem);
    Transmit("ATDT0\r");
    EXPECT_EQ(ReadFar(master, 6), "ATDT0\r");

    PortOut(kBase + 4, 0x0B);  // a device without modem lines: CTS answers as RTS was set
    EXPECT_EQ(PortIn(kBase + 6) & 0x10, 0x10);

    close(observer);
    close(master);  // the device is gone: the reader ends, the program goes on
    Transmit("x");
    EXPECT_EQ(PortIn(kBase + 2), 0x01);
}

TEST(DeviceFrame, TheLineControlRegisterGivesTheFrame) {
    struct Case {
        uint32_t bitsPerSecond;
        uint8_t lineControl;
        speed_t speed;
        tcflag_t size;
        bool parity, odd, twoStops;
    };
    const Case cases[] = {
        {1200, 0x1A, B1200, CS7, true, false, false},   // 7E1, the viewdata line
        {9600, 0x03, B9600, CS8, false, false, false},  // 8N1
        {300, 0x0A, B300, CS7, true, true, false},      // 7O1
        {110, 0x07, B110, CS8, false, false, true},     // 8N2
        {75, 0x00, B75, CS5, false, false, false},
        {115200 / 1047, 0x1A, B110, CS7, true, false, false},  // divisor 1047: 110 bit/s
        {115200 / 65535, 0x1A, B50, CS7, true, false, false},  // slower than any: the slowest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bitsPerSecond << " " << std::hex << int{c.lineControl});
        termios tio{};
        tio.c_cflag = CS8 | PARENB | PARODD | CSTOPB;  // leftovers that must go
        TermiosFromLineConfig(&tio, SerialLineConfig{c.bitsPerSecond, c.lineControl});
        EXPECT_EQ(cfgetospeed(&tio), c.speed);
        EXPECT_EQ(cfgetispeed(&tio), c.speed);
        EXPECT_EQ(tio.c_cflag & CSIZE, c.size);
        EXPECT_EQ((tio.c_cflag & PARENB) != 0, c.parity);
        EXPECT_EQ((tio.c_cflag & PARODD) != 0, c.odd);
        EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.twoStops);
        EXPECT_TRUE(tio.c_cflag & CLOCAL);
        EXPECT_TRUE(tio.c_cflag & CREAD);
    }
}

}  // namespace
