#!/usr/bin/env bash
# Ends asked from outside: SIGTERM, SIGHUP and a SIGINT sent to the real
# Zandloop end it as ALT-X does, without questions. The host on the line sees
# the RESET string and then the hang-up, the stored page that was not saved is
# in HERSTEL.ZLP (said on the terminal and in the report; an earlier one is
# never written over), an open logfile
# holds what came, the report is written, and on a pseudo-terminal its modes
# come back. A second signal during that end ends the program at once, and
# a signal while the machine starts ends the run once it is up, with its report.
source "$(dirname "$0")/line_peer.bash"

# start_zandloop SETTINGS KEYS [WORD...]: Zandloop in the background in the
# case's directory, under a time limit, on the real clock (its waits hold it
# up until the signal comes); sets $zl (the time limit's process) and
# $target (Zandloop's own, which the signals go to).
start_zandloop() {
    local settings=$1 keys=$2
    shift 2
    (cd "$dir" && PC_PROFILE=machine.ini PC_SET="$settings;headless.clock=real;headless.keys=$keys" \
        exec timeout "$run_limit" "$zandloop" "$@" </dev/null >out 2>err) &
    zl=$!
    target=
    for _ in $(seq 100); do
        target=$(pgrep -P "$zl")
        [ -n "$target" ] && break
        sleep 0.02
    done
}
# until_up: returns once the script's {SHOT up.png} is there.
until_up() {
    for _ in $(seq 600); do
        [ -f "$dir/up.png" ] && return
        kill -0 "$zl" 2>/dev/null || break
        sleep 0.05
    done
    fail "Zandloop did not come up"
}
# Keys that capture the host's page with ALT-B, then wait for the signal.
up="$(sent 1){ALT-B}{SHOT up.png}{SLEEP 100000}"

