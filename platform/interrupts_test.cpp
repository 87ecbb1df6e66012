#include <gtest/gtest.h>

#include "platform/interrupts.h"
#include "platform/machine_test_support.h"
#include "platform/ports.h"
#include "platform/timer.h"

namespace {

constexpr uint8_t kVectorIrq4 = 0x0C;
constexpr uint8_t kVectorIrq3 = 0x0B;

int handlerRuns  = 0;
int plainCounter = 0;  // touched by handlers and the program without atomics, as a DOS ring buffer is

void CountingHandler() {
    ++plainCounter;
    ++handlerRuns;
    PortOut(0x20, 0x20);  // non-specific EOI
}

void ForgetfulHandler() { ++handlerRuns; }  // no EOI

void Unmask(int line) { PortOut(0x21, static_cast<uint8_t>(PortIn(0x21) & ~(1u << line))); }

class Interrupts : public StartedMachine {
  protected:
    void SetUp() override {
        StartedMachine::SetUp();
        handlerRuns  = 0;
        plainCounter = 0;
        SetInterruptVector(kVectorIrq4, CountingHandler);
        SetInterruptVector(kVectorIrq3, CountingHandler);
    }
};

TEST_F(Interrupts, BiosLeavesOnlyTimerAndKeyboardOpen) {
    EXPECT_EQ(PortIn(0x21), 0xFC);
    PortOut(0x21, 0xE7);
    EXPECT_EQ(PortIn(0x21), 0xE7);
}

TEST_F(Interrupts, MaskedLineDoesNotInterruptUntilUnmasked) {
    bool ran = true;
    ran      = RaiseIrq(4);
    EXPECT_FALSE(ran);
    EXPECT_EQ(handlerRuns, 0);
    PortOut(0x20, 0x0A);  // OCW3: read IRR
    EXPECT_EQ(PortIn(0x20) & 0x10, 0x10);
    Unmask(4);  // the latched request comes in now
    EXPECT_EQ(handlerRuns, 1);
    EXPECT_EQ(PortIn(0x20) & 0x10, 0);
}

TEST_F(Interrupts, LoweredRequestIsForgotten) {
    RaiseIrq(3);
    LowerIrq(3);
    Unmask(3);
    EXPECT_EQ(handlerRuns, 0);
}

TEST_F(Interrupts, HandlerRunsAtOnceWhenEveryGateIsOpen) {
    Unmask(4);
    EXPECT_TRUE(RaiseIrq(4));
    EXPECT_EQ(handlerRuns, 1);
}

TEST_F(Interrupts, WithoutEoiTheLineStaysInService) {
    SetInterruptVector(kVectorIrq4, ForgetfulHandler);
    Unmask(4);
    bool first = false, second = true;
    first = RaiseIrq(4);
    PortOut(0x20, 0x0B);  // OCW3: read ISR
    EXPECT_EQ(PortIn(0x20), 0x10);
    second = RaiseIrq(4);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    PortOut(0x20, 0x20);
    EXPECT_EQ(PortIn(0x20), 0x00);
    second = RaiseIrq(4);
    EXPECT_TRUE(second);
    EXPECT_EQ(handlerRuns, 2);
}

TEST_F(Interrupts, HigherPriorityInServiceHoldsALowerLineOff) {
    SetInterruptVector(kVectorIrq3, ForgetfulHandler);
    Unmask(3);
    Unmask(4);
    bool irq4 = true;
    RaiseIrq(3);
    irq4 = RaiseIrq(4);
    EXPECT_FALSE(irq4);
    PortOut(0x20, 0x63);  // specific EOI for IRQ 3
    irq4 = RaiseIrq(4);
    EXPECT_TRUE(irq4);
}

TEST_F(Interrupts, EmptyVectorGetsTheBiosDefaultEoi) {
    SetInterruptVector(kVectorIrq4, nullptr);
    Unmask(4);
    bool ran = true;
    ran      = RaiseIrq(4);
    EXPECT_FALSE(ran);
    PortOut(0x20, 0x0B);
    EXPECT_EQ(PortIn(0x20), 0x00);
}

TEST_F(Interrupts, DisabledInterruptsHoldRequestsOffAcrossWaits) {
    Unmask(4);
    DisableInterrupts();
    EXPECT_FALSE(RaiseIrq(4));
    WaitMilliseconds(30);  // a wait inside CLI lets nothing in
    ServicePendingInterrupts();
    EXPECT_EQ(handlerRuns, 0);
    EnableInterrupts();  // STI: the waiting handler runs now
    EXPECT_EQ(handlerRuns, 1);
}

// Inside a handler CLI and STI are accepted and change nothing: the handler
// already runs alone, and a request raised meanwhile comes in after its end.
bool secondRanInsideFirst = false;
bool insideFirst          = false;
void SecondHandler() {
    if (insideFirst) secondRanInsideFirst = true;
    ++handlerRuns;
    PortOut(0x20, 0x20);
}
void HandlerWithCliStiRaisingAnother() {
    insideFirst = true;
    DisableInterrupts();
    EnableInterrupts();
    RaiseIrq(4);  // a device answering the handler's own port write
    insideFirst = false;
    ++handlerRuns;
    PortOut(0x20, 0x20);
}

TEST_F(Interrupts, CliStiInsideAHandlerChangeNothing) {
    SetInterruptVector(kVectorIrq3, HandlerWithCliStiRaisingAnother);
    SetInterruptVector(kVectorIrq4, SecondHandler);
    Unmask(3);
    Unmask(4);
    EXPECT_TRUE(RaiseIrq(3));
    ServicePendingInterrupts();
    EXPECT_EQ(handlerRuns, 2);
    EXPECT_FALSE(secondRanInsideFirst);
}

TEST_F(Interrupts, ManyRequestsOnTwoLinesAllArriveExactlyOnce) {
    Unmask(3);
    Unmask(4);
    constexpr int kPerLine = 2000;
    for (int i = 0; i < kPerLine; ++i) {
        RaiseIrq(3);
        RaiseIrq(4);
        if (i % 7 == 0) {  // some under CLI: they come in at the STI
            DisableInterrupts();
            RaiseIrq(i % 2 ? 3 : 4);
            EnableInterrupts();
        }
    }
    EXPECT_EQ(plainCounter, 2 * kPerLine + (kPerLine + 6) / 7);
}

TEST_F(Interrupts, PortWriteOnTheProgramThreadInterruptsAtOnceOrAtSti) {
    Unmask(4);
    EXPECT_TRUE(RaiseIrq(4));  // a device answering the program's own port write
    EXPECT_EQ(handlerRuns, 1);
    DisableInterrupts();
    EXPECT_FALSE(RaiseIrq(4));
    EXPECT_EQ(handlerRuns, 1);
    EnableInterrupts();
    EXPECT_EQ(handlerRuns, 2);
}

}  // namespace
