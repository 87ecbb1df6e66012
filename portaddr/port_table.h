// The BIOS COM address table (0040:0000, four words, COM1 first; 0 = no port)
// as LIJNADR shows and changes it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

uint16_t ReadPortAddress(int comNumber);  // 1..4
void WritePortAddress(int comNumber, uint16_t address);
// 4 when (address AND 0700h) = 0300h (3F8h, 3E8h), otherwise 3.
int PortIrq(uint16_t address);
// Four upper-case hexadecimal digits with leading zeros.
std::string HexWord(uint16_t value);

enum class StoreResult { kStored, kBadComNumber, kBadAddress };
// Checks the parameters, writes the message line and changes the table (only when both are good).
StoreResult StorePortAddress(std::string_view comParameter, const std::string_view* addressParameter);
