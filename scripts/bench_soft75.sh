#!/usr/bin/env bash
# How well the software 75 bit/s transmitter keeps its cell timing, on the
# machine as it is and with every core kept busy by spinning processes (in a
# session of their own, as other users' work would be). A measuring script
# that prints figures, not a test: it runs terminal/soft75_bench, whose
# emulated modem reads each character back from the break bit's edges.
#
#   scripts/bench_soft75.sh [build dir] [runs] [older build dir]
#
# Per run and build: the worst distance of an edge from its cell boundary,
# the edges more than 0.5 ms off (goal: none on a quiet machine), characters
# read back wrong (goal: none, also with every core busy), and the CPU time
# per character (goal: below 5 % of its 133 ms). An older build's bench, when
# given, runs right after this one's in each round, for figures side by side.
set -u
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-3}
older=${3:-}
benches=("$build/terminal/soft75_bench")
[ -n "$older" ] && benches+=("$older/terminal/soft75_bench")
for bench in "${benches[@]}"; do
    [ -x "$bench" ] || { echo "missing $bench: build first" >&2; exit 1; }
done
source scripts/bench_common.bash
spinners=()
stop_load() {
    [ ${#spinners[@]} -eq 0 ] || kill "${spinners[@]}" 2>/dev/null
    wait "${spinners[@]}" 2>/dev/null
    spinners=()
}
trap 'stop_load; cleanup' EXIT

counter() { sed -n "s/.* $1=\([0-9.k]*\).*/\1/p" <<<"$2"; }

measure() {
    local label=$1 round bench line
    for round in $(seq "$runs"); do
        for bench in "${benches[@]}"; do
            line=$(TMPDIR=$work "$bench" 2>/dev/null | grep '^BM_' | tr -s ' ')
            printf '%-6s %-40s edge worst %6s ms, %3s of %3s edges > 0.5 ms off, %s bad, intact %s, CPU %s ms per character\n' \
                "$label" "$(dirname "$(dirname "$bench")")" "$(counter edge_worst_ms "$line")" \
                "$(counter edges_off "$line")" "$(counter edges "$line")" "$(counter chars_bad "$line")" \
                "$(counter intact "$line")" "$(awk '{print $4}' <<<"$line")"
        done
    done
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
measure as-is
for _ in $(seq "$(nproc)"); do
    setsid sh -c 'while :; do :; done' &
    spinners+=($!)
done
measure busy
stop_load
