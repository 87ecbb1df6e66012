// Internal to the platform: the state of the SDL window, for tests, and the
// descriptor its events come on.
#pragma once

struct SDL_Window;

bool HostWindowOpen();
SDL_Window* HostSdlWindow();  // null while no window is open
// The descriptor that becomes readable when the window system has events for
// the window (the X connection), or -1 where it gives none (then the window
// is looked at on a short tick).
int WindowEventDescriptor(SDL_Window* window);
