#!/usr/bin/env bash
# demohost serves the demo pages on 127.0.0.1: the index when a terminal
# connects, and the page a *number# request asks for.
set -u
build=$1
source "${BASH_SOURCE%/*}/lib.sh"
tool demohost "$build/tools/demohost/demohost"
scratch

"$demohost" --port 0 >"$work/out" &
host=$!
background+=("$host")
for _ in $(seq 50); do grep -q '^demohost: ' "$work/out" && break; sleep 0.1; done
port=$(sed -n 's/^demohost: 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/out")
[ -n "$port" ] || { echo "FAIL: demohost did not say where it listens"; exit 1; }

exec 3<>"/dev/tcp/127.0.0.1/$port"
timeout 1 cat <&3 >"$work/index"
printf '*3_' >&3
timeout 1 cat <&3 >"$work/page3"
exec 3>&-

[ "$(head -c 1 "$work/index" | od -An -tx1 | tr -d ' ')" = "0c" ] || { echo "FAIL: the index does not start with FF"; exit 1; }
grep -q 'Welkom bij Zandloop' "$work/index" || { echo "FAIL: no index page"; exit 1; }
grep -q 'Dubbele hoogte' "$work/page3" || { echo "FAIL: *3# did not bring page 3"; exit 1; }
echo "ok"
