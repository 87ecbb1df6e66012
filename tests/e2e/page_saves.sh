#!/usr/bin/env bash
# Page saves as the user meets them, with the real Zandloop headless: the
# page menu's S against whatever stands at or beside the target (a link
# planted at the old fixed temporary name, a user's own file of that name, a
# symlinked target, a mode-600 target, a full disk, a read-only directory,
# /dev/full), two programs saving in one directory at once, and SIGKILL in
# the middle of saves; then the end: a save at ALT-X that fails is offered
# again, and what is not saved then stays in a recovery page file that never
# takes the place of an earlier one.
source "$(dirname "$0")/line_peer.bash"

# page_file NAME TOP...: a page file of one page for each top row given.
page_file() {
    local name=$1
    shift
    : >"$name"
    for top in "$@"; do printf "%-960s" "$top" >>"$name"; done
}
# numbered_file NAME N WORD: N pages whose top rows read "WORD 1" .. "WORD N".
numbered_file() {
    local i
    : >"$1"
    for i in $(seq "$2"); do printf "%-960s" "$3 $i" >>"$1"; done
}

# new_save NAME: a fresh case with SRC.ZLP, three pages, to be appended to
# the empty store (so that they count as changed) and saved.
new_save() {
    new_case "$1"
    page_file "$dir/SRC.ZLP" "one" "two" "three"
}
# save_as TARGET: the run: SRC.ZLP appended in the page menu, saved as TARGET, ALT-X.
save_as() {
    run_zandloop "" "{ALT-P}MSRC{ENTER}S$1{ENTER}{ESC}{ALT-X}{ENTER}" LOCAL  # (an offer left by a failure is declined)
}
# holds_src FILE: FILE holds the pages of SRC.ZLP, byte for byte.
holds_src() { cmp -s "$1" "$dir/SRC.ZLP" || fail "$(basename "$1") does not hold the pages saved"; }
# only_entries DIR NAMES: DIR holds these entries and nothing else (hidden ones counted).
only_entries() {
    local listing
    listing=$(ls -A "$1" | tr '\n' ' ')
    [ "$listing" = "$2" ] || fail "$(basename "$1") holds: $listing"
}

case_planted_link() {
    new_save planted_link
    echo outside >"$dir/victim"
    ln -s victim "$dir/ZANDLOOP.\$\$\$"
    save_as PAGES
    ended_in_order
    holds_src "$dir/PAGES.ZLP"
    [ "$(cat "$dir/victim")" = outside ] || fail "the save wrote through the planted link"
    [ -L "$dir/ZANDLOOP.\$\$\$" ] || fail "the planted link was replaced"
}

case_users_file() {
    new_save users_file
    echo mine >"$dir/ZANDLOOP.\$\$\$"
    save_as PAGES
    ended_in_order
    holds_src "$dir/PAGES.ZLP"
    [ "$(cat "$dir/ZANDLOOP.\$\$\$" 2>/dev/null)" = mine ] || fail "the user's ZANDLOOP.\$\$\$ was changed"
}

case_symlinked_target() {
    new_save symlinked_target
    mkdir "$dir/real"
    echo earlier >"$dir/real/PAGES.ZLP"
    ln -s real/PAGES.ZLP "$dir/LINK.ZLP"
    save_as LINK
    ended_in_order
    [ -L "$dir/LINK.ZLP" ] || fail "the link is no longer a link"
    holds_src "$dir/real/PAGES.ZLP"
    only_entries "$dir/real" "PAGES.ZLP "
}

case_mode_600() {
    new_save mode_600
    echo earlier >"$dir/PAGES.ZLP"
    chmod 600 "$dir/PAGES.ZLP"
    save_as PAGES
    ended_in_order
    holds_src "$dir/PAGES.ZLP"
    [ "$(stat -c %a "$dir/PAGES.ZLP")" = 600 ] || fail "mode $(stat -c %a "$dir/PAGES.ZLP"), not 600"
}

case_full_disk() {
    new_save full_disk
    if ! small_tmpfs "$dir/disk" 64; then
        echo "SKIP: $case: no tmpfs can be mounted here"
        return
    fi
    echo earlier >"$dir/disk/PAGES.ZLP"
    dd if=/dev/zero of="$dir/disk/filler" bs=1k count=128 2>/dev/null
    save_as disk/PAGES
    ended_in_order
    [ "$(cat "$dir/disk/PAGES.ZLP")" = earlier ] || fail "the earlier file was changed"
    only_entries "$dir/disk" "PAGES.ZLP filler "
}

