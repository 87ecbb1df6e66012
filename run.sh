#!/usr/bin/env bash
# Sets up, builds and starts Zandloop on its built-in default: the demo
# service through the emulated modem (ALT-K, then 1, dials it). Extra
# arguments go to Zandloop. Without a display it draws the graphics screen in
# the terminal it was started in; with no terminal either (a pipe, CI), it
# runs a short headless tour of the demo service and writes pictures of it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
top=$PWD
cd data
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && ! { [ -t 0 ] && [ -t 1 ]; }; then
    shots=$top/out/tour
    mkdir -p "$shots"
    echo "No display here: a headless tour of the demo service instead; pictures go to $shots"
    export PC_SET="display.output=headless;headless.keys=@$top/data/tour.keys;headless.screenshots=$shots${PC_SET:+;$PC_SET}"
fi
exec "$top/build/terminal/Zandloop" "$@"
