// The path of a pseudo-terminal endpoint's far end (empty for other endpoints).
#pragma once
#include <string>

#include "platform/serial.h"

std::string PtyEndpointPath(const SerialEndpoint& endpoint);