case_read_only_dir() {
    new_save read_only_dir
    mkdir "$dir/ro"
    echo earlier >"$dir/ro/PAGES.ZLP"
    if ! read_only "$dir/ro"; then
        echo "SKIP: $case: no read-only directory can be made here"
        return
    fi
    save_as ro/PAGES
    ended_in_order
    [ "$(cat "$dir/ro/PAGES.ZLP")" = earlier ] || fail "the earlier file was changed"
    only_entries "$dir/ro" "PAGES.ZLP "
}

case_dev_full() {
    new_save dev_full
    save_as /dev/./full  # a name with a full stop gets no extension
    ended_in_order
    [ -c /dev/full ] || fail "/dev/full is no longer a device"
    only_entries "$dir" "SRC.ZLP err machine.ini out report runtime "
}

# Two Zandloops saving in one directory at the same time, each under its own
# name and both under one: each file holds its own pages, the shared one the
# pages of one of them, whole.
case_two_at_once() {
    new_case two_at_once
    numbered_file "$dir/SRCA.ZLP" 100 first
    numbered_file "$dir/SRCB.ZLP" 100 second
    local who saves pids=()
    for who in A B; do
        sed "s|^report = .*|report = $dir/report$who|" "$dir/machine.ini" >"$dir/machine$who.ini"
        saves=$(for _ in $(seq 40); do printf 'S%s{ENTER}SBOTH{ENTER}' "$who"; done)
        (cd "$dir" && PC_PROFILE=machine$who.ini PC_SET="headless.keys={ALT-P}LSRC$who{ENTER}$saves{ESC}{ALT-X}" \
            timeout "$run_limit" "$zandloop" LOCAL </dev/null >out$who 2>err$who) &
        pids+=($!)
    done
    for who in 0 1; do wait "${pids[$who]}" || fail "instance $who ended with $?"; done
    cmp -s "$dir/A.ZLP" "$dir/SRCA.ZLP" || fail "A.ZLP does not hold the first one's pages"
    cmp -s "$dir/B.ZLP" "$dir/SRCB.ZLP" || fail "B.ZLP does not hold the second one's pages"
    cmp -s "$dir/BOTH.ZLP" "$dir/SRCA.ZLP" || cmp -s "$dir/BOTH.ZLP" "$dir/SRCB.ZLP" ||
        fail "BOTH.ZLP holds neither's pages whole"
    [ -z "$(ls -A "$dir" | grep '^\.')" ] || fail "left beside: $(ls -A "$dir" | grep '^\.')"
}

# SIGKILL at random moments of a run that saves 100 pages over and over:
# the file is always the earlier one or the new one, whole.
case_killed() {
    new_case killed
    numbered_file "$dir/SRC.ZLP" 100 new
    numbered_file "$dir/earlier" 100 earlier
    cp "$dir/earlier" "$dir/TARGET.ZLP"
    local saves round zl
    saves=$(for _ in $(seq 100); do printf 'STARGET{ENTER}'; done)
    for round in $(seq 20); do
        (cd "$dir" && PC_PROFILE=machine.ini PC_SET="headless.keys={ALT-P}LSRC{ENTER}$saves{ESC}{ALT-X}" \
            exec "$zandloop" LOCAL </dev/null >out 2>err) &
        zl=$!
        sleep "0.0$((RANDOM % 10))$((RANDOM % 10))"
        kill -KILL "$zl" 2>/dev/null
        wait "$zl" 2>/dev/null
        cmp -s "$dir/TARGET.ZLP" "$dir/SRC.ZLP" || cmp -s "$dir/TARGET.ZLP" "$dir/earlier" ||
            fail "round $round: TARGET.ZLP is torn ($(stat -c %s "$dir/TARGET.ZLP") bytes)"
    done
}

# A file of 120 pages loaded in place of the store fills it with 100: the
# store is not that file, so ALT-X offers to save it, and the file is whole.
case_partial_load() {
    new_case partial_load
    numbered_file "$dir/BIG.ZLP" 120 big
    cp "$dir/BIG.ZLP" "$dir/big.before"
    run_zandloop "" "{ALT-P}LBIG{ENTER}{ESC}{ALT-X}BACK{ENTER}" LOCAL
    ended_in_order
    cmp -s "$dir/BIG.ZLP" "$dir/big.before" || fail "BIG.ZLP was changed"
    cmp -s "$dir/BACK.ZLP" <(head -c 96000 "$dir/BIG.ZLP") || fail "ALT-X did not offer the 100 pages for saving"
}

