// The emulated modem's modes and how events move it between them: a pure
// transition function, so the whole table can be read and tested at once.
// The endpoint around it (modem_endpoint.cpp) turns bytes, timers and
// connections into events and carries out the actions.
#pragma once
#include <cstdint>

enum class ModemMode : uint8_t {
    kIdle,      // command mode, no connection
    kDialling,  // a connection is being made
    kOnline,    // data passes both ways
    kPlus1,     // online, one escape character after the guard time
    kPlus2,     // online, two escape characters
    kPlus3,     // online, three: command mode once the guard time passes quietly
    kHeld,      // command mode with the connection held (after the escape)
};
constexpr int kModemModeCount = 7;

enum class ModemEvent : uint8_t {
    kLineOk,           // a command line ran without changing the mode
    kLineError,        // a command line held an error
    kHangUpCommand,    // ATH or ATZ (the line's result follows as kLineOk or kLineError)
    kDialCommand,      // ATD with something to dial
    kOnlineCommand,    // ATO
    kConnected,        // the dialled host answered
    kDialFailed,       // the dial ended without a connection
    kRemoteClosed,     // the host closed the connection
    kDtrDropped,       // the program dropped DTR
    kDataByte,         // online: a byte from the program that is not the escape character
    kPlusAfterGuard,   // online: the escape character after at least the guard time of silence
    kPlusWithinGuard,  // online: the escape character within the guard time of the previous byte
    kGuardElapsed,     // online: the guard time passed without a byte from the program
};
constexpr int kModemEventCount = 13;

enum class ModemAction : uint8_t {
    kNone,
    kReportOk,
    kReportError,
    kReportNoCarrier,
    kStartDial,
    kReportConnect,      // go online and say CONNECT
    kReportDialFailure,  // the dial's own result: BUSY, NO CARRIER or NO DIALTONE
    kCancelDial,         // stop the dial; NO CARRIER
    kHangUp,             // close the connection without a word (the line's result follows)
    kHangUpNoCarrier,    // close the connection; NO CARRIER
    kDiscardConnection,  // a connection arrived that nobody waits for any more: close it
    kForward,            // send the byte to the host
};

struct ModemStep {
    ModemMode next;
    ModemAction action;
};

ModemStep ModemTransition(ModemMode mode, ModemEvent event);

// Command mode reads command lines from the program in these modes.
bool ModemInCommandMode(ModemMode mode);
// The program's bytes go to the host in these modes.
bool ModemOnline(ModemMode mode);

const char* ModemModeName(ModemMode mode);
const char* ModemEventName(ModemEvent event);
const char* ModemActionName(ModemAction action);
