#!/usr/bin/env bash
# BLADCONV as a user runs it: page files in a scratch directory, the real binary.
set -u
build=$1
source "${BASH_SOURCE%/*}/lib.sh"
tool bin "$build/pageconv/BLADCONV"
scratch
cd "$work"
export PC_PROFILE=/dev/null PC_SET="machine.runtime_dir=$work/run"

# A page of 24 rows: row r holds "Regel r" after an alpha-yellow attribute.
page() {
    for r in $(seq 1 24); do
        printf '\xc3%-39s' "Regel $r"
    done
}
{ page; page; page; } > DRIE.ZLP
: > LEEG.ZLP

"$bin" DRIE.ZLP box.txt 2>banner.txt
[ "$(tr -cd '\n' < box.txt | wc -c)" -eq 72 ] || fail "box mode: $(wc -l < box.txt) lines, want 72"
grep -q 'BLADCONV --- ' banner.txt || fail "banner missing on the console"
grep -q 'Zandloop paginabestand omzetten' banner.txt || fail "second banner line missing"
[ "$(head -c 5 box.txt | od -An -tx1 | tr -d ' ')" = "1b5b33336d" ] || fail "first line does not start with ESC [33m"

"$bin" DRIE -X expanded.txt 2>/dev/null
[ "$(tr -cd '\n' < expanded.txt | wc -c)" -eq 108 ] || fail "expanded mode: $(wc -l < expanded.txt) lines, want 108"

"$bin" LEEG.ZLP leeg.txt 2>/dev/null
[ -f leeg.txt ] && [ ! -s leeg.txt ] || fail "an empty page file must give an empty output"

# Switch after the names acts as before them.
"$bin" DRIE.ZLP a.txt -B 2>/dev/null; "$bin" -B DRIE.ZLP b.txt 2>/dev/null
cmp -s a.txt b.txt || fail "a block switch after the names must act as before them"

# Standard output carries the text when no output name is given; messages stay on stderr.
"$bin" DRIE.ZLP -A > stdout.txt 2>/dev/null
grep -q 'Regel 24' stdout.txt || fail "no text on standard output"
if grep -q 'BLADCONV ---' stdout.txt; then fail "messages leaked into standard output"; fi

# Errors.
"$bin" 2>usage.txt; rc=$?
[ $rc -eq 0 ] && grep -q 'Geef twee filenamen op' usage.txt || fail "usage without parameters (rc $rc)"
"$bin" -X 2>only.txt; grep -q 'Geef een bronbestand op' only.txt || fail "only switches"
"$bin" DRIE.ZLP x.txt -Q 2>sw.txt; grep -q '^3e parameter is een onbekende switch "-Q"' sw.txt || fail "unknown switch message: $(cat sw.txt)"
"$bin" DRIE.ZLP y.txt z.txt 2>third.txt; rc=$?
grep -q 'U moet 2 namen opgeven' third.txt && [ $rc -eq 0 ] && [ -f y.txt ] && [ ! -s y.txt ] || fail "a third name"
"$bin" GEENBESTAND x.txt 2>missing.txt; rc=$?
[ $rc -eq 2 ] || fail "a missing input file must end with exit code 2 (got $rc)"
grep -q 'Runtime error 2' missing.txt || fail "run-time error report: $(cat missing.txt)"

# A name with a full stop in a directory part is opened unchanged; case does not matter.
mkdir -p sub.dir/pages && cp DRIE.ZLP sub.dir/pages/ONE
"$bin" 'sub.dir\pages\one' one.txt 2>/dev/null; rc=$?
[ $rc -eq 0 ] && [ -s one.txt ] || fail "sub.dir\\pages\\one must be opened unchanged (rc $rc)"

# The output naming the input itself must not destroy the page file.
cp DRIE.ZLP SELF.ZLP
"$bin" SELF.ZLP self.zlp 2>self.txt; rc=$?
cmp -s DRIE.ZLP SELF.ZLP || fail "converting a page file onto itself destroyed it"
[ $rc -eq 0 ] || fail "refusing to overwrite the input must end with exit code 0"

# An output name from the root is a name, not a switch; "/" and one letter
# (or /B and its character) is a switch, as "-" and one letter.
"$bin" DRIE.ZLP "$work/abs.txt" 2>abs.err; rc=$?
[ $rc -eq 0 ] && cmp -s box.txt "$work/abs.txt" || fail "an output name from the root wrote nothing (rc $rc): $(cat abs.err)"
"$bin" /X DRIE "$work/abs-x.txt" 2>/dev/null
cmp -s expanded.txt "$work/abs-x.txt" || fail "/X is not the switch -X"
printf '\xd1\x7f!%-37s' "" > MOZ.ZLP
"$bin" MOZ.ZLP /B* star.txt 2>/dev/null
[ "$(cat star.txt)" = "$(printf '\033[31m **\033[m\r')" ] || fail "/B* is not the switch -B*: $(od -c star.txt)"

# /U: the same output in UTF-8. A page of text is code page 437 decoded; the
# mosaics are the sextant characters (U+1FB00..) and the three block elements.
"$bin" DRIE.ZLP /U utf8.txt 2>/dev/null
iconv -f CP437 -t UTF-8 box.txt | cmp -s - utf8.txt || fail "/U on a page of text is not its code page 437 text in UTF-8"
# Mosaic red, then 0x7F (full), 0x35 (left half), 0x6A (right half), 0x21 (top left),
# 0x70 (bottom row), 0x2C (middle row); text: pound, one half, division sign.
printf '\xd1\x7f\x35\x6a\x21\x70\x2c\xc7#\\~%-29s' "" > SEXT.ZLP
"$bin" -U SEXT.ZLP sext.txt 2>/dev/null
code_points() { iconv -f UTF-8 -t UTF-32BE "$1" | od -An -tx1 -v | tr -d ' \n' | sed 's/\(........\)/\1 /g'; }
want="0000001b 0000005b 00000033 00000031 0000006d 00000020 00002588 0000258c 00002590 0001fb00 0001fb2d 0001fb0b"
want+=" 0000001b 0000005b 00000033 00000037 0000006d 00000020 000000a3 000000bd 000000f7"
want+=" 0000001b 0000005b 0000006d 0000000d 0000000a "
got=$(code_points sext.txt) || fail "/U output is not UTF-8"
[ "$got" = "$want" ] || fail "/U output: $got, want $want"
"$bin" 2>usage.txt
grep -q -- '-U (UTF-8)' usage.txt || fail "the usage text does not name -U"

finish bladconv