# The end: the pages appended in the page menu are offered at ALT-X; the
# answers follow. "x" is the key that takes the failure's message away.
end_case() {
    selected "$1" || return 0
    local answers=$2 want_status=$3 kept_in=$4
    new_case "$1"
    page_file "$dir/SRC.ZLP" "one" "two" "three"
    [ "$1" != end_ten_recoveries ] || for name in HERSTEL HERSTEL1 HERSTEL2 HERSTEL3 HERSTEL4 HERSTEL5 \
        HERSTEL6 HERSTEL7 HERSTEL8 HERSTEL9; do echo "$name" >"$dir/$name.ZLP"; done
    run_zandloop "" "{ALT-P}MSRC{ENTER}{ESC}{ALT-X}$answers" LOCAL
    [ "$status" -eq "$want_status" ] || fail "exit status $status, expected $want_status"
    grep -qx "exit=$want_status" "$dir/report" || fail "report: $(tr '\n' ' ' <"$dir/report")"
    grep -qxF "$closing" "$dir/out" || fail "no closing line"
    if [ -n "$kept_in" ]; then holds_src "$dir/$kept_in"; fi
    case $kept_in in
    HERST*)
        grep -qxF "Niet bewaarde pagina's staan in $kept_in" "$dir/out" || fail "the recovery file was not said"
        grep -qx "recovery=$kept_in" "$dir/report" || fail "report: $(tr '\n' ' ' <"$dir/report")"
        ;;
    *) ls "$dir" | grep -q '^HERST.*\.ZLP$' && [ "$1" != end_ten_recoveries ] && fail "a recovery file was written" ;;
    esac
    if [ "$1" = end_ten_recoveries ]; then
        for name in HERSTEL HERSTEL1 HERSTEL2 HERSTEL3 HERSTEL4 HERSTEL5 HERSTEL6 HERSTEL7 HERSTEL8 HERSTEL9; do
            [ "$(cat "$dir/$name.ZLP")" = "$name" ] || fail "$name.ZLP was overwritten"
        done
    fi
}
end_case end_declined "{ENTER}" 0 ""
end_case end_second_name "/dev/./full{ENTER}xGOOD{ENTER}" 0 GOOD.ZLP
end_case end_given_up "/dev/./full{ENTER}x{ENTER}" 75 HERSTEL.ZLP
end_case end_two_failures "/dev/./full{ENTER}xNOWHERE/P{ENTER}x" 75 HERSTEL.ZLP
end_case end_ten_recoveries "/dev/./full{ENTER}x/dev/./full{ENTER}x" 75 HERST10.ZLP

# A script that leaves the offer after a failure unanswered: the runner ends
# the run as an end from outside, and the pages are in the recovery file.
case_end_unanswered() {
    new_case end_unanswered
    page_file "$dir/SRC.ZLP" "one" "two" "three"
    run_zandloop "" "{ALT-P}MSRC{ENTER}{ESC}{ALT-X}/dev/./full{ENTER}" LOCAL
    [ "$status" -eq 0 ] || fail "exit status $status"
    holds_src "$dir/HERSTEL.ZLP"
    grep -qx "recovery=HERSTEL.ZLP" "$dir/report" || fail "report: $(tr '\n' ' ' <"$dir/report")"
}

# A full disk and a read-only directory at the end, and a run whose own
# directory cannot take the recovery file either: the pages are lost, and
# the end says so with its own exit code.
case_end_nowhere() {
    new_case end_nowhere
    mkdir "$dir/here"
    page_file "$dir/here/SRC.ZLP" "one" "two" "three"
    if ! read_only "$dir/here"; then
        echo "SKIP: $case: no read-only directory can be made here"
        return
    fi
    (cd "$dir/here" && PC_PROFILE=../machine.ini \
        PC_SET="headless.keys={ALT-P}MSRC{ENTER}{ESC}{ALT-X}P{ENTER}x{ENTER}" \
        timeout "$run_limit" "$zandloop" LOCAL </dev/null >../out 2>../err)
    status=$?
    [ "$status" -eq 74 ] || fail "exit status $status, expected 74"
    grep -qx "recovery_failed=HERSTEL.ZLP" "$dir/report" || fail "report: $(tr '\n' ' ' <"$dir/report")"
    grep -qxF "Niet bewaarde pagina's konden niet in HERSTEL.ZLP geschreven worden" "$dir/out" ||
        fail "the lost pages were not said"
}

run_cases
[ "$failures" -eq 0 ] || exit 1
echo "page_saves: all passed"
