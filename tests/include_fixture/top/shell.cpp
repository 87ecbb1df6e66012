#include "top/shell.h"

#include "top/host.h"
#include "top/net/net.h"

void HostPoll() { NetPoll(); }
