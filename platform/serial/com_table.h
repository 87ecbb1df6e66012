// The BIOS COM port address table in the data area (0040:0000, one word per
// port, COM1 first, 0 for no port), and the equipment word's count of
// serial ports (bits 9..11 of 0040:0010) that follows it.
#pragma once
#include <array>
#include <cstdint>
#include <string>

using ComTable = std::array<uint16_t, 4>;
// The profile value behind each port ("modem", "pty", ...), empty where there is none.
using ComPorts = std::array<std::string, 4>;

// What a BIOS finds: each port that has a UART at its standard address, in its own slot.
ComTable DefaultComTable(const ComPorts& ports);
void StoreComTable(const ComTable& table);  // into the data area, with the equipment count
ComTable LoadComTable();                    // as the data area holds it now
