// Internal to the platform: the running machine's profile.
#pragma once
#include <string>

#include "platform/machine.h"

void SetCurrentProfile(const MachineProfile& profile);
// For MachineStart's own corrections (a runtime directory that cannot be used).
MachineProfile& MutableProfile();
// $XDG_RUNTIME_DIR/zandloop-pc, or /tmp/zandloop-pc-UID.
std::string DefaultRuntimeDirectory();
// Why the profile's runtime directory was refused at MachineStart (empty when it was not).
const std::string& RuntimeDirectoryProblem();
