// DOS names on the host: a drive letter picks the directory the machine
// profile mounts for it (a name without one is the host's, from the current
// directory), "\" and "/" both separate, ".." stops at a drive's root, and
// each part of the path finds an existing entry whatever its letter case, as
// on a FAT disk, or whose short name it is. A part with no such entry is kept
// as written (the name a new file gets).
#include "platform/dos/dos_path.h"

#include <cctype>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/dos/dos_short_names.h"
#include "platform/host/host.h"
#include "platform/machine.h"

namespace {

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The entry of directory whose name is part in another letter case, if there is one.
bool FindAnyCase(const std::string& directory, std::string_view part, std::string* found) {
    std::vector<std::string> names;
    if (!HostListDirectory(directory, &names)) return false;
    for (const std::string& name : names) {
        if (SameLetters(name, part)) {
            *found = name;
            return true;
        }
    }
    return FindByShortName(directory, std::string(part), found);  // a long name by its short name
}

std::string_view WithoutDrive(std::string_view name) {
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        name.remove_prefix(2);
    return name;
}

}  // namespace

void SplitDosName(std::string_view dosName, std::string_view* directory, std::string_view* last) {
    dosName           = WithoutDrive(dosName);
    const size_t stop = dosName.find_last_of("\\/");
    *directory        = stop == std::string_view::npos ? std::string_view{} : dosName.substr(0, stop + 1);
    *last             = stop == std::string_view::npos ? dosName : dosName.substr(stop + 1);
}

DosDevice DosDeviceNamed(std::string_view dosName) {
    std::string_view directory, last;
    SplitDosName(dosName, &directory, &last);
    last = last.substr(0, last.find('.'));
    if (!last.empty() && last.back() == ':') last.remove_suffix(1);
    if (SameLetters(last, "CON")) return DosDevice::kCon;
    if (SameLetters(last, "NUL")) return DosDevice::kNul;
    if (SameLetters(last, "PRN") || SameLetters(last, "LPT1")) return DosDevice::kPrn;
    for (const char* absent : {"AUX", "COM1", "COM2", "COM3", "COM4"})
        if (SameLetters(last, absent)) return DosDevice::kAbsent;
    return DosDevice::kNone;
}

int DosResolveName(std::string_view dosName, std::string* hostPath) {
    hostPath->clear();
    // A name with a drive letter is below that drive's root; one without is
    // the host's name relative to the current directory (the start directory).
    std::string root = ".";
    const bool onDrive =
        dosName.size() >= 2 && dosName[1] == ':' && std::isalpha(static_cast<unsigned char>(dosName[0]));
    if (onDrive) {
        root = Profile().drives[std::toupper(static_cast<unsigned char>(dosName[0])) - 'A'];
        if (root.empty()) return kDosDriveNotReady;
        dosName.remove_prefix(2);
    } else if (!dosName.empty() && (dosName[0] == '\\' || dosName[0] == '/')) {
        root = "/";
    }
    // The parts below the root; on a drive ".." at its root stays there, as on DOS.
    std::vector<std::string_view> parts;
    size_t at = 0;
    while (at <= dosName.size()) {
        size_t end = dosName.find_first_of("\\/", at);
        if (end == std::string_view::npos) end = dosName.size();
        const std::string_view part = dosName.substr(at, end - at);
        at                          = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == ".." && onDrive) {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string path;
    if (root != ".") {
        path = root;
        if (path.back() != '/') path.push_back('/');
    }
    bool matching = true;  // once a part is missing, the rest is new and kept as written
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string chosen(parts[i]);
        if (matching && !HostEntryExists(path + chosen)) {
            std::string found;
            if (FindAnyCase(path.empty() ? "." : path, parts[i], &found)) chosen = found;
            else matching = false;
        }
        path += chosen;
        if (i + 1 < parts.size()) path += '/';
    }
    if (path.empty()) path.push_back('.');
    *hostPath = std::move(path);
    return kDosOk;
}

std::string DosHostPath(std::string_view dosName) {
    std::string path;
    DosResolveName(dosName, &path);
    return path;
}
