#!/usr/bin/env bash
# What an unpaced line ([serial] pace = off) brings into the screen, measured
# from outside with a tcp host of our own on 127.0.0.1 (tests/tools/linepeer),
# for one or more Zandloop builds side by side. A measuring script that
# prints figures, not a test.
#
#   scripts/bench_unpaced.sh [build dir] [seconds] [zandloop binary...]
#
# burst   a form feed and 4 MB of letters in one go, recorded in a logfile:
#         bytes per second into the screen (the logfile holds what the
#         program took, each byte as the screen got it), from the host's
#         first byte to the logfile's last write; and whether the logfile
#         holds every byte the host sent.
# flood   7-bit bytes as fast as the line takes them for the given seconds
#         (default 30), recorded in a logfile: the largest resident size
#         meanwhile, and whether the logfile holds every byte sent.
# Without binaries the build's own Zandloop is measured.
set -u
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-30}
shift 2 2>/dev/null || shift $#
binaries=("$@")
[ ${#binaries[@]} -gt 0 ] || binaries=("$build/terminal/Zandloop")
linepeer=$(realpath "$build/tests/tools/linepeer" 2>/dev/null)
[ -n "$linepeer" ] && [ -x "$linepeer" ] || { echo "missing linepeer: build first" >&2; exit 1; }
source scripts/bench_common.bash

burst_bytes=$((4 * 1024 * 1024))
awk -v n="$burst_bytes" 'BEGIN { s = 7; for (i = 0; i < n; i++) { s = (s * 1103 + 12345) % 65536; printf "%c", 65 + s % 26 } }' \
    >"$work/burst.txt"

rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null; }
mtime_ns() { stat -c %.9Y "$1" | tr -d .; }

# run DIR ZANDLOOP PEER_AT KEYS: Zandloop headless on the unpaced tcp line in
# DIR, on the real clock; waits for it and sets $most (largest resident kB).
run() {
    local dir=$1 zandloop=$2 at=$3 keys=$4
    printf '%s\n' "[machine]" "runtime_dir = $dir/runtime" "[serial]" "com1 = tcp:$at" "pace = off" \
        "[display]" "output = headless" "[headless]" "keys = $keys" >"$dir/machine.ini"
    (cd "$dir" && SDL_AUDIODRIVER=dummy PC_PROFILE=machine.ini exec timeout 300 "$zandloop" </dev/null >out 2>err) &
    local pid=$! now child=""
    most=0
    while kill -0 "$pid" 2>/dev/null; do
        [ -n "$child" ] || child=$(pgrep -P "$pid")
        now=$(rss_kb "${child:-$pid}")
        [ -n "$now" ] && [ "$now" -gt "$most" ] && most=$now
        sleep 0.2
    done
    wait "$pid"
}

# holds WROTE LOGFILE: "every byte" when the logfile is what the host wrote.
holds() { cmp -s "$1" "$2" && echo "every byte" || echo "$(stat -c %s "$2" 2>/dev/null || echo 0) of $(stat -c %s "$1") bytes"; }

echo "unpaced tcp line, burst of $burst_bytes bytes, flood of $seconds s"
n=0
for binary in "${binaries[@]}"; do
    zandloop=$(realpath "$binary")
    n=$((n + 1))
    dir=$work/burst$n
    start_peer "$dir" --wrote "$dir/wrote" --sent "$dir/host.sent" --timeout 300 listen \
        expect:go 'text:\x0c' "send:$work/burst.txt" eof
    run "$dir" "$zandloop" "$peer_at" \
        "{ALT-L}oBENCH{ENTER}go{WAIT-FILE host.sent.2}{WAIT-QUIET 1000}{ALT-X}"
    wait "$peer" 2>/dev/null
    taken=$(($(stat -c %s "$dir/BENCH.ZLL") - 1))
    span_ns=$(($(mtime_ns "$dir/BENCH.ZLL") - $(mtime_ns "$dir/host.sent.1")))
    rate=$(awk -v b="$taken" -v ns="$span_ns" 'BEGIN { printf "%.0f", b / (ns / 1e9) }')
    printf '%s\n  burst  %8d bytes into the screen in %5d ms: %8d bytes/s; logfile holds %s\n' \
        "$zandloop" "$taken" $((span_ns / 1000000)) "$rate" "$(holds "$dir/wrote" "$dir/BENCH.ZLL")"

    dir=$work/flood$n
    start_peer "$dir" --wrote "$dir/wrote" --sent "$dir/host.sent" --timeout $((seconds + 300)) listen \
        expect:go "text-flood:$seconds" 'text:\r\n' eof
    run "$dir" "$zandloop" "$peer_at" "{ALT-L}oFLOOD{ENTER}go{WAIT-FILE host.sent.1}{WAIT-QUIET 1000}{ALT-X}"
    wait "$peer" 2>/dev/null
    printf '  flood  largest resident size %6d kB; %d bytes sent, logfile holds %s\n' \
        "$most" "$(stat -c %s "$dir/wrote")" "$(holds "$dir/wrote" "$dir/FLOOD.ZLL")"
done
