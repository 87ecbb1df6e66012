#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/dos.h"
#include "platform/dos/dos_short_names.h"
#include "platform/host/host.h"
#include "platform/machine_test_support.h"

namespace {

namespace fs = std::filesystem;

// A machine whose current directory is a fresh temporary directory.
class DosFiles : public StartedMachine {
  protected:
    void Adjust(MachineProfile& profile) override {
        directory = NewScratchDirectory(std::string("zl-dos-") +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        before    = fs::current_path();
        fs::current_path(directory);
        profile.printer = "printer.prn";
    }
    void TearDown() override {
        StartedMachine::TearDown();
        fs::current_path(before);
        fs::remove_all(directory);
    }
    static void Make(const std::string& path, const std::string& contents) {
        fs::create_directories(fs::path(path).parent_path().empty() ? "." : fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << contents;
    }
    static std::string Contents(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    fs::path directory, before;
};

TEST_F(DosFiles, ExistingNamesAreFoundWhateverTheirCase) {
    Make("Pages/Viditel.ZLP", "page");
    struct Case {
        const char* dosName;
        const char* hostPath;
    };
    const Case cases[] = {
        {"PAGES\\VIDITEL.ZLP", "Pages/Viditel.ZLP"},  {"c:pages\\viditel.zlp", "Pages/Viditel.ZLP"},
        {"C:PAGES/viditel.ZLP", "Pages/Viditel.ZLP"}, {"pages\\.\\Viditel.zlp", "Pages/Viditel.ZLP"},
        {"PAGES\\NEW.ZLP", "Pages/NEW.ZLP"},  // a new file keeps the name as written
        {"NOWHERE\\X.ZLP", "NOWHERE/X.ZLP"},
    };
    for (const Case& c : cases) EXPECT_EQ(DosHostPath(c.dosName), c.hostPath) << c.dosName;
    DosHandle handle = -1;
    ASSERT_EQ(DosOpen("pages\\VIDITEL.zlp", DosOpenMode::kRead, &handle), kDosOk);
    char bytes[8] = {};
    size_t got    = 0;
    EXPECT_EQ(DosRead(handle, bytes, sizeof bytes, &got), kDosOk);
    EXPECT_EQ(std::string(bytes, got), "page");
    EXPECT_EQ(DosClose(handle), kDosOk);
    EXPECT_TRUE(DosFileExists("PAGES\\viditel.ZLP"));
    EXPECT_FALSE(DosFileExists("PAGES"));
}

TEST_F(DosFiles, ErrorNumbersAreThoseOfDos) {
    Make("here/file.txt", "x");
    fs::create_directories("dir");
    DosHandle handle = 0;
    EXPECT_EQ(DosOpen("MISSING.TXT", DosOpenMode::kRead, &handle), kDosFileNotFound);
    EXPECT_EQ(handle, -1);
    EXPECT_EQ(DosOpen("HERE\\MISSING.TXT", DosOpenMode::kRead, &handle), kDosFileNotFound);
    EXPECT_EQ(DosOpen("NOWHERE\\FILE.TXT", DosOpenMode::kRead, &handle), kDosPathNotFound);
    EXPECT_EQ(DosOpen("NOWHERE\\FILE.TXT", DosOpenMode::kCreate, &handle), kDosPathNotFound);
    EXPECT_EQ(DosOpen("MISSING.TXT", DosOpenMode::kAppend, &handle), kDosFileNotFound);
    EXPECT_EQ(DosOpen("DIR", DosOpenMode::kRead, &handle), kDosAccessDenied);
    EXPECT_EQ(DosDelete("MISSING.TXT"), kDosFileNotFound);
    EXPECT_EQ(DosDelete("DIR"), kDosAccessDenied);
    EXPECT_EQ(DosClose(17), kDosInvalidHandle);
    EXPECT_EQ(DosClose(-1), kDosInvalidHandle);
    fs::permissions("here/file.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    if (!HostWritable("here/file.txt")) {  // root writes it all the same
        EXPECT_EQ(DosOpen("HERE\\FILE.TXT", DosOpenMode::kReadWrite, &handle), kDosAccessDenied);
        EXPECT_EQ(DosOpen("HERE\\FILE.TXT", DosOpenMode::kCreate, &handle), kDosAccessDenied);
    }
    ASSERT_EQ(DosOpen("HERE\\FILE.TXT", DosOpenMode::kRead, &handle), kDosOk);
    EXPECT_EQ(DosWrite(handle, "y", 1), kDosAccessDenied);
    DosClose(handle);
}

TEST_F(DosFiles, RenameReplacesAFileButNeverADirectory) {
    Make("new.tmp", "fresh");
    Make("here/old.dat", "old");
    fs::create_directories("dir");
    EXPECT_EQ(DosRename("NEW.TMP", "HERE\\OLD.DAT"), kDosOk);
    EXPECT_EQ(Contents("here/old.dat"), "fresh") << "the existing file of that name is replaced";
    EXPECT_FALSE(fs::exists("new.tmp"));
    Make("new.tmp", "again");
    EXPECT_EQ(DosRename("NEW.TMP", "DIR"), kDosAccessDenied);
    EXPECT_EQ(DosRename("NEW.TMP", "NOWHERE\\X"), kDosPathNotFound);
    EXPECT_EQ(DosRename("MISSING", "X"), kDosFileNotFound);
    EXPECT_EQ(DosRename("NEW.TMP", "NUL"), kDosAccessDenied);
    EXPECT_EQ(Contents("new.tmp"), "again");
}

TEST_F(DosFiles, RunningOutOfHandles) {
    Make("a.txt", "a");
    std::vector<DosHandle> open;
    DosHandle handle = -1;
    int result       = kDosOk;
    while ((result = DosOpen("A.TXT", DosOpenMode::kRead, &handle)) == kDosOk) open.push_back(handle);
    EXPECT_EQ(result, kDosTooManyOpenFiles);
    EXPECT_GT(open.size(), 8u);
    for (DosHandle h : open) DosClose(h);
    EXPECT_EQ(DosOpen("A.TXT", DosOpenMode::kRead, &handle), kDosOk);
    DosClose(handle);
}

TEST_F(DosFiles, CreateWriteSeekReadAndAppend) {
    DosHandle handle = -1;
    ASSERT_EQ(DosOpen("RECORDS.DAT", DosOpenMode::kCreate, &handle), kDosOk);
    EXPECT_EQ(DosWrite(handle, "0123456789", 10), kDosOk);
    uint32_t size = 0, position = 0;
    EXPECT_EQ(DosFileSize(handle, &size), kDosOk);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(DosSeek(handle, 4), kDosOk);
    char bytes[3] = {};
    size_t got    = 0;
    EXPECT_EQ(DosRead(handle, bytes, 3, &got), kDosOk);
    EXPECT_EQ(std::string(bytes, got), "456");
    EXPECT_EQ(DosTell(handle, &position), kDosOk);
    EXPECT_EQ(position, 7u);
    EXPECT_EQ(DosWrite(handle, "AB", 2), kDosOk);  // a write after a read, at the read position
    EXPECT_EQ(DosRead(handle, bytes, 3, &got), kDosOk);
    EXPECT_EQ(std::string(bytes, got), "9");
    EXPECT_TRUE(DosEof(handle));
    EXPECT_EQ(DosClose(handle), kDosOk);
    EXPECT_EQ(Contents("RECORDS.DAT"), "0123456AB9");

    ASSERT_EQ(DosOpen("records.dat", DosOpenMode::kAppend, &handle), kDosOk);
    DosSeek(handle, 0);
    EXPECT_EQ(DosWrite(handle, "!", 1), kDosOk);
    EXPECT_EQ(DosRead(handle, bytes, 1, &got), kDosAccessDenied);
    DosClose(handle);
    EXPECT_EQ(Contents("RECORDS.DAT"), "0123456AB9!");

    // Creating an existing file in another letter case truncates that file.
    ASSERT_EQ(DosOpen("Records.Dat", DosOpenMode::kCreate, &handle), kDosOk);
    DosClose(handle);
    EXPECT_EQ(Contents("RECORDS.DAT"), "");
    EXPECT_FALSE(fs::exists("Records.Dat") && !fs::equivalent("Records.Dat", "RECORDS.DAT"));
    EXPECT_EQ(DosDelete("records.DAT"), kDosOk);
    EXPECT_FALSE(fs::exists("RECORDS.DAT"));
}

TEST_F(DosFiles, ReadLineDropsCarriageReturnsAndStopsAtCtrlZ) {
    Make("Zandloop.CFG", "NUMMER 1\r\nplain\n\r\nlast without end\x1A"
                         "after the end\n");
    DosHandle handle = -1;
    ASSERT_EQ(DosOpen("ZANDLOOP.CFG", DosOpenMode::kRead, &handle), kDosOk);
    std::string line;
    const char* expected[] = {"NUMMER 1", "plain", "", "last without end"};
    for (const char* want : expected) {
        ASSERT_EQ(DosReadLine(handle, &line), kDosOk);
        EXPECT_EQ(line, want);
    }
    EXPECT_TRUE(DosEof(handle));
    EXPECT_EQ(DosReadLine(handle, &line), kDosReadFault);
    DosClose(handle);

    Make("two.txt", "a\nb");
    ASSERT_EQ(DosOpen("TWO.TXT", DosOpenMode::kRead, &handle), kDosOk);
    EXPECT_EQ(DosReadLine(handle, &line), kDosOk);
    EXPECT_FALSE(DosEof(handle));
    EXPECT_EQ(DosReadLine(handle, &line), kDosOk);
    EXPECT_EQ(line, "b");
    EXPECT_TRUE(DosEof(handle));
    EXPECT_EQ(DosReadLine(handle, &line), kDosReadFault);
    DosClose(handle);
}

TEST_F(DosFiles, DevicesOpenByNameInAnyDirectory) {
    struct Case {
        const char* name;
        uint16_t information;
    };
    const Case cases[] = {{"NUL", 0x84}, {"c:\\temp\\nul.txt", 0x84},
                          {"CON", 0x83}, {"con:", 0x83},
                          {"PRN", 0x80}, {"LPT1", 0x80}};
    for (const Case& c : cases) {
        DosHandle handle = -1;
        ASSERT_EQ(DosOpen(c.name, DosOpenMode::kCreate, &handle), kDosOk) << c.name;
        uint16_t information = 0;
        EXPECT_EQ(DosDeviceInformation(handle, &information), kDosOk);
        EXPECT_EQ(information, c.information) << c.name;
        DosClose(handle);
    }
    EXPECT_FALSE(fs::exists("NUL"));
    EXPECT_FALSE(fs::exists("nul.txt"));
}

TEST_F(DosFiles, PrnAppendsToThePrinterFile) {
    Make("printer.prn", "earlier ");
    for (const char* text : {"page one ", "page two"}) {
        DosHandle handle = -1;
        ASSERT_EQ(DosOpen("PRN", DosOpenMode::kCreate, &handle), kDosOk);
        EXPECT_EQ(DosWrite(handle, text, std::strlen(text)), kDosOk);
        size_t got = 0;
        char byte  = 0;
        EXPECT_EQ(DosRead(handle, &byte, 1, &got), kDosAccessDenied);
        DosClose(handle);
    }
    EXPECT_EQ(Contents("printer.prn"), "earlier page one page two");
}

TEST_F(DosFiles, NulSwallowsWritesAndReadsNothing) {
    DosHandle handle = -1;
    ASSERT_EQ(DosOpen("NUL", DosOpenMode::kReadWrite, &handle), kDosOk);
    EXPECT_EQ(DosWrite(handle, "gone", 4), kDosOk);
    char byte  = 0;
    size_t got = 7;
    EXPECT_EQ(DosRead(handle, &byte, 1, &got), kDosOk);
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(DosEof(handle));
    std::string line;
    EXPECT_EQ(DosReadLine(handle, &line), kDosReadFault);
    DosClose(handle);
}

TEST_F(DosFiles, StandardOutputIntoAFileKeepsTheBytes) {
    // With stdout not a terminal (ctest), code page 437 bytes go out unchanged.
    if (HostStreamIsTerminal(stdout)) GTEST_SKIP() << "stdout is a terminal";
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(DosWrite(kDosStandardOutput, "\x89\xDB", 2), kDosOk);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\x89\xDB");
}

struct FindCase {
    const char* mask;
    uint8_t attributes;
    std::vector<std::string> found;
};

TEST_F(DosFiles, FindFirstAndNextMatchAsDosDoes) {
    for (const char* name : {"Page1.zlp", "PAGE2.ZLP", "script.zls", "abc.txt", "axc", "ac.txt", "README",
                             "long-name.zlp", "x.zlpx", "sub/inner.zlp"})
        Make(name, "data");
    fs::create_directories("Dir.ZLP");
    const FindCase cases[] = {
        // Long names come by their short names, and the search sees only those.
        {"*.ZLP", 0, {"LONG-N~1.ZLP", "PAGE1.ZLP", "PAGE2.ZLP", "X~1.ZLP"}},
        {"*.zlp", kDosAttrDirectory, {"DIR.ZLP", "LONG-N~1.ZLP", "PAGE1.ZLP", "PAGE2.ZLP", "X~1.ZLP"}},
        {"*.ZL?", 0, {"LONG-N~1.ZLP", "PAGE1.ZLP", "PAGE2.ZLP", "SCRIPT.ZLS", "X~1.ZLP"}},
        {"A?C.*", 0, {"ABC.TXT", "AXC"}},
        {"A?.*", 0, {"AC.TXT"}},
        {"*", 0, {"AXC", "README"}},
        {"*.*",
         0,
         {"ABC.TXT", "AC.TXT", "AXC", "LONG-N~1.ZLP", "PAGE1.ZLP", "PAGE2.ZLP", "README", "SCRIPT.ZLS",
          "X~1.ZLP"}},
        {"*.*",
         kDosAttrDirectory,
         {".", "..", "ABC.TXT", "AC.TXT", "AXC", "DIR.ZLP", "LONG-N~1.ZLP", "PAGE1.ZLP", "PAGE2.ZLP",
          "README", "SCRIPT.ZLS", "SUB",
          "X~1.ZLP"}},  // a subdirectory of the host's, so "." and ".." come too
        {"PAGE?.ZLP", 0, {"PAGE1.ZLP", "PAGE2.ZLP"}},
        {"P*1.ZLP", 0, {"PAGE1.ZLP", "PAGE2.ZLP"}},  // "*" fills the rest of the name part
        {"PAGE1.ZLPX", 0, {"PAGE1.ZLP"}},            // DOS reads 3 characters of a mask's extension
        {"SUB\\*.*", kDosAttrDirectory, {".", "..", "INNER.ZLP"}},
        {"sub/*.ZLP", 0, {"INNER.ZLP"}},
        {"*.BAT", 0, {}},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.mask);
        DosFindState state;
        std::vector<std::string> found;
        int result = DosFindFirst(c.mask, c.attributes, &state);
        while (result == kDosOk) {
            found.push_back(state.name);
            if (state.name == "DIR.ZLP" || state.name == "SUB" || state.name == "." || state.name == "..")
                EXPECT_EQ(state.attribute & kDosAttrDirectory, kDosAttrDirectory);
            else EXPECT_EQ(state.size, 4u);
            result = DosFindNext(&state);
        }
        EXPECT_EQ(result, kDosNoMoreFiles);
        EXPECT_EQ(found, c.found);
    }
    DosFindState state;
    EXPECT_EQ(DosFindFirst("NOWHERE\\*.*", 0, &state), kDosPathNotFound);
}

TEST_F(DosFiles, LongHostNamesHaveShortNamesThatOpenThem) {
    struct Case {
        const char* host;
        const char* dos;
    };
    const Case cases[] = {
        {"report-for-the-month.zlp", "REPORT~1.ZLP"},  // numbered in the long names' order
        {"report-for-the-week.zlp", "REPORT~2.ZLP"},
        {"REPORT~3.ZLP", "REPORT~3.ZLP"},             // a real name keeps its own
        {"report-for-the-year.zlp", "REPORT~4.ZLP"},  // and its number is passed over
        {"my pages.zlp", "MYPAGE~1.ZLP"},             // spaces left out
        {"a+b.zlp", "A_B~1.ZLP"},                     // signs DOS forbids become "_"
        {"v1.2.zlp", "V12~1.ZLP"},                    // the extension is after the last full stop
        {"notes.text", "NOTES~1.TEX"},
        {"Short.Zlp", "SHORT.ZLP"},
    };
    for (const Case& c : cases) Make(c.host, c.host);
    std::vector<std::string> hostNames;
    for (const Case& c : cases) hostNames.push_back(c.host);
    std::map<std::string, std::string> dosOf;
    for (const DosDirectoryName& name : DosNamesOf(hostNames)) dosOf[name.host] = name.dos;
    for (const Case& c : cases) {
        EXPECT_EQ(dosOf[c.host], c.dos) << c.host;
        DosHandle handle = -1;
        ASSERT_EQ(DosOpen(std::string("c:") + c.dos, DosOpenMode::kRead, &handle), kDosOk) << c.dos;
        std::string line;
        EXPECT_EQ(DosReadLine(handle, &line), kDosOk);
        EXPECT_EQ(line, c.host) << c.dos << " opens its own file";
        DosClose(handle);
    }
}

TEST_F(DosFiles, DotNamesAreHiddenAndPermissionsSayReadOnly) {
    Make(".secret.zlp", "data");
    Make("open.zlp", "data");
    Make("locked.zlp", "data");
    fs::permissions("locked.zlp", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    auto found = [](uint8_t attributes) {
        std::map<std::string, uint8_t> entries;
        DosFindState state;
        for (int result = DosFindFirst("*.ZLP", attributes, &state); result == kDosOk;
             result     = DosFindNext(&state))
            entries[state.name] = state.attribute;
        return entries;
    };
    const auto plain = found(0);
    EXPECT_EQ(plain.size(), 2u) << "hidden names come only when asked for";
    EXPECT_EQ(plain.at("OPEN.ZLP"), kDosAttrArchive);
    EXPECT_EQ(plain.at("LOCKED.ZLP"), kDosAttrArchive | kDosAttrReadOnly);
    const auto all = found(0x3F);
    ASSERT_EQ(all.count("SECRET~1.ZLP"), 1u);
    EXPECT_EQ(all.at("SECRET~1.ZLP"), kDosAttrArchive | kDosAttrHidden);
}

TEST(DosMask, EightThreeMatching) {
    struct Case {
        const char* name;
        const char* mask;
        bool matches;
    };
    const Case cases[] = {
        {"PAGE.ZLP", "*.ZLP", true}, {"page.zlp", "*.ZLP", true}, {"PAGE.ZLS", "*.ZLP", false},
        {"PAGE", "*.*", true},       {"PAGE", "*", true},         {"PAGE.ZLP", "*", false},
        {"ABC", "A?C.*", true},      {"AC", "A?C.*", false},      {"AB", "AB?", true},
        {"ABCD", "A?C", false},      {"ABC.D", "A?C.?", true},    {"ABC.DE", "A?C.?", false},
        {".", "*.*", true},          {"..", "*.*", true},         {"X.ZL", "*.ZL?", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DosNameMatchesMask(c.name, c.mask), c.matches) << c.name << " " << c.mask;
}

}  // namespace
