#!/bin/bash
# The real SDL window under a virtual X server: opens with graphics, closes
# with text, passes keys and the close button on. Skipped without Xvfb.
build="$1"
command -v xvfb-run >/dev/null || { echo "SKIP: no xvfb-run"; exit 77; }
tests="$build/platform/platform_tests"
[ -x "$tests" ] || { echo "SKIP: no $tests"; exit 77; }
# The X and D-Bus client libraries that SDL loads keep allocations to the end of
# the process: in a sanitizer build, leak checking would report theirs.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# Under a display that the test run already has, use it; otherwise start one at a
# random server number, so that parallel cases do not race for the same one.
if [ -n "${DISPLAY:-}" ]; then
    output=$(SDL_AUDIODRIVER=dummy "$tests" --gtest_filter='Window.*:ScriptedWindow.*' 2>&1)
else
    output=$(SDL_AUDIODRIVER=dummy xvfb-run -a -n $((200 + RANDOM % 600)) "$tests" --gtest_filter='Window.*:ScriptedWindow.*' 2>&1)
fi
status=$?
echo "$output"
[ $status -eq 0 ] || exit $status
if echo "$output" | grep -q "SKIPPED"; then
    echo "FAIL: the window tests skipped under Xvfb"
    exit 1
fi
