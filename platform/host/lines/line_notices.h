// Internal to the platform: the endpoints post their lines' faults here, the
// headless report counts them, and the program takes them (platform/line_notice.h).
#pragma once
#include <cstdint>
#include <string>

#include "platform/line_notice.h"

// A line's fault for the program to show: reported on stderr as
// "COMn: address: the fault (detail)" and counted.
void PostLineNotice(int comIndex, LineFault fault, const std::string& address, const std::string& detail);
// The notices posted since the machine started (the headless report's line_faults).
uint32_t LineNoticeCount();
// MachineStart: none waiting, none counted.
void ResetLineNotices();
