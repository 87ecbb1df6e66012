#!/usr/bin/env bash
# What the screen shows around Zandloop's own screens, in the real program
# headless: every menu gives back exactly the screen it found, also when a
# command key opens another menu inside it; messages on row 24 stand alone on
# their row; a discarded edit is gone; bytes of pages made elsewhere that the
# decoder would obey are shown as blanks and kept; the clock leaves the page
# whole. Screens are compared as pictures: with the screen before, or with
# what pagerender draws.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build=$1 source=$2
tool zandloop "$build/terminal/Zandloop"
tool pagerender "$build/tools/pagerender/pagerender"
scratch
unset PC_SET PC_PROFILE
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export SDL_AUDIODRIVER=dummy

# run_keys NAME "PROFILE SETTINGS" KEYFILE ARGUMENTS...: run_headless with the
# key script in a file (scripts here hold ";" and are long).
run_keys() {
    local name=$1 settings=$2 keys=$3
    shift 3
    run_headless "$name" "$settings" "@$keys" "$@"
    [ "$status" -eq 0 ] || fail "exit status $status"
    grep -q "still asks for keys" "$dir/err" && fail "the run did not end by its script"
}

# same A B: the two screenshots of the run show the same picture.
same() {
    [ -f "$dir/$1" ] && [ -f "$dir/$2" ] || { fail "no screenshot $1 or $2"; return 1; }
    [ "$(compare -metric AE "$dir/$1" "$dir/$2" null: 2>&1)" = "0" ] || { fail "$2 differs from $1"; return 1; }
}

# The menus that save the screen, each opened and closed by its own keys, and
# the same menus opened by a command key at the logfile menu's choice, where
# the key dispatcher runs (the outer menu is closed by ESC, a refused choice);
# and the clock.
menus=(
    "{ALT-L}{ESC}"
    "{ALT-D}{ENTER}{ESC}"
    "{ALT-S}{ENTER}"
    "{ALT-K}{ESC}"
    "{ALT-M}{ESC}"
    "{ALT-P}{ESC}"
    "{ALT-F10}{ESC}"
    "{ALT-L}{ALT-D}{ENTER}{ESC}{ESC}"
    "{ALT-L}{ALT-L}{ESC}{ESC}"
    "{ALT-L}{ALT-S}{ENTER}{ESC}"
    "{ALT-L}{ALT-K}{ESC}{ESC}"
    "{ALT-L}{ALT-M}{ESC}{ESC}"
    "{ALT-L}{ALT-P}{ESC}{ESC}"
    "{ALT-L}{ALT-F10}{ESC}{ESC}"
    "{ALT-L}{ALT-L}{ALT-D}{ENTER}{ESC}{ESC}{ESC}"
    # The page editor reads its keys through the dispatcher too.
    "{ALT-B}{ALT-P}E{ALT-D}{ENTER}{ESC}{ALT-L}{ESC}{ESC}K{ESC}"
    # The F4 clock draws over columns 36..40 of rows 1 and 2 until a key.
    "{F4}{CLOCK +65000}{SLEEP 10}x"
)

# menus_on NAME "PROFILE SETTINGS" "KEYS THAT MAKE THE PAGE" ARGUMENTS...:
# every menu above opened and closed over the page; each time the screen
# must be the one before.
menus_on() {
    local name=$1 settings=$2 page=$3 i
    shift 3
    mkdir -p "$work/$name"
    {
        printf '%s{SHOT before.png}' "$page"
        for i in "${!menus[@]}"; do printf '%s{SHOT after-%02d.png}' "${menus[$i]}" "$i"; done
        printf '{ALT-P}W{ESC}'  # the page that ALT-B stored goes again, so nothing is asked at the end
    } >"$work/$name.keys"
    run_keys "$name" "$settings" "$work/$name.keys" "$@"
    for i in "${!menus[@]}"; do
        same before.png "after-$(printf %02d "$i").png" || { echo "    after ${menus[$i]}"; break; }
    done
}

case_menus_give_back_the_screen() {
    # The title page, whose second row is written over the lower half of the first.
    menus_on title "" "" LOCAL
    # A page typed in LOCAL mode: double height, backgrounds, mosaics, row 24
    # and the cursor on in the middle of the page.
    menus_on typed "" "{CTRL-HOME}{ESC}M{ESC}AGROOT{ESC}L klein{CTRL-LEFT}{DOWN}{DOWN}{ESC}D{ESC}]{ESC}Gwit op blauw{CTRL-LEFT}{DOWN}{ESC}Rabcdefg{ESC}M{ESC}Shoog{HOME}{UP}{ESC}Cregel 24{HOME}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{RIGHT}{RIGHT}{CTRL-Q}" LOCAL
    # Under the clock: a double-height row 1 on a background to its end; then a
    # normal row 1 with the cursor on in column 38 and a row 2 that reaches column 40.
    local right
    right=$(printf '{RIGHT}%.0s' $(seq 37))
    menus_on tall "" "{CTRL-HOME}{ESC}D{ESC}]{ESC}M{ESC}GDubbel op blauw tot aan het eind ABC" LOCAL
    menus_on low "" "{CTRL-HOME}{ESC}Cgeel$(printf 'x%.0s' $(seq 35)){ESC}B{ESC}]{ESC}M{ESC}Ggroen$(printf 'y%.0s' $(seq 31)){HOME}$right{CTRL-Q}" LOCAL
    # The demo service's pages, as a host sends them.
    menus_on demo "serial.com1=demo" "{WAIT-QUIET 3000}*3#{WAIT-QUIET 3000}"
}

