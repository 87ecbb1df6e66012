// Test support: a machine started on the test's thread with nothing attached
// (no serial ports, headless with an empty key script), stopped at the end.
#pragma once
#include <gtest/gtest.h>

#include "platform/machine.h"

class StartedMachine : public ::testing::Test {
  protected:
    void SetUp() override {
        MachineProfile profile;
        profile.com[0]     = "";
        profile.output     = DisplayOutput::kHeadless;
        profile.printer    = "";
        Adjust(profile);
        MachineStart(profile);
    }
    void TearDown() override { MachineStop(); }
    virtual void Adjust(MachineProfile&) {}
};
