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

# page_file NAME TOP...: a page file of one page for each top row given,
# "\xHH" escapes allowed; the rest of each page is blank.
page_file() {
    local name=$1
    shift
    : >"$name"
    for top in "$@"; do
        printf "%-960s" "$(printf "$top")" >>"$name"
    done
}

# shot_is SHOT WANT: the screenshot equals the picture WANT (both in $dir).
shot_is() {
    [ -f "$dir/$1" ] || { fail "no screenshot $1"; return; }
    cmp -s "$dir/$1" "$dir/$2" || fail "$1 does not show what $2 shows"
}

# beeps_were N: the run's report counts N refusals.
beeps_were() {
    grep -qx "beeps=$1" "$dir/report" || fail "wanted beeps=$1, report: $(tr '\n' ' ' <"$dir/report")"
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

# A name of 200 characters is cut to the 40 that a file name may have (the line
# editor beeps at each key past its 80 characters).
case_long_name() {
    new_case long_name
    long=$(printf 'N%.0s' $(seq 200))
    run_zandloop "serial.com1=demo" "$quiet{ALT-B}{ALT-X}$long{ENTER}"
    ended_in_order
    holds_pages "$dir/$(printf 'N%.0s' $(seq 40))" "$demo/index.vdt"
}

# Three pages from the demo service, kept at the end of the run.
case_demo_capture() {
    new_case demo_capture
    run_zandloop "serial.com1=demo" \
        "$quiet{ALT-B}*3#$quiet{ALT-B}*5#$quiet{ALT-B}{ALT-X}TEST{ENTER}"
    ended_in_order
    holds_pages "$dir/TEST.ZLP" "$demo/index.vdt" "$demo/dubbelhoog.vdt" "$demo/achtergrond.vdt"
}

# The same three saved with S in the page menu: nothing is offered at the end
# (an offer would wait for a name that never comes). ALT-P shows the overview.
case_demo_menu_save() {
    new_case demo_menu_save
    run_zandloop "serial.com1=demo" \
        "$quiet{ALT-B}*3#$quiet{ALT-B}*5#$quiet{ALT-B}{ALT-P}{SHOT overview.png}STEST{ENTER}{ESC}{ALT-X}"
    ended_in_order
    holds_pages "$dir/TEST.ZLP" "$demo/index.vdt" "$demo/dubbelhoog.vdt" "$demo/achtergrond.vdt"
    # The overview of three pages with page 1 current: rows 4..12 empty, page 1 on
    # row 13, pages 2 and 3 on rows 15 and 16, the command line on row 24.
    {
        printf '\x0c\x1bM\x1bS,,,,,,,,\x1bEOpgeslagen pagina'"'"'s\x1bS,,,,,,,,,\n\n'
        printf '\r\n%.0s' $(seq 9)
        for page in 1 2 3; do
            head -c $((960 * page)) "$dir/TEST.ZLP" | tail -c 960 | head -c 40
            [ "$page" -eq 1 ] && printf '\r\n'
        done
        printf '\r\n%.0s' $(seq 6)
        printf '\n\x1bEW)is S)ave L)oad M)erge O)verz E)dit'
    } >"$dir/overview.vdt"
    "$pagerender" --stream --no-cursor -o "$dir/overview.want.png" "$dir/overview.vdt"
    shot_is overview.png overview.want.png
}

# L of that file in a fresh run shows the pages again, one by one.
case_demo_load() {
    new_case demo_load
    [ -f "$work/demo_menu_save/TEST.ZLP" ] || { case_demo_menu_save; new_case demo_load; }
    cp "$work/demo_menu_save/TEST.ZLP" "$dir/"
    run_zandloop "serial.com1=demo" \
        "$quiet{ALT-P}Ltest{ENTER}O{PGDN}{SHOT p1.png}{PGDN}{SHOT p2.png}{PGDN}{SHOT p3.png}{ESC}{ALT-X}"
    ended_in_order
    for page in 1 2 3; do
        "$pagerender" -p "$page" --no-cursor -o "$dir/p$page.want.png" "$dir/TEST.ZLP"
        shot_is "p$page.png" "p$page.want.png"
    done
    beeps_were 0
}

# Three pages from a host of ours on 127.0.0.1, each sent when a key asks for it.
case_tcp_capture() {
    new_case tcp_capture
    start_peer host listen "send:$demo/kleuren.vdt" expect:1 "send:$demo/mozaiek.vdt" expect:2 \
        "send:$demo/vasthouden.vdt" eof
    run_zandloop "serial.com1=tcp:$peer_at" "$(sent 1){ALT-B}1$(sent 2){ALT-B}2$(sent 3){ALT-B}{ALT-X}tcp{ENTER}"
    ended_in_order
    peer_done
    holds_pages "$dir/tcp.ZLP" "$demo/kleuren.vdt" "$demo/mozaiek.vdt" "$demo/vasthouden.vdt"
}

# with_row24 FILE N TEXT OUT: page N of FILE with TEXT on row 24, as a page file.
with_row24() {
    head -c $((960 * $2)) "$1" | tail -c 960 | head -c 920 >"$4"
    printf "%-40s" "$(printf "$3")" >>"$4"
}

# title TEXT: the bytes of a menu's title bar on row 1 (the yellow bars either
# side of the magenta title), for pages drawn as a menu leaves them.
title() {
    local length=${#1} pad
    pad=$((18 - (length + length % 2) / 2))
    printf '\xcd\xd3'
    printf ',%.0s' $(seq "$pad")
    printf '\xc5%s\xd3' "$1"
    printf ',%.0s' $(seq $((length + pad + 5)) 40)
}

# Appending 120 pages to a store of 30 reads 70 and makes the first of them
# current; a replacing load of 25 pages lists the 20th on row 6 again.
case_merge_and_wrap() {
    new_case merge_and_wrap
    for i in $(seq 30); do printf "%-960s" "a$i"; done >"$dir/P30.ZLP"
    for i in $(seq 120); do printf "%-960s" "b$i"; done >"$dir/P120.ZLP"
    for i in $(seq 25); do printf "%-960s" "c$i"; done >"$dir/P25.ZLP"
    run_zandloop "serial.com1=demo" \
        "$quiet{ALT-P}LP25{ENTER}{SHOT p25.png}LP30{ENTER}MP120{ENTER}O{PGDN}{SHOT c31.png}SALL{ENTER}{ESC}{ALT-X}"
    ended_in_order
    cmp -s "$dir/ALL.ZLP" <(cat "$dir/P30.ZLP"; head -c $((70 * 960)) "$dir/P120.ZLP") ||
        fail "the store is not the 30 pages and the first 70 of the 120"
    "$pagerender" -p 1 --no-cursor -o "$dir/c31.want.png" "$dir/P120.ZLP"
    shot_is c31.png c31.want.png
    {
        title "Pagina's laden"
        printf '%-40s' '' ''
        printf '%-40s' "$(printf '\xc525\xc3pagina'"'"'s gelezen')" ''
        for i in $(seq 20 25) $(seq 7 19); do printf '%-40s' "c$i"; done
    } >"$dir/p25.want.ZLP"
    "$pagerender" -p 1 --no-cursor -o "$dir/p25.want.png" "$dir/p25.want.ZLP"
    shot_is p25.png p25.want.png
    beeps_were 0
}

# W, E kept (ESC J) and discarded (ESC K) with their messages on row 24, T as
# a new last page; T with 100 pages stored does nothing.
case_edit_pages() {
    new_case edit_pages
    page_file "$dir/THREE.ZLP" een twee drie
    run_zandloop "serial.com1=demo" \
        "$quiet{ALT-P}LTHREE{ENTER}O{PGDN}EHallo{ESC}J{SHOT kept.png}{PGDN}Ex{ESC}K{SHOT dropped.png}Ty{ESC}J{PGDN}WSOUT{ENTER}{ESC}{ALT-X}"
    ended_in_order
    page_file "$dir/OUT.want" Hallo twee ywee
    cmp -s "$dir/OUT.ZLP" "$dir/OUT.want" || fail "OUT.ZLP does not hold Hallo, twee and ywee"
    page_file "$dir/edited" Hallo
    with_row24 "$dir/edited" 1 '\xc3Pagina is opgeslagen' "$dir/kept.want"
    # ESC K keeps the stored page as it was, and shows it again: what was typed is gone.
    page_file "$dir/stored" een twee
    with_row24 "$dir/stored" 2 '\xc3Pagina is NIET opgeslagen' "$dir/dropped.want"
    for shot in kept dropped; do
        "$pagerender" --pages --no-cursor -o "$dir/$shot.want.png" "$dir/$shot.want"
        shot_is "$shot.png" "$shot.want.png"
    done
}

case_copy_full_store() {
    new_case copy_full_store
    for i in $(seq 100); do printf "%-960s" "page $i"; done >"$dir/FULL.ZLP"
    run_zandloop "serial.com1=demo" "$quiet{ALT-P}LFULL{ENTER}O{PGDN}TSAGAIN{ENTER}{ESC}{ALT-X}"
    ended_in_order
    cmp -s "$dir/AGAIN.ZLP" "$dir/FULL.ZLP" || fail "T with 100 pages changed the store"
    beeps_were 0
}

# Offline browsing over link rows of our own: a link to a page, a missing
# link (FFFFFFh), a link of exactly 999999, a link to a page the file lacks,
# and *00 showing the last request's page again.
case_links() {
    new_case links
    {
        printf '%-920s' 'Index'
        printf '\x01      \x00\x0f\xb4\xff\xff\xff\xff\xff\xff\xff\xff\xff\x00\x0f\xb4\xff\xff\xff\xff\xff\xff\x0f\x42\x3f\x00\x03\x09\xff\xff\xff\xff\xff\xff'
        printf '%-920s' 'Twee *4020_'
        printf '\x01      \xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff'
        printf '%-960s' 'Ver *999999_'
    } >"$dir/LINKS.ZLP"
    run_zandloop "serial.com1=demo" \
        "$quiet{ALT-P}LLINKS{ENTER}O{PGDN}5{SHOT nolink.png}3{SHOT linked.png}{PGUP}6{SHOT far.png}{PGUP}{PGUP}*00{SHOT again.png}{PGUP}{PGUP}7{SHOT missing.png}{ESC}{ALT-X}"
    ended_in_order
    with_row24 "$dir/LINKS.ZLP" 1 'Verwijzing niet aanwezig' "$dir/nolink.want"
    with_row24 "$dir/LINKS.ZLP" 1 'Pagina niet in dit bestand aanwezig' "$dir/missing.want"
    for shot in nolink missing; do
        "$pagerender" --pages --no-cursor -o "$dir/$shot.want.png" "$dir/$shot.want"
        shot_is "$shot.png" "$shot.want.png"
    done
    "$pagerender" -p 2 --no-cursor -o "$dir/p2.png" "$dir/LINKS.ZLP"
    "$pagerender" -p 3 --no-cursor -o "$dir/p3.png" "$dir/LINKS.ZLP"
    shot_is linked.png p2.png
    shot_is far.png p3.png
    shot_is again.png p3.png
    beeps_were 2
}

# Loads that cannot give pages leave the store as it was (a file of 1,000
# bytes gives its one whole page); the program goes on.
case_bad_loads() {
    new_case bad_loads
    page_file "$dir/GOOD.ZLP" eerste tweede
    head -c 1000 /dev/zero | tr '\0' 'x' >"$dir/ODD.ZLP"
    : >"$dir/EMPTY.ZLP"
    mkdir "$dir/SUB.ZLP"
    long=$(printf 'L%.0s' $(seq 50))
    run_zandloop "serial.com1=demo" \
        "$quiet{ALT-P}LGOOD{ENTER}LEMPTY{ENTER}LSUB.ZLP{ENTER}L$long{ENTER}SKEEP{ENTER}LODD{ENTER}SONE{ENTER}{ESC}{ALT-X}"
    ended_in_order
    cmp -s "$dir/KEEP.ZLP" "$dir/GOOD.ZLP" || fail "a bad load changed the store"
    cmp -s "$dir/ONE.ZLP" <(head -c 960 "$dir/ODD.ZLP") || fail "the 1,000-byte file did not give its whole page"
}

# A file that cannot be read (the program runs as nobody, so that the
# permission counts): the store stays, the program goes on.
case_unreadable() {
    new_case unreadable
    if setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
        page_file "$dir/GOOD.ZLP" eerste
        page_file "$dir/SECRET.ZLP" geheim
        chmod 000 "$dir/SECRET.ZLP"
        chmod o+x "$work"
        chmod 777 "$dir"
        chmod 666 "$dir/machine.ini"
        (cd "$dir" && PC_PROFILE=machine.ini PC_SET="serial.com1=demo;headless.keys=$quiet{ALT-P}LGOOD{ENTER}LSECRET{ENTER}SKEEP{ENTER}{ESC}{ALT-X}" \
            timeout "$run_limit" setpriv --reuid=65534 --regid=65534 --clear-groups "$zandloop" </dev/null >out 2>err)
        status=$?
        ended_in_order
        cmp -s "$dir/KEEP.ZLP" "$dir/GOOD.ZLP" || fail "the unreadable file changed the store"
    else
        echo "SKIP: unreadable: cannot run as another user here"
    fi
}

# Z sends the stored page to the host: rows 1 and 2 of 10 and 40 characters
# (an attribute among them, sent as ESC and its letter), the one end of line
# between them and nothing more, a character every 20 ms or more. With the
# option CRLF the end of line is LF and the viewdata "#"; ESC stops the sending.
upload=$work/Z.ZLP
{
    printf '%-40s' 0123456789
    printf '\xc1%s' ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklm
    printf '%880s' ''
} >"$upload"
sent='0123456789\n\r\x1bAABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklm'
upload_case() {
    selected "$1" || return 0
    local variant=${1#upload_}
    new_case "$1"
    cp "$upload" "$dir/"
    case $variant in
    crlf) want_sent=$sent steps=("expect:$sent" eof) keys="Z{SLEEP 4000}" args=() ;;
    hash) want_sent=${sent/\\r/_} steps=("expect:${sent/\\r/_}" eof) keys="Z{SLEEP 4000}" args=(CRLF) ;;
    stop) want_sent= steps=(eof) keys="Z{ESC}{SLEEP 500}" args=() ;;
    esac
    start_peer host --times "$dir/times" listen "${steps[@]}"
    (cd "$dir" && PC_PROFILE=machine.ini PC_SET="serial.com1=tcp:$peer_at;headless.keys=$calm{ALT-P}LZ{ENTER}$keys{ESC}{ALT-X}" \
        timeout "$run_limit" "$zandloop" "${args[@]}" </dev/null >out 2>err)
    status=$?
    ended_in_order
    peer_done
    if [ "$variant" = stop ]; then
        [ "$(stat -c %s "$dir/host.log")" -le 2 ] || fail "ESC did not stop the sending: $(od -c "$dir/host.log" | head -2)"
        return
    fi
    received host.log "$want_sent"
    # The whole run keeps the pace, and no two characters came together. The
    # host's own times carry its scheduling: on a loaded machine it reads one
    # character late and the next on time, so a single gap can be well under
    # 20 ms without the program having sent early; two characters sent as one
    # burst arrive within a millisecond or two.
    awk 'NR > 1 { gap = $1 - last; if (gap < min || NR == 2) min = gap } { if (NR == 1) first = $1; last = $1 }
         END { span = last - first; n = NR - 1
               if (min < 4 || span < 19.5 * n) { printf "gaps: smallest %.1f ms, %d gaps in %.1f ms\n", min, n, span; exit 1 } }' \
        "$dir/times" || fail "characters came faster than one each 20 ms: $(awk 'NR > 1 { printf "%.0f ", $1 - last } { last = $1 }' "$dir/times")"
}
upload_case upload_crlf
upload_case upload_hash
upload_case upload_stop

