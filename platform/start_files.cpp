// The start-up files of an installed program: where the directory it starts in
// has none of its own, the samples installed with it stand in, and the user is
// told once which, and how to make the directory's own (a copy, which the
// program never makes by itself).
#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"
#include "platform/host/host.h"
#include "platform/machine.h"

namespace {

struct StartFiles {
    bool told = false;
};
StartFiles startFiles;

// path as one word for a POSIX shell: as it is when it holds only safe characters.
std::string ShellWord(const std::string& path) {
    bool plain = !path.empty();
    for (char c : path)
        if (!(std::isalnum(static_cast<unsigned char>(c)) ||
              std::string_view("/._-+,:@%").find(c) != std::string_view::npos))
            plain = false;
    if (plain) return path;
    std::string quoted = "'";
    for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

void TellSamples(const std::string& directory, const std::vector<std::string>& names) {
    if (startFiles.told || names.empty()) return;
    startFiles.told = true;
    std::string listed, copies;
    for (size_t i = 0; i < names.size(); ++i) {
        listed += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
        copies += " " + ShellWord(directory + "/" + names[i]);
    }
    std::fprintf(stderr, "No %s here: the samples in %s stand in.\n", listed.c_str(), directory.c_str());
    std::fprintf(stderr, "For this directory's own: cp%s .\n", copies.c_str());
}

}  // namespace

std::string InstalledSampleFile(std::string_view name) {
    const std::string directory = HostInstalledDataDirectory();
    if (directory.empty()) return "";
    const std::string sample = directory + "/" + std::string(name);
    return HostStatPath(sample).kind == HostEntryKind::kRegular ? sample : "";
}

std::string StartFileName(std::string_view name) {
    const std::string directory = HostInstalledDataDirectory();
    if (directory.empty()) return std::string(name);
    std::vector<std::string> samples;
    if (Profile().installedSample) samples.push_back("machine.ini");
    std::string chosen(name);
    const std::string sample = InstalledSampleFile(name);
    if (!sample.empty() && !DosFileExists(name)) {
        chosen = sample;
        samples.insert(samples.begin(), std::string(name));
    }
    TellSamples(directory, samples);
    return chosen;
}
