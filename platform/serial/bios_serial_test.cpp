#include "platform/serial/bios_serial.h"

#include <gtest/gtest.h>

#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/serial/com_table.h"
#include "platform/serial/far_end_test_support.h"
#include "platform/serial/uart.h"

namespace {

class BiosSerialTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetConventionalMemory();
        UartAttach(0, false);
        UartConnect(0, far.Endpoint());
        StoreComTable({0x3F8, 0, 0, 0});
    }
    void TearDown() override { UartDetach(0); }
    uint16_t Divisor() {
        const uint8_t lcr = PortIn(0x3FB);
        PortOut(0x3FB, static_cast<uint8_t>(lcr | 0x80));
        const uint16_t divisor = static_cast<uint16_t>(PortIn(0x3F8) | PortIn(0x3F9) << 8);
        PortOut(0x3FB, lcr);
        return divisor;
    }
    FakeFarEnd far;
};

TEST_F(BiosSerialTest, InitialiseSetsDivisorAndFrameFromTheParameterByte) {
    struct Case {
        uint8_t parameter;
        uint16_t divisor;
        uint8_t lineControl;
        uint32_t bitsPerSecond;
    };
    const Case cases[] = {
        {0x9A, 96, 0x1A, 1200},   // 1200 bit/s, even parity, 7 data bits, 1 stop bit
        {0xFA, 12, 0x1A, 9600},   // 9600, 7E1
        {0x5A, 384, 0x1A, 300},   // 300, 7E1
        {0x83, 96, 0x03, 1200},   // 1200, no parity, 8 data bits
        {0x0F, 1047, 0x0F, 110},  // 110, odd parity, 2 stop bits, 8 data bits
        {0x30, 768, 0x10, 150},   // 150, parity bits 10: none (stick bit alone), 5 data bits
        {0x6B, 192, 0x0B, 600},   // 600, odd, 8 data bits
        {0xA2, 48, 0x02, 2400},  {0xDE, 24, 0x1E, 4800},  // 4800, even, 2 stop bits, 7 data bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "parameter " << int{c.parameter});
        Registers r;
        r.ax = MakeWord(0x00, c.parameter);
        r.dx = 0;
        BiosSerialService(r);
        EXPECT_EQ(Divisor(), c.divisor);
        EXPECT_EQ(PortIn(0x3FB), c.lineControl);
        EXPECT_EQ(HighByte(r.ax) & 0x60, 0x60);  // the line status comes back in AH
        ASSERT_FALSE(far.configs.empty());
        EXPECT_EQ(far.configs.back().bitsPerSecond, c.bitsPerSecond);
        EXPECT_EQ(far.configs.back().lineControl, c.lineControl);
    }
}

TEST_F(BiosSerialTest, StatusGivesLineStatusInAhAndModemStatusInAl) {
    PortOut(0x3FC, 0x03);  // DTR and RTS: CTS follows RTS on this far end
    PortIn(0x3FE);
    Registers r;
    r.ax = MakeWord(0x03, 0);
    BiosSerialService(r);
    EXPECT_EQ(HighByte(r.ax), 0x60);
    EXPECT_EQ(LowByte(r.ax), 0x10 | 0x20 | 0x80);
}

TEST_F(BiosSerialTest, ThePortNumberIsLookedUpInTheAddressTable) {
    // The table says COM2 is at 3F8h (as the port-address tool may set it).
    StoreComTable({0, 0x3F8, 0, 0});
    Registers r;
    r.ax = MakeWord(0x00, 0x5A);
    r.dx = 1;
    BiosSerialService(r);
    EXPECT_EQ(Divisor(), 384);

    // A port whose entry is 0, or a number past COM4, leaves everything alone.
    for (const uint16_t dx : {uint16_t{0}, uint16_t{2}, uint16_t{4}}) {
        Registers none;
        none.ax = MakeWord(0x00, 0xFA);
        none.dx = dx;
        BiosSerialService(none);
        EXPECT_EQ(none.ax, MakeWord(0x00, 0xFA));
        EXPECT_EQ(Divisor(), 384);
    }
}

TEST_F(BiosSerialTest, APortWithoutAUartAnswersWithTheFloatingBus) {
    StoreComTable({0x3F8, 0x2F8, 0, 0});  // nothing behind COM2
    Registers r;
    r.ax = MakeWord(0x03, 0);
    r.dx = 1;
    BiosSerialService(r);
    EXPECT_EQ(r.ax, 0xFFFF);
}

}  // namespace