# An empty name at the end: nothing is written, the program ends in order.
case_no_name() {
    new_case no_name
    run_zandloop "serial.com1=demo" "$quiet{ALT-B}{ALT-X}{ENTER}"
    ended_in_order
    [ -z "$(find "$dir" -maxdepth 1 -iname '*.zlp' -o -maxdepth 1 -name '*.$$$')" ] || fail "a file was written"
}


# S to a full disk and into a read-only directory: the earlier file stays as
# it was, no half-written file is left beside it, and the end of the program
# still offers to save the pages.
save_case() {
    selected "$1" || return 0
    local kind=${1#save_}
    new_case "$1"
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
        sh "$dir" "$kind" "$quiet{ALT-B}{ALT-B}{ALT-B}{ALT-B}{ALT-P}Sdisk/TEST{ENTER}{ESC}{ALT-X}AFTER{ENTER}" "$zandloop"
    code=$?
    if [ "$code" -eq 77 ]; then
        echo "SKIP: $case: no tmpfs can be mounted here"
        return
    fi
    status=$(cat "$dir/status" 2>/dev/null || echo none)
    ended_in_order
    # The failed save left the pages marked as changed: ALT-X offered to save them.
    holds_pages "$dir/AFTER.ZLP" "$demo/index.vdt" "$demo/index.vdt" "$demo/index.vdt" "$demo/index.vdt"
    if [ "$kind" = full ]; then
        [ "$(cat "$dir/listing")" = TEST.ZLP ] || fail "the disk holds: $(cat "$dir/listing")"
        cmp -s "$dir/kept" "$dir/earlier" || fail "the earlier TEST.ZLP was changed"
    else
        [ -z "$(cat "$dir/listing")" ] || fail "the read-only disk holds: $(cat "$dir/listing")"
    fi
}
save_case save_full
save_case save_readonly

run_cases
[ "$failures" -eq 0 ] && echo "ok"
[ "$failures" -eq 0 ]
