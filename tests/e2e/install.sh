#!/usr/bin/env bash
# INSTALL as a user runs it: the real binary, headless, its answers typed by a
# key script into the stand-in PC's keyboard. Each case checks the screens'
# text and the bytes of VIDITEL.BAT; then sh VIDITEL.BAT starts Zandloop.
set -u
build=$1
source "${BASH_SOURCE%/*}/lib.sh"
tool install "$build/install/INSTALL"
tool zandloop "$build/terminal/Zandloop"
tool lijnadr "$build/portaddr/LIJNADR"
scratch
unset PC_SET

# run_install NAME "PROFILE SETTINGS" KEYS: INSTALL in $work/NAME (made if new,
# kept if there), answers typed from KEYS; sets case, dir and status.
run_install() {
    case=$1
    dir=$work/$1
    mkdir -p "$dir"
    [ -f "$dir/machine.ini" ] || headless_profile "$dir"
    (cd "$dir" && PC_PROFILE=machine.ini PC_SET="$2;headless.keys=$3" \
        timeout 60 "$install" </dev/null >out 2>err)
    status=$?
}
shows() { grep -qF -- "$1" "$dir/out" || fail "screen lacks: $1"; }
lacks() { if grep -qF -- "$1" "$dir/out"; then fail "screen shows: $1"; fi; }
# bat_is BYTES: VIDITEL.BAT holds exactly BYTES (printf notation).
bat_is() {
    [ -f "$dir/VIDITEL.BAT" ] || { fail "no VIDITEL.BAT"; return; }
    [ "$(od -An -c "$dir/VIDITEL.BAT")" = "$(printf "$1" | od -An -c)" ] ||
        fail "VIDITEL.BAT is $(od -An -c "$dir/VIDITEL.BAT"), want $1"
}
no_bat() {
    if [ -e "$dir/VIDITEL.BAT" ]; then fail "VIDITEL.BAT written"; fi
    if [ -e "$dir/VIDITEL.\$\$\$" ]; then fail "scratch file left"; fi
}
ended() { [ "$status" -eq "$1" ] || fail "exit code $status, want $1"; }

one_port="serial.com1=modem"

# Answer sequences (start, display mode, port, speed, [interspeeder], ENTER, batch file).
while IFS='|' read -r name keys bat screen; do
    [ -n "$name" ] || continue
    run_install "$name" "$one_port" "$keys"
    ended 0
    if [ "$bat" = "-" ]; then no_bat; else bat_is "$bat"; fi
    [ -z "$screen" ] || shows "$screen"
done <<'CASES'
herc_no_file|211213|-|U kunt Zandloop met "Zandloop HERC" starten.
cga_default|221211|Zandloop CGA\r\n|     Zandloop CGA
ega_com2_split_hash|2527121|Zandloop EGA COM2 2400 75 CRLF\r\n|U kunt nu VIDITEL intoetsen om Zandloop te starten.
split_software|2216111|Zandloop CGA 75\r\n|Welk type interspeeder wilt u gebruiken?
split_no_cts|2219311|Zandloop CGA 9600 EXT\r\n|
split_cts|2448211|Zandloop PLAN COM4 4800 CTS\r\n|
kribbel|2341222|Kribbel CGAHR COM4 300 CRLF\r\n|
CASES

# Speeds without a 75 bit/s channel never ask for the interspeeder.
for speed in 1 2 3 4 5; do
    run_install "speed_$speed" "$one_port" "221${speed}11"
    ended 0
    lacks "TYPE VAN DE INTERSPEEDER"
    words=("" " 300" "" " 2400" " 4800" " 9600")
    bat_is "Zandloop CGA${words[$speed]}\\r\\n"
done

# 0, a letter and a digit above the items change nothing and show nothing.
run_install ignored_keys "$one_port" "0a92x702519311"
ended 0
bat_is "Zandloop CGA 9600 EXT\r\n"
shows "Uw keuze: INSTALLATIE VAN DE GRAFISCHE KAART"
shows "Uw keuze: INSTALLEREN VAN DE RS232 POORT"

