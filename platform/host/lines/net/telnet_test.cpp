#include "platform/host/lines/net/telnet.h"

#include <gtest/gtest.h>

using namespace telnet;

namespace {

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

struct ReceiveCase {
    const char* name;
    bool detecting;  // the session starts raw and must discover telnet
    bool started;    // TelnetStart ran first (its own reply is not counted)
    std::string input;
    std::string data;   // what the program gets
    std::string reply;  // what goes back to the server
};

const ReceiveCase kReceiveCases[] = {
    {"plain data passes", false, false, "*0#abc", "*0#abc", ""},
    {"doubled FF is one data byte", false, false, Bytes({'a', kIac, kIac, 'b'}), Bytes({'a', 0xFF, 'b'}), ""},
    {"server will suppress go-ahead: accepted", false, false, Bytes({kIac, kWill, 3}), "",
     Bytes({kIac, kDo, 3})},
    {"server will echo: accepted", false, false, Bytes({kIac, kWill, 1}), "", Bytes({kIac, kDo, 1})},
    {"server will binary: accepted", false, false, Bytes({kIac, kWill, 0}), "", Bytes({kIac, kDo, 0})},
    {"server will terminal type: refused", false, false, Bytes({kIac, kWill, 24}), "",
     Bytes({kIac, kDont, 24})},
    {"do terminal type: refused", false, false, Bytes({kIac, kDo, 24}), "", Bytes({kIac, kWont, 24})},
    {"do suppress go-ahead and binary: agreed", false, false, Bytes({kIac, kDo, 3, kIac, kDo, 0}), "",
     Bytes({kIac, kWill, 3, kIac, kWill, 0})},
    {"do echo: we never echo", false, false, Bytes({kIac, kDo, 1}), "", Bytes({kIac, kWont, 1})},
    {"a repeated will is answered once", false, false, Bytes({kIac, kWill, 3, kIac, kWill, 3}), "",
     Bytes({kIac, kDo, 3})},
    {"a repeated do is answered once", false, false, Bytes({kIac, kDo, 3, kIac, kDo, 3}), "",
     Bytes({kIac, kWill, 3})},
    {"will answering our do needs no reply", false, true, Bytes({kIac, kWill, 3}), "", ""},
    {"wont answering our do needs no reply", false, true, Bytes({kIac, kWont, 3}), "", ""},
    {"echo switched on and off again", false, false, Bytes({kIac, kWill, 1, kIac, kWont, 1}), "",
     Bytes({kIac, kDo, 1, kIac, kDont, 1})},
    {"dont for an option never on: silence", false, false, Bytes({kIac, kDont, 3}), "", ""},
    {"wont for an option never on: silence", false, false, Bytes({kIac, kWont, 24}), "", ""},
    {"subnegotiation is dropped", false, false,
     Bytes({'x', kIac, kSb, 24, 1, 'a', kIac, kIac, 'b', kIac, kSe, 'y'}), "xy", ""},
    {"nop and go-ahead are dropped", false, false, Bytes({'a', kIac, kNop, kIac, 249, 'b'}), "ab", ""},
    {"CR NUL is a bare CR", false, false, Bytes({'\r', 0, 'a'}), "\ra", ""},
    {"CR LF stays", false, false, "\r\n", "\r\n", ""},
    {"NUL without CR stays", false, false, Bytes({'a', 0}), Bytes({'a', 0}), ""},
    {"CR then a command", false, false, Bytes({'\r', kIac, kWill, 3}), "\r", Bytes({kIac, kDo, 3})},
    {"binary from the server keeps CR NUL", false, false, Bytes({kIac, kWill, 0, '\r', 0}), Bytes({'\r', 0}),
     Bytes({kIac, kDo, 0})},
    {"detecting: raw data untouched", true, false,
     "\x0c\x1b"
     "Atitel",
     "\x0c\x1b"
     "Atitel",
     ""},
    {"detecting: FF that is no command is data", true, false, Bytes({'a', 0xFF, 'b'}),
     Bytes({'a', 0xFF, 'b'}), ""},
    {"detecting: a negotiation turns telnet on", true, false, Bytes({kIac, kDo, 24, 'p'}), "p",
     Bytes({kIac, kDo, 3, kIac, kWont, 24})},
    {"detecting: a subnegotiation turns telnet on", true, false, Bytes({kIac, kSb, 24, 1, kIac, kSe, 'q'}),
     "q", Bytes({kIac, kDo, 3})},
};

void PrintTo(const ReceiveCase& c, std::ostream* os) { *os << c.name; }

class TelnetReceiveTest : public testing::TestWithParam<ReceiveCase> {};

TEST_P(TelnetReceiveTest, SeparatesDataAndAnswers) {
    const ReceiveCase& c  = GetParam();
    TelnetSession session = c.detecting ? TelnetDetectingSession() : TelnetSession{};
    std::string data, reply;
    if (c.started) {
        TelnetStart(&session, &reply);
        reply.clear();
    }
    for (char byte : c.input) TelnetReceive(&session, static_cast<uint8_t>(byte), &data, &reply);
    EXPECT_EQ(data, c.data);
    EXPECT_EQ(reply, c.reply);
}

INSTANTIATE_TEST_SUITE_P(Cases, TelnetReceiveTest, testing::ValuesIn(kReceiveCases),
                         [](const testing::TestParamInfo<ReceiveCase>& param) {
                             std::string name = param.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(Telnet, StartAsksForSuppressGoAheadOnce) {
    TelnetSession session;
    std::string reply;
    TelnetStart(&session, &reply);
    TelnetStart(&session, &reply);
    EXPECT_EQ(reply, Bytes({kIac, kDo, kOptionSuppressGoAhead}));
}

TEST(Telnet, EscapeDoublesFFAndPadsCr) {
    TelnetSession session;
    std::string out;
    for (int b : {0x41, 0xFF, int{'\r'}, int{'\n'}}) TelnetEscape(session, static_cast<uint8_t>(b), &out);
    EXPECT_EQ(out, Bytes({0x41, 0xFF, 0xFF, '\r', 0, '\n'}));
}

TEST(Telnet, EscapeSendsBareCrOnceWeSendBinary) {
    TelnetSession session;
    std::string data, reply, out;
    for (int b : {kIac, kDo, kOptionBinary}) TelnetReceive(&session, static_cast<uint8_t>(b), &data, &reply);
    TelnetEscape(session, '\r', &out);
    TelnetEscape(session, 0xFF, &out);
    EXPECT_EQ(out, Bytes({'\r', 0xFF, 0xFF}));
}

TEST(Telnet, RawSessionEscapesNothing) {
    const TelnetSession session = TelnetDetectingSession();
    std::string out;
    for (int b : {0xFF, int{'\r'}}) TelnetEscape(session, static_cast<uint8_t>(b), &out);
    EXPECT_EQ(out, Bytes({0xFF, '\r'}));
}

}  // namespace
