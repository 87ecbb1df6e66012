#!/usr/bin/env bash
# Sets up, builds and starts Zandloop on its built-in default (the demo service
# through the emulated modem). Extra arguments go to Zandloop.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cd data
exec ../build/terminal/Zandloop "$@"