# ESC at every menu: cleared screen, exit code 0, nothing written.
prefixes=("" 2 22 221 2216 22161 221611)
for i in "${!prefixes[@]}"; do
    run_install "escape_$i" "$one_port" "${prefixes[$i]}{ESC}"
    ended 0
    no_bat
    [ "$(tail -c 10 "$dir/out")" = "Uw keuze: " ] || fail "ESC did not end at the menu: $(tail -c 40 "$dir/out")"
done

# Nobody at the keyboard (no terminal, no window, no key script): the menu's
# unanswered reads are given ESC after a while, so the run ends by itself.
case=nobody dir=$work/nobody
mkdir -p "$dir"
(cd "$dir" && PC_PROFILE=/dev/null PC_SET="machine.runtime_dir=$work/runtime;$one_port;display.output=window" \
    timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY "$install" </dev/null >out 2>err)
status=$?
ended 0
no_bat

# Two runs leave the second run's line alone.
run_install twice "$one_port" "2527121"
run_install twice "$one_port" "221211"
bat_is "Zandloop CGA\r\n"

# Detection runs on the normal start only.
run_install detect_plantronics "$one_port;machine.video=plantronics" "1{ESC}"
shows "U heeft een Plantronics videokaart."
shows "U kunt dus het beste voor keuze 4 (Plantronics) kiezen."
run_install detect_other "$one_port;machine.video=other" "1{ESC}"
shows "U heeft een Onbekend videokaart."
# An MCGA shows the CGA modes only: no EGA advice for it.
run_install detect_mcga "$one_port;machine.video=mcga" "1{ESC}"
shows "U heeft een MCGA videokaart."
shows "Uw MCGA videokaart kent alleen de CGA modes: kies tussen opties 2 en 3."
lacks "keuze 5 (EGA)"
run_install detect_skipped "$one_port;machine.video=plantronics" "2{ESC}"
lacks "U heeft een"

# The serial-port sentence from the equipment word and the COM address table.
run_install ports_one "$one_port" "22{ESC}"
shows "Volgens DOS heeft u 1 serieële kaart in uw computer,"
shows "namelijk COM1:"
run_install ports_none "serial.com1=none" "22{ESC}"
shows "Volgens DOS heeft u 0 serieële kaarten in uw computer."
shows "Om Zandloop te kunnen gebruiken is een serieële kaart noodzakelijk."
shows "4. COM4:"
run_install ports_1_3 "serial.com1=modem;serial.com3=pty" "22{ESC}"
shows "Volgens DOS heeft u 2 serieële kaarten in uw computer,"
shows "namelijk COM1: en COM3:"
# The table LIJNADR changed is the one INSTALL reads at its next start.
three="serial.com1=pty;serial.com2=pty;serial.com3=pty"
mkdir -p "$work/ports_lijnadr" && headless_profile "$work/ports_lijnadr"
(cd "$work/ports_lijnadr" && PC_PROFILE=machine.ini PC_SET="$three" timeout 60 "$lijnadr" 2 </dev/null >/dev/null 2>&1)
run_install ports_lijnadr "$three" "22{ESC}"
shows "Volgens DOS heeft u 2 serieële kaarten in uw computer,"
shows "namelijk COM1: en COM3:"

# CTS as the endpoint behind the port gives it: the modem raises it; a tcp line
# that nothing has opened yet has nobody at the far end.
run_install cts_modem "serial.com2=modem" "2226{ESC}"
shows "Op dit moment staat CTS van COM2: op 1. Dat wil zeggen dat het modem"
shows "gereed is om karakters te ontvangen."
lacks "niet gereed"
run_install cts_tcp "serial.com1=tcp:127.0.0.1:9" "2216{ESC}"
shows "Op dit moment staat CTS van COM1: op 0. Dat wil zeggen dat het modem"
shows "niet gereed is om karakters te ontvangen."
shows "het CTS signaal van uw modem niet kunt gebruiken."

