#!/usr/bin/env bash
# Zandloop used as a person at the keyboard uses it, in LOCAL mode on the
# headless stand-in PC, in the EGA, Hercules and CGA modes. Every screen the
# keys leave must be exactly what pagerender draws from the byte stream those
# keys stand for: the keyboard translations, the keypad mosaic editor, the
# editing keys, concealed text revealed by F3, and the help page, menus and
# clock that must leave the page as it was.
set -u
build=$1
zandloop=$(realpath "$build/terminal/Zandloop" 2>/dev/null)
pagerender=$build/tools/pagerender/pagerender
for tool in "$zandloop" "$pagerender"; do
    [ -n "$tool" ] && [ -x "$tool" ] || { echo "SKIP: $tool not built"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset PC_SET PC_PROFILE
failures=0

fail() {
    echo "FAIL: $case: $*"
    echo "--- stdout"; cat "$dir/out" 2>/dev/null
    echo "--- stderr"; cat "$dir/err" 2>/dev/null
    echo "---"
    failures=$((failures + 1))
}

# run NAME CARD OPTION KEYS: Zandloop with that video card and option. The keys
# start with F1 (LOCAL mode, cursor on) and CTRL-HOME (a cleared page), and a
# screenshot is taken of what they leave.
run() {
    case=$1 card=$2 option=$3
    dir=$work/$case
    mkdir -p "$dir"
    printf '%s' "{F1}{CTRL-HOME}$4{SHOT shown.png}" >"$dir/keys"
    cat >"$dir/machine.ini" <<INI
[machine]
video = $card
runtime_dir = $dir/runtime
[display]
output = headless
[headless]
keys = @$dir/keys
report = $dir/report
screenshots = $dir
INI
    (cd "$dir" && PC_PROFILE=machine.ini timeout 120 "$zandloop" "$option" </dev/null >out 2>err)
    status=$?
    [ "$status" -eq 0 ] || fail "exit status $status"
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
for mode in "ega EGA" "hercules HERC" "cga CGA"; do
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

    # The clock leaves its corner black and the rest of the page as it was.
    run "$m-clock" "$card" "$m" "{ESC}D{ESC}]{DOWN}{DOWN}{F4}{ESC}"
    shows "$m" "${esc}D${esc}]"'                                 '"${esc}"'\\    \036\n\n\t\t'
done

[ "$failures" -eq 0 ] || exit 1
echo "PASS"
