#include "platform/host/lines/modem/hayes_mode.h"

#include <gtest/gtest.h>

namespace {

using M = ModemMode;
using E = ModemEvent;
using A = ModemAction;

struct Row {
    M mode;
    E event;
    M next;
    A action;
};

// The whole table: every mode with every event. Written out in full so that a
// change to any transition shows here as the row that fails.
const Row kExpected[] = {
    {M::kIdle, E::kLineOk, M::kIdle, A::kReportOk},
    {M::kIdle, E::kLineError, M::kIdle, A::kReportError},
    {M::kIdle, E::kHangUpCommand, M::kIdle, A::kNone},
    {M::kIdle, E::kDialCommand, M::kDialling, A::kStartDial},
    {M::kIdle, E::kOnlineCommand, M::kIdle, A::kReportNoCarrier},
    {M::kIdle, E::kConnected, M::kIdle, A::kDiscardConnection},
    {M::kIdle, E::kDialFailed, M::kIdle, A::kNone},
    {M::kIdle, E::kRemoteClosed, M::kIdle, A::kNone},
    {M::kIdle, E::kDtrDropped, M::kIdle, A::kNone},
    {M::kIdle, E::kDataByte, M::kIdle, A::kNone},
    {M::kIdle, E::kPlusAfterGuard, M::kIdle, A::kNone},
    {M::kIdle, E::kPlusWithinGuard, M::kIdle, A::kNone},
    {M::kIdle, E::kGuardElapsed, M::kIdle, A::kNone},

    {M::kDialling, E::kLineOk, M::kDialling, A::kNone},
    {M::kDialling, E::kLineError, M::kDialling, A::kNone},
    {M::kDialling, E::kHangUpCommand, M::kDialling, A::kNone},
    {M::kDialling, E::kDialCommand, M::kDialling, A::kNone},
    {M::kDialling, E::kOnlineCommand, M::kDialling, A::kNone},
    {M::kDialling, E::kConnected, M::kOnline, A::kReportConnect},
    {M::kDialling, E::kDialFailed, M::kIdle, A::kReportDialFailure},
    {M::kDialling, E::kRemoteClosed, M::kDialling, A::kNone},
    {M::kDialling, E::kDtrDropped, M::kIdle, A::kCancelDial},
    {M::kDialling, E::kDataByte, M::kIdle, A::kCancelDial},
    {M::kDialling, E::kPlusAfterGuard, M::kIdle, A::kCancelDial},
    {M::kDialling, E::kPlusWithinGuard, M::kIdle, A::kCancelDial},
    {M::kDialling, E::kGuardElapsed, M::kDialling, A::kNone},

    {M::kOnline, E::kLineOk, M::kOnline, A::kNone},
    {M::kOnline, E::kLineError, M::kOnline, A::kNone},
    {M::kOnline, E::kHangUpCommand, M::kOnline, A::kNone},
    {M::kOnline, E::kDialCommand, M::kOnline, A::kNone},
    {M::kOnline, E::kOnlineCommand, M::kOnline, A::kNone},
    {M::kOnline, E::kConnected, M::kOnline, A::kDiscardConnection},
    {M::kOnline, E::kDialFailed, M::kOnline, A::kNone},
    {M::kOnline, E::kRemoteClosed, M::kIdle, A::kHangUpNoCarrier},
    {M::kOnline, E::kDtrDropped, M::kIdle, A::kHangUpNoCarrier},
    {M::kOnline, E::kDataByte, M::kOnline, A::kForward},
    {M::kOnline, E::kPlusAfterGuard, M::kPlus1, A::kForward},
    {M::kOnline, E::kPlusWithinGuard, M::kOnline, A::kForward},
    {M::kOnline, E::kGuardElapsed, M::kOnline, A::kNone},

    {M::kPlus1, E::kLineOk, M::kPlus1, A::kNone},
    {M::kPlus1, E::kLineError, M::kPlus1, A::kNone},
    {M::kPlus1, E::kHangUpCommand, M::kPlus1, A::kNone},
    {M::kPlus1, E::kDialCommand, M::kPlus1, A::kNone},
    {M::kPlus1, E::kOnlineCommand, M::kPlus1, A::kNone},
    {M::kPlus1, E::kConnected, M::kPlus1, A::kDiscardConnection},
    {M::kPlus1, E::kDialFailed, M::kPlus1, A::kNone},
    {M::kPlus1, E::kRemoteClosed, M::kIdle, A::kHangUpNoCarrier},
    {M::kPlus1, E::kDtrDropped, M::kIdle, A::kHangUpNoCarrier},
    {M::kPlus1, E::kDataByte, M::kOnline, A::kForward},
    {M::kPlus1, E::kPlusAfterGuard, M::kPlus1, A::kForward},
    {M::kPlus1, E::kPlusWithinGuard, M::kPlus2, A::kForward},
    {M::kPlus1, E::kGuardElapsed, M::kOnline, A::kNone},

    {M::kPlus2, E::kLineOk, M::kPlus2, A::kNone},
    {M::kPlus2, E::kLineError, M::kPlus2, A::kNone},
    {M::kPlus2, E::kHangUpCommand, M::kPlus2, A::kNone},
    {M::kPlus2, E::kDialCommand, M::kPlus2, A::kNone},
    {M::kPlus2, E::kOnlineCommand, M::kPlus2, A::kNone},
    {M::kPlus2, E::kConnected, M::kPlus2, A::kDiscardConnection},
    {M::kPlus2, E::kDialFailed, M::kPlus2, A::kNone},
    {M::kPlus2, E::kRemoteClosed, M::kIdle, A::kHangUpNoCarrier},
    {M::kPlus2, E::kDtrDropped, M::kIdle, A::kHangUpNoCarrier},
    {M::kPlus2, E::kDataByte, M::kOnline, A::kForward},
    {M::kPlus2, E::kPlusAfterGuard, M::kPlus1, A::kForward},
    {M::kPlus2, E::kPlusWithinGuard, M::kPlus3, A::kForward},
    {M::kPlus2, E::kGuardElapsed, M::kOnline, A::kNone},

    {M::kPlus3, E::kLineOk, M::kPlus3, A::kNone},
    {M::kPlus3, E::kLineError, M::kPlus3, A::kNone},
    {M::kPlus3, E::kHangUpCommand, M::kPlus3, A::kNone},
    {M::kPlus3, E::kDialCommand, M::kPlus3, A::kNone},
    {M::kPlus3, E::kOnlineCommand, M::kPlus3, A::kNone},
    {M::kPlus3, E::kConnected, M::kPlus3, A::kDiscardConnection},
    {M::kPlus3, E::kDialFailed, M::kPlus3, A::kNone},
    {M::kPlus3, E::kRemoteClosed, M::kIdle, A::kHangUpNoCarrier},
    {M::kPlus3, E::kDtrDropped, M::kIdle, A::kHangUpNoCarrier},
    {M::kPlus3, E::kDataByte, M::kOnline, A::kForward},
    {M::kPlus3, E::kPlusAfterGuard, M::kPlus1, A::kForward},
    {M::kPlus3, E::kPlusWithinGuard, M::kOnline, A::kForward},
    {M::kPlus3, E::kGuardElapsed, M::kHeld, A::kReportOk},

    {M::kHeld, E::kLineOk, M::kHeld, A::kReportOk},
    {M::kHeld, E::kLineError, M::kHeld, A::kReportError},
    {M::kHeld, E::kHangUpCommand, M::kIdle, A::kHangUp},
    {M::kHeld, E::kDialCommand, M::kHeld, A::kReportError},
    {M::kHeld, E::kOnlineCommand, M::kOnline, A::kReportConnect},
    {M::kHeld, E::kConnected, M::kHeld, A::kDiscardConnection},
    {M::kHeld, E::kDialFailed, M::kHeld, A::kNone},
    {M::kHeld, E::kRemoteClosed, M::kIdle, A::kHangUpNoCarrier},
    {M::kHeld, E::kDtrDropped, M::kIdle, A::kHangUpNoCarrier},
    {M::kHeld, E::kDataByte, M::kHeld, A::kNone},
    {M::kHeld, E::kPlusAfterGuard, M::kHeld, A::kNone},
    {M::kHeld, E::kPlusWithinGuard, M::kHeld, A::kNone},
    {M::kHeld, E::kGuardElapsed, M::kHeld, A::kNone},
};

TEST(ModemTransition, EveryModeAndEvent) {
    bool seen[kModemModeCount][kModemEventCount] = {};
    for (const Row& row : kExpected) {
        seen[static_cast<int>(row.mode)][static_cast<int>(row.event)] = true;
        const ModemStep step                                          = ModemTransition(row.mode, row.event);
        EXPECT_TRUE(step.next == row.next && step.action == row.action)
            << ModemModeName(row.mode) << " + " << ModemEventName(row.event) << ": expected "
            << ModemModeName(row.next) << "/" << ModemActionName(row.action) << ", got "
            << ModemModeName(step.next) << "/" << ModemActionName(step.action);
    }
    for (int mode = 0; mode < kModemModeCount; ++mode)
        for (int event = 0; event < kModemEventCount; ++event)
            EXPECT_TRUE(seen[mode][event]) << "no expected row for " << ModemModeName(static_cast<M>(mode))
                                           << " + " << ModemEventName(static_cast<E>(event));
}

// The escape sequence as a walk: three characters after silence and silence after.
TEST(ModemTransition, EscapeNeedsSilenceBeforeAndAfter) {
    struct Walk {
        const char* name;
        std::vector<E> events;
        M end;
    };
    const Walk walks[] = {
        {"+++ and quiet: command mode",
         {E::kPlusAfterGuard, E::kPlusWithinGuard, E::kPlusWithinGuard, E::kGuardElapsed},
         M::kHeld},
        {"+++ without silence before: data",
         {E::kPlusWithinGuard, E::kPlusWithinGuard, E::kPlusWithinGuard, E::kGuardElapsed},
         M::kOnline},
        {"+++ then a byte: data",
         {E::kPlusAfterGuard, E::kPlusWithinGuard, E::kPlusWithinGuard, E::kDataByte, E::kGuardElapsed},
         M::kOnline},
        {"++++: data",
         {E::kPlusAfterGuard, E::kPlusWithinGuard, E::kPlusWithinGuard, E::kPlusWithinGuard,
          E::kGuardElapsed},
         M::kOnline},
        {"++ and quiet: data", {E::kPlusAfterGuard, E::kPlusWithinGuard, E::kGuardElapsed}, M::kOnline},
        {"a slow third +: starts again",
         {E::kPlusAfterGuard, E::kPlusWithinGuard, E::kPlusAfterGuard, E::kPlusWithinGuard,
          E::kPlusWithinGuard, E::kGuardElapsed},
         M::kHeld},
        {"held, then ATO",
         {E::kPlusAfterGuard, E::kPlusWithinGuard, E::kPlusWithinGuard, E::kGuardElapsed, E::kOnlineCommand},
         M::kOnline},
        {"held, then ATH",
         {E::kPlusAfterGuard, E::kPlusWithinGuard, E::kPlusWithinGuard, E::kGuardElapsed, E::kHangUpCommand},
         M::kIdle},
    };
    for (const Walk& walk : walks) {
        M mode = M::kOnline;
        for (E event : walk.events) mode = ModemTransition(mode, event).next;
        EXPECT_EQ(mode, walk.end) << walk.name << ": ended in " << ModemModeName(mode);
    }
}

}  // namespace
