// Placeholders until the UARTs land; their owner removes this file.
#include "platform/serial.h"

void UartDeliverByte(int, uint8_t) {}
bool CreateSerialEndpoint(int, const std::string&, SerialEndpoint*, std::string* error) {
    *error = "no serial ports yet";
    return false;
}
void SerialPortsStart() {}
void SerialPortsStop() {}
