# Shared by the end-to-end cases that put a peer of ours (tests/tools/linepeer)
# at the far end of Zandloop's line. Sourced with the build and source
# directories as $1 and $2; each case runs in a directory of its own with a
# machine profile of its own, and every program runs under a time limit, so a
# hang fails the case instead of the whole run. E2E_KEEP=1 keeps the scratch
# directory (screenshots, logs) for a look afterwards.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build=$1 source=$2
tool zandloop "$build/terminal/Zandloop"
tool pagerender "$build/tools/pagerender/pagerender"
tool linepeer "$build/tests/tools/linepeer"
scratch
unset PC_SET PC_PROFILE
closing="Zandloop correct afgesloten."
# The longest a run of Zandloop may take, and a peer (which outlives it).
run_limit=120
peer_limit=150
index=$source/data/demo/index.vdt

# new_case NAME: a fresh directory with its machine profile. In a script of
# cases (run_cases) it is called inside a case function or table row, never on
# its own: there it would run in every case's entry.
new_case() {
    if [ -n "${E2E_CASE:-}" ] && [[ " ${FUNCNAME[*]:1} " != *" case_"* && " ${FUNCNAME[*]:1} " != *"_case "* ]]; then
        echo "FAIL: new_case $1 is outside a case function (see lib.sh)"
        failures=$((failures + 1))
    fi
    case=$1
    dir=$work/$case
    mkdir -p "$dir"
    headless_profile "$dir"
}

# config LINE...: a Zandloop.CFG of these lines for the case.
config() { printf '%s\r\n' "$@" >"$dir/Zandloop.CFG"; }

# start_peer NAME WHERE STEP...: linepeer in the background, its received bytes
# in NAME.log; sets $peer (its process) and $peer_at (its address or device).
start_peer() {
    peer_name=$1
    shift
    "$linepeer" --log "$dir/$peer_name.log" --sent "$dir/$peer_name.sent" --timeout "$peer_limit" "$@" \
        >"$dir/$peer_name.out" 2>"$dir/$peer_name.err" &
    peer=$!
    background+=("$peer")
    peer_at=
    # A peer with little to do may say where it is and end between the look and
    # the check that it still runs: one more look after it ended.
    local running=1
    for _ in $(seq 400); do
        kill -0 "$peer" 2>/dev/null || running=0
        peer_at=$(sed -n 's/^linepeer: //p' "$dir/$peer_name.out")
        [ -n "$peer_at" ] && return
        [ "$running" -eq 1 ] || break
        sleep 0.05
    done
    fail "$peer_name did not say where it is"
}

# peer_done: waits for the last peer started, which must have done every step.
peer_done() {
    wait "$peer"
    local status=$?
    [ "$status" -eq 0 ] || fail "$peer_name ended with $status: $(cat "$dir/$peer_name.err")"
}

# received LOG BYTES: the peer's log file LOG (NAME.log, NAME.log.2 for its
# second session) holds exactly these bytes (printf format).
received() {
    printf "$2" | cmp -s - "$dir/$1" || fail "$1 holds other bytes than '$2'"
}

# run_zandloop SETTINGS KEYS [ARGUMENT...]: runs Zandloop in the case's directory.
run_zandloop() {
    local settings=$1 keys=$2
    shift 2
    (cd "$dir" && PC_PROFILE=machine.ini PC_SET="$settings;headless.keys=$keys" \
        timeout "$run_limit" "$zandloop" "$@" </dev/null >out 2>err)
    status=$?
}

# Zandloop ended in order: ALT-X, the closing line, exit code 0, in time.
ended_in_order() {
    [ "$status" -ne 124 ] || fail "Zandloop did not end within $run_limit s"
    [ "$status" -eq 0 ] || fail "exit status $status"
    grep -qx "exit=0" "$dir/report" 2>/dev/null || fail "report: $(cat "$dir/report" 2>/dev/null)"
    grep -qxF "$closing" "$dir/out" || fail "no closing line"
}

# want NAME: the picture pagerender draws from the bytes on standard input.
want() {
    cat >"$dir/$1.vdt"
    "$pagerender" --stream -o "$dir/$1.want.png" "$dir/$1.vdt" || fail "pagerender $1"
}

# same SHOT NAME: the screenshot SHOT.png is exactly the picture want NAME made.
same() {
    [ -f "$dir/$1.png" ] || { fail "no screenshot $1.png"; return; }
    cmp -s "$dir/$1.png" "$dir/$2.want.png" || fail "$1.png does not show $2.vdt"
}

# notice TEXT: the bytes that draw the stand-in PC's word about the line as a
# status message on row 24 (cursor off, row 24 blanked, the text), as Zandloop
# shows it over the page.
notice() { printf '\x14\x1e\x0b\x1b\n%s' "$1"; }

# faults N: the headless report counts N faults of the line.
faults() { grep -qx "line_faults=$1" "$dir/report" || fail "report: $(tr '\n' ' ' <"$dir/report"), expected line_faults=$1"; }

# Waits of the key scripts: until a page or a reply has come in whole, with
# room for a loaded machine; and a moment in which nothing is to come.
reply="{WAIT-QUIET 3000}"
calm="{WAIT-QUIET 500}"
# sent N [PEER]: a wait until the Nth send or text step of the peer (host
# unless named) is all on the line and has been taken in (a moment without
# bytes after it), instead of a wait for a time in which it may come.
sent() { printf '{WAIT-FILE %s.sent.%s}%s' "${2:-host}" "$1" "$calm"; }

# After a fault the keyboard still works: LOCAL mode, a cleared screen, a word.
local_keys="{F1}{CTRL-HOME}Hallo{SHOT local.png}"
local_screen() { printf '\x11\x0cHallo' | want local; }
