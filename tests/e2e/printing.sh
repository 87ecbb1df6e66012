#!/usr/bin/env bash
# CTRL-PrtSc in the real Zandloop, headless, to each kind of printer the
# machine profile can name: the emulated printer (the default) writes a
# picture of the printout and says where; a file gets exactly the bytes of
# the page; a command gets them on its input; a printer that fails (a
# failing command, one that never reads, a FIFO nobody reads, no printer at
# all, a picture directory that cannot be written) beeps once, is counted in the report, and the program goes on to
# an orderly end.
set -u
build=$1
source "${BASH_SOURCE%/*}/lib.sh"
tool zandloop "$build/terminal/Zandloop"
scratch
unset PC_SET PC_PROFILE
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# A cleared page, then "AB" on row 1 and a mosaic full block after mosaic red
# (ESC Q, typed as codes) on row 2, then CTRL-PrtSc, then one more key.
keys='{CTRL-HOME}AB{ENTER}{ALT-KP27}Q{ALT-KP127}{CTRL-PRTSC}x{SHOT end.png}'
lf=$'\n\r'
page_bytes() {
    printf 'AB\n\r \033K\006\000\377\377\377\377\377\377\033J\014\r \033K\006\000\017\017\017\017\017\017\033J\030\r'
    for _ in $(seq 22); do printf '%s' "$lf"; done
}
page_bytes >"$work/expected.prn"

# run NAME "PRN SETTING" [KEYS [ARGUMENTS]]: Zandloop (LOCAL, with the keys
# above, unless told otherwise) with that printer (empty: the default).
run() {
    case=$1
    dir=$work/$case
    mkdir -p "$dir"
    if [ -n "$2" ]; then headless_profile "$dir" "[printer]" "prn = $2"; else headless_profile "$dir"; fi
    (cd "$dir" && PC_PROFILE=machine.ini PC_SET="headless.keys=${3:-$keys}" \
        timeout 120 "$zandloop" ${4-LOCAL} </dev/null >out 2>err)
    status=$?
    [ "$status" -eq 0 ] || fail "exit status $status"
    grep -qxF "Zandloop correct afgesloten." "$dir/out" || fail "no orderly end"
    [ -s "$dir/end.png" ] || fail "no screenshot after printing: the program did not go on"
}
# report KEY VALUE: the report's line KEY=VALUE.
report() { grep -qx "$1=$2" "$dir/report" 2>/dev/null || fail "report: $(tr '\n' ' ' <"$dir/report" 2>/dev/null), expected $1=$2"; }

run file "file:$work/file/out.prn"
cmp -s "$dir/out.prn" "$work/expected.prn" || fail "the file does not hold the page's bytes: $(od -c "$dir/out.prn" | head -5)"
report beeps 0
report printer_failures 0

run bare_name "printer.prn"
cmp -s "$dir/printer.prn" "$work/expected.prn" || fail "a bare file name is not a file: printer"

run command "command:cat > got.prn; echo done > ran"
cmp -s "$dir/got.prn" "$work/expected.prn" || fail "the command did not get the page's bytes"
[ "$(cat "$dir/ran" 2>/dev/null)" = done ] || fail "the command did not run to its end"
report beeps 0

run failing_command "command:cat >/dev/null; exit 2"
report beeps 1
report printer_failures 1
grep -q "^printer: the printer command ended with exit status 2" "$dir/err" || fail "no message on stderr"

# A command that never reads: a failed printout once its time is up, and it is ended.
run never_reads "command:sleep 30"
report beeps 1
report printer_failures 1
grep -q "^printer: the printer command did not take the printout within 5 s" "$dir/err" || fail "no message on stderr"

# A file that is a FIFO no program reads: a failed printout at once.
mkdir -p "$work/fifo"
mkfifo "$work/fifo/printer"
run fifo_file "file:$work/fifo/printer"
report beeps 1
report printer_failures 1

run missing_command "command:$work/no-such-printer-program"
report beeps 1
report printer_failures 1

run none "none"
report beeps 1
report printer_failures 1

# The emulated printer, by default: a demo page through the modem, printed twice.
dial='{WAIT-QUIET 500}ATDT0900-7575{ENTER}{WAIT-QUIET 3000}'
run picture "" "$dial{CTRL-PRTSC}{CTRL-PRTSC}{SHOT end.png}" ""
report beeps 0
report printer_failures 0
mapfile -t pictures < <(sed -n 's/^printout: //p' "$dir/err")
[ "${#pictures[@]}" -eq 2 ] || fail "not two printouts told on stderr"
for picture in "${pictures[@]}"; do
    case $picture in printouts/printout-2*.png) ;; *) fail "printout named $picture" ;; esac
    [ -s "$dir/$picture" ] || fail "no picture $picture"
done
[ "${pictures[0]}" != "${pictures[1]:-}" ] || fail "the second printout went over the first"
if command -v identify >/dev/null && [ -s "$dir/${pictures[0]:-none}" ]; then
    size=$(identify -format '%wx%h' "$dir/${pictures[0]}")
    [ "$size" = 2280x972 ] ||
        fail "the paper of one page is $size, expected 2280x972 (8.5 inches and two tractor strips, 4.5 long)"
    ink=$(convert "$dir/${pictures[0]}" -format '%[fx:mean]' info:)
    awk "BEGIN { exit !($ink < 0.99 && $ink > 0.5) }" || fail "the picture is not a printed page: mean $ink"
fi

# Cut sheets: the paper alone, without the tractor strips.
run plain "picture:sheets,plain" "$dial{CTRL-PRTSC}{SHOT end.png}" ""
report printer_failures 0
picture=$(sed -n 's/^printout: //p' "$dir/err")
case $picture in sheets/printout-2*.png) ;; *) fail "printout named $picture" ;; esac
if command -v identify >/dev/null && [ -s "$dir/$picture" ]; then
    size=$(identify -format '%wx%h' "$dir/$picture")
    [ "$size" = 2040x972 ] || fail "a plain sheet of one page is $size, expected 2040x972 (8.5 inches, 4.5 long)"
fi

# A picture directory that cannot be written (read-only; for root, who may
# write anywhere, a directory of the kernel's that takes no files).
readonly_dir=$work/readonly
mkdir -p "$readonly_dir"
chmod 555 "$readonly_dir"
touch "$readonly_dir/probe" 2>/dev/null && { rm -f "$readonly_dir/probe"; readonly_dir=/sys; }
run readonly_pictures "picture:$readonly_dir"
report beeps 1
report printer_failures 1
grep -q "^printer: " "$dir/err" || fail "no message on stderr"
chmod 755 "$work/readonly"

run no_directory "picture:$work/nowhere/at/all"
report beeps 1
report printer_failures 1

finish printing
