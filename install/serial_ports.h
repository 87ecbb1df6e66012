// What the installer learns of the serial ports from the BIOS.
#pragma once
#include <cstdint>
#include <string>

// The number of serial ports the equipment word reports (bits 9..11).
int ReportedSerialPorts(uint16_t equipmentWord);
// "COM1:, COM2: en COM3:": the ports whose entries in the COM address table
// (COM1 first) are not 0; " en " stands before the reported-th entry written.
std::string PortList(const uint16_t table[4], int reported);
// The port's CTS (bit 4 of the modem status the BIOS serial service reports): 0 or 1.
int ClearToSendOf(int port);
// The serial-port screen's sentence about the ports found, and its follow-up lines.
void ShowSerialPortsFound();
