#include "tools/zlpages/json.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Deeper nesting than any frame has; refused so that the reader's stack stays small.
constexpr int kDeepest = 64;

struct Reader {
    std::string_view text;
    size_t at = 0;
    std::string* error;

    bool Fail(const std::string& what) {
        int line = 1, column = 1;
        for (size_t i = 0; i < at && i < text.size(); ++i) {
            if (text[i] == '\n') ++line, column = 1;
            else ++column;
        }
        *error = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
        return false;
    }
    void Space() {
        while (at < text.size() &&
               (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
            ++at;
    }
    bool Word(std::string_view word) {
        if (text.substr(at, word.size()) != word) return false;
        at += word.size();
        return true;
    }
    bool Hex4(unsigned* value) {
        *value = 0;
        for (int i = 0; i < 4; ++i, ++at) {
            if (at >= text.size()) return false;
            const char c = text[at];
            const int d  = c >= '0' && c <= '9'   ? c - '0'
                           : c >= 'a' && c <= 'f' ? c - 'a' + 10
                           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                  : -1;
            if (d < 0) return false;
            *value = *value * 16 + static_cast<unsigned>(d);
        }
        return true;
    }
    bool String(std::string* out) {
        ++at;  // the opening quote
        while (at < text.size() && text[at] != '"') {
            const char c = text[at++];
            if (static_cast<unsigned char>(c) < 0x20) return Fail("a control character in a string");
            if (c != '\\') {
                *out += c;
                continue;
            }
            if (at >= text.size()) break;
            const char e  = text[at++];
            unsigned code = 0;
            switch (e) {
            case '"': *out += '"'; break;
            case '\\': *out += '\\'; break;
            case '/': *out += '/'; break;
            case 'b': *out += '\b'; break;
            case 'f': *out += '\f'; break;
            case 'n': *out += '\n'; break;
            case 'r': *out += '\r'; break;
            case 't': *out += '\t'; break;
            case 'u':
                if (!Hex4(&code)) return Fail("\\u needs four hex digits");
                if (code < 0x100) *out += static_cast<char>(code);
                else if (code < 0x800) {
                    *out += static_cast<char>(0xC0 | code >> 6);
                    *out += static_cast<char>(0x80 | (code & 0x3F));
                } else {
                    *out += static_cast<char>(0xE0 | code >> 12);
                    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                    *out += static_cast<char>(0x80 | (code & 0x3F));
                }
                break;
            default: --at; return Fail("an unknown escape in a string");
            }
        }
        if (at >= text.size()) return Fail("a string is not closed");
        ++at;
        return true;
    }
    bool Value(JsonValue* value, int depth) {
        Space();
        if (at >= text.size()) return Fail("a value is missing");
        if (depth > kDeepest) return Fail("nested too deep");
        const char c = text[at];
        if (c == '{' || c == '[') {
            const bool object = c == '{';
            value->kind       = object ? JsonValue::kObject : JsonValue::kArray;
            ++at;
            Space();
            if (at < text.size() && text[at] == (object ? '}' : ']')) return ++at, true;
            for (;;) {
                Space();
                JsonValue item;
                std::string name;
                if (object) {
                    if (at >= text.size() || text[at] != '"')
                        return Fail("a member's name in quotes is missing");
                    if (!String(&name)) return false;
                    Space();
                    if (at >= text.size() || text[at] != ':')
                        return Fail("':' is missing after a member's name");
                    ++at;
                }
                if (!Value(&item, depth + 1)) return false;
                if (object) value->names.push_back(std::move(name));
                value->items.push_back(std::move(item));
                Space();
                if (at < text.size() && text[at] == ',') {
                    ++at;
                    continue;
                }
                if (at < text.size() && text[at] == (object ? '}' : ']')) return ++at, true;
                return Fail(object ? "',' or '}' is missing" : "',' or ']' is missing");
            }
        }
        if (c == '"') {
            value->kind = JsonValue::kString;
            return String(&value->text);
        }
        if (Word("true") || Word("false")) {
            value->kind    = JsonValue::kBool;
            value->boolean = c == 't';
            return true;
        }
        if (Word("null")) return true;
        if (c == '-' || (c >= '0' && c <= '9')) {
            const size_t start = at;
            while (at < text.size() && (std::string_view("+-.eE").find(text[at]) != std::string_view::npos ||
                                        (text[at] >= '0' && text[at] <= '9')))
                ++at;
            const std::string number(text.substr(start, at - start));
            char* end     = nullptr;
            value->kind   = JsonValue::kNumber;
            value->number = std::strtod(number.c_str(), &end);
            if (end != number.c_str() + number.size()) return at = start, Fail("not a number");
            return true;
        }
        return Fail("not a JSON value");
    }
};

}  // namespace

const JsonValue* JsonMember(const JsonValue& object, std::string_view name) {
    if (object.kind != JsonValue::kObject) return nullptr;
    for (size_t i = 0; i < object.names.size(); ++i)
        if (object.names[i] == name) return &object.items[i];
    return nullptr;
}

bool ParseJson(std::string_view text, JsonValue* value, std::string* error) {
    Reader reader{text, 0, error};
    if (!reader.Value(value, 0)) return false;
    reader.Space();
    if (reader.at != text.size()) return reader.Fail("more text after the JSON value");
    return true;
}

std::string JsonQuoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20 || b >= 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", b);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}
