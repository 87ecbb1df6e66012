#!/usr/bin/env bash
# Zandloop installed as a Debian program: `cmake --install` into a prefix of
# the case's own, and the .deb that `cpack -G DEB` makes, unpacked into a root
# of its own. The installed commands run as a user starts them: from PATH, in
# a directory of their own that holds nothing, headless.
set -u
build=$1
source=$2
source "${BASH_SOURCE%/*}/lib.sh"
tool zandloop_built "$build/terminal/Zandloop"
scratch
unset PC_SET PC_PROFILE
export XDG_CONFIG_HOME=$work/config  # no profile of the user's own
commands=(zandloop Zandloop zandloop-install bladconv lijnadr zandloop-pagerender)
# Debian's tools that judge the install (scripts/setup.sh installs them): a
# missing one would pass its checks unseen.
for needed in man desktop-file-validate dpkg-deb lintian cpack; do
    command -v "$needed" >/dev/null || { echo "FAIL: $needed is not installed (scripts/setup.sh)"; exit 1; }
done

# install_tree [DIR]: the build installed into $work/DIR (prefix); sets prefix.
install_tree() {
    prefix=$work/${1:-prefix}
    [ -d "$prefix" ] && return
    cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
        { cat "$work/install.log"; fail "cmake --install failed"; finish debian_package; }
}

# in_empty NAME: a fresh, empty start directory $dir (case NAME); what a run
# keeps (runtime directory, screenshots, report) goes to $dir.keep beside it.
in_empty() {
    case=$1
    dir=$work/$1
    mkdir -p "$dir" "$dir.keep"
}
# headless BIN ARGS...: BIN run in $dir, headless on the virtual clock (the
# profile settings $settings before its own), the keys $keys or the title
# page's picture and ALT-X; sets status.
headless() {
    local bin=$1
    shift
    (cd "$dir" && PC_SET="${settings:+$settings;}machine.runtime_dir=$dir.keep/runtime;display.output=headless;headless.clock=virtual;headless.report=$dir.keep/report;headless.screenshots=$dir.keep;headless.keys=${keys:-{SHOT title.png\}{ALT-X\}}" \
        timeout 60 "$bin" "$@" </dev/null >"$dir.keep/out" 2>"$dir.keep/err")
    status=$?
}
# shows_title MODE: the run ended well with the title page drawn in MODE, as the golden picture has it.
shows_title() {
    [ "$status" -eq 0 ] || fail "exit code $status"
    cmp -s "$dir.keep/title.png" "$source/tests/golden/title_$1.png" || fail "the title page in $1 is not drawn as tests/golden/title_$1.png"
}
# nothing_written: the start directory holds only what the case put there ($*).
nothing_written() {
    local left
    left=$(cd "$dir" && ls -A | grep -vxF -f <(printf '%s\n' "$@" VIDITEL.BAT) || true)
    [ -z "$left" ] || fail "written to the start directory: $left"
}
says() { grep -qF -- "$1" "$dir.keep/err" || fail "stderr lacks: $1 (it holds: $(cat "$dir.keep/err"))"; }
quiet_of_samples() { if grep -q 'stand in' "$dir.keep/err"; then fail "a sample named: $(cat "$dir.keep/err")"; fi; }

case_title_from_the_samples() {
    install_tree
    in_empty title_from_the_samples
    headless "$prefix/bin/zandloop"
    shows_title EGA
    says "No Zandloop.CFG or machine.ini here: the samples in $prefix/share/zandloop stand in."
    says "cp $prefix/share/zandloop/Zandloop.CFG $prefix/share/zandloop/machine.ini ."
    [ "$(grep -c 'stand in' "$dir.keep/err")" -eq 1 ] || fail "the samples told more than once"
    nothing_written
    # The build tree's program in the same directory starts on the built-in PC, told nothing.
    headless "$zandloop_built"
    shows_title EGA
    quiet_of_samples
}

# On a direct line the sample's modem strings would reach the host as text:
# the warning names the installed sample made for such a line.
case_direct_line_sample() {
    install_tree
    in_empty direct_line_sample
    settings=serial.com1=demo headless "$prefix/bin/zandloop"
    grep -qF "zie $prefix/share/zandloop/direct/Zandloop.CFG" "$dir.keep/out" ||
        fail "the warning does not name the installed sample: $(cat "$dir.keep/out")"
}

# Following the copy that the first start names gives the directory its own:
# told no more. The prefix has a space and a quote in its name: the copy is
# still one that a shell runs as it stands.
case_copy_makes_its_own() {
    install_tree "odd prefix's"
    in_empty copy_makes_its_own
    headless "$prefix/bin/zandloop"
    local copy
    copy=$(grep '^For this directory.s own: ' "$dir.keep/err" | sed 's/^[^:]*: //')
    [ -n "$copy" ] || { fail "no copy named"; return; }
    (cd "$dir" && eval "$copy") || fail "the copy failed: $copy"
    [ -f "$dir/Zandloop.CFG" ] && [ -f "$dir/machine.ini" ] || fail "the copy made: $(ls -A "$dir")"
    headless "$prefix/bin/zandloop"
    shows_title EGA
    quiet_of_samples
    # With only one of the two here, the note names the other alone.
    rm "$dir/machine.ini"
    headless "$prefix/bin/zandloop"
    shows_title EGA
    says "No machine.ini here"
    if grep -q 'cp .*Zandloop.CFG' "$dir.keep/err"; then fail "the directory's own Zandloop.CFG named for a copy"; fi
}

