#!/usr/bin/env bash
# The directory browser (ALT-D) in the real Zandloop, headless, LOCAL mode,
# against a directory built here: 60 page files and a read-only one, a
# hidden one, a subdirectory with a page file's name, a text file, and a
# directory holding only subdirectories. Each screen must be exactly the
# page that pagerender draws from a stream putting the same names in the
# same places: three columns of 20, "Meer..." between screens, "Geen files
# gevonden", "Druk op een toets...", and the page as it was afterwards.
set -u
build=$1
source "${BASH_SOURCE%/*}/lib.sh"
tool zandloop "$build/terminal/Zandloop"
tool pagerender "$build/tools/pagerender/pagerender"
scratch
unset PC_SET PC_PROFILE
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

files=$work/files
mkdir -p "$files/SUB.ZLP" "$files/DIRS/A.ZLP" "$files/DIRS/B.ZLS"
for n in $(seq -w 1 60); do echo page >"$files/P$n.ZLP"; done
echo page >"$files/RO.ZLP"
chmod 444 "$files/RO.ZLP"
echo page >"$files/.hidden.zlp"
echo text >"$files/NOTES.TXT"

# run NAME KEYS: Zandloop LOCAL in the built directory, the page cleared first
# and "abc" typed, so that the page after the browser can be checked.
run() {
    case=$1
    dir=$work/$case
    mkdir -p "$dir"
    headless_profile "$dir" "[serial]" "com1 = pty"
    (cd "$files" && PC_PROFILE=$dir/machine.ini PC_SET="headless.keys={CTRL-HOME}abc{SHOT before.png}$2" \
        timeout 120 "$zandloop" LOCAL </dev/null >"$dir/out" 2>"$dir/err")
    status=$?
    [ "$status" -eq 0 ] || fail "exit status $status"
    grep -qxF "Zandloop correct afgesloten." "$dir/out" || fail "no orderly end"
    grep -qx "beeps=0" "$dir/report" 2>/dev/null || fail "report: $(tr '\n' ' ' <"$dir/report" 2>/dev/null)"
}

# A viewdata stream with TEXT at COLUMN, ROW (from home: line feeds and tabs).
at() {
    printf '\036'
    for _ in $(seq 2 "$2"); do printf '\n'; done
    for _ in $(seq 2 "$1"); do printf '\t'; done
    printf '%s' "$3"
}
bar() { at 1 24 $'\e]\e@'"$1"$'  \e\\'; }
# The listing of names from the first, 20 to a column, under MASK.
listing() {
    local mask=$1 row=3 column=1
    shift
    printf '\f%s' "$mask"
    for name in "$@"; do
        at "$column" "$row" "$name"
        row=$((row + 1))
        [ "$row" -le 22 ] || { row=3; column=$((column + 14)); }
    done
}
# same SHOT STREAM-FILE: the screenshot is what pagerender draws from the stream.
same() {
    [ -f "$dir/$1" ] || { fail "no screenshot $1"; return; }
    "$pagerender" --no-cursor -o "$work/expected.png" "$2" 2>/dev/null || { fail "pagerender $2"; return; }
    cmp -s "$dir/$1" "$work/expected.png" || fail "$1 is not the expected screen ($2)"
}
back_as_before() { cmp -s "$dir/before.png" "$dir/after.png" || fail "the page is not as it was before ALT-D"; }

first60=()
for n in $(seq -w 1 60); do first60+=("P$n.ZLP"); done

# An empty mask: the terminal's files here, 61 of them over two screens.
run empty_mask '{ALT-D}{ENTER}{SHOT screen1.png}{SPACE}{SHOT screen2.png}{SPACE}{SHOT after.png}'
{ listing '*.ZL*' "${first60[@]}"; bar 'Meer...'; } >"$work/screen1.vd"
same screen1.png "$work/screen1.vd"
{ listing '*.ZL*' RO.ZLP; bar 'Druk op een toets...'; } >"$work/screen2.vd"
same screen2.png "$work/screen2.vd"
back_as_before

# ESC at "Meer...": the full screen stays, with the closing prompt.
run escape_at_more '{ALT-D}P{ENTER}{ESC}{SHOT screen.png}{SPACE}{SHOT after.png}'
{ listing '*.ZLP' "${first60[@]}"; bar 'Druk op een toets...'; } >"$work/escape.vd"
same screen.png "$work/escape.vd"
back_as_before

# A mask with a wildcard is used as typed, upper-cased.
run wildcard '{ALT-D}*.txt{ENTER}{SHOT screen.png}{SPACE}{SHOT after.png}'
{ listing '*.TXT' NOTES.TXT; bar 'Druk op een toets...'; } >"$work/wildcard.vd"
same screen.png "$work/wildcard.vd"

# Nothing matches: the message below the prompt line.
run no_match '{ALT-D}*.xyz{ENTER}{SHOT screen.png}{SPACE}{SHOT after.png}'
{ printf '\fDIR *.xyz\r\n\nGeen files gevonden'; bar 'Druk op een toets...'; } >"$work/nomatch.vd"
same screen.png "$work/nomatch.vd"
back_as_before

# A directory whose only matches are subdirectories: no name, no message.
run only_directories '{ALT-D}DIRS{ENTER}{SHOT screen.png}{SPACE}{SHOT after.png}'
{ printf '\fDIR DIRS'; bar 'Druk op een toets...'; } >"$work/dirs.vd"
same screen.png "$work/dirs.vd"

finish directory_browser
