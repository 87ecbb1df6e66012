// Placeholders for the network endpoints until their owner lands them;
// delete this file then.
#include "platform/host/endpoints.h"

bool CreateTcpEndpoint(int, const std::string&, bool, SerialEndpoint*, std::string* error) {
    *error = "tcp and telnet ports are not built yet";
    return false;
}
bool CreateModemEndpoint(int, SerialEndpoint*, std::string* error) {
    *error = "the emulated modem is not built yet";
    return false;
}
bool CreateDemoEndpoint(int, SerialEndpoint*, std::string* error) {
    *error = "the demo service is not built yet";
    return false;
}
