// The emulated modem's command mode, with no I/O: the line editor with its
// echo, the AT command interpreter, the result codes and the phone book
// that maps dialled numbers to hosts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/lines/modem/hayes_mode.h"
#include "platform/machine.h"

// S-registers that the modem uses; the others are kept but change nothing.
constexpr int kRegisterEscape      = 2;  // escape character, 43 "+"; above 127 disables it
constexpr int kRegisterCr          = 3;  // ends a command line and result codes
constexpr int kRegisterLf          = 4;  // follows CR in verbal result codes
constexpr int kRegisterBackspace   = 5;
constexpr int kRegisterCarrierWait = 7;   // seconds a dial may take
constexpr int kRegisterGuardTime   = 12;  // escape guard time in 1/50 s
constexpr int kRegisterCount       = 13;

struct ModemSettings {
    bool echo                         = true;   // E1: command mode echoes what it receives
    bool verbose                      = true;   // V1: result codes in words
    bool quiet                        = false;  // Q1: no result codes at all
    uint8_t registers[kRegisterCount] = {0, 0, 43, 13, 10, 8, 2, 50, 2, 6, 14, 95, 50};
};

uint32_t GuardTimeMicroseconds(const ModemSettings& settings);

enum class ModemResult : uint8_t { kOk, kConnect, kRing, kNoCarrier, kError, kNoDialtone, kBusy };

// A result code as the modem sends it: "\r\nCONNECT 1200/75\r\n" in words, "5\r" as a number.
std::string FormatModemResult(const ModemSettings& settings, ModemResult result,
                              const std::string& speed = "");

// The line being typed in command mode.
struct ModemLineEditor {
    std::string text;
    std::string previous;  // the last line run, for "A/"
};

// One byte from the program in command mode. Appends the echo to *echo and
// returns true with the whole line (from its "AT") in *line once CR ends it,
// or at once for "A/", which repeats the previous line.
bool ModemLineFeed(ModemLineEditor* editor, const ModemSettings& settings, uint8_t byte, std::string* echo,
                   std::string* line);

struct CommandOutcome {
    bool ignored    = false;                // not an AT line: no result at all
    bool hangUp     = false;                // H or Z ran: hang up before the result
    ModemEvent last = ModemEvent::kLineOk;  // kLineOk, kLineError, kDialCommand or kOnlineCommand
    std::string text;                       // information lines (ATI, ATSn?) to send before the result
    std::string dial;                       // for kDialCommand: what followed D
};

// Runs one command line on the settings.
CommandOutcome RunCommandLine(ModemSettings* settings, const std::string& line, std::string* lastDial);

struct DialTarget {
    enum class Kind : uint8_t { kNothing, kHost, kDemo } kind = Kind::kNothing;
    std::string host;
    uint16_t port = 0;
    std::string speed;  // for CONNECT; empty: the UART's speed
    bool telnet = false;
};

// The modem's own numbers; the profile's [modem] entries come before them.
const std::vector<ModemDirectoryEntry>& BuiltInModemDirectory();
constexpr const char* kDemoNumber = "0900-7575";

// Only the digits and * and # of a number count: dashes, spaces, commas go.
std::string NormaliseNumber(const std::string& number);

// What a dial string (the text after D) reaches: "T" or "P" first is the dial
// method; then host:port, telnet:host:port, tcp:host:port, or a number from
// the phone book.
DialTarget ResolveDialString(const std::string& dial,
                             const std::vector<ModemDirectoryEntry>& profileDirectory);
