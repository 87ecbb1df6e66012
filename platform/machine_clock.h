// Internal to the platform: the stand-in's clock is restarted with the machine.
#pragma once

// Zero on the stand-in's clock is now; the advance offset is dropped. Also fixes the
// wall-clock moment that the BIOS tick count and the DOS time of day count from.
void RestartMachineClock();
