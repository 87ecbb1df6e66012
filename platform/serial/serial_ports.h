// Starting and stopping the stand-in PC's serial ports from a machine
// profile (SerialPortsStart uses the machine's own profile; tests pass one).
#pragma once
#include "platform/machine.h"

void StartSerialPortsFor(const MachineProfile& profile);
