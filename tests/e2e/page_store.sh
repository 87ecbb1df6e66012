#!/usr/bin/env bash
# The page store as a user meets it, with the real Zandloop headless: pages
# captured with ALT-B from the demo service and from a tcp host of our own,
# saved at ALT-X into a page file whose pages must be byte for byte what
# pagerender makes of the pages as they were sent; and the save going wrong
# (a name of 200 characters, a read-only directory, a full disk) without
# harm to an earlier file of that name.
source "$(dirname "$0")/line_peer.bash"
demo=$source/data/demo
quiet="{WAIT-QUIET 3000}"

# dumps FILE...: the pages the streams give, one after another (pagerender --dump).
dumps() {
    for f in "$@"; do "$pagerender" --stream --dump "$f"; done
}

# holds_pages ZLP STREAM...: the page file holds exactly the pages of the streams.
holds_pages() {
    local file=$1
    shift
    [ -f "$file" ] || { fail "no page file $(basename "$file")"; return; }
    [ "$(stat -c %s "$file")" -eq $((960 * $#)) ] || fail "$(basename "$file") has $(stat -c %s "$file") bytes, not $((960 * $#))"
    cmp -s <("$pagerender" --all --dump "$file") <(dumps "$@") || fail "$(basename "$file") does not hold the pages as received"
}

# private_mount DIR OPTIONS COMMAND...: runs COMMAND with a tmpfs of these options
# on DIR, in a mount namespace of its own; status 77 when the machine cannot.
private_mount() {
    local at=$1 options=$2
    shift 2
    unshare -m true 2>/dev/null || return 77
    unshare -m sh -c 'mount -t tmpfs -o "$1" zl_pages "$2" 2>/dev/null || exit 77; shift 2; "$@"' \
        sh "$options" "$at" "$@"
}

# A name of 200 characters is cut to the 40 that a file name may have. The line
# editor beeps at each key past its 80 characters, so this run takes its time
# beside the others.
new_case long_name
long=$(printf 'N%.0s' $(seq 200))
(cd "$dir" && PC_PROFILE=machine.ini PC_SET="serial.com1=demo;headless.keys=$quiet{ALT-B}{ALT-X}$long{ENTER}" \
    timeout "$run_limit" "$zandloop" </dev/null >out 2>err) &
long_run=$!

# Three pages from the demo service, kept at the end of the run.
new_case demo_capture
run_zandloop "serial.com1=demo" \
    "$quiet{ALT-B}*3#$quiet{ALT-B}*5#$quiet{ALT-B}{ALT-X}TEST{ENTER}"
ended_in_order
holds_pages "$dir/TEST.ZLP" "$demo/index.vdt" "$demo/dubbelhoog.vdt" "$demo/achtergrond.vdt"

# Three pages from a host of ours on 127.0.0.1, each sent when a key asks for it.
new_case tcp_capture
start_peer host listen "send:$demo/kleuren.vdt" expect:1 "send:$demo/mozaiek.vdt" expect:2 \
    "send:$demo/vasthouden.vdt" eof
run_zandloop "serial.com1=tcp:$peer_at" "$reply{ALT-B}1$reply{ALT-B}2$reply{ALT-B}{ALT-X}tcp{ENTER}"
ended_in_order
peer_done
holds_pages "$dir/tcp.ZLP" "$demo/kleuren.vdt" "$demo/mozaiek.vdt" "$demo/vasthouden.vdt"

# An empty name at the end: nothing is written, the program ends in order.
new_case no_name
run_zandloop "serial.com1=demo" "$quiet{ALT-B}{ALT-X}{ENTER}"
ended_in_order
[ -z "$(find "$dir" -maxdepth 1 -iname '*.zlp' -o -maxdepth 1 -name '*.$$$')" ] || fail "a file was written"


# A full disk and a read-only directory: the earlier file stays as it was and
# no half-written file is left beside it.
for kind in full readonly; do
    new_case "save_$kind"
    mkdir -p "$dir/disk"
    options="size=4k"
    [ "$kind" = readonly ] && options="ro,size=4k"
    printf 'earlier' >"$dir/earlier"
    # shellcheck disable=SC2016
    private_mount "$dir/disk" "$options" sh -c '
        cd "$1" || exit 1
        [ "$2" = full ] && cp earlier disk/TEST.ZLP
        PC_PROFILE=machine.ini PC_SET="serial.com1=demo;headless.keys=$3" timeout 120 "$4" </dev/null >out 2>err
        echo $? >status
        ls -A disk >listing
        [ "$2" = readonly ] || cp disk/TEST.ZLP kept' \
        sh "$dir" "$kind" "$quiet{ALT-B}{ALT-B}{ALT-B}{ALT-B}{ALT-X}disk/TEST{ENTER}" "$zandloop"
    code=$?
    if [ "$code" -eq 77 ]; then
        echo "SKIP: $case: no tmpfs can be mounted here"
        continue
    fi
    status=$(cat "$dir/status" 2>/dev/null || echo none)
    ended_in_order
    if [ "$kind" = full ]; then
        [ "$(cat "$dir/listing")" = TEST.ZLP ] || fail "the disk holds: $(cat "$dir/listing")"
        cmp -s "$dir/kept" "$dir/earlier" || fail "the earlier TEST.ZLP was changed"
    else
        [ -z "$(cat "$dir/listing")" ] || fail "the read-only disk holds: $(cat "$dir/listing")"
    fi
done

case=long_name
dir=$work/$case
wait "$long_run"
status=$?
ended_in_order
holds_pages "$dir/$(printf 'N%.0s' $(seq 40))" "$demo/index.vdt"

[ "$failures" -eq 0 ] && echo "ok"
[ "$failures" -eq 0 ]
