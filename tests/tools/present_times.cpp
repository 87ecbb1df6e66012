// present_times: a library that a measuring script preloads into Zandloop
// (LD_PRELOAD) to learn when the window hands a frame to the window system.
// It stands in front of SDL's present calls (SDL_RenderPresent for a GL
// renderer, SDL_UpdateWindowSurface and SDL_UpdateWindowSurfaceRects for a
// window surface), lets SDL do the work, and then appends the moment the call
// returned, in microseconds of the host's monotonic clock, as one line to the
// file that PRESENT_TIMES names. It serves any Zandloop, older builds too, so
// their figures are measured the same way.
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {
void NotePresent() {
    static int log = -2;
    if (log == -2) {
        const char* path = std::getenv("PRESENT_TIMES");
        log              = path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
    }
    if (log < 0) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[32];
    const int length = std::snprintf(line, sizeof line, "%lld\n",
                                     static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000);
    if (length > 0 && write(log, line, static_cast<size_t>(length)) < 0) return;
}

// SDL's own function of that name, further down the search order.
template <typename Function>
Function* Real(Function*, const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" {
void SDL_RenderPresent(void* renderer) {
    static auto real = Real(&SDL_RenderPresent, "SDL_RenderPresent");
    if (real) real(renderer);
    NotePresent();
}

int SDL_UpdateWindowSurface(void* window) {
    static auto real = Real(&SDL_UpdateWindowSurface, "SDL_UpdateWindowSurface");
    const int result = real ? real(window) : -1;
    NotePresent();
    return result;
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
    static auto real = Real(&SDL_UpdateWindowSurfaceRects, "SDL_UpdateWindowSurfaceRects");
    const int result = real ? real(window, rects, count) : -1;
    NotePresent();
    return result;
}
}
