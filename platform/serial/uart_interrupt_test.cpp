// The UART's receive interrupt through the real 8259 and interrupt delivery:
// the handler runs only while the UART's receive interrupt and OUT2 are on,
// the line is unmasked and interrupts are enabled, and a byte that waited
// comes in as soon as the last of them allows it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/interrupts.h"
#include "platform/machine_loop.h"
#include "platform/machine_test_support.h"
#include "platform/ports.h"
#include "platform/receive_room.h"
#include "platform/serial/far_end_test_support.h"
#include "platform/serial/uart.h"
#include "platform/timer.h"

namespace {

uint16_t handlerBase = 0;
std::string handled;  // written by the handler only, read once it has run
int handlerRuns = 0;
// A ring of ringSize that the test empties by hand: the handler's bytes not yet taken.
size_t ringSize = 0, ringTaken = 0;
uint32_t RingRoom() { return static_cast<uint32_t>(ringSize - (handled.size() - ringTaken)); }

void Handler() {
    handled += static_cast<char>(PortIn(handlerBase));
    PortOut(0x20, 0x20);  // non-specific end of interrupt
    ++handlerRuns;
}

class UartInterruptTest : public StartedMachine {
  protected:
    void Adjust(MachineProfile& profile) override {
        scratch                  = NewScratchDirectory("zl-uart-irq");
        profile.runtimeDirectory = scratch;
    }
    void TearDown() override {
        StartedMachine::TearDown();
        std::filesystem::remove_all(scratch);
    }
    // Waits through the platform (whose waits service the line) until the
    // handler has run runs times, or a while has passed.
    bool WaitForHandler(int runs) {
        for (int i = 0; i < 500 && handlerRuns < runs; ++i) WaitMilliseconds(2);
        return handlerRuns >= runs;
    }
    // The UART of comIndex on the far end, Handler on vector, its record cleared.
    static void StartWithHandler(int comIndex, uint8_t vector, FakeFarEnd& far) {
        UartAttach(comIndex, false);
        UartConnect(comIndex, far.Endpoint());
        handlerBase = kComPortBase[comIndex];
        handled.clear();
        handlerRuns = 0;
        SetInterruptVector(vector, Handler);
    }
    // Divisor FFFFh, 7 data bits, even parity: a byte not taken waits in the
    // register for seconds.
    static void ProgramSlowLine(uint16_t base) {
        PortOut(static_cast<uint16_t>(base + 3), 0x80);
        PortOut(base, 0xFF);
        PortOut(static_cast<uint16_t>(base + 1), 0xFF);
        PortOut(static_cast<uint16_t>(base + 3), 0x1A);
    }
    std::string scratch;
};

TEST_F(UartInterruptTest, ReceiveInterruptNeedsEveryGateOpen) {
    enum Gate { kNone, kReceiveInterrupt, kOut2, kMask, kInterruptFlag };
    struct Case {
        const char* name;
        int comIndex;
        uint8_t vector;
        Gate closed;  // the one gate shut when the byte arrives, opened afterwards
    };
    const Case cases[] = {
        {"COM1, all open", 0, 0x0C, kNone},
        {"COM2, all open", 1, 0x0B, kNone},
        {"COM3, all open", 2, 0x0C, kNone},
        {"COM4, all open", 3, 0x0B, kNone},
        {"receive interrupt off", 0, 0x0C, kReceiveInterrupt},
        {"OUT2 off", 0, 0x0C, kOut2},
        {"line masked", 1, 0x0B, kMask},
        {"interrupts disabled", 0, 0x0C, kInterruptFlag},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint16_t base = kComPortBase[c.comIndex];
        const int irq       = ComPortIrq(base);
        FakeFarEnd far;
        StartWithHandler(c.comIndex, c.vector, far);
        ProgramSlowLine(base);

        const uint8_t unmasked = static_cast<uint8_t>(PortIn(0x21) & ~(1 << irq));
        PortOut(0x21, c.closed == kMask ? static_cast<uint8_t>(unmasked | 1 << irq) : unmasked);
        PortOut(static_cast<uint16_t>(base + 1), c.closed == kReceiveInterrupt ? 0x00 : 0x01);
        PortOut(static_cast<uint16_t>(base + 4), c.closed == kOut2 ? 0x03 : 0x0B);
        if (c.closed == kInterruptFlag) DisableInterrupts();

        far.toProgram = "v";
        if (c.closed == kNone) {
            EXPECT_TRUE(WaitForHandler(1));
        } else {
            for (int i = 0; i < 25; ++i) WaitMilliseconds(2);
            EXPECT_EQ(handlerRuns, 0);
            EXPECT_EQ(PortIn(static_cast<uint16_t>(base + 5)) & 0x01, 0x01);  // the byte waits
            switch (c.closed) {
            case kReceiveInterrupt: PortOut(static_cast<uint16_t>(base + 1), 0x01); break;
            case kOut2: PortOut(static_cast<uint16_t>(base + 4), 0x0B); break;
            case kMask: PortOut(0x21, unmasked); break;
            case kInterruptFlag: EnableInterrupts(); break;
            case kNone: break;
            }
            EXPECT_TRUE(WaitForHandler(1));
        }
        EXPECT_EQ(handled, "v");
        EXPECT_EQ(handlerRuns, 1);
        PortOut(0x21, static_cast<uint8_t>(PortIn(0x21) | 1 << irq));
        SetInterruptVector(c.vector, nullptr);
        UartDetach(c.comIndex);
    }
}

TEST_F(UartInterruptTest, AStreamArrivesWholeThroughTheHandler) {
    FakeFarEnd far;
    StartWithHandler(0, 0x0C, far);
    PortOut(0x21, static_cast<uint8_t>(PortIn(0x21) & ~0x10));
    PortOut(0x3F9, 0x01);
    PortOut(0x3FC, 0x0B);
    const std::string page = "\x0c\033CZandloop\r\n*0#";
    far.toProgram          = page;
    EXPECT_TRUE(WaitForHandler(static_cast<int>(page.size())));
    EXPECT_EQ(handled, page);
    // A polled status read is a service point, where a byte's handler comes in too.
    handlerRuns   = 0;
    far.toProgram = "!";
    while (handlerRuns == 0) PortIn(0x3FD);
    EXPECT_EQ(handled.back(), '!');
    UartDetach(0);
}

TEST_F(UartInterruptTest, ClosingThePortWhileAByteWaitsUnderCliLeavesNoPhantomInterrupt) {
    FakeFarEnd far;
    StartWithHandler(0, 0x0C, far);
    ProgramSlowLine(0x3F8);
    const uint8_t unmasked = static_cast<uint8_t>(PortIn(0x21) & ~0x10);
    PortOut(0x21, unmasked);
    PortOut(0x3F9, 0x01);
    PortOut(0x3FC, 0x0B);

    // The byte arrives while the program holds interrupts off, and the program
    // closes the port before it lets them in again.
    DisableInterrupts();
    far.toProgram = "p";
    ServicePoint(true);
    PortOut(0x21, static_cast<uint8_t>(unmasked | 0x10));
    PortOut(0x3F9, 0x00);
    EnableInterrupts();
    for (int i = 0; i < 10; ++i) WaitMilliseconds(2);
    EXPECT_EQ(handlerRuns, 0);

    // Reopened the way the driver does it: the stale byte is read away first.
    PortIn(0x3FD);
    PortIn(0x3F8);
    PortOut(0x21, unmasked);
    PortOut(0x3F9, 0x01);
    for (int i = 0; i < 10; ++i) WaitMilliseconds(2);
    EXPECT_EQ(handlerRuns, 0);
    EXPECT_EQ(handled, "");
    PortOut(0x21, static_cast<uint8_t>(unmasked | 0x10));
    UartDetach(0);
}

// An unpaced line with the program's ring known brings what the ring has room
// for and no more; the rest waits at the far end, in order, and comes as the
// program takes from the ring, also after the handler was held off for longer
// than a character time. A paced line keeps to its speed whatever the ring holds.
TEST_F(UartInterruptTest, AnUnpacedLineBringsOnlyWhatTheRingHasRoomFor) {
    std::string stream;
    for (int i = 0; i < 10000; ++i) stream += static_cast<char>('a' + i * 7 % 26);
    FakeFarEnd far;
    StartWithHandler(0, 0x0C, far);
    SetReceiveRoom(0x3F8, RingRoom);
    ringSize  = 100;
    ringTaken = 0;
    PortOut(0x21, static_cast<uint8_t>(PortIn(0x21) & ~0x10));
    PortOut(0x3F9, 0x01);
    PortOut(0x3FC, 0x0B);
    far.toProgram = stream;
    for (int i = 0; i < 20; ++i) ServicePoint(true);
    EXPECT_EQ(handled, stream.substr(0, 100));
    EXPECT_EQ(far.toProgram.size(), stream.size() - 100);

    ringTaken = 30;  // the program took 30 bytes
    ServicePoint(true);
    EXPECT_EQ(handled, stream.substr(0, 130));

    // Interrupts held off across many character times: the byte waits in the
    // register, and the ones behind it at the far end.
    DisableInterrupts();
    ringTaken = handled.size();
    for (int i = 0; i < 10; ++i) {
        WaitMilliseconds(5);
        ServicePoint(true);
    }
    EXPECT_EQ(handled.size(), 130u);
    EnableInterrupts();
    while (!far.toProgram.empty()) {
        ringTaken = handled.size();
        ServicePoint(true);
    }
    EXPECT_EQ(handled, stream);
    EXPECT_EQ(PortIn(0x3FD) & 0x02, 0);  // never an overrun

    // The same ring behind a paced line: bytes come at the line's speed into a full ring.
    SetInterruptVector(0x0C, nullptr);
    UartDetach(0);
    UartAttach(0, true);
    UartConnect(0, far.Endpoint());
    handled.clear();
    handlerRuns = 0;
    ringTaken   = 0;
    SetInterruptVector(0x0C, Handler);
    SetReceiveRoom(0x3F8, RingRoom);
    PortOut(0x21, static_cast<uint8_t>(PortIn(0x21) & ~0x10));
    PortOut(0x3F9, 0x01);
    PortOut(0x3FC, 0x0B);
    far.toProgram = stream.substr(0, 200);
    EXPECT_TRUE(WaitForHandler(150));
    EXPECT_GT(handled.size(), ringSize);
    PortOut(0x21, static_cast<uint8_t>(PortIn(0x21) | 0x10));
    SetInterruptVector(0x0C, nullptr);
    UartDetach(0);
}

}  // namespace