# zandloop-install writes VIDITEL.BAT; sh runs it with the installed Zandloop from PATH.
case_viditel_bat() {
    install_tree
    in_empty viditel_bat
    keys=221211 headless "$prefix/bin/zandloop-install"
    [ "$status" -eq 0 ] || fail "zandloop-install: exit code $status"
    [ "$(od -An -c "$dir/VIDITEL.BAT" 2>/dev/null)" = "$(printf 'Zandloop CGA\r\n' | od -An -c)" ] ||
        { fail "VIDITEL.BAT: $(od -An -c "$dir/VIDITEL.BAT" 2>&1)"; return; }
    headless env PATH="$prefix/bin:/usr/bin:/bin" sh VIDITEL.BAT
    shows_title CGA
    nothing_written
}

case_bladconv_converts() {
    install_tree
    in_empty bladconv_converts
    for r in $(seq 1 24); do printf '\xc3%-39s' "Regel $r"; done >"$dir/PAGINA.ZLP"
    (cd "$dir" && PC_SET="machine.runtime_dir=$dir.keep/runtime" PATH="$prefix/bin:$PATH" \
        timeout 20 bladconv -A PAGINA tekst.txt 2>"$dir.keep/err")
    status=$?
    [ "$status" -eq 0 ] || fail "bladconv: exit code $status"
    [ "$(head -n1 "$dir/tekst.txt" 2>/dev/null)" = "$(printf ' Regel 1\r')" ] || fail "bladconv wrote: $(head -c 80 "$dir/tekst.txt" | od -c)"
    [ "$(tr -cd '\n' <"$dir/tekst.txt" | wc -c)" -eq 24 ] || fail "bladconv: not 24 lines"
    nothing_written PAGINA.ZLP tekst.txt
}

# Every command installed has a manual page that man renders without a warning, and the
# desktop entry and its icons are in place.
case_manual_and_desktop() {
    install_tree
    case=manual_and_desktop
    local command page
    for command in "${commands[@]}"; do
        [ -x "$prefix/bin/$command" ] || fail "no command $command"
    done
    for command in $(ls "$prefix/bin"); do
        page=$prefix/share/man/man1/$command.1.gz
        [ -e "$page" ] || { fail "no manual page for $command"; continue; }
        MANWIDTH=80 man --warnings -l "$page" >"$work/man.txt" 2>"$work/man.err" || fail "man -l $command failed"
        [ ! -s "$work/man.err" ] || fail "man -l $command warns: $(cat "$work/man.err")"
        grep -q '^NAME' "$work/man.txt" && grep -q '^EXIT STATUS' "$work/man.txt" ||
            fail "the manual page of $command lacks NAME or EXIT STATUS"
    done
    desktop-file-validate "$prefix/share/applications/zandloop.desktop" || fail "the desktop entry does not validate"
    local icons=$prefix/share/icons/hicolor
    [ "$(od -An -tu1 -j16 -N8 "$icons/48x48/apps/zandloop.png" | awk '{print $3*256+$4 "x" $7*256+$8}')" = 48x48 ] ||
        fail "no 48x48 icon"
    grep -q '<svg' "$icons/scalable/apps/zandloop.svg" 2>/dev/null || fail "no scalable icon"
}

# The .deb: its Depends from the libraries linked, its zandloop running from
# where it was unpacked, and lintian finding no error in it.
case_debian_package() {
    case=debian_package
    cpack -G DEB -B "$work/deb" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
        { fail "cpack failed: $(tail -5 "$work/cpack.log")"; return; }
    local deb
    deb=$(ls "$work"/deb/zandloop_*.deb 2>/dev/null | head -n1)
    [ -n "$deb" ] || { fail "no .deb made"; return; }
    local depends
    depends=$(dpkg-deb -f "$deb" Depends)
    [[ $depends == *libsdl2-* ]] && [[ $depends == *libpng* ]] || fail "Depends: $depends"
    [ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no description"
    dpkg-deb -c "$deb" | grep -q ' ./usr/share/doc/zandloop/copyright$' || fail "no copyright file"
    dpkg-deb -x "$deb" "$work/root"
    in_empty from_the_package
    headless "$work/root/usr/bin/zandloop"
    shows_title EGA
    says "the samples in $work/root/usr/share/zandloop stand in"
    case=debian_package
    lintian --no-cfg "$deb" >"$work/lintian.txt" 2>&1
    local judged=$?
    if grep -q '^E: ' "$work/lintian.txt"; then fail "lintian: $(grep '^E: ' "$work/lintian.txt")"; fi
    [ "$judged" -eq 0 ] || fail "lintian ended with $judged: $(tail -3 "$work/lintian.txt")"
    grep '^[WI]: ' "$work/lintian.txt" || true
}

run_cases
finish debian_package
