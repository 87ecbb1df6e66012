// The BIOS serial service (INT 14h) of the stand-in PC: function 0
// initialises a port from the parameter byte in AL (bits 7..5 speed code
// 110..9600 bit/s, bits 4..3 parity: x0 none, 01 odd, 11 even, bit 2 two
// stop bits, bits 1..0 word length 5..8), function 3 returns its status
// (AH line status, AL modem status). DX is the port number 0..3; the port's
// base address comes from the COM address table in the data area, so a
// changed table is obeyed. A port whose entry is 0 leaves the registers as
// they were, as does a function this BIOS does not offer.
#pragma once
#include "platform/bios.h"

void BiosSerialService(Registers& registers);

// The divisor latch value for a speed code (bits 7..5 of the parameter byte).
uint16_t BiosSerialDivisor(uint8_t parameter);
