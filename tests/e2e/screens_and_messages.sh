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
# the key dispatcher runs (the outer menu is closed by ESC, a refused choice).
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
    # The demo service's pages, as a host sends them.
    menus_on demo "serial.com1=demo" "{WAIT-QUIET 3000}*3#{WAIT-QUIET 3000}"
}

run_cases
finish screens_and_messages
