// PRN's printers on the host: what each [printer] prn form does with a
// printout, and that a failing one is told through DOS errors and counted
// once per printout.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/dos.h"
#include "platform/host/printer/prn_device.h"
#include "platform/machine_test_support.h"

namespace {

namespace fs = std::filesystem;

class PrnDevice : public StartedMachine {
  protected:
    fs::path directory =
        fs::path(testing::TempDir()) /
        ("zl_prn_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::string printer;

    void SetUp() override {
        fs::remove_all(directory);
        fs::create_directories(directory);
        StartedMachine::SetUp();
    }
    void Adjust(MachineProfile& profile) override { profile.printer = printer; }
    void TearDown() override {
        StartedMachine::TearDown();
        fs::remove_all(directory);
    }
    void Restart(const std::string& setting) {
        printer = setting;
        StartedMachine::TearDown();
        StartedMachine::SetUp();
    }
    std::string Path(const std::string& name) const { return (directory / name).string(); }
    std::string Contents(const std::string& name) const {
        std::ifstream file(directory / name, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // One printout of the given pieces; the first error met (kDosOk when none).
    static int Print(std::initializer_list<std::string> pieces) {
        DosHandle handle = -1;
        if (const int error = DosOpen("PRN", DosOpenMode::kCreate, &handle); error != kDosOk) return error;
        int result = kDosOk;
        for (const std::string& piece : pieces) {
            const int error = DosWrite(handle, piece.data(), piece.size());
            if (result == kDosOk) result = error;
        }
        const int closed = DosClose(handle);
        return result != kDosOk ? result : closed;
    }
};

TEST_F(PrnDevice, SettingsNameTheirPrinter) {
    struct Case {
        const char* setting;
        PrinterKind kind;
        const char* argument;
        bool plain = false;
    };
    const Case cases[] = {
        {"picture:out", PrinterKind::kPicture, "out"},
        {"picture:out,plain", PrinterKind::kPicture, "out", true},
        {"picture:,plain", PrinterKind::kPicture, "", true},  // no directory: the profile refuses it
        {"picture:a,plain,plain", PrinterKind::kPicture, "a,plain", true},
        {"file:x,plain", PrinterKind::kFile, "x,plain"},  // only pictures have paper
        {"file:/tmp/x.prn", PrinterKind::kFile, "/tmp/x.prn"},
        {"printer.prn", PrinterKind::kFile, "printer.prn"},
        {"C:\\LPT.TXT", PrinterKind::kFile, "C:\\LPT.TXT"},
        {"command:lp -o raw", PrinterKind::kCommand, "lp -o raw"},
        {"none", PrinterKind::kNone, ""},
        {"", PrinterKind::kDiscard, ""},
    };
    for (const Case& c : cases) {
        const PrinterTarget target = ParsePrinterSetting(c.setting);
        EXPECT_EQ(target.kind, c.kind) << c.setting;
        EXPECT_EQ(target.argument, c.argument) << c.setting;
        EXPECT_EQ(target.plain, c.plain) << c.setting;
    }
}

TEST_F(PrnDevice, AFileGetsEveryPrintoutAppended) {
    std::ofstream(Path("out.prn")) << "earlier|";
    for (const std::string& setting : {"file:" + Path("out.prn"), Path("out.prn")}) {
        Restart(setting);
        EXPECT_EQ(Print({"one ", std::string("\x1BK\x02\x00\xFF\xFF", 6)}), kDosOk);
    }
    EXPECT_EQ(Contents("out.prn"), "earlier|one \x1BK\x02" + std::string(1, '\0') + "\xFF\xFFone \x1BK\x02" +
                                       std::string(1, '\0') + "\xFF\xFF");
    EXPECT_EQ(PrinterFailureCount(), 0u);
}

TEST_F(PrnDevice, ACommandGetsTheRawBytesOnItsInputOnlyWhenSomethingIsPrinted) {
    const std::string bytes("\x1B@\x00\xFFpage's \"text\" $(x) `y`\n", 27);
    Restart("command:cat > '" + Path("got") + "'; echo ran >> '" + Path("runs") + "'");
    DosHandle handle = -1;
    ASSERT_EQ(DosOpen("PRN", DosOpenMode::kCreate, &handle), kDosOk);
    EXPECT_EQ(DosClose(handle), kDosOk);
    EXPECT_FALSE(fs::exists(directory / "runs")) << "started with nothing printed";
    EXPECT_EQ(Print({bytes.substr(0, 5), bytes.substr(5)}), kDosOk);
    EXPECT_EQ(Contents("got"), bytes);
    EXPECT_EQ(Contents("runs"), "ran\n");
    EXPECT_EQ(PrinterFailureCount(), 0u);
}

TEST_F(PrnDevice, AFailingPrinterIsToldAndCountedOncePerPrintout) {
    const std::string cases[] = {
        "none",
        "file:" + Path("missing/out.prn"),
        "file:/dev/full",
        "command:exit 3",
        "command:kill -9 $$",
        "command:" + Path("no-such-program"),
        "command:exec 0<&-; sleep 0.2",  // closes its input without reading it
    };
    for (const std::string& setting : cases) {
        Restart(setting);
        EXPECT_NE(Print({"first ", std::string(100000, 'x'), "third"}), kDosOk) << setting;
        EXPECT_EQ(PrinterFailureCount(), 1u) << setting;
        EXPECT_NE(Print({"again ", std::string(100000, 'x')}), kDosOk) << setting;
        EXPECT_EQ(PrinterFailureCount(), 2u) << setting;
    }
}

// A printer that never takes the printout fails it, instead of holding the
// program up or counting it as printed: a command that never reads its input
// (the printout fits in the pipe) within the command's time, and a FIFO that
// no program reads at once.
TEST_F(PrnDevice, APrinterThatTakesNothingFailsThePrintout) {
    const std::string fifo = Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string setting;
        int mostSeconds;
    };
    const Case cases[] = {{"command:sleep 30", 8}, {"file:" + fifo, 1}};
    for (const Case& c : cases) {
        Restart(c.setting);
        const auto started = std::chrono::steady_clock::now();
        EXPECT_NE(Print({"a short page"}), kDosOk) << c.setting;
        EXPECT_EQ(PrinterFailureCount(), 1u) << c.setting;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(c.mostSeconds))
            << c.setting;
    }
}

TEST_F(PrnDevice, TwoHandlesShareOnePrintout) {
    Restart("file:" + Path("out.prn"));
    DosHandle first = -1, second = -1;
    ASSERT_EQ(DosOpen("PRN", DosOpenMode::kCreate, &first), kDosOk);
    ASSERT_EQ(DosOpen("LPT1", DosOpenMode::kCreate, &second), kDosOk);
    EXPECT_EQ(DosWrite(first, "a", 1), kDosOk);
    EXPECT_EQ(DosClose(first), kDosOk);
    EXPECT_EQ(DosWrite(second, "b", 1), kDosOk);
    EXPECT_EQ(DosClose(second), kDosOk);
    EXPECT_EQ(Contents("out.prn"), "ab");
}

}  // namespace
