#!/usr/bin/env bash
# Checks that every C++ file of the tree is laid out as .clang-format says
# (clang-format 14, Debian bookworm's: another version lays some lines out
# otherwise). Names each file that is not, with the first places it differs;
# `clang-format -i FILE` lays a file out.
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format || true)
[ -n "$format" ] || { echo "check_format: no clang-format (scripts/setup.sh installs it)"; exit 1; }
list_files() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -z '*.cpp' '*.h'
    else
        find . \( -name '.*' -o -name 'build*' \) -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0
    fi
}
report=$(mktemp)
trap 'rm -f "$report"' EXIT
list_files | xargs -0 -r "$format" --dry-run -Werror 2>"$report" || true
files=$(grep -o '^[^:]*:[0-9]*:[0-9]*: error' "$report" | cut -d: -f1 | sort -u || true)
if [ -n "$files" ]; then
    head -n 30 "$report"
    echo "check_format: $(echo "$files" | wc -l) files are not laid out as .clang-format says:"
    echo "$files"
    exit 1
fi
count=$(list_files | tr -cd '\0' | wc -c)
echo "check_format: all $count C++ files laid out as .clang-format says ($("$format" --version))"
