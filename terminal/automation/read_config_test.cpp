// Reading "Zandloop.CFG": what each kind of line stores, and what a bad line reports.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/machine.h"
#include "terminal/automation/read_config.h"

namespace {

using namespace std::string_literals;

struct ReadConfigTest : testing::Test {
    // One file per test: CTest runs the tests of this binary side by side.
    std::string path =
        testing::TempDir() + "zl_" + testing::UnitTest::GetInstance()->current_test_info()->name() + ".cfg";

    void SetUp() override {
        MachineProfile profile;
        for (std::string& com : profile.com) com.clear();
        profile.output           = DisplayOutput::kHeadless;
        profile.runtimeDirectory = testing::TempDir() + "zl_config_runtime";
        MachineStart(profile);
    }
    void TearDown() override {
        std::remove(path.c_str());
        MachineStop();
    }
    void WriteFile(const std::vector<std::string>& lines, const char* lineEnd = "\r\n") {
        std::ofstream file(path, std::ios::binary);
        for (const std::string& line : lines) file << line << lineEnd;
    }
    // Reads the file; returns what was written on the console.
    std::string Read(bool* anyError = nullptr) {
        testing::internal::CaptureStdout();
        const bool bad = ReadConfigFile(path);
        if (anyError) *anyError = bad;
        return testing::internal::GetCapturedStdout();
    }
};

void ExpectDefaults() {
    EXPECT_EQ(PhoneBook.count, 0);
    for (const std::string& s : ModemStrings) EXPECT_EQ(s, "");
    for (const std::string& s : ModemResponses.reply) EXPECT_EQ(s, "");
    EXPECT_EQ(ModemResponses.busyCount, 8);
    for (const std::string& s : FunctionKeyTexts) EXPECT_EQ(s, "");
    EXPECT_EQ(PrinterCodes.graphicsCommand, "\x1BK*LEN*\0"s);
    EXPECT_EQ(PrinterCodes.graphicsCommand.size(), 8u);
    EXPECT_EQ(PrinterCodes.thirdLineFeed, "\x1BJ\x0C\x0D");
    EXPECT_EQ(PrinterCodes.twoThirdsLineFeed, "\x1BJ\x18\x0D");
    EXPECT_EQ(PrinterCodes.lineFeed, "\x0A\x0D");
}

TEST_F(ReadConfigTest, CommentsAndEmptyLinesLeaveEveryDefault) {
    WriteFile(
        {"* Zandloop configuration", "", "     ", "   * indented comment = with equals", "*NUMMER X=1"});
    PhoneBook.count = 3;  // left over from before: the defaults are set again
    bool bad        = true;
    EXPECT_EQ(Read(&bad), "");
    EXPECT_FALSE(bad);
    ExpectDefaults();
}

TEST_F(ReadConfigTest, MissingFileIsNoErrorAndLeavesTheDefaults) {
    ModemStrings[kModemInit] = "ATZ";
    bool bad                 = true;
    EXPECT_EQ(Read(&bad), "");  // nothing written, the file was never made
    EXPECT_FALSE(bad);
    ExpectDefaults();
}

struct StoreCase {
    std::string line;
    std::string* (*where)();
    std::string stored;
};

std::string* Name1() { return &PhoneBook.entry[1].name; }
std::string* Number1() { return &PhoneBook.entry[1].number; }
template <int i>
std::string* Modem() {
    return &ModemStrings[i];
}
template <int i>
std::string* Reply() {
    return &ModemResponses.reply[i];
}
template <int i>
std::string* Key() {
    return &FunctionKeyTexts[i];
}
std::string* Graf() { return &PrinterCodes.graphicsCommand; }
std::string* Third() { return &PrinterCodes.thirdLineFeed; }
std::string* TwoThirds() { return &PrinterCodes.twoThirdsLineFeed; }
std::string* Lf() { return &PrinterCodes.lineFeed; }

TEST_F(ReadConfigTest, EachGoodLineStoresItsValue) {
    const StoreCase cases[] = {
        // The phone book: the name upper-cased and cut to 8, the number keeps its dashes.
        {"nummer demo=0-6-1234", Name1, "DEMO"},
        {"nummer demo=0-6-1234", Number1, "0-6-1234"},
        {"   NUMMER    Telstar=6502", Name1, "TELSTAR"},
        {"NUMMER Telstar = 6502", Name1, "TELSTAR "},  // spaces before "=" belong to the key
        {"NUMMER Telstar = 6502", Number1, " 6502"},   // and after it to the value
        {"NUMMER Verylongname=1", Name1, "VERYLONG"},
        {"NUMMER X=" + std::string(35, '9'), Number1, std::string(30, '9')},
        // Modem strings and replies; the value keeps its case, the key does not matter.
        {"MODEM INIT=ATZ^M", Modem<kModemInit>, "ATZ\r"},
        {"modem init=atz^M", Modem<kModemInit>, "atz\r"},
        {"MODEM VOOR=ATDT", Modem<kModemVoor>, "ATDT"},
        {"MODEM STREEP=,", Modem<kModemStreep>, ","},
        {"MODEM NA=^M", Modem<kModemNa>, "\r"},
        {"MODEM HANGOP=--+++--ATH^M", Modem<kModemHangOp>, "--+++--ATH\r"},
        {"MODEM RESET=ATZ^", Modem<kModemReset>, "ATZ "},
        {"MODEM VOOR=^^M", Modem<kModemVoor>, "^M"},
        {"MODEM INIT=" + std::string(45, 'A'), Modem<kModemInit>, std::string(40, 'A')},
        {"MODEM INIT=A=B", Modem<kModemInit>, "A=B"},  // only the first "=" separates
        {"MODEM 300=CONNECT", Reply<1>, "CONNECT"},
        {"MODEM 1200=CONNECT 1200", Reply<2>, "CONNECT 1200"},
        {"MODEM 2400=CONNECT 2400", Reply<3>, "CONNECT 2400"},
        {"MODEM 4800=CONNECT 4800", Reply<4>, "CONNECT 4800"},
        {"MODEM 9600=CONNECT 9600", Reply<5>, "CONNECT 9600"},
        {"MODEM 75s=CONNECT 1200/75", Reply<6>, "CONNECT 1200/75"},
        {"MODEM 75E=x", Reply<7>, "x"},
        {"MODEM 75C=y", Reply<8>, "y"},
        {"MODEM BEZET=BUSY", Reply<9>, "BUSY"},
        // Function keys: the number straight after F, or after spaces.
        {"SHIFT F10=*0#", Key<10>, "*0#"},
        {"SHIFT F 3=*3#", Key<3>, "*3#"},
        {"shift f1=Hello World", Key<1>, "Hello World"},
        {"SHIFT F01=x", Key<1>, "x"},
        // Printer codes.
        {"PRINTER GRAFCMD=^[L*LEN*^@", Graf, "\x1BL*LEN*\0"s},
        {"printer 1/3lf=^[J^D^M", Third, "\x1BJ\x04\r"},
        {"PRINTER 2/3LF=^[J^H^M", TwoThirds, "\x1BJ\x08\r"},
        {"PRINTER LF=^M^J", Lf, "\r\n"},
        {"PRINTER LF=" + std::string(25, 'z'), Lf, std::string(20, 'z')},
        {"PRINTER LF=", Lf, ""},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.line);
        WriteFile({c.line});
        bool bad = true;
        EXPECT_EQ(Read(&bad), "");
        EXPECT_FALSE(bad);
        EXPECT_EQ(*c.where(), c.stored);
    }
}

