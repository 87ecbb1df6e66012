// The "modem" endpoint: an emulated Hayes modem that dials TCP hosts and
// the demo service. See docs/modem.md for the commands it knows.
#pragma once
#include <vector>

#include "platform/host/lines/net/stream_endpoint.h"
#include "platform/machine.h"
#include "platform/serial.h"

// The modem with the given phone book (before its built-in numbers), on the
// port comIndex. stop() hangs up and frees it.
void OpenModemEndpoint(const std::vector<ModemDirectoryEntry>& directory, int comIndex,
                       SerialEndpoint* endpoint);
