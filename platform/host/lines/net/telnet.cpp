#include "platform/host/lines/net/telnet.h"

using namespace telnet;

namespace {

bool RemoteMayDo(uint8_t option) {
    return option == kOptionSuppressGoAhead || option == kOptionBinary || option == kOptionEcho;
}
bool WeMayDo(uint8_t option) { return option == kOptionSuppressGoAhead || option == kOptionBinary; }

void Say(std::string* reply, uint8_t verb, uint8_t option) {
    reply->push_back(static_cast<char>(kIac));
    reply->push_back(static_cast<char>(verb));
    reply->push_back(static_cast<char>(option));
}

// One received WILL/WONT (him) or DO/DONT (us), after RFC 1143: an answer goes
// out only when the option's state changes, or to refuse a request once.
void Answer(TelnetOptionState* state, bool enable, bool agree, uint8_t yesVerb, uint8_t noVerb,
            uint8_t option, std::string* reply) {
    using S = TelnetOptionState;
    switch (*state) {
    case S::kNo:
        if (!enable) break;  // already off: nothing to say
        if (agree) {
            *state = S::kYes;
            Say(reply, yesVerb, option);
        } else {
            Say(reply, noVerb, option);
        }
        break;
    case S::kYes:
        if (enable) break;
        *state = S::kNo;
        Say(reply, noVerb, option);
        break;
    case S::kWantNo:  // our "no" is answered (a "yes" here is a peer's error: it is off now)
        *state = S::kNo;
        break;
    case S::kWantYes:  // our "yes" is answered, either way
        *state = enable ? S::kYes : S::kNo;
        break;
    }
}

void Negotiate(TelnetSession* s, uint8_t verb, uint8_t option, std::string* reply) {
    switch (verb) {
    case kWill: Answer(&s->him[option], true, RemoteMayDo(option), kDo, kDont, option, reply); break;
    case kWont: Answer(&s->him[option], false, false, kDo, kDont, option, reply); break;
    case kDo: Answer(&s->us[option], true, WeMayDo(option), kWill, kWont, option, reply); break;
    case kDont: Answer(&s->us[option], false, false, kWill, kWont, option, reply); break;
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
    if (session->him[kOptionSuppressGoAhead] == TelnetOptionState::kNo) {
        session->him[kOptionSuppressGoAhead] = TelnetOptionState::kWantYes;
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
        if (byte == 0 && !s->HimOn(kOptionBinary)) {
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
    case TelnetPhase::kSubIac: s->phase = byte == kSe ? TelnetPhase::kData : TelnetPhase::kSub; break;
    }
}

void TelnetEscape(const TelnetSession& session, uint8_t byte, std::string* out) {
    out->push_back(static_cast<char>(byte));
    if (!session.active) return;
    if (byte == kIac) out->push_back(static_cast<char>(kIac));
    if (byte == '\r' && !session.UsOn(kOptionBinary)) out->push_back('\0');
}
