#!/usr/bin/env bash
# Runs every test against an existing build (scripts/setup.sh makes one). Each suite runs
# even when an earlier one failed; the exit status is non-zero when any failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
say() { printf '\033[1m==> %s\033[0m\n' "$*"; }
failed=()

say "Native tests (core, bridge), the real window and the end-to-end journeys under Xvfb"
(cd "$root/build" && ctest --output-on-failure --timeout 300) || failed+=(native)

say "Windows build (MinGW) and its tests under wine"
"$root/scripts/test-windows.sh" || failed+=(windows)

say "Debian package: lintian, its desktop file and metainfo, a clean root of this release"
"$root/scripts/test-package.sh" || failed+=(package)

say "Debian 13: the build, its native tests and journeys (the screen reader's among them), its package"
"$root/scripts/test-debian13.sh" || failed+=(debian13)

say "Page unit and component tests"
(cd "$root/ui" && npm test --silent) || failed+=(page)

say "Page in a real browser"
(cd "$root/ui" && npm run --silent test:browser) || failed+=(browser)

say "Bench, quick mode (keeps the bench working; its figures are printed, not checked)"
"$root/bench/run" --quick || failed+=(bench)

if ((${#failed[@]})); then
  say "FAILED: ${failed[*]} (after ${SECONDS} s)"
  exit 1
fi
say "All test suites passed in ${SECONDS} s"
