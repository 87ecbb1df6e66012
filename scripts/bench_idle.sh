#!/usr/bin/env bash
# The CPU that Zandloop uses while it sits in its main loop with nothing
# arriving, as a percentage of one core (user plus system time from
# /proc/PID/stat over a quiet stretch). Goal: below 2%. A benchmark that
# prints figures, not a test.
#
#   scripts/bench_idle.sh [build dir] [seconds]
#
# Runs: headless in LOCAL mode, headless on a line with nothing on it (a
# pseudo-terminal nobody writes to), a script waiting on that line (in
# WACHTOP for a text that never comes, and in WACHT), and, when Xvfb is
# there, the first two in a window under a virtual X server of its own.
set -u
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-10}
zandloop=$(realpath "$build/terminal/Zandloop" 2>/dev/null)
[ -n "$zandloop" ] && [ -x "$zandloop" ] || { echo "no $build/terminal/Zandloop: build first" >&2; exit 1; }
source scripts/bench_common.bash
settle=2  # start-up and the title page first


# [script=LINE] measure NAME OUTPUT COM1 [ARGS...]: starts Zandloop (headless,
# with script, ALT-S runs a script of that one line), waits for it to settle,
# and prints the CPU it used over the quiet stretch.
measure() {
    local name=$1 output=$2 com1=$3
    shift 3
    local dir=$work/$name
    mkdir -p "$dir"
    # Headless, a long sleep in the script is the quiet stretch (the program polls
    # the keyboard all the while); in a window there is no script, as with a person.
    local keys=""
    [ "$output" = headless ] && keys="{SLEEP $(((settle + seconds + 5) * 1000))}"
    if [ -n "${script:-}" ]; then
        printf '%s\r\n' "$script" >"$dir/WAIT.ZLS"
        keys="{ALT-S}WAIT{ENTER}$keys"
    fi
    cat >"$dir/machine.ini" <<INI
[machine]
runtime_dir = $dir/runtime
[serial]
com1 = $com1
[display]
output = $output
[headless]
keys = $keys
INI
    (cd "$dir" && SDL_AUDIODRIVER=dummy PC_PROFILE=machine.ini exec "$zandloop" "$@" </dev/null >out 2>err) &
    local pid=$!
    sleep "$settle"
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "$name: Zandloop ended early"; cat "$dir/out" "$dir/err"
        return
    fi
    local before start
    before=$(cpu_ticks "$pid")
    start=$(date +%s%N)
    sleep "$seconds"
    local after end
    after=$(cpu_ticks "$pid")
    end=$(date +%s%N)
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    awk -v n="$name" -v t=$((after - before)) -v hz="$ticks" -v ns=$((end - start)) \
        'BEGIN { printf "%-24s %6.2f %% of one core (%d ticks in %.1f s)\n", n, 100 * t / hz / (ns / 1e9), t, ns / 1e9 }'
}

echo "Zandloop idle in its main loop, ${seconds} s each (goal: below 2 %)"
measure headless_local headless pty LOCAL
measure headless_online headless pty
script="WACHTOP dit komt nooit" measure script_wachtop headless pty
script="WACHT 100" measure script_wacht headless pty
if command -v Xvfb >/dev/null; then
    display=$((300 + RANDOM % 500))
    Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    sleep 1
    DISPLAY=:$display measure window_local window pty LOCAL
    DISPLAY=:$display measure window_online window pty
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
else
    echo "window: no Xvfb, not measured"
fi
