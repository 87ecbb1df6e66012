#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/interrupts.h"
#include "platform/ports.h"
#include "platform/test_machine.h"
#include "platform/timer.h"

namespace {

constexpr uint8_t kVectorIrq4 = 0x0C;
constexpr uint8_t kVectorIrq3 = 0x0B;

std::atomic<int> handlerRuns{0};
std::atomic<bool> handlerOnRaisingThread{false};
std::thread::id raisingThread;
int plainCounter = 0;  // touched by handlers and the program without atomics, as a DOS ring buffer is

void CountingHandler() {
    handlerOnRaisingThread = std::this_thread::get_id() == raisingThread;
    ++plainCounter;
    handlerRuns.fetch_add(1);
    PortOut(0x20, 0x20);  // non-specific EOI
}

void ForgetfulHandler() { handlerRuns.fetch_add(1); }  // no EOI

void Unmask(int line) { PortOut(0x21, static_cast<uint8_t>(PortIn(0x21) & ~(1u << line))); }

// Runs fn on a device thread; the program's thread waits through the platform
// (letting interrupts in) until it is done.
template <typename Fn>
void OnDeviceThread(Fn fn) {
    std::atomic<bool> done{false};
    std::thread device([&] {
        raisingThread = std::this_thread::get_id();
        fn();
        done = true;
    });
    while (!done) WaitMilliseconds(1);
    device.join();
}

class Interrupts : public StartedMachine {
  protected:
    void SetUp() override {
        StartedMachine::SetUp();
        handlerRuns   = 0;
        plainCounter  = 0;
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
    OnDeviceThread([&] { ran = RaiseIrq(4); });
    EXPECT_FALSE(ran);
    EXPECT_EQ(handlerRuns, 0);
    PortOut(0x20, 0x0A);  // OCW3: read IRR
    EXPECT_EQ(PortIn(0x20) & 0x10, 0x10);
    Unmask(4);  // the latched request comes in now
    EXPECT_EQ(handlerRuns, 1);
    EXPECT_EQ(PortIn(0x20) & 0x10, 0);
}

TEST_F(Interrupts, LoweredRequestIsForgotten) {
    OnDeviceThread([] { RaiseIrq(3); });
    LowerIrq(3);
    Unmask(3);
    EXPECT_EQ(handlerRuns, 0);
}

TEST_F(Interrupts, HandlerRunsOnTheRaisingThread) {
    Unmask(4);
    bool ran = false;
    OnDeviceThread([&] { ran = RaiseIrq(4); });
    EXPECT_TRUE(ran);
    EXPECT_EQ(handlerRuns, 1);
    EXPECT_TRUE(handlerOnRaisingThread);
}

TEST_F(Interrupts, WithoutEoiTheLineStaysInService) {
    SetInterruptVector(kVectorIrq4, ForgetfulHandler);
    Unmask(4);
    bool first = false, second = true;
    OnDeviceThread([&] { first = RaiseIrq(4); });
    PortOut(0x20, 0x0B);  // OCW3: read ISR
    EXPECT_EQ(PortIn(0x20), 0x10);
    OnDeviceThread([&] { second = RaiseIrq(4); });
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    PortOut(0x20, 0x20);
    EXPECT_EQ(PortIn(0x20), 0x00);
    OnDeviceThread([&] { second = RaiseIrq(4); });
    EXPECT_TRUE(second);
    EXPECT_EQ(handlerRuns, 2);
}

TEST_F(Interrupts, HigherPriorityInServiceHoldsALowerLineOff) {
    SetInterruptVector(kVectorIrq3, ForgetfulHandler);
    Unmask(3);
    Unmask(4);
    bool irq4 = true;
    OnDeviceThread([] { RaiseIrq(3); });
    OnDeviceThread([&] { irq4 = RaiseIrq(4); });
    EXPECT_FALSE(irq4);
    PortOut(0x20, 0x63);  // specific EOI for IRQ 3
    OnDeviceThread([&] { irq4 = RaiseIrq(4); });
    EXPECT_TRUE(irq4);
}

TEST_F(Interrupts, EmptyVectorGetsTheBiosDefaultEoi) {
    SetInterruptVector(kVectorIrq4, nullptr);
    Unmask(4);
    bool ran = true;
    OnDeviceThread([&] { ran = RaiseIrq(4); });
    EXPECT_FALSE(ran);
    PortOut(0x20, 0x0B);
    EXPECT_EQ(PortIn(0x20), 0x00);
}

TEST_F(Interrupts, ProgramIsNotPreemptedBetweenItsPlatformCalls) {
    Unmask(4);
    std::atomic<bool> done{false};
    std::thread device([&] {
        RaiseIrq(4);
        done = true;
    });
    // No platform call here: the handler must not have run, however long this takes.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(handlerRuns, 0);
    while (!done) WaitMilliseconds(1);
    device.join();
    EXPECT_EQ(handlerRuns, 1);
}

TEST_F(Interrupts, DisabledInterruptsHoldDeviceThreadsOffAcrossWaits) {
    Unmask(4);
    DisableInterrupts();
    std::atomic<bool> done{false};
    std::thread device([&] {
        RaiseIrq(4);
        done = true;
    });
    WaitMilliseconds(30);  // a wait inside CLI lets nothing in
    ServicePendingInterrupts();
    EXPECT_EQ(handlerRuns, 0);
    EnableInterrupts();  // STI: the waiting handler runs now
    EXPECT_EQ(handlerRuns, 1);
    while (!done) WaitMilliseconds(1);
    device.join();
}

// Inside a handler CLI and STI are accepted and change nothing: the handler
// already runs alone, and a second device still waits for its end.
std::atomic<bool> secondRanInsideFirst{false};
std::atomic<bool> insideFirst{false};
void SlowHandlerWithCliSti() {
    insideFirst = true;
    DisableInterrupts();
    EnableInterrupts();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    insideFirst = false;
    handlerRuns.fetch_add(1);
    PortOut(0x20, 0x20);
}
void SecondHandler() {
    if (insideFirst) secondRanInsideFirst = true;
    handlerRuns.fetch_add(1);
    PortOut(0x20, 0x20);
}

TEST_F(Interrupts, CliStiInsideAHandlerChangeNothing) {
    SetInterruptVector(kVectorIrq3, SlowHandlerWithCliSti);
    SetInterruptVector(kVectorIrq4, SecondHandler);
    Unmask(3);
    Unmask(4);
    std::atomic<int> finished{0};
    std::thread first([&] {
        RaiseIrq(3);
        ++finished;
    });
    std::thread second([&] {
        while (!insideFirst && finished == 0) std::this_thread::yield();
        RaiseIrq(4);
        ++finished;
    });
    while (finished < 2) WaitMilliseconds(1);
    first.join();
    second.join();
    EXPECT_EQ(handlerRuns, 2);
    EXPECT_FALSE(secondRanInsideFirst);
}

TEST_F(Interrupts, ManyBytesFromSeveralThreadsAllArriveExactlyOnce) {
    Unmask(3);
    Unmask(4);
    constexpr int kPerThread = 2000;
    std::atomic<int> finished{0};
    auto flood = [&](int line) {
        for (int i = 0; i < kPerThread; ++i) RaiseIrq(line);
        ++finished;
    };
    std::thread a(flood, 3), b(flood, 4);
    int seen = 0;
    while (finished < 2) {
        seen = plainCounter;  // the program reads what handlers write, between its platform calls
        ServicePendingInterrupts();
    }
    a.join();
    b.join();
    EXPECT_GE(plainCounter, seen);
    EXPECT_EQ(plainCounter, 2 * kPerThread);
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
