#!/usr/bin/env bash
# Zandloop used as a person at the keyboard uses it, in LOCAL mode on the
# headless stand-in PC, in all five video modes. Every screen the
# keys leave must be exactly what pagerender draws from the byte stream those
# keys stand for: the keyboard translations, the keypad mosaic editor, the
# editing keys, concealed text revealed by F3, and the help page, menus and
# clock that must leave the page as it was.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build=$1 source=$2
tool zandloop "$build/terminal/Zandloop"
tool pagerender "$build/tools/pagerender/pagerender"
scratch
unset PC_SET PC_PROFILE

# zandloop NAME CARD OPTION KEYS [CONFIGURATION]: Zandloop with that video card
# and option, the emulated modem (and the demo service) on COM1.
zandloop() {
    case=$1 card=$2 option=$3
    dir=$work/$case
    mkdir -p "$dir"
    [ -n "${5:-}" ] && cp "$5" "$dir/"
    printf '%s' "$4" >"$dir/keys"
    cat >"$dir/machine.ini" <<INI
[machine]
video = $card
runtime_dir = $dir/runtime
[serial]
com1 = modem
pace = off
[display]
output = headless
[headless]
keys = @$dir/keys
report = $dir/report
screenshots = $dir
clock = virtual
INI
    (cd "$dir" && PC_PROFILE=machine.ini timeout 120 "$zandloop" "$option" </dev/null >out 2>err)
    status=$?
    [ "$status" -eq 0 ] || fail "exit status $status"
}

# run NAME CARD OPTION KEYS: in LOCAL mode (F1, which turns the cursor on) on a
# cleared page (CTRL-HOME), the keys, then a screenshot of what they leave.
run() {
    zandloop "$1" "$2" "$3" "{F1}{CTRL-HOME}$4{SHOT shown.png}"
}

# page MODE FILE PICTURE: pagerender's picture of a demo page without cursor.
page() {
    "$pagerender" -m "$1" --no-cursor -o "$3" "$2" || fail "pagerender $2"
}

# same SHOT PICTURE
same() {
    [ -f "$dir/$1" ] || { fail "no screenshot $1"; return; }
    cmp -s "$dir/$1" "$2" || fail "$1 is not $(basename "$2")"
}

# shows MODE STREAM: the screenshot is the stream (after cursor on and a
# clear screen) as pagerender draws it in that mode.
shows() {
    printf '\021\014'"$2" >"$dir/expected.vd"
    "$pagerender" -m "$1" -o "$dir/expected.png" "$dir/expected.vd" || { fail "pagerender"; return; }
    [ -f "$dir/shown.png" ] || { fail "no screenshot"; return; }
    cmp -s "$dir/shown.png" "$dir/expected.png" || fail "the screen is not the page the keys stand for"
}

beeps() {
    grep -qx "beeps=$1" "$dir/report" 2>/dev/null || fail "expected $1 beeps, report: $(cat "$dir/report" 2>/dev/null)"
}

