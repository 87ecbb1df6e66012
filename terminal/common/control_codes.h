// The key and control codes that the keyboard hands out and that menus send
// to the decoder (the cursor on and off, the viewdata "#").
#pragma once
#include <cstdint>

constexpr uint8_t kBackspace    = 0x08;
constexpr uint8_t kTab          = 0x09;
constexpr uint8_t kLineFeed     = 0x0A;
constexpr uint8_t kVerticalTab  = 0x0B;
constexpr uint8_t kFormFeed     = 0x0C;
constexpr uint8_t kReturn       = 0x0D;
constexpr uint8_t kCursorOn     = 0x11;  // DC1
constexpr uint8_t kCursorOff    = 0x14;  // DC4
constexpr uint8_t kEscape       = 0x1B;
constexpr uint8_t kHome         = 0x1E;  // RS
constexpr uint8_t kViewdataHash = 0x5F;  // the "#" key of a viewdata keyboard
