// Short names for host names that DOS cannot hold. They are numbered in the
// order of the long names they stand for, so a directory that does not
// change keeps its short names, and a number already taken by a real name
// is passed over.
#include "platform/dos/dos_short_names.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string_view>

#include "platform/host/host.h"

namespace {

constexpr size_t kBaseLength = 8, kExtensionLength = 3, kStemLength = 6;

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// A character DOS allows in a name.
bool DosCharacter(unsigned char c) {
    return c > ' ' && c < 0x7F &&
           std::string_view("\"*+,./:;<=>?[\\]|").find(static_cast<char>(c)) == std::string_view::npos;
}

bool FitsEightThree(std::string_view name) {
    const size_t dot            = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    if (base.empty() || base.size() > kBaseLength || extension.size() > kExtensionLength) return false;
    if (dot != std::string_view::npos && extension.empty()) return false;  // "NAME." is no DOS name
    return std::all_of(base.begin(), base.end(),
                       [](char c) { return DosCharacter(static_cast<unsigned char>(c)); }) &&
           std::all_of(extension.begin(), extension.end(),
                       [](char c) { return DosCharacter(static_cast<unsigned char>(c)); });
}

// Upper case, spaces and full stops left out, other forbidden signs as "_".
std::string Cleaned(std::string_view text, size_t most) {
    std::string out;
    for (char c : text) {
        if (out.size() == most) break;
        if (c == ' ' || c == '.') continue;
        out += DosCharacter(static_cast<unsigned char>(c))
                   ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                   : '_';
    }
    return out;
}

// The stem and extension of the short name of a long one: "~N" goes after the stem.
void ShortParts(std::string_view name, std::string* stem, std::string* extension) {
    while (!name.empty() && name.front() == '.') name.remove_prefix(1);
    const size_t dot = name.rfind('.');
    *stem            = Cleaned(name.substr(0, dot), kStemLength);
    *extension =
        dot == std::string_view::npos ? std::string{} : Cleaned(name.substr(dot + 1), kExtensionLength);
    if (stem->empty()) *stem = "_";
}

}  // namespace

std::vector<DosDirectoryName> DosNamesOf(const std::vector<std::string>& hostNames) {
    std::vector<std::string> sorted = hostNames;
    std::sort(sorted.begin(), sorted.end());
    std::set<std::string> taken;
    for (const std::string& name : sorted)
        if (name == "." || name == ".." || FitsEightThree(name)) taken.insert(Upper(name));
    std::vector<DosDirectoryName> names;
    for (const std::string& name : sorted) {
        DosDirectoryName entry{name, Upper(name),
                               !name.empty() && name.front() == '.' && name != "." && name != ".."};
        if (name != "." && name != ".." && !FitsEightThree(name)) {
            std::string stem, extension;
            ShortParts(name, &stem, &extension);
            for (int number = 1;; ++number) {
                const std::string tail = "~" + std::to_string(number);
                entry.dos              = stem.substr(0, kBaseLength - tail.size()) + tail +
                            (extension.empty() ? "" : "." + extension);
                if (taken.insert(entry.dos).second) break;
            }
        }
        names.push_back(entry);
    }
    return names;
}

bool FindByShortName(const std::string& directory, const std::string& dosName, std::string* hostName) {
    std::vector<std::string> names;
    if (!HostListDirectory(directory.empty() ? "." : directory, &names)) return false;
    const std::string wanted = Upper(dosName);
    for (const DosDirectoryName& name : DosNamesOf(names)) {
        if (name.dos == wanted && name.dos != Upper(name.host)) {
            *hostName = name.host;
            return true;
        }
    }
    return false;
}
