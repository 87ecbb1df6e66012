#!/usr/bin/env bash
# How long Kribbel's ALT-T takes to download a file over a paced 1200 bit/s
# line from a telesoftware host of ours on 127.0.0.1 (tests/tools/telepeer),
# beside the least the line allows: every byte the host sends after the
# header frame, ten bits each at 1200 bit/s. A measuring script that prints
# figures, not a test.
#
#   scripts/bench_telesoftware.sh [build dir] [kilobytes] [binary|text]
#
# binary: random bytes (the coding's worst case: a shift before most bytes);
# text: lines of printable ASCII ending in CR, as a BASIC listing or a note.
set -u
cd "$(dirname "$0")/.."
build=${1:-build}
kb=${2:-10}
kind=${3:-binary}
kribbel=$(realpath "$build/terminal/Kribbel")
telepeer=$(realpath "$build/tests/tools/telepeer")
. scripts/bench_common.bash

if [ "$kind" = text ]; then
    python3 -c 'import random, sys
random.seed(1)
words = ["PRINT", "GOTO", "score%", "IF", "THEN", "REM", "the", "frame", "=", "+", "10", "(x,y)"]
text = ""
while len(text) < int(sys.argv[1]):
    text += " ".join(random.choice(words) for _ in range(8)) + "\r"
sys.stdout.write(text[: int(sys.argv[1])])' $((kb * 1024)) >"$work/source"
else
    head -c $((kb * 1024)) /dev/urandom >"$work/source"
fi
"$telepeer" --log "$work/host.log" --ready "$work/host.ready" --timeout 600 file BENCH.DAT "$work/source" \
    >"$work/host.out" 2>"$work/host.err" &
host=$!
for _ in $(seq 100); do
    at=$(sed -n '1s/^telepeer: //p' "$work/host.out")
    [ -n "$at" ] && break
    sleep 0.05
done
cat >"$work/machine.ini" <<INI
[machine]
runtime_dir = $work/runtime
[display]
output = headless
[serial]
com1 = tcp:$at
pace = on
[headless]
report = $work/report
INI
(cd "$work" && PC_PROFILE=machine.ini \
    PC_SET="headless.keys={WAIT-FILE host.ready}{WAIT-QUIET 500}{ALT-T}{WAIT-FILE BENCH.DAT}{ALT-X}" \
    timeout 600 "$kribbel" </dev/null >out 2>err) &
run=$!
until [ -s "$work/host.log" ]; do sleep 0.01; done
start=$EPOCHREALTIME
until [ -f "$work/BENCH.DAT" ]; do sleep 0.01; done
end=$EPOCHREALTIME
wait "$run"
wait "$host"
cmp -s "$work/source" "$work/BENCH.DAT" || echo "BENCH.DAT differs from what was sent"
sent=$(sed -n 's/^telepeer: \([0-9]*\) bytes sent.*/\1/p' "$work/host.out")
frames=$(grep -o 'telesoftware=.*' "$work/report")
awk -v kb="$kb" -v kind="$kind" -v sent="$sent" -v start="$start" -v end="$end" -v report="$frames" 'BEGIN {
    took = end - start; least = sent * 10 / 1200
    printf "a %d KB %s file (%s): %d bytes on the line after the header frame\n", kb, kind, report, sent
    printf "download %.1f s; the line at 1200 bit/s needs at least %.1f s: %.1f%% of the line limit\n", took, least, 100 * least / took
}'