signal_case() {
    selected "$1" || return 0
    local signal=${1#sig}
    new_case "$1"
    config "MODEM RESET=ATZ^M"
    start_peer host listen "send:$index" "expect:ATZ\r" eof
    start_zandloop "serial.com1=tcp:$peer_at" "$up"
    until_up
    kill -s "$signal" "$target"
    wait "$zl"
    status=$?
    ended_in_order
    peer_done
    grep -qxF "Niet bewaarde pagina's staan in HERSTEL.ZLP" "$dir/out" || fail "the recovery file was not said"
    grep -qx "recovery=HERSTEL.ZLP" "$dir/report" || fail "report: $(cat "$dir/report")"
    [ "$(stat -c %s "$dir/HERSTEL.ZLP" 2>/dev/null)" = 960 ] || fail "HERSTEL.ZLP does not hold the page"
}
signal_case sigTERM
signal_case sigHUP
signal_case sigINT

# A logfile that records: what came is in it when the signal ends the program.
case_logfile_open() {
    new_case logfile_open
    printf 'recorded\r\n' >"$dir/more.vdt"
    start_peer host listen "send:$index" expect:go "send:$dir/more.vdt" eof
    start_zandloop "serial.com1=tcp:$peer_at" "$(sent 1){ALT-L}oTRACE{ENTER}go$(sent 2){SHOT up.png}{SLEEP 100000}"
    until_up
    kill -TERM "$target"
    wait "$zl"
    status=$?
    ended_in_order
    peer_done
    cmp -s "$dir/more.vdt" "$dir/TRACE.ZLL" || fail "TRACE.ZLL holds '$(cat "$dir/TRACE.ZLL" 2>/dev/null)'"
}

# Earlier recovery files are kept: the next free 8.3 name is taken.
recovery_case() {
    selected "$1" || return 0
    local earlier=$2 next=$3 name
    new_case "$1"
    for name in $earlier; do echo "$name" >"$dir/$name.ZLP"; done
    start_peer host listen "send:$index" eof
    start_zandloop "serial.com1=tcp:$peer_at" "$up"
    until_up
    kill -TERM "$target"
    wait "$zl"
    status=$?
    ended_in_order
    for name in $earlier; do [ "$(cat "$dir/$name.ZLP")" = "$name" ] || fail "$name.ZLP was overwritten"; done
    [ "$(stat -c %s "$dir/$next" 2>/dev/null)" = 960 ] || fail "no $next"
    grep -qx "recovery=$next" "$dir/report" || fail "report: $(cat "$dir/report")"
}
recovery_case earlier_recovery "HERSTEL" HERSTEL1.ZLP
recovery_case ten_earlier_recoveries "HERSTEL HERSTEL1 HERSTEL2 HERSTEL3 HERSTEL4 HERSTEL5 HERSTEL6 HERSTEL7 HERSTEL8 HERSTEL9" HERST10.ZLP

# A second signal while the RESET string pauses (each "-" is half a second): ends at once.
case_second_signal() {
    new_case second_signal
    config "MODEM RESET=AT--------Z^M"
    start_peer host listen "send:$index" eof
    start_zandloop "serial.com1=tcp:$peer_at" "$up"
    until_up
    kill -TERM "$target"
    sleep 0.5
    started=$SECONDS
    kill -TERM "$target"
    wait "$zl"
    status=$?
    [ "$status" -eq 143 ] || fail "exit status $status, expected 143 (ended by the second SIGTERM)"
    [ $((SECONDS - started)) -le 2 ] || fail "the second signal did not end it at once"
}

# Before the line is open (a start-up message waits for a key), the end comes at once, in order.
case_during_startup() {
    new_case during_startup
    start_zandloop "" "{SLEEP 100000}" UNKNOWN
    for _ in $(seq 200); do grep -q "Druk op een toets" "$dir/out" 2>/dev/null && break; sleep 0.05; done
    kill -TERM "$target"
    wait "$zl"
    status=$?
    [ "$status" -eq 0 ] || fail "exit status $status"
    grep -qx "exit=0" "$dir/report" 2>/dev/null || fail "report: $(cat "$dir/report" 2>/dev/null)"
}

# A signal in the first moments of the start: here one sent before Zandloop
# even runs (blocked, so it waits for the program, which lets it in as it
# starts). The run ends as soon as the machine is up, with its report.
case_first_moments() {
    new_case first_moments
    command -v perl >/dev/null || { echo "SKIP: no perl to send a signal before the start"; return; }
    started=$EPOCHREALTIME
    (cd "$dir" && PC_PROFILE=machine.ini PC_SET="headless.clock=real;headless.keys={SLEEP 100000}" \
        timeout "$run_limit" perl -e 'use POSIX; sigprocmask(SIG_BLOCK, POSIX::SigSet->new(SIGTERM));
            kill "TERM", $$; exec @ARGV or die' "$zandloop" LOCAL </dev/null >out 2>err)
    status=$?
    [ "$status" -eq 143 ] || fail "exit status $status, expected 143"
    grep -qx "exit=143" "$dir/report" 2>/dev/null || fail "report: $(cat "$dir/report" 2>/dev/null)"
    awk -v s="$started" -v e="$EPOCHREALTIME" 'BEGIN { exit !(e - s < 1) }' || fail "it took more than a second"
}

# On a pseudo-terminal, with the keys read from it (raw mode) in the window:
# SIGTERM gives the terminal its modes back.
case_pty() {
    if command -v script >/dev/null && command -v xvfb-run >/dev/null; then
        new_case pty
        sed -i 's/^output = headless$/output = window/' "$dir/machine.ini"
        sed -i '/^\[headless\]$/,$d' "$dir/machine.ini"
        printf '%s\n' "[headless]" "report = $dir/report" >>"$dir/machine.ini"
        cat >"$dir/inner.sh" <<INNER
stty -g >before
PC_PROFILE=machine.ini "$zandloop" LOCAL </dev/tty >out 2>err &
zl=\$!
for _ in \$(seq 200); do [ "\$(stty -g)" != "\$(cat before)" ] && break; sleep 0.05; done
stty -g >raw
kill -TERM \$zl
wait \$zl
echo \$? >status
stty -g >after
INNER
        (cd "$dir" && SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
            timeout "$run_limit" xvfb-run -a script -qec "bash inner.sh" /dev/null </dev/null >/dev/null 2>&1)
        [ "$(cat "$dir/status" 2>/dev/null)" = 0 ] || fail "exit status $(cat "$dir/status" 2>/dev/null)"
        cmp -s "$dir/before" "$dir/raw" && fail "the terminal was never in raw mode"
        cmp -s "$dir/before" "$dir/after" || fail "the terminal's modes were not given back"
        grep -qx "exit=0" "$dir/report" 2>/dev/null || fail "report: $(cat "$dir/report" 2>/dev/null)"
    else
        echo "SKIP: pseudo-terminal case (no script or xvfb-run)"
    fi
}

run_cases
[ "$failures" -eq 0 ] || exit 1
echo "signals: all passed"
