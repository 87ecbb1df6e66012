#!/usr/bin/env bash
# Every key of the key dispatcher, pressed in the real Zandloop in LOCAL mode,
# checked by its effect: the picture of the page after it, the beeps counted,
# the exit code. A key that hands out characters must leave the same page as
# those characters typed as codes on the keypad with ALT held (which pass
# unchanged); a command key must do its command; a key without a meaning
# beeps and changes nothing. Headless, and a few of the keys again in a
# real window under a virtual X server of its own (skipped without Xvfb).
set -u
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build=$1
tool zandloop "$build/terminal/Zandloop"
scratch
unset PC_SET PC_PROFILE
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export SDL_AUDIODRIVER=dummy
output=headless
closing="Zandloop correct afgesloten."

# The function key texts of SHIFT-F1..F10; the third is left empty.
texts=(een twee "" vier vijf zes zeven acht negen tien)

# run KEYS: runs Zandloop LOCAL with the key script KEYS followed by a shot of
# the page (end.png); what follows a "|" in KEYS is typed after the shot. The
# page is cleared first (the title page has flashing text). Once per script
# and output; sets $dir to the run's directory.
run() {
    local keys=$1 after=""
    [ "${keys#*|}" != "$keys" ] && after=${keys#*|} keys=${keys%%|*}
    dir=$work/$output-$(printf '%s' "$1" | md5sum | cut -c1-16)
    [ -d "$dir" ] && return
    mkdir -p "$dir"
    printf '{CTRL-HOME}%s{SHOT end.png}%s' "$keys" "$after" >"$dir/keys"
    for n in $(seq 10); do
        printf 'SHIFT F%d=%s\r\n' "$n" "${texts[$((n - 1))]}"
    done >"$dir/Zandloop.CFG"
    cat >"$dir/machine.ini" <<INI
[machine]
runtime_dir = $dir/runtime
[serial]
com1 = pty
[printer]
prn = $dir/printer.prn
[display]
output = $output
scale = 1
[headless]
keys = @$dir/keys
screenshots = $dir
report = $dir/report
INI
    (cd "$dir" && PC_PROFILE=machine.ini timeout 120 "$zandloop" LOCAL </dev/null >out 2>err)
    echo $? >"$dir/status"
}

beeps() { sed -n 's/^beeps=//p' "$1/report" 2>/dev/null; }
# The run ended in order after the script: exit code 0 and the closing line.
ended_in_order() {
    [ "$(cat "$1/status")" -eq 0 ] && grep -qxF "$closing" "$1/out" && grep -qx "exit=0" "$1/report"
}
# The bounding box (WxH+X+Y) of the pixels in which two pictures differ.
changed_box() {
    convert "$1" "$2" -compose difference -composite -threshold 0 -format '%@' info: 2>/dev/null
}
# Is box $1 (WxH+X+Y, not empty) inside box $2?
box_inside() {
    local a b
    a=$(echo "$1" | tr 'x+' '  ') b=$(echo "$2" | tr 'x+' '  ')
    echo "$a $b" | awk '{ exit !($1 > 0 && $2 > 0 && $3 >= $7 && $4 >= $8 && $3 + $1 <= $7 + $5 && $4 + $2 <= $8 + $6) }'
}

# check NAME KEYS EXPECTATION ARGUMENT
#   same KEYS2     the page after KEYS is the page after KEYS2; no beep; both end in order
#   differs KEYS2  the page after KEYS is not the page after KEYS2
#   beep KEYS2     one beep, and the page is the page after KEYS2 (the key did nothing else)
#   exit N         the program ends with exit code N (0: with the closing line; else without)
#   region B KEYS2 the page differs from the page after KEYS2, only inside box B (WxH+X+Y)
#   menu [N]       KEYS opens a window that ESC closes, leaving the page as it was, with N
#                  beeps (default 0; a menu that takes no ESC beeps at it), or (while its
#                  part of the program is still to come) beeps once and changes nothing
#   as_headless    (in a window) the page is the page that KEYS leave headless
#   beep_or_print  CTRL-PrtSc: the page goes to the printer, or a beep while printing is to come
check() {
    name=$1 case="$1 ($output)"
    local keys=$2 expectation=$3 argument=${4:-} other
    case $expectation in
    same | differs | beep)
        run "$argument"
        other=$dir
        run "$keys"
        ended_in_order "$other" || { dir=$other; fail "the run of '$argument' did not end in order"; return; }
        ended_in_order "$dir" || { fail "did not end in order"; return; }
        if [ "$expectation" = differs ]; then
            cmp -s "$dir/end.png" "$other/end.png" && fail "the same page as after '$argument'"
            return
        fi
        cmp -s "$dir/end.png" "$other/end.png" || fail "not the page that '$argument' leaves"
        local wanted=0
        [ "$expectation" = beep ] && wanted=$(($(beeps "$other") + 1))
        [ "$(beeps "$dir")" = "$wanted" ] || fail "beeps=$(beeps "$dir"), expected $wanted"
        ;;
    exit)
        run "$keys"
        [ "$(cat "$dir/status")" -eq "$argument" ] || fail "exit status $(cat "$dir/status"), expected $argument"
        grep -qx "exit=$argument" "$dir/report" || fail "report: $(cat "$dir/report")"
        if [ "$argument" -eq 0 ]; then
            grep -qxF "$closing" "$dir/out" || fail "no closing line"
        else
            grep -qxF "$closing" "$dir/out" && fail "a closing line after an exit with a code"
        fi
        ;;
    region)
        command -v convert >/dev/null || { echo "note: $name not checked: no ImageMagick"; return; }
        local box=$argument
        run "$5"
        other=$dir
        run "$keys"
        ended_in_order "$dir" || { fail "did not end in order"; return; }
        local changed
        changed=$(changed_box "$other/end.png" "$dir/end.png")
        box_inside "$changed" "$box" || fail "changed $changed, expected a change inside $box"
        [ "$(beeps "$dir")" = 0 ] || fail "beeps=$(beeps "$dir")"
        ;;
    menu)
        run "ab{SHOT before.png}$keys{SHOT open.png}{ESC}"
        ended_in_order "$dir" || { fail "did not end in order"; return; }
        if cmp -s "$dir/before.png" "$dir/open.png"; then
            [ "$(beeps "$dir")" = 1 ] || fail "neither a window nor a beep: beeps=$(beeps "$dir")"
        else
            [ "$(beeps "$dir")" = "${argument:-0}" ] || fail "beeps=$(beeps "$dir"), expected ${argument:-0}"
            cmp -s "$dir/before.png" "$dir/end.png" || fail "ESC did not bring the page back"
        fi
        ;;
    as_headless)
        output=headless run "$keys"
        other=$dir
        run "$keys"
        ended_in_order "$dir" || { fail "did not end in order"; return; }
        cmp -s "$dir/end.png" "$other/end.png" || fail "not the page that the keys leave headless"
        ;;
    beep_or_print)
        run "$keys"
        ended_in_order "$dir" || { fail "did not end in order"; return; }
        [ "$(beeps "$dir")" = 1 ] || [ -s "$dir/printer.prn" ] || fail "neither printed nor beeped"
        ;;
    *) echo "bad expectation $expectation"; failures=$((failures + 1)) ;;
    esac
}

