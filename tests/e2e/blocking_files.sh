#!/usr/bin/env bash
# Files that would block: a FIFO (which waits for a program at its other end)
# at the name of every file Zandloop opens. None holds the program up: each
# is refused at once, the program goes on, and a SIGTERM afterwards ends the
# run within a second, with its report. A key script or a machine profile that
# is no file is refused at the start, in a few words.
source "$(dirname "$0")/line_peer.bash"

# A FIFO at NAME (relative to the case's directory), KEYS that open it, then
# SIGTERM once the run is past the open: ended within a second, exit 0, report.
fifo_case() {
    selected "$1" || return 0
    local name=$2 keys=$3 settings=${4:-}
    new_case "$1"
    mkdir -p "$(dirname "$dir/$name")"
    mkfifo "$dir/$name"
    (cd "$dir" && PC_PROFILE=machine.ini PC_SET="$settings;headless.clock=real;headless.keys=$keys{SHOT up.png}{SLEEP 100000}" \
        exec timeout "$run_limit" "$zandloop" LOCAL </dev/null >out 2>err) &
    local zl=$! target=
    for _ in $(seq 600); do
        [ -f "$dir/up.png" ] && break
        kill -0 "$zl" 2>/dev/null || break
        sleep 0.05
    done
    target=$(pgrep -P "$zl")
    [ -f "$dir/up.png" ] || fail "the run did not get past the open"
    local asked=$EPOCHREALTIME
    kill -TERM "$target" 2>/dev/null
    wait "$zl"
    status=$?
    awk -v s="$asked" -v e="$EPOCHREALTIME" 'BEGIN { exit !(e - s < 1) }' || fail "the end took more than a second"
    [ "$status" -eq 0 ] || fail "exit status $status"
    grep -qx "exit=0" "$dir/report" 2>/dev/null || fail "report: $(cat "$dir/report" 2>/dev/null)"
    [ -p "$dir/$name" ] || fail "the FIFO was replaced"
}
fifo_case page_load PAGES.ZLP "{ALT-P}LPAGES{ENTER}"
fifo_case page_merge PAGES.ZLP "{ALT-P}MPAGES{ENTER}"
fifo_case page_save PAGES.ZLP "{ALT-B}{ALT-P}SPAGES{ENTER}"
fifo_case script T.ZLS "{ALT-S}T{ENTER}"
fifo_case replay TRACE.ZLL "{ALT-L}bTRACE{ENTER}"
fifo_case record TRACE.ZLL "{ALT-L}oTRACE{ENTER}"
fifo_case printer_file printer/out.prn "{CTRL-PRTSC}" "printer.prn=file:printer/out.prn"

# Zandloop.CFG, read at the start: refused, said, and the program ends by itself.
case_config() {
    new_case config
    mkfifo "$dir/Zandloop.CFG"
    run_zandloop "headless.clock=real" "{SLEEP 100000}" LOCAL
    [ "$status" -eq 0 ] || fail "exit status $status"
    grep -qx "Kan Zandloop.CFG niet lezen: geen toegang" "$dir/out" || fail "the refused file was not said"
    grep -qx "exit=0" "$dir/report" 2>/dev/null || fail "report: $(cat "$dir/report" 2>/dev/null)"
}

# refused_case NAME WHAT MESSAGE: a run whose machine.ini (or key script, for
# keys) is WHAT ends at once with exit code 1 and MESSAGE on stderr.
refused_case() {
    selected "$1" || return 0
    local what=$2 message=$3
    new_case "$1"
    local settings=""
    case $1 in
    keys_*) settings="headless.keys=@script"; mkfifo "$dir/script" ;;
    *)
        rm "$dir/machine.ini"
        case $what in
        fifo) mkfifo "$dir/machine.ini" ;;
        directory) mkdir "$dir/machine.ini" ;;
        zero) ln -s /dev/zero "$dir/machine.ini" ;;
        esac
        ;;
    esac
    local started=$EPOCHREALTIME
    (cd "$dir" && PC_SET="$settings" timeout "$run_limit" "$zandloop" LOCAL </dev/null >out 2>err)
    status=$?
    [ "$status" -eq 1 ] || fail "exit status $status, expected 1"
    grep -qF "$message" "$dir/err" || fail "no message '$message'"
    awk -v s="$started" -v e="$EPOCHREALTIME" 'BEGIN { exit !(e - s < 5) }' || fail "it took a while"
}
refused_case keys_fifo fifo "cannot read the key script file script: it is a FIFO, not a file"
refused_case profile_fifo fifo "machine.ini: cannot read the machine profile: it is a FIFO, not a file"
refused_case profile_directory directory "machine.ini: cannot read the machine profile: it is a directory, not a file"
refused_case profile_dev_zero zero "machine.ini:1: a line longer than 65536 characters"

run_cases
[ "$failures" -eq 0 ] || exit 1
echo "blocking files: all passed"
