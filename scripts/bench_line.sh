#!/usr/bin/env bash
# What a busy line costs Zandloop, measured from outside with hosts of our
# own on 127.0.0.1 (tests/tools/linepeer). A measuring script that prints
# figures, not a test.
#
#   scripts/bench_line.sh [build dir] [seconds] [zandloop binary]
#
# floods      a tcp host and a telnet host sending random bytes at full speed,
#             and a telnet host that sends requests for refused options without
#             ever reading: the largest resident size while it lasts (goal:
#             below 64 MB), and how long ALT-X takes to end the program.
# (What a line costs in the window is measured by scripts/bench_window.sh.)
# The third argument measures another Zandloop (an older build) with this
# build's linepeer, for figures side by side. Each run is bounded: a flood
# whose resident size passes 2 GB is ended there.
set -u
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-30}
zandloop=$(realpath "${3:-$build/terminal/Zandloop}" 2>/dev/null)
linepeer=$(realpath "$build/tests/tools/linepeer" 2>/dev/null)
for tool in "$zandloop" "$linepeer"; do
    [ -n "$tool" ] && [ -x "$tool" ] || { echo "missing $tool: build first" >&2; exit 1; }
done
source scripts/bench_common.bash

rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null; }

# start NAME OUTPUT COM1 KEYS [PACE]: Zandloop in $work/NAME; sets $pid.
start() {
    local name=$1 output=$2 com1=$3 keys=$4 pace=${5:-off}
    local dir=$work/$name
    mkdir -p "$dir"
    printf '%s\n' "[machine]" "runtime_dir = $dir/runtime" "[serial]" "com1 = $com1" "pace = $pace" \
        "[display]" "output = $output" "[headless]" "keys = $keys" >"$dir/machine.ini"
    (cd "$dir" && SDL_AUDIODRIVER=dummy PC_PROFILE=machine.ini exec "$zandloop" </dev/null >out 2>err) &
    pid=$!
}

# peer NAME WHERE STEP...: linepeer for the case; sets $peer and $peer_at.
peer() {
    local name=$1
    shift
    start_peer "$work/$name" --timeout $((seconds + 30)) "$@"
}

flood() {
    local name=$1 line=$2 step=$3
    peer "$name" listen "$step:$seconds"
    # The script's long sleep is the flood; then ALT-X, whose way out is timed.
    start "$name" headless "$line:$peer_at" "{SLEEP $((seconds * 1000))}{ALT-X}"
    local most=0 now ended=""
    local started=$(date +%s%N)
    while kill -0 "$pid" 2>/dev/null; do
        now=$(rss_kb "$pid")
        [ -n "$now" ] && [ "$now" -gt "$most" ] && most=$now
        if [ "$most" -gt 2097152 ]; then kill "$pid"; ended=" (ended at 2 GB)"; break; fi
        sleep 0.2
    done
    wait "$pid" 2>/dev/null
    local took=$((($(date +%s%N) - started) / 1000000 - seconds * 1000))
    kill "$peer" 2>/dev/null
    wait "$peer" 2>/dev/null
    printf '%-22s largest resident size %8d kB%s; ended %5d ms after the flood\n' "$name" "$most" "$ended" "$took"
}

echo "Zandloop $zandloop, ${seconds} s each"
flood flood_tcp tcp flood
flood flood_telnet telnet flood
flood flood_refusals telnet refuse-flood
