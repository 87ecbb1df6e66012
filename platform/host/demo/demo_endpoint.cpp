// The "demo" endpoint: the demo service on the line, as if already dialled.
#include "platform/host/endpoints.h"
#include "platform/host/net/stream_endpoint.h"

bool CreateDemoEndpoint(int comIndex, SerialEndpoint* endpoint, std::string*) {
    StreamTarget target;
    target.demo = true;
    OpenStreamEndpoint(target, comIndex, endpoint);
    return true;
}
