// Test support for scripts and the logfile: the shell's fixture, run in a
// scratch directory of its own (relative DOS names land there), with no
// logfile open before or after.
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "terminal/automation/logfile.h"
#include "terminal/shell/shell_test_support.h"

class AutomationTest : public ShellTest {
  protected:
    std::filesystem::path scratch;
    std::filesystem::path previous;

    void SetUp() override {
        ShellTest::SetUp();
        previous = std::filesystem::current_path();
        scratch  = std::filesystem::temp_directory_path() /
                  ("zl-automation-" + std::to_string(std::random_device{}()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(scratch);
        std::filesystem::create_directories(scratch);
        std::filesystem::current_path(scratch);
        LogState = 0;
        logfile  = LogfileState{};
    }
    void TearDown() override {
        CloseLogfile();
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(scratch);
        ShellTest::TearDown();
    }

    static std::string FileBytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
};
