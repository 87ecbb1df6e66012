#include "platform/serial/com_table_file.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/host/host.h"

namespace {

constexpr const char* kFileName    = "bios-com-table";
constexpr size_t kLongestTableFile = 16 * 1024;

bool ParseHexWord(const std::string& text, uint16_t* value) {
    if (text.empty() || text.size() > 4) return false;
    unsigned result = 0;
    for (const char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (digit < 0) return false;
        result = result * 16 + static_cast<unsigned>(digit);
    }
    *value = static_cast<uint16_t>(result);
    return true;
}

}  // namespace

std::string ComTableFilePath(const std::string& runtimeDirectory, std::string* error) {
    if (!HostPrivateDirectory(runtimeDirectory, error)) return "";
    return runtimeDirectory + "/" + kFileName;
}

bool ReadComTableFile(const std::string& path, const ComPorts& ports, ComTable* table) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    // The file we write is a few hundred bytes: anything far longer is not ours.
    std::string text(kLongestTableFile + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (file.bad() || static_cast<size_t>(file.gcount()) > kLongestTableFile) return false;
    text.resize(static_cast<size_t>(file.gcount()));
    std::istringstream in(text);
    ComPorts madeFrom;
    ComTable read{};
    bool seenPort[4] = {}, seenCom[4] = {};
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t equals = line.find('=');
        if (equals == std::string::npos || equals < 2) return false;
        const std::string key   = line.substr(0, equals - 1);
        const char digit        = line[equals - 1];
        const std::string value = line.substr(equals + 1);
        if (digit < '1' || digit > '4') return false;
        const int index = digit - '1';
        if (key == "com") {
            if (seenCom[index] || !ParseHexWord(value, &read[index])) return false;
            seenCom[index] = true;
        } else if (key == "port") {
            if (seenPort[index]) return false;
            madeFrom[index] = value;
            seenPort[index] = true;
        } else {
            return false;
        }
    }
    for (int i = 0; i < 4; ++i)
        if (!seenPort[i] || !seenCom[i] || madeFrom[i] != ports[i]) return false;
    *table = read;
    return true;
}

bool WriteComTableFile(const std::string& path, const ComPorts& ports, const ComTable& table,
                       std::string* error) {
    std::ostringstream text;
    text << "# BIOS COM port address table of the stand-in PC (0040:0000), kept between runs.\n"
            "# portN: what backs COMn in the machine profile; comN: its table entry (hex).\n";
    for (int i = 0; i < 4; ++i) text << "port" << i + 1 << "=" << ports[i] << "\n";
    char entry[16];
    for (int i = 0; i < 4; ++i) {
        std::snprintf(entry, sizeof entry, "com%d=%04X\n", i + 1, table[i]);
        text << entry;
    }
    // The directory is ours alone (ComTableFilePath), so nothing planted there redirects the write.
    return WriteWholeFile(path, text.str(), error);
}