conceal="{ESC}Xgeheim"   # ESC X: what follows is concealed
clock="{F4}0{CLOCK +5000}{SLEEP 100}"   # ended by a key after the shot

# Character keys.
case_character_keys() {
    check enter_cr_lf    'ab{ENTER}c'       same '{ALT-KP97}{ALT-KP98}{ALT-KP13}{ALT-KP10}c'
    check enter_after_f2 '{F2}ab{ENTER}c'   same 'ab{ALT-KP95}c'
    check f2_twice       '{F2}{F2}ab{ENTER}c' same 'ab{ALT-KP13}{ALT-KP10}c'
    check hash           'a#b'              same 'a{ALT-KP95}b'
    check underscore     'a_b'              same 'a{ALT-KP96}b'
    check grave          'a`b'              same 'a{ALT-KP35}b'
    check alt_typed_hash 'a{ALT-KP35}b'     differs 'a#b'
    check top_row_digit  'a5b'              same 'a{ALT-KP53}b'
    check ctrl_t         'a{CTRL-T}b'       same 'a{ALT-KP20}b'
    check keypad_7       '{KP7}'      same '{ALT-KP33}{ALT-KP8}'
    check keypad_7_twice '{KP7}{KP7}' same '{ALT-KP33}{ALT-KP8}{ALT-KP32}{ALT-KP8}'
    check keypad_sixels  '{KP8}{KP4}{KP6}{KP1}{KP3}{KP0}' \
        same '{ALT-KP34}{ALT-KP8}{ALT-KP38}{ALT-KP8}{ALT-KP46}{ALT-KP8}{ALT-KP62}{ALT-KP8}{ALT-KP126}{ALT-KP8}{ALT-KP126}{ALT-KP8}'
    check keypad_plus    '{KP+}{KP+}' \
        same '{ALT-KP106}{ALT-KP8}{ALT-KP10}{ALT-KP106}{ALT-KP8}{ALT-KP10}'
    check keypad_minus   '{KP-}x'     same '{ALT-KP44}x'
    check keypad_row_24  '{UP}{KP5}'  same '{ALT-KP11}5'
}