# The clock alone: when it ends, the page under it is drawn again, such as
# the end of the title page's "door het Zandteam".
case_clock_leaves_the_page_whole() {
    local -a menus=("{F4}{CLOCK +65000}{SLEEP 10}x" "{F4}{CLOCK +1000}{SLEEP 10}0{CLOCK +2000}{SLEEP 10}{F1}")
    menus_on clock_title "" "" LOCAL
    menus_on clock_demo "serial.com1=demo" "{WAIT-QUIET 3000}*3#{WAIT-QUIET 3000}"
}

# pictured NAME STREAM-BYTES [PAGE]: $dir/NAME.png, what pagerender draws of
# the stream (printf escapes), after the bytes of the file PAGE when given,
# without a cursor.
pictured() {
    { [ -z "${3:-}" ] || cat "$3"; printf "$2"; } >"$dir/$1.vd"
    "$pagerender" --stream --no-cursor -o "$dir/$1.png" "$dir/$1.vd" || fail "pagerender $1"
}

# A shorter message after a longer one on row 24 leaves nothing of it, also
# over a row 24 of the host's own; so does a request typed in the page menu
# after an edit moved the limit of the row commands up to row 1 (ESC RS).
case_row24_messages() {
    local red='\x1e\x0b\x18\x19\x1b''A'
    mkdir -p "$work/local" "$work/host" "$work/request"
    for d in local host; do
        printf 'NIETS\r\n' >"$work/$d/LANG.ZLS"
        printf 'STOP\r\n' >"$work/$d/STOP.ZLS"
    done
    printf '%s' '{CTRL-HOME}{CTRL-T}{ALT-S}LANG{ENTER}{SHOT long.png}{ALT-S}STOP{ENTER}{SHOT short.png}' >"$work/local.keys"
    run_keys local "" "$work/local.keys" LOCAL
    pictured long.want "\f${red}Onbekend commando op regel 1"
    pictured short.want "\f${red}Script geSTOPt op regel 1"
    same long.png long.want.png
    same short.png short.want.png

    # The demo's page 3 has a bar on row 24.
    printf '%s' '{WAIT-QUIET 3000}*3#{WAIT-QUIET 3000}{CTRL-T}{ALT-S}LANG{ENTER}{ALT-S}STOP{ENTER}{SHOT short.png}' >"$work/host.keys"
    run_keys host "serial.com1=demo" "$work/host.keys"
    pictured short.want "${red}Script geSTOPt op regel 1" "$source/data/demo/dubbelhoog.vdt"
    same short.png short.want.png

    # A page with a link row, so that the request keys work on it.
    { printf '%-920s' 'Een pagina met verwijzingen'; printf '\x01%39s' '' | tr ' ' '\377'; } >"$work/request/LINK.ZLP"
    printf '%s' '{ALT-P}LLINK{ENTER}O{PGDN}E{ESC}{HOME}{ESC}J{SHOT kept.png}**{SHOT blank.png}W{ESC}' >"$work/request.keys"
    run_keys request "" "$work/request.keys" LOCAL
    "$pagerender" -p 1 --no-cursor -o "$dir/blank.want.png" "$dir/LINK.ZLP" || fail "pagerender LINK.ZLP"
    same blank.png blank.want.png
}

# Bytes of a page made elsewhere that the decoder would obey (FF, RS, VT, the
# insert-row and delete-row commands) show as blanks in the page view and the
# editor; a save keeps them, except where the user typed over one.
case_foreign_control_bytes() {
    mkdir -p "$work/foreign"
    {
        printf '\x0cBoven\x0cmidden\x1eeind%22s' ''
        printf '\x1b\x0b\x8a\x8bna de commando'"'"'s%20s' ''
        printf '\x81\x9e\x0d\x0a\x18\x00\x01rest van de regel%16s' ''
        printf '%-840s' 'rij vier'
    } >"$work/foreign/FOREIGN.ZLP"
    [ "$(stat -c %s "$work/foreign/FOREIGN.ZLP")" -eq 960 ] || fail "the test's page is not 960 bytes"
    printf '%s' '{ALT-P}LFOREIGN{ENTER}O{PGDN}{SHOT view.png}E{SHOT edit.png}X{ESC}J{ESC}{ALT-P}SOUT{ENTER}W{ESC}' >"$work/foreign.keys"
    run_keys foreign "" "$work/foreign.keys" LOCAL
    LC_ALL=C tr '\000-\037\200-\237' ' ' <"$dir/FOREIGN.ZLP" >"$dir/blanked.ZLP"
    "$pagerender" -p 1 --no-cursor -o "$dir/view.want.png" "$dir/blanked.ZLP" || fail "pagerender blanked.ZLP"
    same view.png view.want.png
    { printf 'X'; tail -c +2 "$dir/FOREIGN.ZLP"; } >"$dir/OUT.want"
    cmp -s "$dir/OUT.ZLP" "$dir/OUT.want" || fail "OUT.ZLP does not hold the page's bytes with the one typed over"
}

run_cases
finish screens_and_messages
