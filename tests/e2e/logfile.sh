#!/usr/bin/env bash
# The logfile with the real Zandloop headless and a host of ours on 127.0.0.1:
# O creates TRACE.ZLL and the next O appends to it; every byte of the host but
# 26 is recorded, and reaches the file as soon as the line falls quiet, so a
# SIGKILL afterwards loses nothing, nor does CTRL-F3; P pauses; a replay of three pages takes
# three keys and ESC at a page break ends it (and in a file without page
# breaks, ESC or CTRL-C at any point), each page the picture that
# pagerender --all draws of it; a logfile that is a directory, in a read-only
# directory or on a full file system beeps (the last with its message) and
# the program goes on and ends in order; full at the program's end, the text
# screen says what is lost.
source "$(dirname "$0")/line_peer.bash"

open_trace="{ALT-L}oTRACE{ENTER}"
stop="{ALT-L}s"
short="{WAIT-QUIET 1000}"  # a few bytes from the host
pause="{ALT-L}p"

# A host stream with NUL, ESC and 26 in it, and a page of the demo service.
{ printf 'a\x00b\x1bAc\x1ad\r\n'; cat "$index"; } >"$work/stream.vdt"
tr -d '\032' <"$work/stream.vdt" >"$work/stream.want"

# Killed after the line fell quiet: everything received before is in the file
# (on the real clock: the run must still be going when it is killed).
case_killed() {
    new_case killed
    start_peer host listen expect:go "send:$work/stream.vdt" sleep:1500
    cd "$dir"
    PC_PROFILE=machine.ini PC_SET="serial.com1=tcp:$peer_at;headless.clock=real;headless.keys=$calm${open_trace}go{SLEEP 100000}" \
        "$zandloop" </dev/null >out 2>err &
    zl=$!
    cd - >/dev/null
    peer_done
    kill -KILL "$zl"
    wait "$zl" 2>/dev/null
    cmp -s "$work/stream.want" "$dir/TRACE.ZLL" ||
        fail "TRACE.ZLL holds $(stat -c %s "$dir/TRACE.ZLL" 2>/dev/null) bytes, not the $(stat -c %s "$work/stream.want") received"
}

# CTRL-F3 ends the program at once (exit code 3): the logfile holds everything.
case_ctrl_f3() {
    new_case ctrl_f3
    start_peer host listen expect:go "send:$work/stream.vdt" eof
    run_zandloop "serial.com1=tcp:$peer_at" "$calm${open_trace}go$reply{CTRL-F3}"
    [ "$status" -eq 3 ] || fail "exit status $status, not 3"
    peer_done
    cmp -s "$work/stream.want" "$dir/TRACE.ZLL" || fail "TRACE.ZLL holds $(stat -c %s "$dir/TRACE.ZLL" 2>/dev/null) bytes"
}

# O appends on the next O; what came while paused is not in the file.
case_append_and_pause() {
    new_case append_and_pause
    start_peer host listen expect:1 text:one expect:2 text:paused expect:3 text:two expect:4 text:three
    run_zandloop "serial.com1=tcp:$peer_at" \
        "$calm${open_trace}1$short$pause 2$short$pause 3$short$stop$open_trace 4$short"
    ended_in_order
    peer_done
    printf 'onetwothree' | cmp -s - "$dir/TRACE.ZLL" || fail "TRACE.ZLL holds '$(cat "$dir/TRACE.ZLL")'"
    [ ! -e "$dir/TRACE" ] || fail "the name got no .ZLL"
}

# Replay: three pages, three keys; ESC at the first page break ends it.
case_replay() {
    new_case replay
    printf '\x0c\x0c\x1bAeen\x0c\x0c\x1bBtwee\r\n\x0c\x1bCdrie' >"$dir/THREE.ZLL"
    "$pagerender" --all -o "$dir/page.png" "$dir/THREE.ZLL" >/dev/null || fail "pagerender --all"
    run_zandloop "" "{CTRL-HOME}{SHOT before.png}{ALT-L}bTHREE{ENTER}{SHOT p1.png}x{SHOT p2.png}x{SHOT p3.png}x{SHOT back.png}{ALT-L}bTHREE{ENTER}{ESC}{SHOT esc.png}" LOCAL
    ended_in_order
    for n in 1 2 3; do
        cmp -s "$dir/p$n.png" "$dir/page-00$n.png" || fail "page $n of the replay is not the page pagerender draws"
    done
    cmp -s "$dir/back.png" "$dir/before.png" || fail "the third key did not end the replay"
    cmp -s "$dir/esc.png" "$dir/before.png" || fail "ESC at the page break did not end the replay"
    grep -qx "beeps=0" "$dir/report" || fail "replay beeped: $(cat "$dir/report")"
}

# A replay that never comes to a page break (a file without form feeds, or
# /dev/zero behind the name) ends on ESC or CTRL-C all the same.
endless_replay_case() {
    selected "$1" || return 0
    new_case "$1"
    case $2 in
    zero) ln -s /dev/zero "$dir/ENDLESS.ZLL" ;;
    *) head -c 300000 /dev/zero | tr '\0' 'A' >"$dir/ENDLESS.ZLL" ;;
    esac
    run_zandloop "" "{CTRL-HOME}{SHOT before.png}{ALT-L}bENDLESS{ENTER}{$3}{SHOT after.png}" LOCAL
    ended_in_order
    cmp -s "$dir/after.png" "$dir/before.png" || fail "$3 did not end the replay"
}
endless_replay_case replay_zero_esc zero ESC
endless_replay_case replay_zero_ctrl_c zero CTRL-C
endless_replay_case replay_no_form_feed letters ESC

