// Placeholders until the SDL window lands; their owner removes this file.
#include "platform/host/display.h"

bool HostDisplayUsable() { return false; }
void HostDisplayGraphicsEntered() {}
void HostDisplayGraphicsLeft() {}
void HostDisplayPoll() {}
void HostDisplayStop() {}
