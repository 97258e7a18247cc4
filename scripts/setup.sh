#!/usr/bin/env bash
# The one place that installs what Quillion needs on a Debian 12 machine: the Debian packages
# (only those missing), the page's npm packages, and the native build. Safe to run again.
#   scripts/setup.sh           what building and running the program needs (./run.sh)
#   scripts/setup.sh --tests   that, and what every test suite and the quick bench need (./test.sh)
#   scripts/setup.sh --bench   that, and the full bench's peer editor (bench/run)
# with, if wanted:
#   --no-build   install only; the caller builds
#   --list       print the Debian packages those lists name, and stop
# A new package goes in the list of what first needs it. Name each package whose files the
# build or a test uses, even when a listed package pulls it in today: ctest's setup.* cases
# check that every file a configure finds comes from a listed package or from what those
# depend on.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
say() { printf '\033[1m==> %s\033[0m\n' "$*"; }

# Building and running the program.
run_packages=(
  build-essential cmake pkg-config
  libgtk-4-dev libepoxy-dev libwebkitgtk-6.0-dev libcairo2-dev
  nlohmann-json3-dev libsimdjson-dev libexpected-dev
)
# The page's build needs Node.js 20.19 or newer; a machine that already has npm keeps its own.
node_packages=(nodejs npm)
# The test suites and the quick bench that ./test.sh runs.
test_packages=(
  libgtest-dev libgmock-dev
  # The real window and the journeys: each under its own Xvfb and private session bus, typed
  # into with xdotool, looked at with xwininfo/xprop and ImageMagick, from Debian's python3.
  xvfb xauth dbus dbus-x11 xdotool x11-utils imagemagick python3
  # The media server journey lowers the running program's descriptor limit with prlimit.
  util-linux
  # The journey with local pictures and videos writes its short WebM with gst-launch-1.0.
  gstreamer1.0-tools
  # The page's side of the bridge in the real window (WebKitWebDriver).
  webkit2gtk-driver
  # The page in a real browser, and the bench's typing in it.
  chromium
  # The bench: the program driven over X, and md4c's HTML renderer as the preview's floor.
  # md4c-html.pc requires md4c.pc, which libmd4c-html0-dev does not depend on.
  python3-xlib libmd4c-html0-dev libmd4c-dev
  # The bench's floor for key to screen: a bare web view, through Python's GObject bindings.
  python3-gi gir1.2-gtk-4.0 gir1.2-webkit-6.0
  # The Windows build, cross-compiled with MinGW and tested under wine (scripts/test-windows.sh).
  g++-mingw-w64-x86-64-posix wine wine64
)
# The full bench's peer editor; apostrophe imports chardet without depending on it.
bench_packages=(apostrophe python3-chardet)

tests=0 bench=0 build=1 list=0
for arg in "$@"; do
  case "$arg" in
    --tests) tests=1 ;;
    --bench) tests=1 bench=1 ;;
    --no-build) build=0 ;;
    --list) list=1 ;;
    *) echo "usage: scripts/setup.sh [--tests | --bench] [--no-build] [--list]" >&2; exit 2 ;;
  esac
done
packages=("${run_packages[@]}")
((tests)) && packages+=("${test_packages[@]}")
((bench)) && packages+=("${bench_packages[@]}")

if ((list)); then
  printf '%s\n' "${packages[@]}" "${node_packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
command -v npm >/dev/null || missing+=("${node_packages[@]}")
if ((${#missing[@]})); then
  say "Installing Debian packages: ${missing[*]}"
  sudo_cmd=(); [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}"
fi

node_major_minor=$(node -p 'process.versions.node.split(".").slice(0, 2).join(" ")')
read -r node_major node_minor <<<"$node_major_minor"
if ((node_major < 20 || (node_major == 20 && node_minor < 19))); then
  echo "Node.js $(node --version) is too old for the page's build, which needs 20.19 or newer:" \
       "install a newer Node.js, then run this again." >&2
  exit 1
fi

if [ ! -d "$root/ui/node_modules" ] || [ "$root/ui/package-lock.json" -nt "$root/ui/node_modules/.package-lock.json" ]; then
  say "Installing the page's npm packages"
  (cd "$root/ui" && npm ci --no-audit --no-fund)
fi
((build)) || exit 0

# The tests are built with --tests; a first build without it leaves them out, so it needs none
# of their packages. A build that has its tests keeps them.
configure=(cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo)
if ((tests)); then
  configure+=(-DBUILD_TESTING=ON)
elif [ ! -f "$root/build/CMakeCache.txt" ]; then
  configure+=(-DBUILD_TESTING=OFF)
fi
say "Building (the page is rebuilt when its sources changed)"
"${configure[@]}" >/dev/null
cmake --build "$root/build" -j"$(nproc)"
