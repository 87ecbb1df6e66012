#include "platform/host/lines/net/telnet_line.h"

#include "platform/host/lines/net/telnet.h"

namespace {

TelnetSession* Session(LineEnd* line) { return LineTransportState<TelnetSession>(line); }

void Greet(LineEnd* line) {
    *Session(line) = TelnetSession{};
    std::string opening;
    TelnetStart(Session(line), &opening);
    line->toFarEnd.Push(opening);
}

void Detect(LineEnd* line) { *Session(line) = TelnetDetectingSession(); }

void Receive(LineEnd* line, std::string_view raw, std::string* data, std::string* replies) {
    for (char c : raw) TelnetReceive(Session(line), static_cast<uint8_t>(c), data, replies);
}

void Send(LineEnd* line, uint8_t byte) {
    std::string escaped;
    TelnetEscape(*Session(line), byte, &escaped);
    line->toFarEnd.Push(escaped);
}

}  // namespace

const LineTransport kTelnetTransport      = {.start = Greet, .receive = Receive, .send = Send};
const LineTransport kMaybeTelnetTransport = {.start = Detect, .receive = Receive, .send = Send};
