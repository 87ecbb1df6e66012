#!/usr/bin/env bash
# Kribbel's telesoftware downloads with the real program headless and a
# telesoftware host of ours on 127.0.0.1 (tests/tools/telepeer): ALT-T on the
# header frame fetches every frame with # (0 after frame z), asks again with
# *00 for a bad one, and writes the file whole under its name; each fault
# gives its message, a line in the report and no file.
set -u
. "$(dirname "$0")/lib.sh"
build=$1 source=$2
tool kribbel "$build/terminal/Kribbel"
tool telepeer "$build/tests/tools/telepeer"
tool install "$build/install/INSTALL"
scratch
unset PC_SET PC_PROFILE
corpus=$source/../shared/corpus/telstar

new_case() {
    case=$1
    dir=$work/$case
    mkdir -p "$dir"
    headless_profile "$dir"
}

# start_host ARGUMENT...: telepeer in the background; sets $host_at.
start_host() {
    "$telepeer" --log "$dir/host.log" --ready "$dir/host.ready" --done "$dir/host.done" --timeout 100 "$@" \
        >"$dir/host.out" 2>"$dir/host.err" &
    background+=("$!")
    host_at=
    for _ in $(seq 200); do
        host_at=$(sed -n 's/^telepeer: //p' "$dir/host.out")
        [ -n "$host_at" ] && return
        sleep 0.05
    done
    fail "the host did not say where it is"
}

# The key script's start: the header frame on the screen, then ALT-T.
on_header="{WAIT-FILE host.ready}{WAIT-QUIET 500}{ALT-T}"
# Its end once the host has sent its last frame: the download done, then ALT-X.
after_last="{WAIT-FILE host.done}{WAIT-QUIET 1500}{ALT-X}"

# run_kribbel SETTINGS KEYS [ARGUMENT...]
run_kribbel() {
    local settings=$1 keys=$2
    shift 2
    (cd "$dir" && PC_PROFILE=machine.ini PC_SET="serial.com1=tcp:$host_at;$settings;headless.keys=$keys" \
        timeout 120 "$kribbel" "$@" </dev/null >out 2>err)
    status=$?
    [ "$status" -eq 0 ] || fail "exit status $status"
}

# arrived NAME FILE: NAME was written and holds FILE's bytes; the report says so.
arrived() {
    [ -f "$dir/$1" ] || { fail "no file $1"; return; }
    cmp -s "$dir/$1" "$2" || fail "$1 differs from $2"
    grep -qx "telesoftware=$1:$(stat -c %s "$2")" "$dir/report" || fail "report: $(tr '\n' ' ' <"$dir/report")"
}

# refused REASON: the report names the reason, and no file (not even a part) was left.
refused() {
    grep -qx "telesoftware_failed=$1" "$dir/report" || fail "report: $(tr '\n' ' ' <"$dir/report"), expected $1"
    local left
    left=$(cd "$dir" && ls | grep -vxE 'machine.ini|report|out|err|runtime|host\..*|source.*')
    [ -z "$left" ] || fail "files left: $left"
}

case_text_file() {
    new_case text_file
    printf 'Regel een\rRegel twee met | en } en ~\rLaatste\r' >"$dir/source"
    start_host file LEESMIJ.TXT "$dir/source"
    run_kribbel "" "$on_header$after_last"
    arrived LEESMIJ.TXT "$dir/source"
    grep -q "LEESMIJ.TXT ontvangen" "$dir/host.log" 2>/dev/null && fail "the message went to the host"
}

case_text_file_crlf() {
    new_case text_file_crlf
    printf 'Regel een\rRegel twee\r' >"$dir/source"
    printf 'Regel een\r\nRegel twee\r\n' >"$dir/source.dos"
    start_host file LEESMIJ.TXT "$dir/source"
    run_kribbel "telesoftware.end_of_line=crlf" "$on_header$after_last"
    arrived LEESMIJ.TXT "$dir/source.dos"
}