TEST_F(ReadConfigTest, PhoneBookFillsInFileOrderUpToNine) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 10; ++i) lines.push_back("NUMMER N" + std::to_string(i) + "=" + std::to_string(i));
    WriteFile(lines, "\n");
    bool bad                  = false;
    const std::string console = Read(&bad);
    EXPECT_TRUE(bad);
    EXPECT_EQ(console, "NUMMER N10=10\nSorry, maximaal 9 telefoonnummers\n");
    ASSERT_EQ(PhoneBook.count, 9);
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(PhoneBook.entry[i].name, "N" + std::to_string(i));
        EXPECT_EQ(PhoneBook.entry[i].number, std::to_string(i));
    }
}

TEST_F(ReadConfigTest, FourBusyRepliesAndTheFifthIsRefused) {
    WriteFile({"MODEM BEZET=BUSY", "MODEM BEZET=NO ANSWER", "MODEM BEZET=NO CARRIER",
               "MODEM BEZET=NO DIALTONE", "MODEM BEZET=FIFTH", "MODEM INIT=ATZ", "MODEM INIT=ATZ2"});
    bool bad = false;
    EXPECT_EQ(Read(&bad), "MODEM BEZET=FIFTH\nSorry, maximaal 4 BEZET strings mogelijk\n");
    EXPECT_TRUE(bad);
    EXPECT_EQ(ModemResponses.busyCount, 12);
    EXPECT_EQ(ModemResponses.reply[9], "BUSY");
    EXPECT_EQ(ModemResponses.reply[10], "NO ANSWER");
    EXPECT_EQ(ModemResponses.reply[11], "NO CARRIER");
    EXPECT_EQ(ModemResponses.reply[12], "NO DIALTONE");
    EXPECT_EQ(ModemStrings[kModemInit], "ATZ2");  // set again: the last one stands
}

struct BadLineCase {
    std::string line;
    std::string message;
};

