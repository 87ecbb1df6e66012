// The descriptor on which the window's events arrive, for the loop's one host
// wait: under X the connection to the X server (SDL keeps no thread of its
// own for it, so an event is a byte on that socket). Apart from window.cpp
// because the X headers that SDL_syswm.h brings in define many short macros.
#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/host/window/window.h"

int WindowEventDescriptor(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 &&
        info.info.x11.display)
        return ConnectionNumber(info.info.x11.display);
#endif
    static_cast<void>(window);
    return -1;
}
