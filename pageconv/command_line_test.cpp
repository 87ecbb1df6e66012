// The command line: which parameters are switches, with "/" as well as "-",
// and which are names (a path that starts with "/" among them).
#include "pageconv/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Scan {
    std::vector<std::string> names;
    ConversionSettings settings;
    bool unknownSwitch = false;
};

Scan ScanAll(std::vector<std::string> parameters) {
    ConverterCommandLine commandLine;
    commandLine.parameters = std::move(parameters);
    Scan scan;
    for (;;) {
        std::string name;
        if (NextName(commandLine, false, &name) != ScanResult::kName) {
            scan.unknownSwitch = true;
            break;
        }
        if (name.empty()) break;
        scan.names.push_back(name);
    }
    scan.settings = commandLine.settings;
    return scan;
}

TEST(CommandLine, TakesAPathFromTheRootAsAName) {
    const Scan scan = ScanAll({"in.ZLP", "/home/me/out.txt"});
    EXPECT_EQ(scan.names, (std::vector<std::string>{"in.ZLP", "/home/me/out.txt"}));
    EXPECT_EQ(scan.settings.mode, ConversionMode::kBox);
    EXPECT_EQ(ScanAll({"/ab", "/x/y"}).names, (std::vector<std::string>{"/ab", "/x/y"}));
}

TEST(CommandLine, TakesSlashAndOneLetterAsASwitch) {
    Scan scan = ScanAll({"/x", "in", "/e", "/u"});
    EXPECT_EQ(scan.names, std::vector<std::string>{"in"});
    EXPECT_EQ(scan.settings.mode, ConversionMode::kExpanded);
    EXPECT_TRUE(scan.settings.noEndOfLine);
    EXPECT_TRUE(scan.settings.utf8);

    scan = ScanAll({"/B*", "in"});
    EXPECT_EQ(scan.settings.mode, ConversionMode::kBlock);
    EXPECT_EQ(scan.settings.blockCharacter, '*');
    scan = ScanAll({"in", "/b"});
    EXPECT_EQ(scan.settings.blockCharacter, 0xDB);
    scan = ScanAll({"/A", "-X", "in"});
    EXPECT_EQ(scan.settings.mode, ConversionMode::kExpanded);
    EXPECT_FALSE(scan.settings.colourOutput);
    EXPECT_TRUE(ScanAll({"-U"}).settings.utf8);
}

TEST(CommandLine, RefusesAnUnknownSwitchAndALoneSlash) {
    for (const char* parameter : {"/Q", "/", "-", "-home", "/q"}) {
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        EXPECT_TRUE(ScanAll({"in", parameter}).unknownSwitch) << parameter;
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
    }
}

}  // namespace
