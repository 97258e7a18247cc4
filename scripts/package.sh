#!/usr/bin/env bash
# Builds the Debian package: build/quillion_<version>_amd64.deb, from the build that
# scripts/setup.sh makes (set up and brought up to date here first).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
say() { printf '\033[1m==> %s\033[0m\n' "$*"; }

"$root/scripts/setup.sh"
say "Packaging"
(cd "$root/build" && cpack -G DEB --config CPackConfig.cmake >/dev/null)
deb=$(ls -t "$root"/build/quillion_*_*.deb | head -n 1)
say "Built $deb"
