// The "demo" endpoint: the demo service on the line, as if already dialled.
#include "platform/host/lines/endpoints.h"
#include "platform/host/lines/net/stream_endpoint.h"

bool CreateDemoEndpoint(int comIndex, SerialEndpoint* endpoint, std::string*) {
    StreamTarget target;
    target.demo = true;
    OpenStreamEndpoint(target, comIndex, endpoint);
    return true;
}
