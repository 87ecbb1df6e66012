// The headless runner's key script: what it types and when. The language:
//
//   plain text        typed as it stands, one key per character (line ends in
//                     the script are layout only and type nothing; use {ENTER})
//   {NAME}            a key by its name in the key table: {ENTER} {ESC} {ALT-K}
//                     {F1} {SHIFT-F3} {CTRL-F4} {KP7} {KP+} {PGDN} {ALT-KP130}
//   {WAIT-QUIET ms}   no further key until no byte has come in on any serial
//                     port for ms milliseconds (counted from this point at the
//                     earliest)
//   {SLEEP ms}        no further key for ms milliseconds
//   {WAIT-FILE path}  no further key until a file is at path (relative: to the
//                     program's current directory), which another program makes
//   {SHOT file.png}   write a screenshot; a relative name goes into the
//                     [headless] screenshots directory
//   {CLOCK +ms}       move the stand-in PC's clock forward by ms milliseconds
//   {{  }}            a literal brace
//
// Command words and key names may be written in any letter case.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

struct KeyScriptStep {
    enum class Kind { kKey, kWaitQuiet, kSleep, kShot, kClock, kWaitFile };
    Kind kind = Kind::kKey;
    PcKey key{};
    uint32_t milliseconds = 0;
    std::string file;
};

// Parses a script; on an error returns false with a message that says where.
bool ParseKeyScript(std::string_view text, std::vector<KeyScriptStep>* steps, std::string* error);
// The script text of a [headless] keys value: the value itself, or the file it names
// as "@file" (at most kKeyScriptFileLimit bytes; a longer one is refused unread).
constexpr size_t kKeyScriptFileLimit = 1024 * 1024;
bool KeyScriptText(const std::string& setting, std::string* text, std::string* error);
