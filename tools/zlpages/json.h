// A small JSON reader and writer for Telstar frames: values as a tree, read
// with the place of the first fault, strings kept as their bytes (\u escapes
// below 0x100 as one byte, others in UTF-8).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct JsonValue {
    enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
    bool boolean                                                       = false;
    double number                                                      = 0;
    std::string text;
    std::vector<JsonValue> items;    // an array's; an object's member values, in order
    std::vector<std::string> names;  // an object's member names, one for each item
};

// The member called name of an object, or nullptr.
const JsonValue* JsonMember(const JsonValue& object, std::string_view name);
// The whole text as one value; false with "line L, column C: ..." on a fault.
bool ParseJson(std::string_view text, JsonValue* value, std::string* error);
// A string as JSON text, quotes included.
std::string JsonQuoted(std::string_view text);
