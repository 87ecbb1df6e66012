#!/usr/bin/env bash
# Sets up, builds (plain and with address and undefined-behaviour sanitizers)
# and runs every test in both builds.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh --sanitize
jobs=$(nproc 2>/dev/null || echo 2)

# The window tests need a display: without one, a virtual X server stands in.
display=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
    display=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

echo "== tests (plain build)"
"${display[@]}" ctest --test-dir build --output-on-failure -j "$jobs"
# The X, GL and D-Bus libraries that SDL loads keep allocations to the end of the
# process, so the in-process window tests run in the plain build only; the
# end-to-end window cases start their own display with leak checking off.
echo "== tests (address and undefined-behaviour sanitizers)"
env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"
