// The modem behind a real stand-in UART: the program's side speaks only to
// the UART's registers, as a DOS program would.
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include "platform/host/lines/demo/demo_service.h"
#include "platform/host/lines/endpoints.h"
#include "platform/host/lines/modem/hayes_commands.h"
#include "platform/ports.h"
#include "platform/serial/uart.h"

namespace {

constexpr uint16_t kBase = 0x3F8;
constexpr uint16_t kData = kBase, kIer = kBase + 1, kLcr = kBase + 3, kMcr = kBase + 4, kLsr = kBase + 5,
                   kMsr         = kBase + 6;
constexpr uint8_t kLsrDataReady = 0x01, kLsrTransmitterEmpty = 0x20, kMsrCarrier = 0x80;

struct ModemOnUart : testing::Test {
    SerialEndpoint modem;

    void SetUp() override {
        UartAttach(0, false);
        std::string error;
        ASSERT_TRUE(CreateModemEndpoint(0, &modem, &error)) << error;
        UartConnect(0, modem);
        // 300 bit/s (divisor 384), 7 data bits, even parity, 1 stop bit: an untaken
        // byte waits 33 ms before the next overwrites it, time enough for this poll.
        PortOut(kLcr, 0x80);
        PortOut(kData, 384 & 0xFF);
        PortOut(kIer, 384 >> 8);
        PortOut(kLcr, 0x1A);
        PortOut(kMcr, 0x0B);  // DTR, RTS, OUT2
    }
    void TearDown() override {
        UartBeginStop(0);
        modem.stop(modem.context);
        UartDetach(0);
    }
    void Send(const std::string& text) {
        for (char c : text) {
            while (!(PortIn(kLsr) & kLsrTransmitterEmpty)) std::this_thread::yield();
            PortOut(kData, static_cast<uint8_t>(c));
        }
    }
    // Polls the receive register until `wanted` has come, as a program without interrupts would.
    bool Receive(const std::string& wanted, std::string* got, int timeoutMs = 5000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (got->find(wanted) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (PortIn(kLsr) & kLsrDataReady) {
                got->push_back(static_cast<char>(PortIn(kData)));
            } else {
                std::this_thread::yield();
            }
        }
        return true;
    }
};

TEST_F(ModemOnUart, DialsTheDemoAndBringsItsIndex) {
    std::string got;
    EXPECT_EQ(PortIn(kMsr) & kMsrCarrier, 0);
    Send("AT\r");
    EXPECT_TRUE(Receive("\r\nOK\r\n", &got)) << got;
    got.clear();
    Send(std::string("ATDT") + kDemoNumber + "\r");
    EXPECT_TRUE(Receive("\r\nCONNECT 300\r\n", &got)) << got;
    const DemoPage* index = FindDemoPage(kDemoIndexPage);
    const std::string page(reinterpret_cast<const char*>(index->bytes), index->size);
    got.clear();
    const bool arrived = Receive(page, &got);
    size_t same        = 0;
    while (same < got.size() && same < page.size() && got[same] == page[same]) ++same;
    EXPECT_TRUE(arrived) << "got " << got.size() << " bytes, the first " << same << " right; page has "
                         << page.size();
    EXPECT_NE(PortIn(kMsr) & kMsrCarrier, 0);
    PortOut(kMcr, 0x0A);  // DTR down: hang up
    got.clear();
    EXPECT_TRUE(Receive("\r\nNO CARRIER\r\n", &got)) << got;
    EXPECT_EQ(PortIn(kMsr) & kMsrCarrier, 0);
}

}  // namespace
