// The client side of the telnet protocol, as a byte state machine with no I/O.
//
// Received bytes go through TelnetReceive, which separates the data from the
// commands and answers option negotiation; bytes to send go through
// TelnetEscape. Accepted: SUPPRESS-GO-AHEAD and BINARY both ways, ECHO from
// the server. Everything else is refused. Subnegotiations are dropped.
#pragma once
#include <cstdint>
#include <string>

namespace telnet {
constexpr uint8_t kSe   = 240;  // end of subnegotiation
constexpr uint8_t kNop  = 241;
constexpr uint8_t kSb   = 250;  // start of subnegotiation
constexpr uint8_t kWill = 251;
constexpr uint8_t kWont = 252;
constexpr uint8_t kDo   = 253;
constexpr uint8_t kDont = 254;
constexpr uint8_t kIac  = 255;

constexpr uint8_t kOptionBinary          = 0;
constexpr uint8_t kOptionEcho            = 1;
constexpr uint8_t kOptionSuppressGoAhead = 3;
}  // namespace telnet

enum class TelnetPhase : uint8_t {
    kData,       // plain data
    kCr,         // data, after a CR (a NUL after it is padding)
    kIac,        // after IAC
    kOption,     // after IAC WILL/WONT/DO/DONT: the option byte comes next
    kSub,        // inside IAC SB ... : dropped
    kSubIac,     // inside a subnegotiation, after IAC
    kUndecided,  // detection: an IAC arrived before telnet was known to be spoken
};

// The state of one option on one side, as the "Q method" of option
// negotiation keeps it: a request of our own waits for its answer in kWantYes
// or kWantNo, so no answer is ever answered again and no two sides loop.
enum class TelnetOptionState : uint8_t { kNo, kYes, kWantNo, kWantYes };

struct TelnetSession {
    bool active                = true;  // speaking telnet; false: raw until the peer shows it speaks it
    TelnetPhase phase          = TelnetPhase::kData;
    uint8_t verb               = 0;   // WILL/WONT/DO/DONT waiting for its option
    TelnetOptionState him[256] = {};  // options the server does
    TelnetOptionState us[256]  = {};  // options we do
    bool HimOn(uint8_t option) const { return him[option] == TelnetOptionState::kYes; }
    bool UsOn(uint8_t option) const { return us[option] == TelnetOptionState::kYes; }
};

// A session that starts raw and turns to telnet when the peer sends IAC
// followed by a negotiation or subnegotiation (a viewdata host never sends
// FFh as data, so this is a safe sign).
TelnetSession TelnetDetectingSession();

// What the client says first once telnet is spoken: DO SUPPRESS-GO-AHEAD (some
// hosts pace their output to a slow line until they hear it).
void TelnetStart(TelnetSession* session, std::string* reply);

// One byte from the server: data for the program goes to *data, answers for
// the server to *reply.
void TelnetReceive(TelnetSession* session, uint8_t byte, std::string* data, std::string* reply);

// One byte for the server, escaped as the session needs: FFh doubled, and a
// CR followed by NUL while we have not agreed to send binary.
void TelnetEscape(const TelnetSession& session, uint8_t byte, std::string* out);
