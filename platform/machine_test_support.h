// Test support: a machine started on the test's thread with nothing attached
// (no serial ports, headless with an empty key script), stopped at the end.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/machine.h"

// A new directory of the test's own in the test's temporary directory; the
// caller removes it.
inline std::string NewScratchDirectory(const std::string& stem) {
    std::random_device random;
    for (;;) {
        const std::filesystem::path path =
            std::filesystem::path(testing::TempDir()) / (stem + "-" + std::to_string(random()));
        if (std::filesystem::create_directory(path)) return path.string();
    }
}

class StartedMachine : public ::testing::Test {
  protected:
    void SetUp() override {
        MachineProfile profile;
        profile.com[0]  = "";
        profile.output  = DisplayOutput::kHeadless;
        profile.printer = "";
        Adjust(profile);
        MachineStart(profile);
    }
    void TearDown() override { MachineStop(); }
    virtual void Adjust(MachineProfile&) {}
};
