// The key script parser (the language is described in key_script.h).
#include "platform/host/headless/key_script.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/host/host.h"

namespace {

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

std::string Where(std::string_view text, size_t at) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < at && i < text.size(); ++i) {
        if (text[i] == '\n') ++line, column = 1;
        else ++column;
    }
    return "line " + std::to_string(line) + " column " + std::to_string(column);
}

bool ParseMilliseconds(std::string_view digits, bool plusAllowed, uint32_t* milliseconds) {
    if (plusAllowed && !digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty() || digits.size() > 9) return false;
    uint32_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    *milliseconds = value;
    return true;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// The inside of one {...}: a command with its argument, or a key name.
bool ParseBraces(std::string_view inside, KeyScriptStep* step, std::string* problem) {
    inside                 = Trim(inside);
    const size_t space     = inside.find_first_of(" \t");
    const std::string word = Upper(inside.substr(0, space));
    const std::string_view argument =
        space == std::string_view::npos ? std::string_view{} : Trim(inside.substr(space));
    struct Command {
        const char* word;
        KeyScriptStep::Kind kind;
    };
    static constexpr Command kCommands[] = {
        {"WAIT-QUIET", KeyScriptStep::Kind::kWaitQuiet},
        {"SLEEP", KeyScriptStep::Kind::kSleep},
        {"SHOT", KeyScriptStep::Kind::kShot},
        {"CLOCK", KeyScriptStep::Kind::kClock},
        {"WAIT-FILE", KeyScriptStep::Kind::kWaitFile},
    };
    for (const Command& command : kCommands) {
        if (word != command.word) continue;
        step->kind = command.kind;
        if (command.kind == KeyScriptStep::Kind::kShot || command.kind == KeyScriptStep::Kind::kWaitFile) {
            step->file = std::string(argument);
            if (step->file.empty()) *problem = "{" + word + "} needs a file name";
            return !step->file.empty();
        }
        const bool plus = command.kind == KeyScriptStep::Kind::kClock;
        if (ParseMilliseconds(argument, plus, &step->milliseconds)) return true;
        *problem = "{" + word + "} needs a number of milliseconds" + (plus ? " such as +5000" : "");
        return false;
    }
    step->kind = KeyScriptStep::Kind::kKey;
    if (space == std::string_view::npos && LookUpKeyName(inside, &step->key)) return true;
    *problem = "unknown key {" + std::string(inside) + "}";
    return false;
}

}  // namespace

bool ParseKeyScript(std::string_view text, std::vector<KeyScriptStep>* steps, std::string* error) {
    steps->clear();
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '\r' || c == '\n') continue;
        KeyScriptStep step;
        if (c == '{' && at + 1 < text.size() && text[at + 1] == '{') {
            step.key = KeyForCharacter('{');
            ++at;
        } else if (c == '}') {
            if (at + 1 >= text.size() || text[at + 1] != '}') {
                *error = "a lone '}' at " + Where(text, at) + " (write }} for the character)";
                return false;
            }
            step.key = KeyForCharacter('}');
            ++at;
        } else if (c == '{') {
            const size_t close    = text.find('}', at);
            const size_t nextOpen = text.find('{', at + 1);
            if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
                *error = "'{' without its '}' at " + Where(text, at);
                return false;
            }
            std::string problem;
            if (!ParseBraces(text.substr(at + 1, close - at - 1), &step, &problem)) {
                *error = problem + " at " + Where(text, at);
                return false;
            }
            at = close;
        } else {
            step.key = KeyForCharacter(static_cast<uint8_t>(c));
            // UTF-8 in a script file: the character in code page 437, when it has one.
            const auto lead = static_cast<uint8_t>(c);
            if (lead >= 0x80) {
                size_t length = (lead & 0xE0) == 0xC0   ? 2
                                : (lead & 0xF0) == 0xE0 ? 3
                                : (lead & 0xF8) == 0xF0 ? 4
                                                        : 0;
                uint32_t code = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
                bool whole    = length != 0 && at + length <= text.size();
                for (size_t i = 1; whole && i < length; ++i) {
                    const auto next = static_cast<uint8_t>(text[at + i]);
                    whole           = (next & 0xC0) == 0x80;
                    code            = code << 6 | (next & 0x3F);
                }
                uint8_t cp437 = 0;
                if (!whole || !Cp437FromUnicode(code, &cp437)) {
                    *error = "a character that code page 437 does not have at " + Where(text, at);
                    return false;
                }
                step.key = KeyForCharacter(cp437);
                at += length - 1;
            }
        }
        steps->push_back(step);
    }
    return true;
}

bool KeyScriptText(const std::string& setting, std::string* text, std::string* error) {
    if (setting.empty() || setting.front() != '@') {
        *text = setting;
        return true;
    }
    const std::string path = setting.substr(1);
    std::string kind;
    std::FILE* file = HostOpenFile(path, "rb", &kind);
    if (file == nullptr) {
        *error = "cannot read the key script file " + path + ": " +
                 (kind.empty() ? std::strerror(errno) : "it is " + kind + ", not a file");
        return false;
    }
    // At most the limit and one byte more is read: a longer file (or /dev/zero) is refused.
    std::string contents(kKeyScriptFileLimit + 1, '\0');
    const size_t got  = std::fread(contents.data(), 1, contents.size(), file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        *error = "cannot read the key script file " + path;
        return false;
    }
    if (got > kKeyScriptFileLimit) {
        *error = "the key script file " + path + " is longer than " + std::to_string(kKeyScriptFileLimit) +
                 " bytes";
        return false;
    }
    contents.resize(got);
    *text = std::move(contents);
    return true;
}
