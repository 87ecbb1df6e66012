#!/usr/bin/env bash
# Installs what the build needs on a Debian machine (apt-get, with sudo when not root)
# and builds into build/ (and, with --sanitize, build-asan/ as well). A build
# directory that exists keeps the configuration it was given. With --packages
# it only installs (CI's checks of the sources need clang-format and python3).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev libgtest-dev libgmock-dev
          libbenchmark-dev xvfb xauth x11-utils imagemagick clang socat inetutils-telnetd iproute2
          scdoc man-db dpkg-dev desktop-file-utils lintian python3 clang-format
          libchafa-dev
          tmux
          xterm)
missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
[ "${1:-}" = "--packages" ] && exit 0

jobs=$(nproc 2>/dev/null || echo 2)
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
# configure DIR OPTION...: a build directory that has been configured before
# keeps its own configuration and build type (changing them would rebuild
# the whole tree); a new one gets these options.
configure() {
    local dir=$1
    shift
    [ -f "$dir/CMakeCache.txt" ] || cmake -S . -B "$dir" "$@" >/dev/null
}
configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZL_WERROR=$werror
cmake --build build -j "$jobs"
if [ "${1:-}" = "--sanitize" ]; then
    configure build-asan -DCMAKE_BUILD_TYPE=Debug -DZL_SANITIZE=ON -DZL_WERROR=$werror
    cmake --build build-asan -j "$jobs"
fi
