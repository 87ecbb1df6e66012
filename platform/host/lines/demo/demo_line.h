// The demo service as the far end of a line, in process: it sends its first
// page when the line connects and answers each byte the program sends, over
// the line's DemoSession.
#pragma once
#include "platform/host/lines/line_end.h"

extern const LineTransport kDemoTransport;
