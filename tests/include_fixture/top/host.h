#pragma once

void HostPoll();
