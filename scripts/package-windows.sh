#!/usr/bin/env bash
# Builds the Windows program with MinGW and its per-user installer with NSIS:
# build-win/quillion-<version>-setup.exe. Needs what ./test.sh installs (scripts/setup.sh --tests).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/test-windows.sh" --build-only
ls "$root"/build-win/quillion-*-setup.exe