# Dialled with ALT-K while recording: the modem's echo and its connect reply
# are in the file before the host's first page, as they were shown.
case_dial_recorded() {
    new_case dial_recorded
    cp "$source/data/Zandloop.CFG" "$dir/"
    run_zandloop "serial.com1=modem" "$calm$open_trace{ALT-K}1$reply"
    ended_in_order
    head -c 14 "$dir/TRACE.ZLL" | cmp -s - <(printf 'ATDT09007575\r\r') ||
        fail "TRACE.ZLL does not start with the dial's echo: $(head -c 40 "$dir/TRACE.ZLL" | od -c | head -3)"
    grep -aq "CONNECT 1200" "$dir/TRACE.ZLL" || fail "no connect reply in TRACE.ZLL"
    tail -c "$(stat -c %s "$index")" "$dir/TRACE.ZLL" | cmp -s - "$index" || fail "TRACE.ZLL does not end with the index page"
}

# O on names that cannot be written: a directory, a directory that does not exist.
case_unwritable() {
    new_case unwritable
    mkdir "$dir/DIR.ZLL"
    run_zandloop "" "{ALT-L}oDIR{ENTER}{ALT-L}onone/TRACE{ENTER}{ALT-L}s" LOCAL
    ended_in_order
    grep -qx "beeps=3" "$dir/report" || fail "expected three beeps (two O, one S): $(cat "$dir/report")"
}

# A read-only directory and a full file system: small file systems of our own
# when this user may mount them (root ignores a directory's mode, so the
# read-only one is a read-only mount).
mounted=
mount_tmpfs() { mkdir -p "$1" && mount -t tmpfs -o "$2" tmpfs "$1" 2>/dev/null && mounted="$mounted $1"; }
umount_all() { for m in $mounted; do umount "$m" 2>/dev/null; done; mounted=; }
case_read_only() {
    new_case read_only
    if mount_tmpfs "$dir/ro" "ro,size=64k"; then
        run_zandloop "" "{ALT-L}oro/TRACE{ENTER}" LOCAL
        ended_in_order
        grep -qx "beeps=1" "$dir/report" || fail "no beep: $(cat "$dir/report")"
        umount_all
    else
        echo "note: read_only skipped: cannot mount a file system here"
    fi
}

case_full() {
    new_case full
    if mount_tmpfs "$dir/small" "size=8k"; then
        # At the line's pace (9600 bit/s), so that the receive buffer never overflows.
        for _ in $(seq 12); do cat "$work/stream.vdt"; done >"$work/long.vdt"
        tr -d '\032' <"$work/long.vdt" >"$work/long.want"
        start_peer host listen expect:go "send:$work/long.vdt" quiet:500
        run_zandloop "serial.com1=tcp:$peer_at;serial.pace=on" \
            "$calm{ALT-L}osmall/TRACE{ENTER}go$reply{F1}{CTRL-HOME}on{SHOT local.png}" 9600
        ended_in_order
        peer_done
        grep -qx "beeps=1" "$dir/report" || fail "no beep when the disk was full: $(cat "$dir/report")"
        size=$(stat -c %s "$dir/small/TRACE.ZLL" 2>/dev/null || echo 0)
        [ "$size" -gt 0 ] && [ "$size" -le 8192 ] || fail "TRACE.ZLL holds $size bytes"
        head -c "$size" "$work/long.want" | cmp -s - "$dir/small/TRACE.ZLL" || fail "what the full disk holds is not what came first"
        printf '\x11\x0con' | want local
        same local local
        umount_all
    else
        echo "note: full skipped: cannot mount a file system here"
    fi
}

# Full when the program ends: a script waits while recording, ALT-X and ESC
# end it (its closing message is what the logfile still has to take), and the
# last write-out fails. The text screen says so, and the program ends in order.
case_full_at_end() {
    new_case full_at_end
    if mount_tmpfs "$dir/small" "size=8k"; then
        head -c 65536 /dev/zero >"$dir/small/filler" 2>/dev/null
        printf 'WACHTOP nooit\r\n' >"$dir/T.ZLS"
        run_zandloop "" "{ALT-L}osmall/TRACE{ENTER}{ALT-S}T{ENTER}" LOCAL
        ended_in_order
        grep -qxF "Logfile small/TRACE.ZLL niet helemaal geschreven: het laatste deel ontbreekt" "$dir/out" ||
            fail "no word of the lost logfile bytes"
        grep -qx "logfile_failed=small/TRACE.ZLL" "$dir/report" || fail "report: $(cat "$dir/report")"
        grep -qx "beeps=1" "$dir/report" || fail "no beep: $(cat "$dir/report")"
        umount_all
    else
        echo "note: full_at_end skipped: cannot mount a file system here"
    fi
}

run_cases
[ "$failures" -eq 0 ] && echo "ok"
[ "$failures" -eq 0 ]
