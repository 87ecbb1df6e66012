// Internal to the platform: the state of the SDL window, for tests.
#pragma once

bool HostWindowOpen();
