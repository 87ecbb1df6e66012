// The master 8259's registers, as the interrupt delivery in interrupts.cpp
// sees them. Internal to the platform.
#pragma once
#include <cstdint>

// When the line may interrupt now (unmasked, nothing of equal or higher priority
// in service), marks it in service and returns its vector; otherwise latches the
// request and returns -1.
int PicAcceptRequest(int line);
void PicLatchRequest(int line);
void PicDropRequest(int line);
// The BIOS's default handler for a vector the program left empty: EOI for the line.
void PicEndOfInterrupt(int line);
