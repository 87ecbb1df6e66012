#!/usr/bin/env bash
# demohost under pressure: short of descriptors (ulimit -n 64) with 100 idle
# connections it says so once and serves a new terminal as soon as some have
# gone; it serves at most --sessions at once, the next one when one ends; and
# SIGTERM ends it in order (clean under the sanitizers).
set -u
build=$1
source "${BASH_SOURCE%/*}/lib.sh"
tool demohost "$build/tools/demohost/demohost"
scratch
host=

# start_host NAME LIMIT ARGS...: demohost under ulimit -n LIMIT; sets case, dir, host and port.
start_host() {
    case=$1
    local limit=$2
    shift 2
    dir=$work/$case
    mkdir -p "$dir"
    (ulimit -n "$limit" && exec "$demohost" --port 0 "$@") >"$dir/out" 2>"$dir/err" &
    host=$!
    background+=("$host")
    port=
    for _ in $(seq 100); do
        port=$(sed -n 's/^demohost: 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$dir/out")
        [ -n "$port" ] && break
        sleep 0.05
    done
    [ -n "$port" ] || fail "demohost did not say where it listens"
}
# connect VAR: a new connection to the host, its descriptor in VAR.
connect() { exec {fd}<>"/dev/tcp/127.0.0.1/$port" && printf -v "$1" '%s' "$fd"; }
# answered FD SECONDS: the first byte of the index page (FF) arrives in time.
answered() {
    local byte
    IFS= read -r -t "$2" -N 1 -u "$1" byte && [ "$byte" = $'\f' ]
}
# stop_host: SIGTERM ends it with exit code 0 and nothing from the sanitizers.
stop_host() {
    kill -TERM "$host"
    wait "$host"
    local status=$?
    host=
    [ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
    ! grep -q "Sanitizer" "$dir/err" || fail "the sanitizers reported"
}

# Short of descriptors: 100 idle terminals, room for about 60.
start_host descriptors 64 --sessions 1000
idle=()
for _ in $(seq 100); do connect c && idle+=("$c"); done
[ "${#idle[@]}" -eq 100 ] || fail "only ${#idle[@]} connections made"
sleep 0.5
[ "$(grep -c "cannot accept a connection" "$dir/err")" -eq 1 ] || fail "the want was not said once"
for c in "${idle[@]:0:60}"; do exec {c}>&-; done
connect fresh
answered "$fresh" 10 || fail "a new terminal was not served once some had gone"
grep -q "accepting connections again" "$dir/err" || fail "the recovery was not said"
for c in "${idle[@]:60}" "$fresh"; do exec {c}>&-; done
stop_host

# At most two sessions: the third terminal waits until one of them ends.
start_host session_limit 1024 --sessions 2
connect first && answered "$first" 5 || fail "the first terminal was not served"
connect second && answered "$second" 5 || fail "the second terminal was not served"
connect third
answered "$third" 0.5 && fail "a third session was served beyond the limit"
exec {first}>&-
answered "$third" 5 || fail "the third terminal was not served when the first went"
exec {second}>&- {third}>&-
stop_host

finish demohost_limits
