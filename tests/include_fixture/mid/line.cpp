#include "line.h"

#include "top/host.h"

void LinePass() { HostPoll(); }
