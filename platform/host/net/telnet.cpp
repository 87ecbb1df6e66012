#include "platform/host/net/telnet.h"

using namespace telnet;

namespace {

bool RemoteMayDo(uint8_t option) {
    return option == kOptionSuppressGoAhead || option == kOptionBinary || option == kOptionEcho;
}
bool WeMayDo(uint8_t option) {
    return option == kOptionSuppressGoAhead || option == kOptionBinary;
}

void Say(std::string* reply, uint8_t verb, uint8_t option) {
    reply->push_back(static_cast<char>(kIac));
    reply->push_back(static_cast<char>(verb));
    reply->push_back(static_cast<char>(option));
}

// Answers only what changes an option's state, so two sides never loop.
void Negotiate(TelnetSession* s, uint8_t verb, uint8_t option, std::string* reply) {
    switch (verb) {
    case kWill:
        if (s->askedRemote[option]) {  // the answer to our DO
            s->askedRemote[option] = false;
            s->remoteOn[option]    = true;
        } else if (!s->remoteOn[option]) {
            if (RemoteMayDo(option)) {
                s->remoteOn[option] = true;
                Say(reply, kDo, option);
            } else {
                Say(reply, kDont, option);
            }
        }
        break;
    case kWont:
        if (s->askedRemote[option]) {
            s->askedRemote[option] = false;  // our DO was refused: nothing to answer
        } else if (s->remoteOn[option]) {
            s->remoteOn[option] = false;
            Say(reply, kDont, option);
        }
        break;
    case kDo:
        if (!s->localOn[option]) {
            if (WeMayDo(option)) {
                s->localOn[option] = true;
                Say(reply, kWill, option);
            } else {
                Say(reply, kWont, option);
            }
        }
        break;
    case kDont:
        if (s->localOn[option]) {
            s->localOn[option] = false;
            Say(reply, kWont, option);
        }
        break;
    default: break;
    }
}

void Data(TelnetSession* s, uint8_t byte, std::string* data) {
    data->push_back(static_cast<char>(byte));
    s->phase = byte == '\r' ? TelnetPhase::kCr : TelnetPhase::kData;
}

}  // namespace

TelnetSession TelnetDetectingSession() {
    TelnetSession session;
    session.active = false;
    return session;
}

void TelnetStart(TelnetSession* session, std::string* reply) {
    session->active = true;
    if (!session->remoteOn[kOptionSuppressGoAhead] && !session->askedRemote[kOptionSuppressGoAhead]) {
        session->askedRemote[kOptionSuppressGoAhead] = true;
        Say(reply, kDo, kOptionSuppressGoAhead);
    }
}

void TelnetReceive(TelnetSession* s, uint8_t byte, std::string* data, std::string* reply) {
    switch (s->phase) {
    case TelnetPhase::kData:
        if (byte == kIac) {
            s->phase = s->active ? TelnetPhase::kIac : TelnetPhase::kUndecided;
        } else {
            Data(s, byte, data);
        }
        break;
    case TelnetPhase::kCr:
        if (byte == 0 && !s->remoteOn[kOptionBinary]) {
            s->phase = TelnetPhase::kData;  // CR NUL is a bare CR
        } else if (byte == kIac) {
            s->phase = TelnetPhase::kIac;
        } else {
            Data(s, byte, data);
        }
        break;
    case TelnetPhase::kUndecided:
        if (byte == kSb || (byte >= kWill && byte <= kDont)) {
            TelnetStart(s, reply);
            s->phase = TelnetPhase::kIac;
            TelnetReceive(s, byte, data, reply);
        } else {
            s->phase = TelnetPhase::kData;  // raw FFh after all: pass both on
            data->push_back(static_cast<char>(kIac));
            TelnetReceive(s, byte, data, reply);
        }
        break;
    case TelnetPhase::kIac:
        if (byte == kIac) {
            Data(s, kIac, data);
        } else if (byte >= kWill && byte <= kDont) {
            s->verb  = byte;
            s->phase = TelnetPhase::kOption;
        } else if (byte == kSb) {
            s->phase = TelnetPhase::kSub;
        } else {
            s->phase = TelnetPhase::kData;  // NOP, GA, and the other two-byte commands
        }
        break;
    case TelnetPhase::kOption:
        Negotiate(s, s->verb, byte, reply);
        s->phase = TelnetPhase::kData;
        break;
    case TelnetPhase::kSub:
        if (byte == kIac) s->phase = TelnetPhase::kSubIac;
        break;
    case TelnetPhase::kSubIac:
        s->phase = byte == kSe ? TelnetPhase::kData : TelnetPhase::kSub;
        break;
    }
}

void TelnetEscape(const TelnetSession& session, uint8_t byte, std::string* out) {
    out->push_back(static_cast<char>(byte));
    if (!session.active) return;
    if (byte == kIac) out->push_back(static_cast<char>(kIac));
    if (byte == '\r' && !session.localOn[kOptionBinary]) out->push_back('\0');
}