esc='\033'
for mode in "ega EGA" "hercules HERC" "cga CGA" "cga CGAHR" "plantronics PLAN"; do
    set -- $mode
    card=$1 m=$2

    # The number sign is the viewdata "#", the underscore its long bar, the
    # grave accent the pound sign; a code typed with ALT on the keypad passes
    # unchanged; ENTER gives CR LF, and after F2 the viewdata "#".
    run "$m-typing" "$card" "$m" 'Ab#_`{ALT-KP35}{ENTER}c{F2}{ENTER}d'
    shows "$m" 'Ab\137\140\043\043\r\nc\137d'
    beeps 0

    # The keypad turns sixels over in the cell under the cursor and brings the
    # cursor back onto it; 0 leaves the cell, - writes the middle bar and moves
    # on, + the right column and moves down.
    run "$m-keypad" "$card" "$m" '{ESC}Q{KP7}{KP5}{KP1}{KP0}{KP3}{KP-}{KP+}{KP+}{KP9}'
    shows "$m" "${esc}Q"'\041\b\051\b\071\b\071\b\171\b\054\152\b\n\152\b\n\042\b'

    # A cell that holds no mosaic code is taken as empty; a solid block is a
    # mosaic code of its own.
    run "$m-keypad-cells" "$card" "$m" '{ESC}QA{LEFT}{KP7}{RIGHT}{ALT-KP127}{LEFT}{KP4}'
    shows "$m" "${esc}QA"'\b\041\b\t\177\b\173\b'

    # On row 24 the keypad keys are plain characters.
    run "$m-keypad-row24" "$card" "$m" '{UP}{ESC}Q{KP7}{KP+}{KP-}5'
    shows "$m" '\013'"${esc}Q"'7+-5'

    # The editing keys: Ins and Del shift the row, the arrows, Home and
    # CTRL-Left move the cursor.
    run "$m-editing" "$card" "$m" 'abcdef{LEFT}{LEFT}{LEFT}{INS}{INS}X{DEL}{CTRL-LEFT}Y{HOME}{DOWN}{RIGHT}Z{UP}{UP}W'
    shows "$m" 'abcdef\b\b\b'"${esc}"'\t'"${esc}"'\tX'"${esc}"'\b\rY\036\n\tZ\013\013W'

    # F3 shows concealed text as if it had never been concealed, and F3 again
    # hides it; the cursor stays where it was.
    page="{ESC}B{ESC}Xsecret{ESC}C answer{ENTER}{ESC}M{ESC}Xtall{ENTER}{ENTER}x"
    plain="${esc}B${esc}Isecret${esc}C answer"'\r\n'"${esc}M${esc}Itall"'\r\n\r\nx'
    concealed="${esc}B${esc}Xsecret${esc}C answer"'\r\n'"${esc}M${esc}Xtall"'\r\n\r\nx'
    run "$m-reveal" "$card" "$m" "$page{F3}"
    shows "$m" "$plain"
    run "$m-reveal-hide" "$card" "$m" "$page{F3}{F3}"
    shows "$m" "$concealed"

    # The help page, the dial menu and the speed menu give the page back as it
    # was, cursor and all; the key that closes the help is used up (F1 does
    # not leave LOCAL mode), and ESC in the speed menu beeps.
    run "$m-help-menus" "$card" "$m" "$page{ALT-F10}{F1}{ALT-K}{ESC}{ALT-M}{ESC}y"
    shows "$m" "${concealed}y"
    beeps 1

    # The clock leaves the page as it was, its corner drawn again (blue to the row's end).
    run "$m-clock" "$card" "$m" "{ESC}D{ESC}]{DOWN}{DOWN}{F4}{ESC}"
    shows "$m" "${esc}D${esc}]"'\036\n\n\t\t'
done

# The demo service dialed from the phone book: a digit link of the index, # for
# the next page, *number#; F3 reveals the concealed answers as if they had
# never been concealed; after the help page they are concealed again, as on
# every page drawn afresh, and F3 reveals them once more.
demo=$source/data/demo
quiet='{WAIT-QUIET 1500}'
for mode in "ega EGA" "hercules HERC" "cga CGA"; do
    set -- $mode
    card=$1 m=$2
    pics=$work/$m-pictures
    mkdir -p "$pics"
    for name in kleuren mozaiek verborgen; do page "$m" "$demo/$name.vdt" "$pics/$name.png"; done
    LC_ALL=C sed 's/\x1bX/\x1bI/g' "$demo/verborgen.vdt" >"$pics/revealed.vdt"
    page "$m" "$pics/revealed.vdt" "$pics/revealed.png"

    zandloop "$m-demo" "$card" "$m" "$quiet{ALT-K}1{WAIT-QUIET 2500}1$quiet{SHOT 1.png}#$quiet{SHOT 2.png}\
*6#$quiet{SHOT 6.png}{F3}{SHOT 6-revealed.png}{ALT-F10}{ESC}{SHOT 6-help.png}{F3}{SHOT 6-again.png}" \
        "$source/data/Zandloop.CFG"
    same 1.png "$pics/kleuren.png"
    same 2.png "$pics/mozaiek.png"
    same 6.png "$pics/verborgen.png"
    same 6-revealed.png "$pics/revealed.png"
    same 6-help.png "$pics/verborgen.png"
    same 6-again.png "$pics/revealed.png"
done

finish user_walkthrough
