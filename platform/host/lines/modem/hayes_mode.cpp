#include "platform/host/lines/modem/hayes_mode.h"

namespace {
using M = ModemMode;
using A = ModemAction;

// One row per mode, one column per event, in the order of ModemEvent.
// Events that cannot arise in a mode leave it alone (kNone).
constexpr ModemStep kTable[kModemModeCount][kModemEventCount] = {
    // kIdle
    {{M::kIdle, A::kReportOk},
     {M::kIdle, A::kReportError},
     {M::kIdle, A::kNone},
     {M::kDialling, A::kStartDial},
     {M::kIdle, A::kReportNoCarrier},
     {M::kIdle, A::kDiscardConnection},
     {M::kIdle, A::kNone},
     {M::kIdle, A::kNone},
     {M::kIdle, A::kNone},
     {M::kIdle, A::kNone},
     {M::kIdle, A::kNone},
     {M::kIdle, A::kNone},
     {M::kIdle, A::kNone}},
    // kDialling: any byte from the program, or DTR dropping, abandons the call
    {{M::kDialling, A::kNone},
     {M::kDialling, A::kNone},
     {M::kDialling, A::kNone},
     {M::kDialling, A::kNone},
     {M::kDialling, A::kNone},
     {M::kOnline, A::kReportConnect},
     {M::kIdle, A::kReportDialFailure},
     {M::kDialling, A::kNone},
     {M::kIdle, A::kCancelDial},
     {M::kIdle, A::kCancelDial},
     {M::kIdle, A::kCancelDial},
     {M::kIdle, A::kCancelDial},
     {M::kDialling, A::kNone}},
    // kOnline
    {{M::kOnline, A::kNone},
     {M::kOnline, A::kNone},
     {M::kOnline, A::kNone},
     {M::kOnline, A::kNone},
     {M::kOnline, A::kNone},
     {M::kOnline, A::kDiscardConnection},
     {M::kOnline, A::kNone},
     {M::kIdle, A::kHangUpNoCarrier},
     {M::kIdle, A::kHangUpNoCarrier},
     {M::kOnline, A::kForward},
     {M::kPlus1, A::kForward},
     {M::kOnline, A::kForward},
     {M::kOnline, A::kNone}},
    // kPlus1
    {{M::kPlus1, A::kNone},
     {M::kPlus1, A::kNone},
     {M::kPlus1, A::kNone},
     {M::kPlus1, A::kNone},
     {M::kPlus1, A::kNone},
     {M::kPlus1, A::kDiscardConnection},
     {M::kPlus1, A::kNone},
     {M::kIdle, A::kHangUpNoCarrier},
     {M::kIdle, A::kHangUpNoCarrier},
     {M::kOnline, A::kForward},
     {M::kPlus1, A::kForward},
     {M::kPlus2, A::kForward},
     {M::kOnline, A::kNone}},
    // kPlus2
    {{M::kPlus2, A::kNone},
     {M::kPlus2, A::kNone},
     {M::kPlus2, A::kNone},
     {M::kPlus2, A::kNone},
     {M::kPlus2, A::kNone},
     {M::kPlus2, A::kDiscardConnection},
     {M::kPlus2, A::kNone},
     {M::kIdle, A::kHangUpNoCarrier},
     {M::kIdle, A::kHangUpNoCarrier},
     {M::kOnline, A::kForward},
     {M::kPlus1, A::kForward},
     {M::kPlus3, A::kForward},
     {M::kOnline, A::kNone}},
    // kPlus3: a fourth escape character means it was data after all
    {{M::kPlus3, A::kNone},
     {M::kPlus3, A::kNone},
     {M::kPlus3, A::kNone},
     {M::kPlus3, A::kNone},
     {M::kPlus3, A::kNone},
     {M::kPlus3, A::kDiscardConnection},
     {M::kPlus3, A::kNone},
     {M::kIdle, A::kHangUpNoCarrier},
     {M::kIdle, A::kHangUpNoCarrier},
     {M::kOnline, A::kForward},
     {M::kPlus1, A::kForward},
     {M::kOnline, A::kForward},
     {M::kHeld, A::kReportOk}},
    // kHeld
    {{M::kHeld, A::kReportOk},
     {M::kHeld, A::kReportError},
     {M::kIdle, A::kHangUp},
     {M::kHeld, A::kReportError},
     {M::kOnline, A::kReportConnect},
     {M::kHeld, A::kDiscardConnection},
     {M::kHeld, A::kNone},
     {M::kIdle, A::kHangUpNoCarrier},
     {M::kIdle, A::kHangUpNoCarrier},
     {M::kHeld, A::kNone},
     {M::kHeld, A::kNone},
     {M::kHeld, A::kNone},
     {M::kHeld, A::kNone}},
};
}  // namespace

ModemStep ModemTransition(ModemMode mode, ModemEvent event) {
    return kTable[static_cast<int>(mode)][static_cast<int>(event)];
}

bool ModemInCommandMode(ModemMode mode) { return mode == M::kIdle || mode == M::kHeld; }

bool ModemOnline(ModemMode mode) {
    return mode == M::kOnline || mode == M::kPlus1 || mode == M::kPlus2 || mode == M::kPlus3;
}

const char* ModemModeName(ModemMode mode) {
    static const char* const names[] = {"Idle", "Dialling", "Online", "Plus1", "Plus2", "Plus3", "Held"};
    return names[static_cast<int>(mode)];
}

const char* ModemEventName(ModemEvent event) {
    static const char* const names[] = {"LineOk",        "LineError", "HangUpCommand",  "DialCommand",
                                        "OnlineCommand", "Connected", "DialFailed",     "RemoteClosed",
                                        "DtrDropped",    "DataByte",  "PlusAfterGuard", "PlusWithinGuard",
                                        "GuardElapsed"};
    return names[static_cast<int>(event)];
}

const char* ModemActionName(ModemAction action) {
    static const char* const names[] = {
        "None",      "ReportOk",        "ReportError",       "ReportNoCarrier",
        "StartDial", "ReportConnect",   "ReportDialFailure", "CancelDial",
        "HangUp",    "HangUpNoCarrier", "DiscardConnection", "Forward"};
    return names[static_cast<int>(action)];
}
