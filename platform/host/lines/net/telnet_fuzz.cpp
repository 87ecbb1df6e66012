// libFuzzer target: any bytes from a server through the telnet client, from
// a session that still detects telnet and from one that speaks it at once.
// Aborts when a byte gives more than it can (data is at most the byte itself,
// an answer at most one negotiation) or an escaped byte does not come back.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host/lines/net/telnet.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "telnet: %s\n", what);
    std::abort();
}

void Run(TelnetSession session, const uint8_t* data, size_t size) {
    std::string data1, reply;
    TelnetStart(&session, &reply);
    for (size_t i = 0; i < size; ++i) {
        const size_t dataBefore = data1.size(), replyBefore = reply.size();
        TelnetReceive(&session, data[i], &data1, &reply);
        // An IAC seen while still detecting may give back the IAC it held as well.
        if (data1.size() - dataBefore > 2 || reply.size() - replyBefore > 6) Fail("a byte gave too much");
    }
    // What we send, escaped, reads back as itself through a session that speaks telnet.
    TelnetSession peer;
    std::string escaped, back, answers;
    for (size_t i = 0; i < size; ++i) TelnetEscape(session, data[i], &escaped);
    for (const char c : escaped) TelnetReceive(&peer, static_cast<uint8_t>(c), &back, &answers);
    std::string plain(reinterpret_cast<const char*>(data), size);
    if (session.UsOn(telnet::kOptionBinary)) {
        // Sent binary, a NUL after a CR goes as it is, and a receiver that
        // takes the line as text drops it as the CR's padding.
        std::string withoutPadding;
        for (size_t i = 0; i < plain.size(); ++i)
            if (!(plain[i] == '\0' && i > 0 && plain[i - 1] == '\r')) withoutPadding += plain[i];
        plain = withoutPadding;
    }
    if (back != plain) Fail("an escaped byte did not come back as itself");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Run(TelnetDetectingSession(), data, size);
    Run(TelnetSession{}, data, size);
    return 0;
}