TEST_F(ReadConfigTest, BadLinesAreReportedWithTheirMessage) {
    const std::string unknown  = "onbekend CONFIG commando";
    const std::string noKey    = "Geen \"=\" of niets voor de \"=\"";
    const std::string modem    = "Onbekend \"MODEM=\" commando";
    const std::string function = "Fout in funktietoets nummer (1..10)";
    const BadLineCase cases[]  = {
         {"nummer demo 1234", unknown},  // no "=": nothing upper-cased, no keyword
         {"NUMMERdemo=1234", unknown},   // the space after NUMMER is part of the keyword
         {"MODEMINIT=ATZ", unknown},
         {"PRINTERLF=x", unknown},
         {"SHIFTF1=x", unknown},
         {"TELEFOON demo=1", unknown},  // "=" but no keyword
         {"=", unknown},
         {"NUMMER    =1234", noKey},  // only spaces before "="
         {"NUMMER demo", noKey},
         {"MODEM =ATZ", noKey},
         {"SHIFT F=x", noKey},
         {"PRINTER LF", noKey},
         {"MODEM INIT =ATZ", modem},  // the key is INIT and a space
         {"MODEM DIAL=ATD", modem},
         {"MODEM 75=x", modem},
         {"MODEM  1200 =x", modem},
         {"SHIFT F0=x", function},
         {"SHIFT F11=x", function},
         {"SHIFT F10 =x", function},
         {"SHIFT F1a=x", function},
         {"SHIFT F-1=x", function},
         {"SHIFT F99999999999=x", function},
         {"PRINTER FF=^L", "Onbekend PRINTER config commando"},
         {"PRINTER LF =x", "Onbekend PRINTER config commando"},
    };
    for (const BadLineCase& c : cases) {
        SCOPED_TRACE(c.line);
        WriteFile({"* a comment", c.line, ""});
        bool bad = false;
        EXPECT_EQ(Read(&bad), c.line + "\n" + c.message + "\n");
        EXPECT_TRUE(bad);
    }
}

TEST_F(ReadConfigTest, LongLinesAreReadAsTheirFirst80Characters) {
    const std::string longLine = "SHIFT F1=" + std::string(71, 'a');  // 80 characters
    WriteFile({longLine + "TAIL", "xyz" + std::string(90, 'b')});
    const std::string console = Read();
    EXPECT_EQ(FunctionKeyTexts[1], std::string(71, 'a'));
    EXPECT_EQ(console, "xyz" + std::string(77, 'b') + "\nonbekend CONFIG commando\n");
}

std::string Escaped(const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

TEST_F(ReadConfigTest, FileWithBadLinesIsReportedWholeAndEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    WriteFile({"* phone book", "NUMMER demo=1", "NUMMER =2", "MODEM INIT =ATZ", "MODEM NA=^M", "SHIFT F11=x",
               "kleur=rood", "PRINTER FF=x", "* end"});
    const std::vector<std::string> expected = {
        "NUMMER =2",
        "Geen \"=\" of niets voor de \"=\"",
        "MODEM INIT =ATZ",
        "Onbekend \"MODEM=\" commando",
        "SHIFT F11=x",
        "Fout in funktietoets nummer (1..10)",
        "kleur=rood",
        "onbekend CONFIG commando",
        "PRINTER FF=x",
        "Onbekend PRINTER config commando",
        "Corrigeer de fouten in " + path + " en start opnieuw",
    };
    std::string pattern = "^";
    for (const std::string& line : expected) pattern += Escaped(line) + "\r?\n";
    pattern += "$";
    EXPECT_EXIT(
        {
            ConsoleUseStandardError(true);
            ReadConfig(path);
        },
        testing::ExitedWithCode(0), pattern);
}

TEST_F(ReadConfigTest, GoodFileReturnsNormally) {
    WriteFile({"NUMMER demo=1", "MODEM INIT=ATZ^M"});
    testing::internal::CaptureStdout();
    ReadConfig(path);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(PhoneBook.count, 1);
}

}  // namespace

namespace {

// The sample configuration shipped in data/ reads without a message.
TEST_F(ReadConfigTest, ShippedSampleConfigurationReadsCleanly) {
    bool bad = true;
    testing::internal::CaptureStdout();
    bad = ReadConfigFile(ZL_SOURCE_DIR "/data/Zandloop.CFG");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(bad);
    ASSERT_GE(PhoneBook.count, 1);
    EXPECT_EQ(PhoneBook.entry[1].name, "DEMO");
    EXPECT_FALSE(ModemStrings[kModemInit].empty());
    EXPECT_EQ(ModemStrings[kModemVoor], "ATDT");
    EXPECT_EQ(ModemResponses.reply[2], "CONNECT 1200\r");
    EXPECT_EQ(ModemResponses.reply[6], "CONNECT 1200/75");
    EXPECT_EQ(ModemResponses.busyCount, 12);
    EXPECT_EQ(FunctionKeyTexts[1], "*0_");
    EXPECT_EQ(PrinterCodes.graphicsCommand, "\x1BK*LEN*\0"s);
}

}  // namespace
