#!/usr/bin/env bash
# What the programs write never costs the user what stood there, and a write
# that fails is never reported as success: pictures and dumps of pagerender,
# the headless runner's screenshots and report, F12 in the window, and the COM
# port table that LIJNADR keeps. Cases that need what the machine does not
# allow (mknod, mount, a display) are skipped one by one.
set -u
build=$1
source=${2:-$(realpath "${BASH_SOURCE%/*}/../..")}
source "${BASH_SOURCE%/*}/lib.sh"
tool pagerender "$build/tools/pagerender/pagerender"
tool zandloop "$build/terminal/Zandloop"
tool lijnadr "$build/portaddr/LIJNADR"
scratch
cd "$work"
unset PC_SET PC_PROFILE
page=$source/data/testpages/attributes.vdt
png_magic=89504e47

is_png() { [ "$(head -c 4 "$1" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = "$png_magic" ]; }
skip_case() { echo "SKIP: $1"; }

# render NAME OUTPUT [OPTIONS...]: pagerender of the test page into OUTPUT; sets case, dir, status.
render() {
    case=$1
    local output=$2
    shift 2
    dir=$work/$case
    mkdir -p "$dir"
    timeout 60 "$pagerender" "$@" -o "$output" "$page" >"$dir/out" 2>"$dir/err"
    status=$?
}
expect_failure_said() {
    [ "$status" -eq 1 ] || fail "exit status $status, expected 1"
    grep -q "pagerender: cannot write" "$dir/err" || fail "no message on stderr"
}

# A device node that fails every write: written in place, and it stays a device.
mkdir devices
if mknod devices/full c 1 7 2>/dev/null; then
    render device devices/full
    expect_failure_said
    [ -c devices/full ] || fail "the device node is gone"
else
    skip_case "device node (no mknod here)"
fi

# A full file system: the earlier picture stays whole, and nothing is left beside it.
if small_tmpfs tiny 64; then
    echo earlier > tiny/old.png
    dd if=/dev/zero of=tiny/filler bs=1k count=128 2>/dev/null
    render full_disk tiny/old.png
    expect_failure_said
    [ "$(cat tiny/old.png)" = earlier ] || fail "the earlier file was changed"
    [ "$(ls -A tiny | tr '\n' ' ')" = "filler old.png " ] || fail "left behind: $(ls -A tiny)"
else
    skip_case "full file system (no mount here)"
fi

# A directory that is not there: a message, and no directory made.
render missing_directory nowhere/x.png
expect_failure_said
[ ! -e nowhere ] || fail "the missing directory was made"

# A good write replaces the earlier file, and a link keeps pointing at the picture.
echo earlier > good.png
render replaced good.png
[ "$status" -eq 0 ] || fail "exit status $status"
is_png good.png || fail "good.png is not the picture"
echo earlier > real.png
ln -s real.png link.png
render through_link link.png
[ "$status" -eq 0 ] && [ -L link.png ] && is_png real.png || fail "the link was not followed to its file"

# The dump to a full device ends with a message and a failure.
case=dump_full
dir=$work/$case
mkdir -p "$dir"
timeout 60 "$pagerender" --dump "$page" >/dev/full 2>"$dir/err"
status=$?
[ "$status" -ne 0 ] || fail "--dump > /dev/full ended with exit status 0"
grep -q "pagerender: cannot write the dump" "$dir/err" || fail "no message on stderr"

# {SHOT} into a directory that cannot be written: the run ends non-zero and the report says so.
mkdir shots
if read_only shots; then
    run_headless shot_read_only "headless.screenshots=$work/shots" "{SHOT a.png}{ALT-X}" LOCAL
    [ "$status" -eq 73 ] || fail "exit status $status, expected 73"
    grep -qx "exit=73" "$dir/report" || fail "report: $(cat "$dir/report")"
    grep -qx "screenshots_failed=1" "$dir/report" || fail "report: $(cat "$dir/report")"
    grep -q "screenshot .*a.png not written" "$dir/err" || fail "no message on stderr"
else
    skip_case "read-only screenshot directory"
fi

# Three F12 presses in one second in the window: three pictures.
if command -v xvfb-run >/dev/null 2>&1; then
    case=three_f12
    dir=$work/$case
    mkdir -p "$dir"
    headless_profile "$dir" "[display]" "output = window"
    # The X and D-Bus libraries that SDL loads keep allocations to the end of the process.
    (cd "$dir" && PC_PROFILE=machine.ini PC_SET="headless.keys={F12}{F12}{F12}{ALT-X}" SDL_AUDIODRIVER=dummy \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        timeout 120 xvfb-run -a "$zandloop" LOCAL </dev/null >out 2>err)
    status=$?
    [ "$status" -eq 0 ] || fail "exit status $status"
    [ "$(ls "$dir"/zandloop-*.png 2>/dev/null | wc -l)" -eq 3 ] || fail "pictures: $(ls "$dir")"
    for picture in "$dir"/zandloop-*.png; do is_png "$picture" || fail "$picture is not a picture"; done
else
    skip_case "three F12 (no xvfb-run)"
fi

# LIJNADR: a change that cannot be kept is reported, ends non-zero and leaves the table as it was.
lijnadr_profile() {
    printf '%s\n' "[machine]" "runtime_dir = $1" "[serial]" "com1 = demo" "com2 = demo" \
        "[display]" "output = headless" >"$work/lijnadr.ini"
}
run_lijnadr() {
    dir=$work/$case
    mkdir -p "$dir"
    PC_PROFILE=$work/lijnadr.ini timeout 60 "$lijnadr" "$@" >"$dir/out" 2>"$dir/err" </dev/null
    status=$?
}
case=lijnadr_hide
lijnadr_profile "$work/runtime"
run_lijnadr 2
[ "$status" -eq 0 ] || fail "LIJNADR 2 ended with $status"
cp runtime/bios-com-table table.before
if read_only runtime; then
    case=lijnadr_read_only
    run_lijnadr 2 2F8
    [ "$status" -eq 5 ] || fail "exit status $status, expected 5"
    grep -q "De wijziging kan niet bewaard worden" "$dir/out" || fail "no message"
    cmp -s table.before runtime/bios-com-table || fail "the kept table changed"
    case=lijnadr_read_only_after
    run_lijnadr
    grep -q "Niet ingesteld" "$dir/out" || fail "COM2 is no longer hidden"
else
    skip_case "read-only runtime directory"
fi

case=lijnadr_planted_link
mkdir elsewhere
ln -s elsewhere planted
lijnadr_profile "$work/planted"
run_lijnadr 2 2E8
[ "$status" -eq 5 ] || fail "exit status $status, expected 5"
grep -q "De wijziging kan niet bewaard worden: runtime directory .*planted" "$dir/out" || fail "no message"
[ -z "$(ls -A elsewhere)" ] || fail "something was written through the link: $(ls -A elsewhere)"

finish safe_writes
