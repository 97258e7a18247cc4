#!/usr/bin/env bash
# Everything a fresh Debian 12 machine needs to build and test Quillion: Debian packages
# (only those missing), the page's npm packages, and the native build. Safe to run again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
say() { printf '\033[1m==> %s\033[0m\n' "$*"; }

packages=(
  build-essential cmake pkg-config git
  libgtk-4-dev libepoxy-dev libwebkitgtk-6.0-dev nlohmann-json3-dev libsimdjson-dev libexpected-dev libgtest-dev libgmock-dev
  xvfb xauth dbus dbus-x11 xdotool x11-utils imagemagick webkit2gtk-driver python3 chromium
  # The Windows build and its tests (scripts/test-windows.sh)
  g++-mingw-w64-x86-64-posix wine wine64
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# The page's build needs Node.js 20.19 or newer; machines that already have it keep theirs.
command -v npm >/dev/null || missing+=(nodejs npm)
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

say "Building (the page is rebuilt when its sources changed)"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j"$(nproc)"
