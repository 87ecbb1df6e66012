// DOS names on the host: a drive prefix is dropped, "\" and "/" both
// separate, and each part of the path finds an existing entry whatever its
// letter case, as on a FAT disk. A part with no such entry is kept as
// written (the name a new file gets).
#include "platform/dos_path.h"

#include <cctype>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/host/host.h"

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
    return false;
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
    return DosDevice::kNone;
}

std::string DosHostPath(std::string_view dosName) {
    dosName = WithoutDrive(dosName);
    std::string path = !dosName.empty() && (dosName[0] == '\\' || dosName[0] == '/') ? "/" : "";
    bool matching    = true;  // once a part is missing, the rest is new and kept as written
    size_t at        = 0;
    while (at <= dosName.size()) {
        size_t end = dosName.find_first_of("\\/", at);
        if (end == std::string_view::npos) end = dosName.size();
        const std::string_view part = dosName.substr(at, end - at);
        at                          = end + 1;
        if (part.empty() || part == ".") continue;
        std::string chosen(part);
        if (matching && !HostEntryExists(path + chosen)) {
            std::string found;
            if (FindAnyCase(path, part, &found)) chosen = found;
            else matching = false;
        }
        path += chosen;
        if (end < dosName.size()) path += '/';
    }
    return path.empty() ? std::string(".") : path;
}
