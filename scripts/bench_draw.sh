#!/usr/bin/env bash
# Decoding and drawing in each video mode (the draw_bench benchmarks), this
# build beside another one in the same run: the corpus, the corpus pages
# written over each other without a clear, and pages of double-height rows.
# A measuring script that prints figures, not a test.
#
#   scripts/bench_draw.sh [build dir] [other build dir] [rounds] [core]
#
# chars/s   best of `rounds` runs, each pinned to one core (taskset), the two
#           builds taking turns so that load on the machine falls on both.
# Ir/char   instructions per character under callgrind: one pass of the
#           stream (the benchmark's first iteration), independent of load.
# A build without a benchmark shows "-" for it.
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
corpus_chars=$(find "$corpus" -name '*.vd' -exec cat {} + | wc -c)
modes=(HERC CGAHR CGA PLAN EGA)
streams=(DecodeAndDraw DecodeAndDrawOverwritten DecodeAndDrawDoubleHeight)

# Best chars/s per stream and mode over the rounds, one line "BUILD STREAM MODE rate" each.
for ((round = 0; round < rounds; ++round)); do
    for i in "${!builds[@]}"; do
        taskset -c "$core" "${builds[$i]}/terminal/draw_bench" --benchmark_filter='^DecodeAndDraw' \
            --benchmark_min_time=0.5 2>/dev/null |
            awk -v build="$i" '/^DecodeAndDraw/ {
                split($1, name, "/")
                for (f = 1; f <= NF; ++f) if ($f ~ /^items_per_second=/) {
                    rate = substr($f, 18); unit = substr(rate, length(rate) - 2, 1)
                    rate += 0; if (unit == "k") rate /= 1000; if (unit == "G") rate *= 1000
                    print build, name[1], $NF, rate } }' >>"$work/rates"
    done
done

# The characters of one pass of a stream, from the benchmark's own counter
# (the corpus size for a build that has no counter).
stream_chars() {
    local stream=$1 b chars
    for b in "${builds[@]}"; do
        chars=$("$b/terminal/draw_bench" --benchmark_filter="^$stream/0\$" --benchmark_min_time=0.001 2>/dev/null |
            awk '{ for (f = 1; f <= NF; ++f) if ($f ~ /^stream_chars=/) { v = substr($f, 14); m = 1
                   if (v ~ /k$/) m = 1000; if (v ~ /M$/) m = 1000000; printf "%.0f", v * m; exit } }')
        [ -n "$chars" ] && { echo "$chars"; return; }
    done
    [ "$stream" = DecodeAndDraw ] && echo "$corpus_chars"
}

# Instructions per character: one PutText of the whole stream.
ir_per_char() {
    local bench=$1 stream=$2 mode=$3 chars=$4 out=$work/cg.$RANDOM
    "$bench" --benchmark_list_tests 2>/dev/null | grep -qx "$stream/$mode" || { printf -- -; return; }
    valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect='PutText*' \
        "$bench" --benchmark_filter="^$stream/$mode\$" --benchmark_min_time=0.001 >/dev/null 2>&1
    awk -v chars="$chars" '/^summary:/ { printf "%d", $2 / chars }' "$out"
}

for stream in "${streams[@]}"; do
    chars=$(stream_chars "$stream")
    printf '\n%s (%s characters a pass)\n%-6s' "$stream" "$chars" mode
    for b in "${builds[@]}"; do printf '  %22s' "$(basename "$(realpath "$b/..")")/$(basename "$b")"; done
    printf '\n%-6s' ""
    for b in "${builds[@]}"; do printf '  %10s %11s' "M chars/s" "Ir/char"; done
    printf '\n'
    for m in "${!modes[@]}"; do
        printf '%-6s' "${modes[$m]}"
        for i in "${!builds[@]}"; do
            best=$(awk -v build="$i" -v stream="$stream" -v mode="${modes[$m]}" '
                $1 == build && $2 == stream && $3 == mode && $4 > best { best = $4 }
                END { if (best > 0) printf "%.1f", best; else printf "-" }' "$work/rates")
            printf '  %10s %11s' "$best" "$(ir_per_char "${builds[$i]}/terminal/draw_bench" "$stream" "$m" "$chars")"
        done
        printf '\n'
    done
done
echo "($rounds rounds on core $core)"