# Every byte value, twice over: the coding needs all six shifts, |E and |}.
case_binary_file() {
    new_case binary_file
    python3 -c 'import sys; sys.stdout.buffer.write(bytes(range(256)) * 2)' >"$dir/source"
    start_host file ALLES.BIN "$dir/source"
    run_kribbel "" "$on_header$after_last"
    arrived ALLES.BIN "$dir/source"
}

# More than 26 frames: after frame z the continuation page comes with 0.
case_over_26_frames() {
    new_case over_26_frames
    head -c 3000 /dev/urandom >"$dir/source"
    start_host --frame-size 60 file GROOT.DAT "$dir/source"
    run_kribbel "" "$on_header$after_last"
    arrived GROOT.DAT "$dir/source"
    grep -q 0 "$dir/host.log" || fail "no 0 for the continuation page"
}

case_frame_sent_once_wrong() {
    new_case frame_sent_once_wrong
    head -c 2000 /dev/urandom >"$dir/source"
    start_host file HERSTEL.DAT "$dir/source" corrupt:2
    run_kribbel "" "$on_header$after_last"
    arrived HERSTEL.DAT "$dir/source"
    [ "$(grep -o '\*00' "$dir/host.log" | wc -l)" -eq 1 ] || fail "not one *00: $(cat "$dir/host.log")"
}

case_frame_letter_out_of_order() {
    new_case frame_letter_out_of_order
    head -c 2000 /dev/urandom >"$dir/source"
    start_host file VOLGORDE.DAT "$dir/source" letter:2
    run_kribbel "" "$on_header{WAIT-QUIET 3000}{ALT-X}"
    refused wrong_letter
    [ "$(grep -o '\*00' "$dir/host.log" | wc -l)" -eq 2 ] || fail "not two *00: $(cat "$dir/host.log")"
}

# fault_case NAME FAULT KEYS REASON: the host's fault, the keys typed once it
# has happened (a clock moved past the wait for the host, ESC), the reason.
fault_case() {
    selected "$1" || return 0
    new_case "$1"
    head -c 2000 /dev/urandom >"$dir/source"
    start_host file FOUT.DAT "$dir/source" "$2"
    run_kribbel "" "$on_header{WAIT-QUIET 2000}$3{WAIT-QUIET 1000}{ALT-X}"
    refused "$4"
}
fault_case host_goes_silent silent:2 '{CLOCK +30000}' no_answer
fault_case block_never_ends unended:1 '{CLOCK +30000}' unended
fault_case esc_stops silent:2 '{ESC}' stopped

# header_case NAME FAULT... REASON: a header frame that gives no download.
header_case() {
    selected "$1" || return 0
    new_case "$1"
    local reason=${*: -1}
    printf 'x' >"$dir/source"
    start_host file "${@:2:$#-2}"
    run_kribbel "" "$on_header{WAIT-QUIET 1000}{ALT-X}"
    refused "$reason"
}
header_case header_without_name '' "$work/header_without_name/source" no_name
header_case header_count_000 LEEG.DAT "$work/header_count_000/source" count:000 no_frames
header_case name_dos_refuses CON "$work/name_dos_refuses/source" bad_name
header_case name_with_a_path '..\\X' "$work/name_with_a_path/source" bad_name

# A file larger than the disk it is written on: the message, and nothing left there.
case_disk_full() {
    new_case disk_full
    small_tmpfs "$dir/disk" 16 || { echo "SKIP: no small file system can be mounted here"; return; }
    head -c 40000 /dev/urandom >"$dir/source"
    start_host file GROOT.DAT "$dir/source"
    (cd "$dir/disk" && PC_PROFILE=$dir/machine.ini \
        PC_SET="serial.com1=tcp:$host_at;headless.keys=${on_header/host./$dir/host.}${after_last/host./$dir/host.}" \
        timeout 120 "$kribbel" \
        </dev/null >"$dir/out" 2>"$dir/err") || fail "exit status $?"
    grep -qx "telesoftware_failed=disk_full" "$dir/report" || fail "report: $(tr '\n' ' ' <"$dir/report")"
    [ -z "$(ls -A "$dir/disk")" ] || fail "left on the disk: $(ls -A "$dir/disk")"
}

