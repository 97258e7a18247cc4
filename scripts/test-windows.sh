#!/usr/bin/env bash
# The Windows build, cross-compiled with MinGW in build-win/, and its tests under wine: the
# core and bridge tests, the Win32 shell under Xvfb, the executable's resources, and its
# installer installed and removed. Wine keeps its prefixes in build-win/, so nothing lands in
# the user's home. --build-only builds and stops. QUILLION_TEST_JOBS: how many tests run at
# once (the machine's cores unless given).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-win"

# WEBVIEW2_SDK_DIR: the WebView2 SDK's folder (headers and x64/WebView2Loader.dll).
sdk="${WEBVIEW2_SDK_DIR:-$root/../shared/third_party/webview2-sdk-1.0.1150.38}"
if [ "${1:-}" != --tests-only ]; then
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWEBVIEW2_SDK_DIR="$sdk" >/dev/null
  cmake --build "$build" -j"$(nproc)"
  [ "${1:-}" != --build-only ] || exit 0
fi

export WINEPREFIX="$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ -z "${QUILLION_WINE_DISPLAY:-}" ]; then
  # One X display for the whole run (a wine server started without one would give every
  # later program no windows at all), large enough for the window at 150 %.
  exec xvfb-run -a -s "-screen 0 2560x1600x24" env QUILLION_WINE_DISPLAY=1 "$0" --tests-only
fi
# The server needs its prefix folder; on a fresh build nothing has made it yet.
mkdir -p "$WINEPREFIX"
# A server left from a run without a display must not be reused.
wineserver -k 2>/dev/null || true
# The prefix made whole before any test starts (about 13 s the first time): wineboot leaves
# part of the set-up to programs of its own that may still be writing the registry when it
# returns; the server ends only once every one of them has, with the registry saved.
wineboot --init >/dev/null 2>&1
wineserver -w
# A server kept running spares every start of wine its own start-up.
wineserver -p
# Wine's services (services.exe and the programs it starts) come up with the first program
# the server runs and stay as long as it does, holding that program's output open: started
# by a test, they would keep ctest reading its output, waiting for an end that never comes.
# Started here, they hold nothing of any test.
wineboot </dev/null >/dev/null 2>&1
trap 'wineserver -k 2>/dev/null || true' EXIT
cd "$build" && ctest --output-on-failure --timeout 300 -j"${QUILLION_TEST_JOBS:-$(nproc)}"