# The batch file on a read-only and on a full file system: the run-time error
# report with its number as exit code, and no cut-off batch file left.
if unshare -rm true 2>/dev/null; then
    for kind in readonly full; do
        case=$kind
        dir=$work/$kind
        mkdir -p "$dir/disk" && headless_profile "$dir"
        unshare -rm bash -c '
            kind=$1 dir=$2 install=$3
            if [ "$kind" = readonly ]; then
                mount -t tmpfs -o ro,size=64k tmpfs "$dir/disk" || exit 99
            else
                mount -t tmpfs -o size=16k tmpfs "$dir/disk" || exit 99
                printf "old\r\n" > "$dir/disk/VIDITEL.BAT"
                dd if=/dev/zero of="$dir/disk/fill" bs=4k 2>/dev/null
            fi
            cd "$dir/disk" && PC_PROFILE=../machine.ini PC_SET="serial.com1=modem;headless.keys=221211" \
                timeout 60 "$install" </dev/null >../out 2>../err
            echo $? > ../status
            ls -A > ../left
            cat VIDITEL.BAT > ../bat 2>/dev/null || true' _ "$kind" "$dir" "$install"
        status=$(cat "$dir/status" 2>/dev/null || echo none)
        if [ "$kind" = readonly ]; then
            [ "$status" = 5 ] || fail "read-only directory: exit code $status, want 5"
            shows "Runtime error 5"
            [ ! -s "$dir/left" ] || fail "files left: $(cat "$dir/left")"
        else
            [ "$status" = 101 ] || fail "full file system: exit code $status, want 101"
            shows "Runtime error 101"
            [ "$(tr '\n' ' ' < "$dir/left")" = "VIDITEL.BAT fill " ] || fail "files left: $(cat "$dir/left")"
            [ "$(od -An -c "$dir/bat")" = "$(printf 'old\r\n' | od -An -c)" ] || fail "the earlier batch file changed"
        fi
        lacks "U kunt nu VIDITEL intoetsen"
    done
else
    echo "SKIP: no user and mount namespace here for the read-only and full file system cases"
fi

# On a terminal (a pseudo-terminal through script): keys read one at a time
# without echo, headings in bold, code page 437 as UTF-8, and the terminal's
# modes given back at the end, also after ESC.
if command -v script >/dev/null 2>&1; then
    for keys in 221211 '\033'; do
        case=pty_$([ "$keys" = 221211 ] && echo answers || echo escape)
        dir=$work/$case
        mkdir -p "$dir"
        # The keys come after the first screen, and the line stays open a moment
        # after them: the end of script's input would hang the terminal up.
        (cd "$dir" && (sleep 0.3; printf "$keys"; sleep 1) | PC_PROFILE=/dev/null \
            PC_SET="machine.runtime_dir=$work/runtime;serial.com1=modem;display.output=window" \
            timeout 60 script -qec "$install; echo status=\$?; stty -a" /dev/null >out 2>err)
        shows "status=0"
        shows "$(printf '\033[1mUw keuze: \033[0m\033[2J')"
        shows "█████████"
        grep -aq -- "-icanon\|-echo " "$dir/out" && fail "terminal left in raw mode"
        shows " icanon"
    done
    dir=$work/pty_answers case=pty_answers
    bat_is "Zandloop CGA\r\n"
    shows "$(printf '\033[1mBATCH FILE MAKEN\033[0m')"
    shows "serieële"
    dir=$work/pty_escape case=pty_escape
    no_bat
else
    echo "SKIP: no script(1) here for the terminal cases"
fi

# sh VIDITEL.BAT starts Zandloop with exactly those options: EGA (the picture
# is 640x350), COM2 (the only port there), CRLF with its CR as the line end.
run_install batch_run "serial.com1=none;serial.com2=demo" "2527121"
bat_is "Zandloop EGA COM2 2400 75 CRLF\r\n"
(cd "$dir" && PATH="$(dirname "$zandloop"):$PATH" PC_PROFILE=machine.ini \
    PC_SET="serial.com1=none;serial.com2=demo;machine.video=vga;headless.keys={SHOT start.png}" timeout 60 sh VIDITEL.BAT </dev/null >zl.out 2>zl.err)
