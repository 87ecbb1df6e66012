#include "top/net/net.h"

#include "top/host.h"

void NetPoll() {}