# An existing file is kept unless J is typed; with J it takes the new content.
case_existing_file() {
    new_case existing_file
    printf 'nieuw\r' >"$dir/source"
    printf 'oud' >"$dir/BESTAAT.TXT"
    start_host file BESTAAT.TXT "$dir/source"
    run_kribbel "" "$on_header{WAIT-FILE host.done}{WAIT-QUIET 1500}n{WAIT-QUIET 500}{ALT-X}"
    [ "$(cat "$dir/BESTAAT.TXT")" = oud ] || fail "the old file was not kept"
    grep -qx "telesoftware_failed=exists" "$dir/report" || fail "report: $(tr '\n' ' ' <"$dir/report")"
    new_case existing_file_replaced
    printf 'nieuw\r' >"$dir/source"
    printf 'oud' >"$dir/BESTAAT.TXT"
    start_host file BESTAAT.TXT "$dir/source"
    run_kribbel "" "$on_header{WAIT-FILE host.done}{WAIT-QUIET 1500}j{WAIT-QUIET 500}{ALT-X}"
    arrived BESTAAT.TXT "$dir/source"
}

# A service's own frames, as its server sent them: the header on frame c.
case_service_frames() {
    new_case service_frames
    [ -f "$corpus/telesoftware-101l.vd" ] || { echo "SKIP: no telesoftware frames in the corpus"; exit 77; }
    start_host frames "$corpus"/telesoftware-101{c,d,e,f,g,h,i,j,k,l}.vd
    run_kribbel "" "$on_header$after_last"
    [ -f "$dir/4INAROW" ] || { fail "no 4INAROW"; return; }
    [ "$(stat -c %s "$dir/4INAROW")" -eq 5085 ] || fail "4INAROW has $(stat -c %s "$dir/4INAROW") bytes"
    sha256sum "$dir/4INAROW" | grep -q '^9be081b509b2e090e7bde960377144f70d865e5e73b18bb12337b58c0f10f737 ' ||
        fail "4INAROW is not the program"
    grep -qx "telesoftware=4INAROW:5085" "$dir/report" || fail "report: $(tr '\n' ' ' <"$dir/report")"
}

# INSTALL's choice of telesoftware writes a VIDITEL.BAT that starts Kribbel;
# run by sh, it has exactly those options (CGAHR's 640x200, COM4, CRLF with the
# batch file's CR) and ALT-T works there.
case_viditel_bat() {
    new_case viditel_bat
    (cd "$dir" && PC_PROFILE=machine.ini PC_SET="serial.com1=modem;headless.keys=2341222" \
        timeout 60 "$install" </dev/null >install.out 2>install.err) || fail "INSTALL failed"
    [ "$(od -An -c "$dir/VIDITEL.BAT")" = "$(printf 'Kribbel CGAHR COM4 300 CRLF\r\n' | od -An -c)" ] ||
        { fail "VIDITEL.BAT is $(od -An -c "$dir/VIDITEL.BAT")"; return; }
    printf 'Uit de batch\r' >"$dir/source"
    start_host file BATCH.TXT "$dir/source"
    (cd "$dir" && PATH="$(dirname "$kribbel"):$PATH" PC_PROFILE=machine.ini \
        PC_SET="serial.com1=none;serial.com4=tcp:$host_at;headless.keys={SHOT start.png}$on_header$after_last" \
        timeout 120 sh VIDITEL.BAT </dev/null >out 2>err)
    status=$?
    [ "$status" -eq 0 ] || fail "sh VIDITEL.BAT: exit code $status"
    if grep -q "Onbekende optie" "$dir/out"; then fail "an option was not taken: $(cat "$dir/out")"; fi
    [ -f "$dir/start.png" ] && [ "$(od -An -tx1 -j16 -N8 "$dir/start.png" | tr -d ' ')" = "00000280000000c8" ] ||
        fail "the picture is not CGAHR's 640x200"
    arrived BATCH.TXT "$dir/source"
}

run_cases
finish "telesoftware"