rc=$?
[ $rc -eq 0 ] || fail "sh VIDITEL.BAT: exit code $rc: $(cat "$dir/zl.out" "$dir/zl.err")"
if grep -q "Onbekende optie" "$dir/zl.out"; then fail "an option was not taken: $(cat "$dir/zl.out")"; fi
grep -q "Zandloop correct afgesloten." "$dir/zl.out" || fail "Zandloop did not end in order: $(cat "$dir/zl.out")"
[ -f "$dir/start.png" ] && [ "$(od -An -tx1 -j16 -N8 "$dir/start.png" | tr -d ' ')" = "000002800000015e" ] ||
    fail "the picture is not EGA's 640x350"

# With video = auto the card follows the mode word, the one before the CR too:
# "Zandloop HERC" CR LF gets its Hercules (a 720x350 picture).
run_install batch_herc "$one_port" "211211"
bat_is "Zandloop HERC\r\n"
(cd "$dir" && PATH="$(dirname "$zandloop"):$PATH" PC_PROFILE=machine.ini \
    PC_SET="$one_port;headless.keys={SHOT start.png}" timeout 60 sh VIDITEL.BAT </dev/null >zl.out 2>zl.err)
rc=$?
[ $rc -eq 0 ] && grep -q "Zandloop correct afgesloten." "$dir/zl.out" ||
    fail "sh VIDITEL.BAT with HERC: exit code $rc: $(cat "$dir/zl.out" "$dir/zl.err")"
[ -f "$dir/start.png" ] && [ "$(od -An -tx1 -j16 -N8 "$dir/start.png" | tr -d ' ')" = "000002d00000015e" ] ||
    fail "the picture is not Hercules' 720x350"

# The README's recipe, line by line as it stands there, in a copy of the tree's
# layout: INSTALL writes the batch file, and the Zandloop it starts has the
# shipped phone book (ALT-K 1 dials the demo service; an empty one beeps).
case=readme_recipe
dir=$work/readme_recipe
source_dir=$(realpath "${BASH_SOURCE%/*}/../..")
mkdir -p "$dir"
ln -s "$source_dir/data" "$dir/data"
ln -s "$(realpath "$build")" "$dir/build"
mapfile -t recipe < <(awk '/^## Installing with INSTALL/ { inside = 1; next }
    inside && /^## / { exit }
    inside && /^    / { print substr($0, 5); found = 1; next }
    inside && found { exit }' "$source_dir/README.md")
if [ "${#recipe[@]}" -ne 3 ]; then
    fail "the README's INSTALL recipe is not three lines: ${recipe[*]}"
else
    headless="machine.runtime_dir=$dir/runtime;display.output=headless;headless.clock=virtual"
    headless+=";headless.report=$dir/report;headless.screenshots=$dir"
    (cd "$dir" && unset PC_PROFILE && timeout 120 bash -c "set -e; ${recipe[0]}
        export PC_SET='$headless;headless.keys=221211'; ${recipe[1]} >../install.out
        export PC_SET='$headless;headless.keys={ALT-K}1{WAIT-QUIET 3500}{SHOT index.png}{ALT-X}'; ${recipe[2]}" \
        </dev/null >recipe.out 2>recipe.err)
    status=$?
    [ "$status" -eq 0 ] || fail "the recipe ended with $status: $(cat "$dir/recipe.out" "$dir/recipe.err")"
    [ "$(od -An -c "$dir/out/VIDITEL.BAT")" = "$(printf 'Zandloop CGA\r\n' | od -An -c)" ] ||
        fail "VIDITEL.BAT: $(od -An -c "$dir/out/VIDITEL.BAT" 2>&1)"
    grep -qx "beeps=0" "$dir/report" 2>/dev/null || fail "ALT-K 1 was refused: $(cat "$dir/report" 2>/dev/null)"
    grep -qxF "Zandloop correct afgesloten." "$dir/recipe.out" || fail "Zandloop did not end in order"
    [ -s "$dir/index.png" ] || fail "no picture of the dialled service"
fi

finish install
