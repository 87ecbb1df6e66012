// The endpoint behind a serial port, by the kind that the profile value names.
#include <string>

#include "platform/host/host.h"
#include "platform/host/lines/endpoints.h"

namespace {

bool StartsWith(const std::string& text, const char* prefix, std::string* rest) {
    const std::string p(prefix);
    if (text.compare(0, p.size(), p) != 0) return false;
    *rest = text.substr(p.size());
    return true;
}

}  // namespace

bool HostOpenLine(int comIndex, const std::string& backing, SerialEndpoint* endpoint, std::string* error) {
    std::string rest;
    if (backing == "modem") return CreateModemEndpoint(comIndex, endpoint, error);
    if (backing == "demo") return CreateDemoEndpoint(comIndex, endpoint, error);
    if (backing == "pty") return CreatePtyEndpoint(comIndex, endpoint, error);
    if (StartsWith(backing, "tcp:", &rest)) return CreateTcpEndpoint(comIndex, rest, false, endpoint, error);
    if (StartsWith(backing, "telnet:", &rest))
        return CreateTcpEndpoint(comIndex, rest, true, endpoint, error);
    if (StartsWith(backing, "serial:", &rest) && !rest.empty())
        return CreateDeviceEndpoint(comIndex, rest, endpoint, error);
    *error = "\"" + backing +
             "\" is not a serial port: use modem, tcp:HOST:PORT, telnet:HOST:PORT, "
             "serial:/dev/DEVICE, pty, demo, or nothing for no port";
    return false;
}
