#!/usr/bin/env bash
# Every display mode out of the box: with the machine profile's video left at
# auto (the default, and what data/machine.ini ships), Zandloop started with
# HERC, PLAN, CGA, CGAHR or EGA gets the card the mode needs and draws a page
# from a host of ours exactly as pagerender -m of that mode draws it: headless,
# with the shipped profile, and in a real window under a virtual X server of
# its own, where refused keys beep on a machine without sound and nothing but
# the program's own lines reaches the terminal. A profile that names a card
# keeps refusing a mode that does not fit it, with one line naming the
# setting that gives the card.
source "$(dirname "$0")/line_peer.bash"

page=$source/data/testpages/attributes.vdt

# shows MODE: the screenshot shown.png is pagerender's picture of the page in MODE.
shows() {
    "$pagerender" -m "$1" -o "$dir/want.png" "$page" || { fail "pagerender -m $1"; return; }
    [ -f "$dir/shown.png" ] || { fail "no screenshot"; return; }
    cmp -s "$dir/shown.png" "$dir/want.png" || fail "$1 does not draw the page as pagerender -m $1"
}

# page_from_host MODE SETTINGS: Zandloop MODE on a tcp line to a host that sends
# the page, then waits for the hang-up; a screenshot once the page is in.
page_from_host() {
    start_peer host listen "send:$page" eof
    (cd "$dir" && PC_PROFILE=${profile:-machine.ini} \
        PC_SET="serial.com1=tcp:$peer_at;$2;headless.keys=$(sent 1){SHOT shown.png}{ALT-A}{ALT-X}" \
        timeout "$run_limit" "$zandloop" "$1" </dev/null >out 2>err)
    status=$?
    ended_in_order
    peer_done
    others=$(grep -v '^screenshot: ' "$dir/err")
    [ -z "$others" ] || fail "more than the program's own lines on stderr"
}

headless_case() {
    selected "$1" || return 0
    local mode=${1#headless_}
    new_case "$1"
    page_from_host "$mode" ""
    shows "$mode"
}
headless_case headless_PLAN
headless_case headless_HERC
headless_case headless_CGA
headless_case headless_CGAHR
headless_case headless_EGA

# The shipped profile, as run.sh uses it (headless here, the line to our host).
case_shipped_profile() {
    new_case shipped_profile
    profile=$source/data/machine.ini
    page_from_host PLAN "display.output=headless;machine.runtime_dir=$dir/runtime;headless.report=$dir/report;headless.screenshots=$dir;serial.pace=off"
    profile=
    shows PLAN
}

# No mode word: a VGA, which detection takes as an EGA.
case_no_mode_word() {
    new_case no_mode_word
    start_peer host listen "send:$page" eof
    run_zandloop "serial.com1=tcp:$peer_at" "$(sent 1){SHOT shown.png}"
    ended_in_order
    peer_done
    shows EGA
}

# No mode word on an MCGA: detection takes the CGA mode it can show.
case_no_mode_word_mcga() {
    new_case no_mode_word_mcga
    start_peer host listen "send:$page" eof
    run_zandloop "serial.com1=tcp:$peer_at;machine.video=mcga" "$(sent 1){SHOT shown.png}"
    ended_in_order
    peer_done
    shows CGA
}

# A card named in the profile that cannot show the mode: three lines of
# refusal, then the profile setting that gives what the mode needs, exit code
# 0, and all before the line is opened: the host of ours takes the one
# connection it listens for and answers it; a run that opened the line would
# be that connection (its keys wait for the answer), so ours after the run
# would get nothing.
# refused_case NAME "PROFILE SETTINGS" MODE "FIRST LINE" "KEY = VALUE"
refused_case() {
    selected "$1" || return 0
    new_case "$1"
    start_peer host listen text:untouched
    (cd "$dir" && PC_PROFILE=machine.ini PC_SET="serial.com1=tcp:$peer_at;$2;headless.keys=$(sent 1)" timeout 60 "$zandloop" "$3" \
        </dev/null >out 2>err)
    status=$?
    [ "$status" -eq 0 ] || fail "exit status $status"
    [ "$(wc -l <"$dir/out")" -eq 4 ] || fail "not three lines of refusal and one hint"
    [ "$(head -n1 "$dir/out")" = "$4" ] || fail "the first line is not '$4'"
    local key=${5%% = *} value=${5##* = } or_auto=
    [ "$key" = video ] && or_auto=' (of "auto")'
    [ "$(tail -n1 "$dir/out")" = "Op deze pc: \"[machine] $5\"$or_auto in machine.ini, of PC_SET=machine.$key=$value" ] ||
        fail "the hint does not name $5"
    [ ! -s "$dir/err" ] || fail "lines on stderr"
    [ -z "$(ls "$dir"/*.png 2>/dev/null)" ] || fail "a picture was taken: the program ran"
    local answer=
    exec 3<>"/dev/tcp/${peer_at%:*}/${peer_at##*:}" && read -r -t 10 -n 9 answer <&3
    exec 3<&-
    [ "$answer" = untouched ] || fail "the line was opened before the refusal"
    peer_done
}
refused_case herc_on_vga machine.video=vga HERC "Voor deze videomode is een Hercules kaart noodzakelijk." \
    "video = hercules"
refused_case plan_on_hercules machine.video=hercules PLAN "Voor deze videomode is een kleurenkaart noodzakelijk." \
    "video = plantronics"
refused_case ega_on_mda machine.video=mda EGA "Voor deze videomode is een kleurenkaart noodzakelijk." "video = ega"
refused_case ega_on_cga machine.video=cga EGA "Voor deze videomode is een EGA of VGA kaart noodzakelijk." \
    "video = ega"
refused_case ega_on_mcga machine.video=mcga EGA "Voor deze videomode is een EGA of VGA kaart noodzakelijk." \
    "video = ega"
refused_case ega_on_64k "machine.video=ega;machine.ega_memory=64" EGA \
    "In de EGA mode is voor Zandloop minimaal 128K RAM nodig." "ega_memory = 256"
refused_case ega_on_mono_ega "machine.video=ega;machine.ega_monitor=mono" EGA \
    "Voor deze videomode is een kleurenkaart noodzakelijk." "ega_monitor = color"
refused_case herc_on_mono_ega "machine.video=ega;machine.ega_monitor=mono;machine.hercules_retrace=on" HERC \
    "Voor deze videomode is een Hercules kaart noodzakelijk." "video = hercules"

# In a window, on a server of our own (other window cases share the test run's),
# started for the first window case.
display=
window_display() {
    [ -z "$display" ] || return 0
    # The libraries that SDL loads for X keep allocations to the end of the process.
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    own_xvfb
    local started=$?
    background+=("$xvfb_pid")
    [ "$started" -eq 0 ] || return 1
    display=$xvfb_display
}
# ALSA without a card: what a machine without sound has, even on one with sound.
window_case() {
    selected "$1" || return 0
    local mode=${1#window_}
    command -v Xvfb >/dev/null || { echo "no Xvfb: the window cases are left out"; return; }
    new_case "$1"
    window_display || { fail "Xvfb did not start: $(cat "$work/xvfb.log")"; return; }
    DISPLAY=$display SDL_AUDIODRIVER=alsa ALSA_CARD=ZandloopNoCard \
        page_from_host "$mode" "display.output=window;display.scale=1"
    shows "$mode"
    grep -qx "beeps=1" "$dir/report" || fail "ALT-A did not beep: $(cat "$dir/report")"
}
window_case window_PLAN
window_case window_HERC
window_case window_CGA
window_case window_CGAHR
window_case window_EGA

run_cases
finish display_modes
