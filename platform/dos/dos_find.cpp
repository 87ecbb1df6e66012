// Directory search (FindFirst / FindNext) over a host directory, as DOS
// searches a FAT directory: 8.3 masks with "*" and "?", names upper-cased
// (a long host name by its short name), and the attribute filter's rule
// that plain files always come, while directories and hidden entries (host
// names beginning with a full stop) come only when asked for.
#include <algorithm>
#include <cctype>
#include <ctime>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_short_names.h"
#include "platform/host/host.h"

namespace {

struct Entry {
    std::string name;  // upper-cased
    uint8_t attribute = 0;
    uint32_t size     = 0;
    uint16_t time = 0, date = 0;
};

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// Name and extension; "." and ".." have no extension.
void SplitExtension(std::string_view name, std::string_view* base, std::string_view* extension) {
    const size_t dot = name == "." || name == ".." ? std::string_view::npos : name.rfind('.');
    *base            = dot == std::string_view::npos ? name : name.substr(0, dot);
    *extension       = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
}

// One part of an 8.3 name against the same part of the mask, both blank-padded.
bool PartMatches(std::string_view name, std::string_view mask) {
    const size_t length = std::max(name.size(), mask.size());
    for (size_t i = 0; i < length; ++i) {
        const char m = i < mask.size() ? mask[i] : ' ';
        const char n = i < name.size() ? name[i] : ' ';
        if (m == '*') return true;
        if (m == '?') continue;
        if (std::toupper(static_cast<unsigned char>(m)) != std::toupper(static_cast<unsigned char>(n)))
            return false;
    }
    return true;
}

uint16_t PackedTime(const std::tm& t) {
    return static_cast<uint16_t>(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
}

uint16_t PackedDate(const std::tm& t) {
    const int year = std::clamp(t.tm_year + 1900, 1980, 2107);
    return static_cast<uint16_t>((year - 1980) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
}

// The entries of a host directory that the search shows, in name order.
bool ListDirectory(const std::string& directory, std::string_view mask, uint8_t attributes,
                   std::vector<Entry>* entries) {
    std::vector<std::string> names;
    if (!HostListDirectory(directory, &names)) return false;
    const bool isRoot = HostIsRootDirectory(directory);
    std::string_view maskBase, maskExtension;
    SplitExtension(mask, &maskBase, &maskExtension);
    maskBase      = maskBase.substr(0, 8);  // DOS reads no more of a mask
    maskExtension = maskExtension.substr(0, 3);
    for (const DosDirectoryName& found : DosNamesOf(names)) {
        const std::string_view name = found.dos;
        if ((name == "." || name == "..") && isRoot) continue;
        if (found.hidden && !(attributes & kDosAttrHidden)) continue;
        std::string_view base, extension;
        SplitExtension(name, &base, &extension);
        if (!PartMatches(base, maskBase) || !PartMatches(extension, maskExtension)) continue;
        const std::string path = directory + "/" + found.host;
        const HostEntry host   = HostStatPath(path);
        Entry entry;
        entry.name = found.dos;
        if (host.kind == HostEntryKind::kDirectory) {
            if (!(attributes & kDosAttrDirectory)) continue;
            entry.attribute = kDosAttrDirectory;
        } else if (host.kind == HostEntryKind::kRegular) {
            entry.attribute = kDosAttrArchive;
            entry.size      = host.size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(host.size);
        } else {
            continue;  // missing, devices, sockets, pipes: nothing a FAT disk holds
        }
        if (HostReadOnly(path)) entry.attribute |= kDosAttrReadOnly;
        if (found.hidden) entry.attribute |= kDosAttrHidden;
        const std::tm local = HostLocalTime(host.modifiedSeconds);
        entry.time          = PackedTime(local);
        entry.date          = PackedDate(local);
        entries->push_back(entry);
    }
    std::sort(entries->begin(), entries->end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return true;
}

int Report(DosFindState* state) {
    std::vector<Entry> entries;
    if (!ListDirectory(state->directory, state->mask, state->attributes, &entries)) return kDosPathNotFound;
    if (state->next >= entries.size()) return kDosNoMoreFiles;
    const Entry& entry = entries[state->next++];
    state->name        = entry.name;
    state->attribute   = entry.attribute;
    state->size        = entry.size;
    state->time        = entry.time;
    state->date        = entry.date;
    return kDosOk;
}

}  // namespace

bool DosNameMatchesMask(std::string_view name, std::string_view mask) {
    std::string_view base, extension, maskBase, maskExtension;
    SplitExtension(name, &base, &extension);
    SplitExtension(mask, &maskBase, &maskExtension);
    return PartMatches(base, maskBase) && PartMatches(extension, maskExtension);
}

int DosFindFirst(std::string_view mask, uint8_t attributes, DosFindState* state) {
    std::string_view directory, last;
    SplitDosName(mask, &directory, &last);
    // The directory on the mask's drive ("D:*.*" is D:'s root).
    const std::string_view drive =
        mask.size() >= 2 && mask[1] == ':' ? mask.substr(0, 2) : std::string_view{};
    if (const int error = DosResolveName(std::string(drive) + std::string(directory), &state->directory);
        error != kDosOk)
        return error;
    state->mask       = Upper(last.empty() ? "*.*" : last);
    state->attributes = attributes;
    state->next       = 0;
    return Report(state);
}

int DosFindNext(DosFindState* state) { return Report(state); }
