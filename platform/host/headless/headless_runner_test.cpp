#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/dos.h"
#include "platform/host/host.h"
#include "platform/keyboard.h"
#include "platform/machine_test_support.h"
#include "platform/speaker.h"
#include "platform/timer.h"

namespace {

namespace fs = std::filesystem;

class Headless : public StartedMachine {
  protected:
    void Adjust(MachineProfile& profile) override {
        profile.keyScript  = script;
        profile.reportFile = report;
    }
    const char* script = "";
    std::string report;
};

class ScriptedKeys : public Headless {
  protected:
    ScriptedKeys() { script = "hi{ENTER}{CLOCK +5000}{F1}"; }
};

TEST_F(ScriptedKeys, KeysAreHandedOverOnlyWhenAskedFor) {
    EXPECT_TRUE(BiosKeyWaiting());  // the program asks: 'h' is handed over
    EXPECT_TRUE(BiosKeyWaiting());  // still the same key: nothing more is typed
    EXPECT_EQ(BiosReadKey(), 0x2368);
    EXPECT_EQ(BiosReadKey(), 0x1769);
    EXPECT_EQ(BiosReadKey(), 0x1C0D);
    const uint64_t before = MachineMicroseconds();
    EXPECT_EQ(BiosReadKey(), 0x3B00);
    EXPECT_GE(MachineMicroseconds() - before, 5000000u);  // {CLOCK +5000} came before F1
    EXPECT_EQ(BiosReadKey(), 0x2D00);                     // the script ran out: ALT-X
    EXPECT_EQ(BiosReadKey(), 0x011B);
}

// A key script drives a window too; a window without a script is left to the person.
class ScriptAndOutput : public StartedMachine {
  protected:
    void Adjust(MachineProfile& profile) override {
        profile.output    = DisplayOutput::kWindow;
        profile.keyScript = script;
    }
    const char* script = "";
};

class WindowScript : public ScriptAndOutput {
  protected:
    WindowScript() { script = "ab{F1}"; }
};

TEST_F(WindowScript, ScriptedKeysReachAProgramWithAWindowOutput) {
    // No window is open (the program is in text mode): the keys go into the BIOS buffer.
    ASSERT_TRUE(HeadlessRunnerActive());
    EXPECT_EQ(BiosReadKey(), 0x1E61);
    EXPECT_EQ(BiosReadKey(), 0x3062);
    EXPECT_EQ(BiosReadKey(), 0x3B00);
    EXPECT_EQ(BiosReadKey(), 0x2D00);  // the same end as headless
}

TEST_F(ScriptAndOutput, WindowWithoutAScriptHasNoRunner) { EXPECT_FALSE(HeadlessRunnerActive()); }

class LongSleep : public Headless {
  protected:
    LongSleep() { script = "{SLEEP 10000}a"; }
};

TEST_F(LongSleep, WaitingForADueKeyReturnsBetweenSlices) {
    // The caller polls the window between slices, so a wait must not hold it for the whole sleep.
    HeadlessKeyWanted(true);
    EXPECT_EQ(PeekBiosKey(), 0);
    HeadlessKeyWanted(false);
    EXPECT_EQ(PeekBiosKey(), 0);
}

// On the virtual clock a wait that only the program's own deadlines can end is
// not slept; with something outside open (a pty that a program may take) the
// clock follows the host's.
class VirtualClock : public Headless {
  protected:
    void Adjust(MachineProfile& profile) override {
        Headless::Adjust(profile);
        profile.virtualClock = true;
        profile.com[0]       = com1;
    }
    // Host and machine time that BiosReadKey takes to bring the scripted key.
    void ReadKey(uint64_t* hostMicros, uint64_t* machineMicros) {
        const uint64_t host = HostMonotonicMicroseconds(), machine = MachineMicroseconds();
        EXPECT_EQ(BiosReadKey(), 0x1E61);
        *hostMicros    = HostMonotonicMicroseconds() - host;
        *machineMicros = MachineMicroseconds() - machine;
    }
    const char* com1 = "";
};

class VirtualClockAlone : public VirtualClock {
  protected:
    VirtualClockAlone() { script = "{SLEEP 600000}a"; }
};

TEST_F(VirtualClockAlone, ATenMinuteSleepIsNotSlept) {
    uint64_t host = 0, machine = 0;
    ReadKey(&host, &machine);
    EXPECT_GE(machine, 600000000u);
    EXPECT_LT(host, 60000000u);
}

class VirtualClockWithPty : public VirtualClock {
  protected:
    VirtualClockWithPty() {
        script = "{SLEEP 300}a";
        com1   = "pty";
    }
};

TEST_F(VirtualClockWithPty, FollowsTheHostWhileALineIsOpenToTheOutside) {
    uint64_t host = 0, machine = 0;
    ReadKey(&host, &machine);
    EXPECT_GE(machine, 300000u);
    EXPECT_GE(host, 290000u);
}

// {WAIT-FILE}: no key until another program has made the file; the wait is on
// the host's clock even on the virtual one (the other program takes real time).
class WaitForAFile : public VirtualClock {
  protected:
    WaitForAFile() {
        path   = (fs::temp_directory_path() / ("zl-ready-" + std::to_string(getpid()))).string();
        text   = "{WAIT-FILE " + path + "}a";
        script = text.c_str();
    }
    void TearDown() override {
        VirtualClock::TearDown();
        fs::remove(path);
    }
    std::string path, text;
};

TEST_F(WaitForAFile, TheKeyComesOnlyOnceTheFileIsThere) {
    fs::remove(path);
    const uint64_t machine = MachineMicroseconds();
    for (int ask = 0; ask < 3; ++ask) {
        HeadlessKeyWanted(true);
        EXPECT_EQ(PeekBiosKey(), 0);
    }
    EXPECT_LT(MachineMicroseconds() - machine, 1000000u)
        << "the clock must not run ahead of the other program";
    std::ofstream(path) << "";
    EXPECT_EQ(BiosReadKey(), 0x1E61);
}

class Screenshots : public Headless {
  protected:
    Screenshots() {
        shots  = fs::temp_directory_path() / ("zl-shots-" + std::to_string(getpid()));
        script = "{SHOT first.png}x";
    }
    void Adjust(MachineProfile& profile) override {
        Headless::Adjust(profile);
        fs::remove_all(shots);
        profile.screenshotDirectory = shots.string();
    }
    void TearDown() override {
        Headless::TearDown();
        fs::remove_all(shots);
    }
    fs::path shots;
};

TEST_F(Screenshots, ShotGoesIntoTheScreenshotDirectoryBeforeTheNextKey) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(BiosReadKey(), 0x2D78);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::exists(shots / "first.png")) << said;
    EXPECT_NE(said.find((shots / "first.png").string()), std::string::npos) << said;
}

class EndlessReader : public Headless {
  protected:
    EndlessReader() {
        report = (fs::temp_directory_path() / ("zl-report-" + std::to_string(getpid()))).string();
        script = "x";
    }
};

TEST_F(EndlessReader, ProgramThatNeverStopsAskingIsEndedWithAReport) {
    fs::remove(report);
    EXPECT_EXIT(
        {
            SpeakerOn(1000);
            SpeakerOff();
            for (;;) BiosReadKey();
        },
        ::testing::ExitedWithCode(0), "still asks for keys");
    std::ifstream file(report);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "beeps=1\nprinter_failures=0\nline_faults=0\nexit=0\n");
    fs::remove(report);
}

TEST_F(EndlessReader, ExitProgramWritesTheExitCode) {
    fs::remove(report);
    EXPECT_EXIT(ExitProgram(4), ::testing::ExitedWithCode(4), "");
    std::ifstream file(report);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "beeps=0\nprinter_failures=0\nline_faults=0\nexit=4\n");
    fs::remove(report);
}

}  // namespace
