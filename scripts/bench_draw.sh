#!/usr/bin/env bash
# Decoding and drawing the corpus in each video mode (the draw_bench
# benchmark), this build beside another one in the same run. A measuring
# script that prints figures, not a test.
#
#   scripts/bench_draw.sh [build dir] [other build dir] [rounds] [core]
#
# chars/s   best of `rounds` runs, each pinned to one core (taskset), the two
#           builds taking turns so that load on the machine falls on both.
# Ir/char   instructions per character under callgrind: one pass of the
#           corpus (the benchmark's first iteration), independent of load.
set -u
cd "$(dirname "$0")/.."
build=${1:-build}
other=${2:-}
rounds=${3:-5}
core=${4:-$(($(nproc) - 1))}
source scripts/bench_common.bash

builds=("$build")
[ -n "$other" ] && builds+=("$other")
for b in "${builds[@]}"; do
    [ -x "$b/terminal/draw_bench" ] || { echo "missing $b/terminal/draw_bench: build first" >&2; exit 1; }
done
corpus=../shared/corpus
[ -d "$corpus" ] || { echo "no corpus at $corpus" >&2; exit 1; }
chars=$(find "$corpus" -name '*.vd' -exec cat {} + | wc -c)
modes=(HERC CGAHR CGA PLAN EGA)

# Best chars/s per mode over the rounds, one line "MODE rate" each.
for ((round = 0; round < rounds; ++round)); do
    for i in "${!builds[@]}"; do
        taskset -c "$core" "${builds[$i]}/terminal/draw_bench" --benchmark_filter='DecodeAndDraw' \
            --benchmark_min_time=0.5 2>/dev/null |
            awk -v build="$i" '/^DecodeAndDraw/ {
                for (f = 1; f <= NF; ++f) if ($f ~ /^items_per_second=/) {
                    rate = substr($f, 18); unit = substr(rate, length(rate) - 2, 1)
                    rate += 0; if (unit == "k") rate /= 1000; if (unit == "G") rate *= 1000
                    print build, $NF, rate } }' >>"$work/rates"
    done
done

# Instructions per character: one PutText of the whole corpus.
ir_per_char() {
    local bench=$1 mode=$2 out=$work/cg.$RANDOM
    valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect='PutText*' \
        "$bench" --benchmark_filter="DecodeAndDraw/$mode\$" --benchmark_min_time=0.001 >/dev/null 2>&1
    awk -v chars="$chars" '/^summary:/ { printf "%d", $2 / chars }' "$out"
}

printf '%-6s' mode
for b in "${builds[@]}"; do printf '  %22s' "$(basename "$(realpath "$b/..")")/$(basename "$b")"; done
printf '\n%-6s' ""
for b in "${builds[@]}"; do printf '  %10s %11s' "M chars/s" "Ir/char"; done
printf '\n'
for m in "${!modes[@]}"; do
    printf '%-6s' "${modes[$m]}"
    for i in "${!builds[@]}"; do
        best=$(awk -v build="$i" -v mode="${modes[$m]}" '$1 == build && $2 == mode && $3 > best { best = $3 }
            END { printf "%.1f", best }' "$work/rates")
        printf '  %10s %11s' "$best" "$(ir_per_char "${builds[$i]}/terminal/draw_bench" "$m")"
    done
    printf '\n'
done
echo "($chars characters of corpus, $rounds rounds on core $core)"
