#include "platform/host/lines/modem/hayes_commands.h"

#include <gtest/gtest.h>

namespace {

using E = ModemEvent;

struct LineCase {
    const char* line;
    E last;
    bool hangUp;
    const char* dial;
    const char* text;
    // settings afterwards, starting from the factory settings with echo off
    bool echo, verbose, quiet;
    int guardRegister;
};

const LineCase kLineCases[] = {
    {"AT", E::kLineOk, false, "", "", false, true, false, 50},
    {"at", E::kLineOk, false, "", "", false, true, false, 50},
    {"ATE1", E::kLineOk, false, "", "", true, true, false, 50},
    {"ATE2", E::kLineError, false, "", "", false, true, false, 50},
    {"ATV0Q1", E::kLineOk, false, "", "", false, false, true, 50},
    {"ATV1 Q0", E::kLineOk, false, "", "", false, true, false, 50},
    {"ATH", E::kLineOk, true, "", "", false, true, false, 50},
    {"ATH0", E::kLineOk, true, "", "", false, true, false, 50},
    {"ATH1", E::kLineOk, false, "", "", false, true, false, 50},
    {"ATZ", E::kLineOk, true, "", "", true, true, false, 50},
    {"AT&F", E::kLineOk, false, "", "", true, true, false, 50},
    {"ATDT0900-7575", E::kDialCommand, false, "T0900-7575", "", false, true, false, 50},
    {"ATD 127.0.0.1:23", E::kDialCommand, false, "127.0.0.1:23", "", false, true, false, 50},
    {"ATV0DT123;", E::kDialCommand, false, "T123;", "", false, false, false, 50},
    {"ATD", E::kLineError, false, "", "", false, true, false, 50},
    {"ATO", E::kOnlineCommand, false, "", "", false, true, false, 50},
    {"ATO0", E::kOnlineCommand, false, "", "", false, true, false, 50},
    {"ATS12=5", E::kLineOk, false, "", "", false, true, false, 5},
    {"ATS12?", E::kLineOk, false, "", "\r\n050\r\n", false, true, false, 50},
    {"ATS12=300", E::kLineError, false, "", "", false, true, false, 50},
    {"ATS99=1", E::kLineError, false, "", "", false, true, false, 50},
    {"ATS12", E::kLineError, false, "", "", false, true, false, 50},
    {"ATX4 M0 L1 B0 &C1 &D2 &K0 &W", E::kLineOk, false, "", "", false, true, false, 50},
    {"ATI", E::kLineOk, false, "", "\r\nZandloop modem\r\n", false, true, false, 50},
    {"ATY", E::kLineError, false, "", "", false, true, false, 50},
    {"AT&Y", E::kLineError, false, "", "", false, true, false, 50},
    {"ATE1Y", E::kLineError, false, "", "", true, true, false, 50},
};

TEST(ModemCommands, RunsCommandLines) {
    for (const LineCase& c : kLineCases) {
        ModemSettings settings;
        settings.echo = false;
        std::string lastDial;
        const CommandOutcome outcome = RunCommandLine(&settings, c.line, &lastDial);
        EXPECT_FALSE(outcome.ignored) << c.line;
        EXPECT_EQ(outcome.last, c.last) << c.line;
        EXPECT_EQ(outcome.hangUp, c.hangUp) << c.line;
        EXPECT_EQ(outcome.dial, c.dial) << c.line;
        EXPECT_EQ(outcome.text, c.text) << c.line;
        EXPECT_EQ(settings.echo, c.echo) << c.line;
        EXPECT_EQ(settings.verbose, c.verbose) << c.line;
        EXPECT_EQ(settings.quiet, c.quiet) << c.line;
        EXPECT_EQ(settings.registers[kRegisterGuardTime], c.guardRegister) << c.line;
    }
}

TEST(ModemCommands, LinesWithoutAtAreIgnored) {
    for (const char* line : {"", "A", "hallo", "TA"}) {
        ModemSettings settings;
        std::string lastDial;
        EXPECT_TRUE(RunCommandLine(&settings, line, &lastDial).ignored) << line;
    }
}

TEST(ModemCommands, DialLRedialsTheLastNumber) {
    ModemSettings settings;
    std::string lastDial;
    RunCommandLine(&settings, "ATDT0900-7575", &lastDial);
    const CommandOutcome outcome = RunCommandLine(&settings, "ATDL", &lastDial);
    EXPECT_EQ(outcome.last, E::kDialCommand);
    EXPECT_EQ(outcome.dial, "T0900-7575");
}

TEST(ModemCommands, GuardTimeIsInFiftiethsOfASecond) {
    ModemSettings settings;
    EXPECT_EQ(GuardTimeMicroseconds(settings), 1000000u);
    settings.registers[kRegisterGuardTime] = 5;
    EXPECT_EQ(GuardTimeMicroseconds(settings), 100000u);
}

TEST(ModemResults, WordsNumbersAndSilence) {
    struct Case {
        bool verbose, quiet;
        ModemResult result;
        const char* speed;
        const char* text;
    };
    const Case cases[] = {
        {true, false, ModemResult::kOk, "", "\r\nOK\r\n"},
        {true, false, ModemResult::kConnect, "1200/75", "\r\nCONNECT 1200/75\r\n"},
        {true, false, ModemResult::kConnect, "", "\r\nCONNECT\r\n"},
        {true, false, ModemResult::kBusy, "", "\r\nBUSY\r\n"},
        {true, false, ModemResult::kNoCarrier, "", "\r\nNO CARRIER\r\n"},
        {true, false, ModemResult::kNoDialtone, "", "\r\nNO DIALTONE\r\n"},
        {true, false, ModemResult::kError, "", "\r\nERROR\r\n"},
        {false, false, ModemResult::kOk, "", "0\r"},
        {false, false, ModemResult::kConnect, "300", "1\r"},
        {false, false, ModemResult::kConnect, "1200/75", "5\r"},
        {false, false, ModemResult::kConnect, "2400", "10\r"},
        {false, false, ModemResult::kConnect, "9600", "12\r"},
        {false, false, ModemResult::kNoCarrier, "", "3\r"},
        {false, false, ModemResult::kError, "", "4\r"},
        {false, false, ModemResult::kNoDialtone, "", "6\r"},
        {false, false, ModemResult::kBusy, "", "7\r"},
        {true, true, ModemResult::kConnect, "1200", ""},
        {false, true, ModemResult::kOk, "", ""},
    };
    for (const Case& c : cases) {
        ModemSettings settings;
        settings.verbose = c.verbose;
        settings.quiet   = c.quiet;
        EXPECT_EQ(FormatModemResult(settings, c.result, c.speed), c.text)
            << c.verbose << c.quiet << " " << static_cast<int>(c.result) << " " << c.speed;
    }
}

struct EditorCase {
    const char* name;
    bool echo;
    std::string typed;
    std::string echoed;
    std::vector<std::string> lines;
};

TEST(ModemCommandLine, EditsAndEchoes) {
    const EditorCase cases[] = {
        {"a line", true, "AT\r", "AT\r", {"AT"}},
        {"no echo with E0", false, "ATE1\r", "", {"ATE1"}},
        {"backspace rubs out", true, "ATX\bE0\r", "ATX\b \bE0\r", {"ATE0"}},
        {"backspace on nothing", true, "\bAT\r", "\bAT\r", {"AT"}},
        {"line feed of CR LF skipped", true, "AT\r\nATH\r", "AT\r\nATH\r", {"AT", "ATH"}},
        {"A/ repeats", true, "ATI\rA/", "ATI\rA/\r", {"ATI", "ATI"}},
        {"parity bit ignored", true, "\xc1\xd4\r", "AT\r", {"AT"}},
        {"control characters dropped", true, "A\x01T\r", "A\x01T\r", {"AT"}},
    };
    for (const EditorCase& c : cases) {
        ModemSettings settings;
        settings.echo = c.echo;
        ModemLineEditor editor;
        std::string echo;
        std::vector<std::string> lines;
        for (char byte : c.typed) {
            std::string line;
            if (ModemLineFeed(&editor, settings, static_cast<uint8_t>(byte), &echo, &line)) {
                lines.push_back(line);
                editor.previous = line;
            }
        }
        EXPECT_EQ(echo, c.echoed) << c.name;
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

TEST(ModemDirectory, ResolvesDialStrings) {
    using K                                        = DialTarget::Kind;
    const std::vector<ModemDirectoryEntry> profile = {
        {"12-34", "127.0.0.1:99", "1200/75", true},
        {"0900 7575", "127.0.0.1:98", "", false},  // the profile's own entry wins over ours
        {"555", "not an address", "", false},
    };
    struct Case {
        const char* dial;
        K kind;
        const char* host;
        uint16_t port;
        const char* speed;
        bool telnet;
    };
    const Case cases[] = {
        {"T0900-7575", K::kHost, "127.0.0.1", 98, "", false},
        {"T1234", K::kHost, "127.0.0.1", 99, "1200/75", true},
        {"P 1 2,3-4;", K::kHost, "127.0.0.1", 99, "1200/75", true},
        {"T127.0.0.1:2323", K::kHost, "127.0.0.1", 2323, "", false},
        {"127.0.0.1 : 2323", K::kHost, "127.0.0.1", 2323, "", false},
        {"Ttelnet:glasstty.example:6502", K::kHost, "glasstty.example", 6502, "", true},
        {"Ttcp:host.example:23", K::kHost, "host.example", 23, "", false},
        {"T[::1]:23", K::kHost, "::1", 23, "", false},
        {"T5555", K::kNothing, "", 0, "", false},
        {"T555", K::kNothing, "", 0, "", false},
        {"Thost:port", K::kNothing, "", 0, "", false},
        {"Thost:0", K::kNothing, "", 0, "", false},
        {"Thost:65536", K::kNothing, "", 0, "", false},
        {"T,,W", K::kNothing, "", 0, "", false},
    };
    for (const Case& c : cases) {
        const DialTarget target = ResolveDialString(c.dial, profile);
        EXPECT_EQ(target.kind, c.kind) << c.dial;
        EXPECT_EQ(target.host, c.host) << c.dial;
        EXPECT_EQ(target.port, c.port) << c.dial;
        EXPECT_EQ(target.speed, c.speed) << c.dial;
        EXPECT_EQ(target.telnet, c.telnet) << c.dial;
    }
}

TEST(ModemDirectory, TheDemoNumberIsBuiltIn) {
    for (const char* dial : {"T0900-7575", "T09007575", "T0900 7575", "P0900,7575"})
        EXPECT_EQ(ResolveDialString(dial, {}).kind, DialTarget::Kind::kDemo) << dial;
}

}  // namespace
