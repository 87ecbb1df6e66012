#include "platform/host/lines/demo/demo_line.h"

#include "platform/host/lines/demo/demo_service.h"

namespace {

DemoSession* Session(LineEnd* line) { return LineTransportState<DemoSession>(line); }

void Start(LineEnd* line) { line->fromFarEnd = DemoSessionStart(Session(line)); }

void Send(LineEnd* line, uint8_t byte) { line->fromFarEnd += DemoSessionReceive(Session(line), byte); }

}  // namespace

const LineTransport kDemoTransport = {.inProcess = true, .start = Start, .send = Send};