# Command keys.
case_command_keys() {
    check alt_e_no_mark  'ab{ALT-E}c' same 'abc'
    check alt_p          '{ALT-P}'          menu
    check alt_s          '{ALT-S}{ENTER}'   beep ''
    check alt_d          '{ALT-D}{ENTER}'   menu   # the listing, which any key (ESC) ends
    check alt_h          'ab{ALT-H}c'       same 'abc'
    check alt_k          '{ALT-K}'          menu
    check alt_l          '{ALT-L}'          menu 1
    check alt_x          'ab{ALT-X}'        exit 0
    check alt_m          '{ALT-M}'          menu 1
    check local_off      '{F1}abc'          same ''
    check local_on_again '{F1}{F1}abc'      same '{ALT-KP17}abc'
    check reveal         "$conceal{F3}"     differs "$conceal"
    check reveal_twice   "$conceal{F3}{F3}" same "$conceal"
    # The clock: columns 36..40 of double-height row 1 (16 x 14 cells of 640 x 350).
    check clock_shows    "$clock|x"         region 80x28+560+0 ''
    # (Half a minute apart: the clock reads real seconds too, so one second could pass.)
    check clock_counts   "$clock|x"         differs "{F4}0{CLOCK +35000}{SLEEP 100}|x"
    check clock_key_ends '{F4}xy'           same 'y'
    check f5_mark        'ab{F5}c'          same 'abc'
    check f9             'ab{F9}c'          same 'abc'
    # F10: a 4 x 5 cell letter at the cursor, which then stands right of its top row.
    check large_letter   '{F10}A'  region 64x70+0+0 ''
    check after_letter   '{F10}Ax' region 16x14+64+0 '{F10}A'
    check letter_row_24  '{UP}{F10}A' beep '{UP}A'
    check home           'ab{HOME}x'        same 'ab{ALT-KP30}x'
    check up             'ab{UP}x'          same 'ab{ALT-KP11}x'
    check left           'ab{LEFT}x'        same 'ab{ALT-KP8}x'
    check right          'ab{RIGHT}x'       same 'ab{ALT-KP9}x'
    check down           'ab{DOWN}x'        same 'ab{ALT-KP10}x'
    check ins            'abc{LEFT}{LEFT}{INS}' same 'abc{ALT-KP8}{ALT-KP8}{ALT-KP27}{ALT-KP9}'
    check del            'abc{LEFT}{LEFT}{DEL}' same 'abc{ALT-KP8}{ALT-KP8}{ALT-KP27}{ALT-KP8}'
}

# Function keys with SHIFT and CTRL, and extended keys without a meaning.
case_function_keys() {
    for n in $(seq 10); do
        check "shift_f$n" "a{SHIFT-F$n}b" same "a${texts[$((n - 1))]}b"
        check "ctrl_f$n" "ab{CTRL-F$n}" exit "$n"
    done
    check help           '{ALT-F10}'        menu
    check ctrl_prtsc     '{CTRL-PRTSC}'     beep_or_print
    check ctrl_left      'ab{CTRL-LEFT}x'   same 'ab{ALT-KP13}x'
    check ctrl_home      'ab{CTRL-HOME}x'   same 'ab{ALT-KP12}x'
    # Extended keys without a meaning.
    for key in F6 F7 F8 F11 PGUP PGDN END ALT-A ALT-F1 SHIFT-TAB CTRL-F11 ALT-1; do
        check "refused_$key" "a{$key}b" beep 'ab'
    done
}

# A few through a real window: the keys go through the window's key handling.
case_window() {
    if command -v Xvfb >/dev/null; then
        if own_xvfb; then
            export DISPLAY=$xvfb_display
            output=window
            check enter_cr_lf  'ab{ENTER}c'      same '{ALT-KP97}{ALT-KP98}{ALT-KP13}{ALT-KP10}c'
            check keypad_7     '{KP7}' same '{ALT-KP33}{ALT-KP8}'
            check local_off    '{F1}abc'         same ''
            check home         'ab{HOME}x'       same 'ab{ALT-KP30}x'
            check shift_f1     'a{SHIFT-F1}b'    same 'aeenb'
            check help         '{ALT-F10}'       menu
            check alt_k        '{ALT-K}'         menu
            check large_letter '{F10}A' region 64x70+0+0 ''
            check refused_F6   'a{F6}b'          beep 'ab'
            # Codes typed with ALT on the keypad (held, digits, let go), and characters as text.
            check alt_codes    'a{ALT-KP35}{ALT-KP65}{ALT-KP321}{ALT-KP130}b' as_headless
            check ctrl_f4      'ab{CTRL-F4}'     exit 4
            check alt_x        'ab{ALT-X}'       exit 0
        else
            echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"
            failures=$((failures + 1))
        fi
    else
        echo "note: no Xvfb: the keys were not pressed in a window"
    fi
}

run_cases
finish command_keys
