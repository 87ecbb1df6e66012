// Internal to the platform: the running machine's profile.
#pragma once
#include <string>
#include <string_view>

#include "platform/machine.h"

void SetCurrentProfile(const MachineProfile& profile);
// For MachineStart's own corrections (a runtime directory that cannot be used).
MachineProfile& MutableProfile();
// Why the profile's runtime directory was refused at MachineStart (empty when it was not).
const std::string& RuntimeDirectoryProblem();
// The readers of the profile on their own (for the fuzz target): the lines of a
// profile file held in memory (name for the messages), and PC_SET's overrides.
bool ReadProfileText(std::string_view text, const std::string& name, MachineProfile* profile);
bool ApplyProfileOverrides(const char* overrides, MachineProfile* profile);
