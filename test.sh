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
echo "== tests (address and undefined-behaviour sanitizers)"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "${display[@]}" ctest --test-dir build-asan --output-on-failure -j "$jobs"
