#!/usr/bin/env bash
# The decoder alone (drawing off: the decoder_bench benchmarks), this build
# beside another one: instructions per character under callgrind, one pass of
# each stream (the benchmark's first iteration), independent of load. A
# measuring script that prints figures, not a test. A build without a
# benchmark shows "-" for it.
#
#   scripts/bench_decode.sh [build dir] [other build dir]
set -u
cd "$(dirname "$0")/.."
build=${1:-build}
other=${2:-}
source scripts/bench_common.bash

builds=("$build")
[ -n "$other" ] && builds+=("$other")
for b in "${builds[@]}"; do
    [ -x "$b/terminal/decoder_bench" ] || { echo "missing $b/terminal/decoder_bench: build first" >&2; exit 1; }
done
[ -d ../shared/corpus ] || echo "no corpus at ../shared/corpus: the corpus benchmarks are skipped" >&2

# The characters of one pass, from the benchmark's own counter in the first
# build that has it.
stream_chars() {
    local name=$1 b chars
    for b in "${builds[@]}"; do
        chars=$("$b/terminal/decoder_bench" --benchmark_filter="^$name\$" --benchmark_min_time=0.001 \
            --benchmark_format=json 2>/dev/null | awk -F'[:,]' '/"stream_chars"/ { printf "%.0f", $2 }')
        [ -n "$chars" ] && { echo "$chars"; return; }
    done
}

ir_per_char() {
    local bench=$1 name=$2 chars=$3 out=$work/cg.$RANDOM
    "$bench" --benchmark_list_tests 2>/dev/null | grep -qx "$name" && [ -n "$chars" ] || { printf -- -; return; }
    valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect='PutText*' \
        "$bench" --benchmark_filter="^$name\$" --benchmark_min_time=0.001 >/dev/null 2>&1
    awk -v chars="$chars" '/^summary:/ { printf "%d", $2 / chars }' "$out"
}

names=(BM_DecodeCorpusPages BM_DecodeSyntheticPage BM_DecodeCorpusPagesOverwritten BM_DecodeDoubleHeightPages)
printf '%-34s' "Ir/char"
for b in "${builds[@]}"; do printf '  %22s' "$(basename "$(realpath "$b/..")")/$(basename "$b")"; done
printf '\n'
for name in "${names[@]}"; do
    chars=$(stream_chars "$name")
    printf '%-34s' "$name"
    for b in "${builds[@]}"; do printf '  %22s' "$(ir_per_char "$b/terminal/decoder_bench" "$name" "$chars")"; done
    printf '\n'
done
