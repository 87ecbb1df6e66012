// Constructors of the serial endpoints behind the UARTs (see platform/serial.h).
// HostOpenLine (host.h) picks one by the profile value's prefix.
#pragma once
#include <string>

#include "platform/serial.h"

// "tcp:HOST:PORT" (raw) and "telnet:HOST:PORT" (answers option negotiation, doubles FFh).
bool CreateTcpEndpoint(int comIndex, const std::string& hostAndPort, bool telnet, SerialEndpoint* endpoint,
                       std::string* error);
// "modem": the emulated Hayes modem that dials TCP hosts and the demo service.
bool CreateModemEndpoint(int comIndex, SerialEndpoint* endpoint, std::string* error);
// "demo": the built-in demo viewdata service, as if connected.
bool CreateDemoEndpoint(int comIndex, SerialEndpoint* endpoint, std::string* error);
// "serial:/dev/...": a real device through termios.
bool CreateDeviceEndpoint(int comIndex, const std::string& devicePath, SerialEndpoint* endpoint,
                          std::string* error);
// "pty": a pseudo-terminal for other programs; its path is printed at start.
bool CreatePtyEndpoint(int comIndex, SerialEndpoint* endpoint, std::string* error);
