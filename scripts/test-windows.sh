#!/usr/bin/env bash
# The Windows build, cross-compiled with MinGW in build-win/, and its tests under wine: the
# core and bridge tests, the Win32 shell under Xvfb, and the executable's resources. Wine
# keeps its prefix in build-win/wine-prefix, so nothing lands in the user's home.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-win"

cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"

export WINEPREFIX="$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The first start creates the prefix (about 13 s); a server kept running spares every later
# start of wine its own start-up.
wineboot --init >/dev/null 2>&1
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
cd "$build" && ctest --output-on-failure --timeout 300 -j"$(nproc)"
