// Telnet on a line: the transport that answers a host's option negotiation
// and escapes what the program sends, over the line's TelnetSession.
#pragma once
#include "platform/host/lines/line_end.h"

// A host that speaks telnet from the start: greeted once connected.
extern const LineTransport kTelnetTransport;
// A host that is raw until it shows that it speaks telnet.
extern const LineTransport kMaybeTelnetTransport;
