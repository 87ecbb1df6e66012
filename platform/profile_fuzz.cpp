// libFuzzer target: any bytes as a machine profile file, and the same bytes
// as PC_SET overrides. Inputs that name a key script file ("@") are left out:
// the reader would open whatever file they name. Aborts when a profile is
// taken with a value its checks exclude.
#include <cstdlib>
#include <string>

#include "platform/machine.h"
#include "platform/machine_profile_internal.h"

namespace {

void Check(const MachineProfile& profile) {
    if (profile.windowScale < 1 || profile.windowScale > 8) std::abort();
    if (profile.egaMemoryKb != 64 && profile.egaMemoryKb != 128 && profile.egaMemoryKb != 256) std::abort();
    if (profile.keyDelayMs > 600000) std::abort();
    for (const ModemDirectoryEntry& entry : profile.modemDirectory)
        if (entry.address.empty() || entry.number.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (text.find('@') != std::string::npos) return 0;
    MachineProfile fromFile;
    if (ReadProfileText(text, "fuzz", &fromFile)) Check(fromFile);
    // PC_SET is a C string: it ends at the first NUL.
    MachineProfile overridden;
    if (ApplyProfileOverrides(text.c_str(), &overridden)) Check(overridden);
    return 0;
}
