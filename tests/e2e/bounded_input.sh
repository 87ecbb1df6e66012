#!/usr/bin/env bash
# The readers of files from outside read in bounded memory and time: a
# Zandloop.CFG, a machine profile or a key script that is /dev/zero, or holds a
# gigabyte without a line end, ends in the messages of a bad file, and an
# unreadable Zandloop.CFG is reported instead of taken for a missing one.
set -u
build=$1
source "${BASH_SOURCE%/*}/lib.sh"
tool zandloop "$build/terminal/Zandloop"
tool pagerender "$build/tools/pagerender/pagerender"
scratch
cd "$work"
unset PC_SET PC_PROFILE

# The sanitizers reserve far more address space than a small limit allows.
limit=()
if ! nm -C "$zandloop" 2>/dev/null | grep -q __asan_init; then limit=(ulimit -v 204800 ';'); fi

# zandloop_in NAME CFG-SETUP...: runs Zandloop headless in $work/NAME after the
# setup command (run there) made its Zandloop.CFG; sets case, dir and status.
zandloop_in() {
    case=$1
    shift
    dir=$work/$case
    mkdir -p "$dir"
    headless_profile "$dir"
    (cd "$dir" && "$@")
    (cd "$dir" && eval "${limit[*]}" && PC_PROFILE=machine.ini PC_SET="headless.keys={ALT-X}" \
        timeout 60 "$zandloop" LOCAL </dev/null >out 2>err)
    status=$?
}
expect_bad_file() {
    [ "$status" -eq 0 ] || fail "exit status $status, expected 0"
    grep -qa "^onbekend CONFIG commando$" "$dir/out" || fail "no message of a bad line"
    grep -qa "^Corrigeer de fouten in Zandloop.CFG en start opnieuw$" "$dir/out" || fail "no closing message"
    grep -qa "Zandloop correct afgesloten." "$dir/out" && fail "the program started"
    ! grep -qi "abort\|AddressSanitizer\|bad_alloc" "$dir/err" || fail "it aborted"
}

zandloop_in dev_zero ln -s /dev/zero Zandloop.CFG
expect_bad_file

# A good line, then a gigabyte (of a sparse file) without a line end.
long_file() { echo "NUMMER DEMO=1234" > Zandloop.CFG && truncate -s +1G Zandloop.CFG; }
zandloop_in gigabyte_line long_file
expect_bad_file

# Lines up to 80 characters kept, the rest of a long line ignored: still a good file.
long_comment() { { printf '*%.0s' $(seq 1 5000); echo; echo "NUMMER DEMO=1234"; } > Zandloop.CFG; }
zandloop_in long_comment long_comment
[ "$status" -eq 0 ] && grep -q "Zandloop correct afgesloten." "$dir/out" || fail "a long comment line is not ignored"

# No permission to read: said on the terminal, and the program does not start.
unreadable() { echo "NUMMER DEMO=1234" > Zandloop.CFG && chmod 000 Zandloop.CFG; }
case=unreadable
dir=$work/$case
mkdir -p "$dir"
headless_profile "$dir"
(cd "$dir" && unreadable)
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    # root reads everything: the case runs as nobody, where the build can be reached.
    if command -v setpriv >/dev/null && setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$zandloop"; then
        chmod 755 "$work" "$dir"
        as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
        sed -i "s|runtime_dir = .*|runtime_dir = $dir/runtime-nobody|" "$dir/machine.ini"
        chmod 777 "$dir"
    else
        dir=
    fi
fi
if [ -n "$dir" ]; then
    (cd "$dir" && PC_PROFILE=machine.ini PC_SET="headless.keys={ALT-X};headless.report=" \
        timeout 60 "${as_user[@]}" "$zandloop" LOCAL </dev/null >out 2>err)
    status=$?
    [ "$status" -eq 0 ] || fail "exit status $status, expected 0"
    grep -q "^Kan Zandloop.CFG niet lezen: geen toegang$" "$dir/out" || fail "the unreadable file was not reported"
    grep -q "Zandloop correct afgesloten." "$dir/out" && fail "the program started"
else
    echo "SKIP: unreadable Zandloop.CFG (root, and no other user can reach the build)"
fi

# A machine profile or a key script file that never ends is refused in a few words.
case=profile_dev_zero
dir=$work/$case
mkdir -p "$dir"
(cd "$dir" && eval "${limit[*]}" && PC_PROFILE=/dev/zero timeout 60 "$zandloop" LOCAL </dev/null >out 2>err)
status=$?
[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
grep -q "/dev/zero:1: a line longer than 65536 characters" "$dir/err" || fail "no message"

case=key_script_dev_zero
dir=$work/$case
mkdir -p "$dir"
headless_profile "$dir"
(cd "$dir" && eval "${limit[*]}" && PC_PROFILE=machine.ini PC_SET="headless.keys=@/dev/zero" \
    timeout 60 "$zandloop" LOCAL </dev/null >out 2>err)
status=$?
[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
grep -q "the key script file /dev/zero is longer than 1048576 bytes" "$dir/err" || fail "no message"

# pagerender takes no input beyond what a capture could hold.
case=pagerender_dev_zero
dir=$work/$case
mkdir -p "$dir"
(eval "${limit[*]}" && timeout 60 "$pagerender" --dump /dev/zero >"$dir/out" 2>"$dir/err")
status=$?
[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
grep -q "is larger than 16 MB" "$dir/err" || fail "no message"

finish bounded_input
